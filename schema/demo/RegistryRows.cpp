/*
 * Gathers one TableInserter per registry table of a run and writes the rows that several forms
 * share: the hub document row, addresses and diagnoses. Forms fill the inserters directly or
 * through these helpers; flush sends what is held back and rowCount sums the counts. Both walk the
 * tables in the order everyTable lists, which puts each table after the ones it refers to, so a
 * new table must be added there at the right place or flush and rowCount will skip it.
 */
#include "RegistryRows.h"

#include <array>

namespace tolma::demo {

namespace {

/// Every table of a run, parents first.
template <typename Rows>
auto everyTable(Rows& rows)
{
    // Being a template, the same list serves the const rowCount and the non-const flush.
    return std::array{&rows.persons,     &rows.registrations, &rows.categories,     &rows.coupons,
                      &rows.oncologyRecords, &rows.deathRecords, &rows.documents,   &rows.identityDocuments,
                      &rows.addresses,   &rows.doses,         &rows.examinations,   &rows.physicalStates,
                      &rows.diseases,    &rows.treatments,    &rows.tumourClinics,  &rows.tumourTreatments};
}

} // namespace

QVariant orNull(const QString& text)
{
    // Lets the cards leave a blank text field as NULL instead of an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant orNull(qint64 number)
{
    // A zero id, code or postcode becomes NULL; any nonzero value, negative too, is stored.
    return number == 0 ? QVariant() : QVariant(number);
}

// Each inserter is bound to one table by its name; the member order here does not set the order of
// writing, everyTable does.
RegistryRows::RegistryRows(db::Database& db)
    : persons(db, QStringLiteral("Человек")),
      registrations(db, QStringLiteral("Учёт")),
      categories(db, QStringLiteral("Категоризация")),
      coupons(db, QStringLiteral("Медицинское обследование")),
      oncologyRecords(db, QStringLiteral("Онкологическое обследование")),
      deathRecords(db, QStringLiteral("Исследование причин смерти")),
      documents(db, QStringLiteral("Обследование")),
      identityDocuments(db, QStringLiteral("Удостоверение личности")),
      addresses(db, QStringLiteral("Место жительства")),
      doses(db, QStringLiteral("Доза")),
      examinations(db, QStringLiteral("Осмотр")),
      physicalStates(db, QStringLiteral("Физ состояние")),
      diseases(db, QStringLiteral("Заболевание")),
      treatments(db, QStringLiteral("Лечение")),
      tumourClinics(db, QStringLiteral("Клиника опухоли")),
      tumourTreatments(db, QStringLiteral("Лечение опухоли"))
{
}

void RegistryRows::document(const DocumentKey& key, const QString& recordColumn, qint64 recordId,
                            const QString& filledBy)
{
    // The record column varies per form, so the same hub table links registrations, coupons and
    // the other records.
    documents.setKey(key).set(recordColumn, recordId).set(QStringLiteral("ФИО заполнившего"), orNull(filledBy)).insert();
}

void RegistryRows::address(const DocumentKey& key, int section, const Address& address)
{
    // Every field goes through orNull, so an address trimmed by drawAddressOn1986 or placeOnly
    // stores NULL for each cleared field.
    addresses.setKey(key)
        .set(QStringLiteral("Подтип обследования"), section)
        .set(QStringLiteral("Почтовый индекс"), orNull(address.postcode))
        .set(QStringLiteral("Субъект РФ или СССР"), orNull(address.region))
        .set(QStringLiteral("Район"), orNull(address.district))
        .set(QStringLiteral("Населённый пункт"), orNull(address.settlement))
        .set(QStringLiteral("Код ТЕРСОН пункта"), orNull(address.terson))
        .set(QStringLiteral("Код ОКТМО пункта"), orNull(address.oktmo))
        .set(QStringLiteral("Улица"), orNull(address.street))
        .set(QStringLiteral("Дом корпус квартира"), orNull(address.house))
        .insert();
}

void RegistryRows::disease(qint64 id, const DocumentKey& key, int section, const QString& code, const FuzzyDate& found,
                           const QString& text)
{
    // The id is set before setKey; unlike the other helpers the caller must supply it, since
    // diagnoses take ids from the organisation's sequence.
    diseases.set(QStringLiteral("Идентификатор"), id)
        .setKey(key)
        .set(QStringLiteral("Подтип обследования"), section)
        .set(QStringLiteral("Код заболевания"), code)
        .setDate(QStringLiteral("Дата выявления"), found)
        .set(QStringLiteral("Текст диагноза"), orNull(text))
        .insert();
}

void RegistryRows::flush()
{
    // Tables are flushed in everyTable order, so rows that others refer to reach the database
    // first.
    for (TableInserter* table : everyTable(*this))
        table->flush();
}

qint64 RegistryRows::rowCount() const
{
    qint64 total = 0;
    // Counts rows of every table, documents included, that the inserters report.
    for (const TableInserter* table : everyTable(*this))
        total += table->rows();
    return total;
}

} // namespace tolma::demo
