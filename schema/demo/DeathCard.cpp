/*
 * Writes a person's death-cause card. This means one row of death-record details under a newly
 * allocated identifier, the document row that ties it to the person and the filling day, the
 * person's address, and the diagnoses of the death. writeDeathCard drives the steps and
 * writeRecord fills the detail row. Both draw from the shared Random in a fixed order, so moving
 * any draw changes every row generated after it for the same seed.
 */
#include "FormWriters.h"

#include "NameCatalogue.h"
#include "PlaceCatalogue.h"

namespace tolma::demo {

namespace {

void writeRecord(FormContext& context, qint64 recordId)
{
    Random& random = context.random;
    // Turns a probability into the 0 or 1 that the source-document columns hold; flag(0.9) gives 1
    // on about nine cards out of ten.
    const auto flag = [&random](double share) { return random.chance(share) ? 1 : 0; };
    // The civil-registry record is always marked as used and the birth history never is. Where
    // chance(0.9) is tested first, identifier 1 is written on about nine records in ten, and the
    // rest fall back to the drawn range.
    context.rows.deathRecords.set(QStringLiteral("Идентификатор"), recordId)
        .set(QStringLiteral("Использовалась запись акта о смерти ЗАГС"), 1)
        .set(QStringLiteral("Использовалось медицинское свидетельство о смерти"), flag(0.9))
        .set(QStringLiteral("Использовалась медицинская карта амбулаторного больного"), flag(0.6))
        .set(QStringLiteral("Использовалась медицинская карта стационарного больного"), flag(0.4))
        .set(QStringLiteral("Использовалась история родов"), 0)
        .set(QStringLiteral("Использовался протокол патолого анатомического исследования"), flag(0.3))
        .set(QStringLiteral("Использовался акт судебно-медицинского исследования"), flag(0.05))
        .set(QStringLiteral("Использовались другие документы"), flag(0.05))
        .set(QStringLiteral("Регистрационный номер КПС"), random.between(10'000'000, 99'999'999))
        .set(QStringLiteral("Идентификатор учреждения, выдавшего документ о смерти"), random.between(1, 9))
        .set(QStringLiteral("Идентификатор лица, выдавшего документ"), random.chance(0.9) ? 1 : random.between(2, 3))
        .set(QStringLiteral("Идентификатор места регистрации"), random.between(1, 3))
        .set(QStringLiteral("Идентификатор места смерти"), random.between(1, 4))
        .set(QStringLiteral("Идентификатор лица, установившего причину смерти"), random.between(1, 7))
        .set(QStringLiteral("Идентификатор удостоверения причины смерти"), random.between(1, 6))
        .set(QStringLiteral("Идентификатор рода смерти"), random.chance(0.9) ? 1 : random.between(2, 8))
        .insert();
}

} // namespace

void writeDeathCard(FormContext& context, const Person& person, const Death& death, const QDate& filled)
{
    Random& random = context.random;
    // The identifier comes from the organisation's own Death sequence. It keys the detail row and
    // is passed to the document row as its reference.
    const qint64 recordId = context.organisations.allocate(person.organisation, IdTable::Death);
    writeRecord(context, recordId);
    const DocumentKey key{person.id, filled, DeathForm};
    context.rows.document(key, QStringLiteral("Идентификатор ПС"), recordId, drawSignature(random));
    context.rows.address(key, 1, placeOnly(person.address));

    // Every diagnosis of the card carries the day of death.
    const FuzzyDate died{death.date};
    const Sex sex = person.identity.sex;
    const auto writeDiagnosis = [&](int section, const QString& code, const QString& text) {
        context.rows.disease(context.organisations.allocate(person.organisation, IdTable::Disease), key, section, code,
                             died, text);
    };
    const Diagnosis& direct = drawDiagnosis(random, DiagnosisList::DirectCause, sex);
    writeDiagnosis(5, QString::fromUtf8(direct.code), QString::fromUtf8(direct.text));
    writeDiagnosis(7, death.causeCode, death.causeText);
    QStringList others;
    // Zero to two contributing diagnoses are drawn. A code already written, or equal to the
    // underlying cause, is skipped without a redraw, so a card may end with fewer than were drawn.
    for (int count = random.between(0, 2); count > 0; --count) {
        const Diagnosis& other = drawDiagnosis(random, DiagnosisList::Contributing, sex);
        const QString code = QString::fromUtf8(other.code);
        if (others.contains(code) || code == death.causeCode)
            continue;
        others << code;
        writeDiagnosis(8, code, QString::fromUtf8(other.text));
    }
}

} // namespace tolma::demo
