/*
 * Reads single registry records (a person with parents, a registration, a document's form record,
 * an address, a diagnosis) and organisation names. Most readers go through firstRow, which builds
 * a SELECT from quoted names and a Condition and returns the first row's values or nothing. Each
 * reader then maps the columns by position into its data struct, and optionalNumber turns NULL
 * into an empty optional. The organisation lookups fall back to the organisation's own name kept
 * in "Собственные данные".
 */
#include "RegistryReaders.h"

#include "FieldValue.h"
#include "SqlSession.h"

#include "Identifiers.h"
#include "core/Error.h"

#include <QDateTime>
#include <QSqlRecord>

namespace tolma::entry {

namespace {

const QString Id = QStringLiteral("Идентификатор");

// The value is read through toLongLong and then cast to T, so non-null text that is not a number
// gives 0 rather than nothing.
template <typename T>
std::optional<T> optionalNumber(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return static_cast<T>(value.toLongLong());
}

Condition byId(qint64 id)
{
    return {db::quoted(Id) + QStringLiteral(" = :id"), {{QStringLiteral("id"), id}}};
}

// Document types 0 and 1 share the registration record column. Any other type without a case, such
// as 3, throws.
QString recordColumnOf(int documentType)
{
    switch (documentType) {
    case 0:
    case 1:
        return QStringLiteral("Идентификатор учёта");
    case 2:
        return QStringLiteral("Идентификатор МО");
    case 4:
        return QStringLiteral("Идентификатор ОО");
    case 5:
        return QStringLiteral("Идентификатор ПС");
    }
    throw Error(QStringLiteral("Документ типа %1 не связан с записью формы.").arg(documentType));
}

} // namespace

std::optional<QVariantList> RegistryReaders::firstRow(const QString& table, const QStringList& columns,
                                                       const Condition& condition, const QString& orderBy)
{
    // Column and table names are quoted, but condition.sql goes in as written, so its placeholders
    // must match condition.binds.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(quotedNames(columns), db::quoted(table), condition.sql);
    // Without orderBy, which row comes first is left to the server.
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + db::quoted(orderBy);
    QSqlQuery rows = m_session.db().query(sql, condition.binds);
    if (!rows.next())
        return std::nullopt;
    QVariantList values;
    // Every column is copied in select order, so each reader's indexes follow its own column list.
    for (int i = 0; i < rows.record().count(); ++i)
        values << rows.value(i);
    return values;
}

std::optional<qint64> RegistryReaders::parentOf(qint64 person, int sex)
{
    // When several rows of that sex name the person as child, ordering by identifier makes the
    // lowest one win.
    const auto row = firstRow(QStringLiteral("Человек"), {Id},
                              {QStringLiteral("\"Идентификатор ребёнка\" = :child AND \"Пол\" = :sex"),
                               {{QStringLiteral("child"), person}, {QStringLiteral("sex"), sex}}},
                              Id);
    return row ? std::optional<qint64>(row->at(0).toLongLong()) : std::nullopt;
}

std::optional<PersonData> RegistryReaders::ReadPerson(qint64 person)
{
    const auto row = firstRow(QStringLiteral("Человек"),
                              {QStringLiteral("Фамилия"), QStringLiteral("Прежняя фамилия"), QStringLiteral("Имя"),
                               QStringLiteral("Отчество"), QStringLiteral("Пол"), QStringLiteral("Дата рождения"),
                               QStringLiteral("СНИЛС")},
                              byId(person));
    if (!row)
        return std::nullopt;
    const QVariantList& v = *row;
    // Each parent costs one more query: sex 2 is looked up first, then sex 1.
    return PersonData{v.at(0).toString(), v.at(1).toString(), v.at(2).toString(), v.at(3).toString(),
                      optionalNumber<int>(v.at(4)), storedDate(v.at(5)), v.at(6).toString(),
                      parentOf(person, 2), parentOf(person, 1)};
}

std::optional<RegistrationData> RegistryReaders::ReadRegistration(qint64 record)
{
    const auto row = firstRow(QStringLiteral("Учёт"),
                              {QStringLiteral("Взят впервые"), QStringLiteral("Код ОКПО"),
                               QStringLiteral("Дополнительный код ОКПО"), QStringLiteral("Регистрационный номер")},
                              byId(record));
    if (!row)
        return std::nullopt;
    const QVariantList& v = *row;
    return RegistrationData{optionalNumber<int>(v.at(0)), optionalNumber<int>(v.at(1)), optionalNumber<int>(v.at(2)),
                            optionalNumber<int>(v.at(3))};
}

std::optional<DocumentRecord> RegistryReaders::ReadDocumentRecord(const DocumentKey& document)
{
    const auto row = firstRow(QStringLiteral("Обследование"),
                              {recordColumnOf(document.type), QStringLiteral("ФИО заполнившего")},
                              DocumentKeyCondition(document));
    if (!row)
        return std::nullopt;
    // The record column depends on the document type; a null there gives an empty optional.
    return DocumentRecord{optionalNumber<qint64>(row->at(0)), row->at(1).toString()};
}

std::optional<AddressData> RegistryReaders::ReadAddress(const DocumentKey& document, int subtype)
{
    const auto row = firstRow(QStringLiteral("Место жительства"),
                              {QStringLiteral("Почтовый индекс"), QStringLiteral("Субъект РФ или СССР"),
                               QStringLiteral("Район"), QStringLiteral("Сельсовет"), QStringLiteral("Населённый пункт"),
                               QStringLiteral("Код ТЕРСОН пункта"), QStringLiteral("Код ОКТМО пункта"),
                               QStringLiteral("Улица"), QStringLiteral("Дом корпус квартира")},
                              SectionCondition(document, subtype));
    if (!row)
        return std::nullopt;
    const QVariantList& v = *row;
    return AddressData{optionalNumber<int>(v.at(0)),    v.at(1).toString(), v.at(2).toString(),
                       v.at(3).toString(),              v.at(4).toString(), optionalNumber<qint64>(v.at(5)),
                       optionalNumber<qint64>(v.at(6)), v.at(7).toString(), v.at(8).toString()};
}

std::optional<DiagnosisData> RegistryReaders::ReadDiagnosis(const DocumentKey& document, int subtype)
{
    // Ordered by identifier, so a section with several diseases yields the one with the lowest
    // identifier. That identifier is read as a plain number, not an optional.
    const auto row = firstRow(QStringLiteral("Заболевание"),
                              {Id, QStringLiteral("Код заболевания"), QStringLiteral("Дата выявления Год"),
                               QStringLiteral("Дата выявления Месяц"), QStringLiteral("Дата выявления День"),
                               QStringLiteral("Текст диагноза")},
                              SectionCondition(document, subtype), Id);
    if (!row)
        return std::nullopt;
    const QVariantList& v = *row;
    return DiagnosisData{v.at(0).toLongLong(), v.at(1).toString(), optionalNumber<int>(v.at(2)),
                         optionalNumber<int>(v.at(3)), optionalNumber<int>(v.at(4)), v.at(5).toString()};
}

QString RegistryReaders::ownOrganisationName()
{
    return m_session.Select1Value(QStringLiteral("SELECT \"Название организации\" FROM \"Собственные данные\""));
}

QString RegistryReaders::GetOrgName(qint64 person)
{
    QSqlQuery rows = m_session.db().query(
        QStringLiteral("SELECT \"Название организации\" FROM \"Подчинённые организации\" "
                       "WHERE \"Идентификатор РЦ\" = :centre AND \"Идентификатор организации\" = :organisation"),
        {{QStringLiteral("centre"), schema::centreOf(person)},
         {QStringLiteral("organisation"), schema::organisationOf(person)}});
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    // A name is used only when exactly one row matches; no match or several matches fall back to
    // the organisation's own name.
    return names.size() == 1 ? names.first() : ownOrganisationName();
}

QString RegistryReaders::GetOrgNameByIdText(const QString& identifier)
{
    try {
        // The literal text NULL stands for no identifier and gives the organisation's own name
        // without parsing.
        if (identifier == QLatin1String("NULL"))
            return ownOrganisationName();
        // Centre and organisation sit at fixed places of the 18-digit text.
        const QString digits = identifier.rightJustified(18, QLatin1Char('0'));
        bool centreOk = false, organisationOk = false;
        // Example: "770012345000000001" gives centre 77 from the first two digits and organisation
        // 123 from positions 4 to 6. A shorter text is zero-filled on the left first.
        const int centre = digits.left(2).toInt(&centreOk);
        const int organisation = digits.mid(4, 3).toInt(&organisationOk);
        // If either place is not a number, the result is an empty name and no query is run.
        if (!centreOk || !organisationOk)
            return {};
        // Own data carries priority 1, so when both tables match the pair, the organisation's own
        // name wins over a subordinate one.
        return m_session.Select1Value(
            QStringLiteral("SELECT q.\"Название организации\" FROM ("
                           "SELECT 1 AS \"Приоритет\", \"Идентификатор РЦ\", \"Идентификатор организации\", "
                           "\"Название организации\" FROM \"Собственные данные\" UNION ALL "
                           "SELECT 2, \"Идентификатор РЦ\", \"Идентификатор организации\", \"Название организации\" "
                           "FROM \"Подчинённые организации\") q "
                           "WHERE q.\"Идентификатор РЦ\" = :centre AND q.\"Идентификатор организации\" = :organisation "
                           "ORDER BY q.\"Приоритет\" LIMIT 1"),
            {{QStringLiteral("centre"), centre}, {QStringLiteral("organisation"), organisation}});
    } catch (const db::DbError&) {
        // Database errors give an empty name instead of leaving the call; other exceptions still
        // pass through.
        return {};
    }
}

} // namespace tolma::entry
