/*
 * Reads and deletes the documents of one person through queries opened on the session and through
 * the table statements. Rights, document dates and warnings each come from a single read. Linked
 * persons take two calls: FillLinkedPersons gathers identifiers and ShowLinkedPersons reads rows
 * for them, so the second shows nothing unless the first found someone. Deletion enters through
 * DeleteDocument. It wraps the link removal and either the form-document deletion or the
 * whole-person deletion in one transaction.
 */
#include "PersonDocuments.h"

#include "FieldValue.h"
#include "SqlSession.h"
#include "TableStatements.h"

#include "Identifiers.h"
#include "db/Transaction.h"

#include <QSqlQuery>

namespace tolma::entry {

namespace {

// This table is optional, and every use first checks that it exists.
const QString LinkTable = QStringLiteral("Идентификационная связь");

struct FormRecordTable {
    QString table;
    QString documentColumn;  ///< the "Обследование" column that points to it
};

// Deleted after the documents pointing to them, in this order.
const FormRecordTable FormRecordTables[] = {
    {QStringLiteral("Исследование причин смерти"), QStringLiteral("Идентификатор ПС")},
    {QStringLiteral("Онкологическое обследование"), QStringLiteral("Идентификатор ОО")},
    {QStringLiteral("Медицинское обследование"), QStringLiteral("Идентификатор МО")},
    {QStringLiteral("Учёт"), QStringLiteral("Идентификатор учёта")},
};

// Maps a document type to its form record: 2 to "Медицинское обследование", 4 to "Онкологическое
// обследование", 5 to "Исследование причин смерти". Type 1 goes with the person, and any other
// type throws before anything is deleted.
const FormRecordTable& formRecordOf(int documentType)
{
    switch (documentType) {
    case 2:
        return FormRecordTables[2];
    case 4:
        return FormRecordTables[1];
    case 5:
        return FormRecordTables[0];
    }
    throw Error(QStringLiteral("Документ типа %1 не удаляется отдельно от лица.").arg(documentType));
}

std::optional<int> optionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

/// ":p0, :p1, …" for the identifiers, with their binds.
QString identifierList(const QList<qint64>& ids, db::Binds& binds)
{
    // Keys restart at p0 on every call, so one map serves one list. For ids {7, 9} the binds are
    // p0 = 7 and p1 = 9. An empty list gives empty text, which would make "IN ()" invalid SQL, so
    // every caller passes at least one identifier.
    QStringList placeholders;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString key = QStringLiteral("p%1").arg(i);
        placeholders << QLatin1Char(':') + key;
        binds.insert(key, ids.at(i));
    }
    return placeholders.join(QStringLiteral(", "));
}

} // namespace

EditRightsFlags PersonDocuments::EditRights(qint64 person)
{
    QSqlQuery& own = m_session.OpenMiscQuery(
        QStringLiteral("SELECT \"Идентификатор РЦ\", \"Идентификатор организации\", \"Редактирование формы СОЗ\", "
                       "\"Редактирование формы СПС\" FROM \"Собственные данные\""));
    // Without a row of own data no right is granted, and the default flags come back.
    if (!own.next())
        return {};
    const int ownCentre = own.value(0).toInt();
    const int ownOrganisation = own.value(1).toInt();
    if (ownCentre == 0)
        return {true, true, true, true};
    // A person of the own organisation gets the first two rights always. The other two are granted
    // only when the own setting is exactly 1.
    if (schema::centreOf(person) == ownCentre && schema::organisationOf(person) == ownOrganisation)
        return {true, true, own.value(2).toInt() == 1, own.value(3).toInt() == 1};

    QSqlQuery& subordinate = m_session.OpenMiscQuery(
        QStringLiteral("SELECT \"Редактирование формы СОЗ\", \"Редактирование формы СПС\" "
                       "FROM \"Подчинённые организации\" "
                       "WHERE \"Идентификатор РЦ\" = :centre AND \"Идентификатор организации\" = :organisation"),
        {{QStringLiteral("centre"), schema::centreOf(person)},
         {QStringLiteral("organisation"), schema::organisationOf(person)}});
    // A person whose organisation is absent from the subordinate list gets the default flags.
    if (!subordinate.next())
        return {};
    // This level enters the forms the organisation does not enter itself.
    return {false, false, subordinate.value(0).toInt() == 0, subordinate.value(1).toInt() == 0};
}

QStringList PersonDocuments::ListDocumentDates(qint64 person, int type)
{
    QSqlQuery& rows = m_session.OpenMiscQuery(
        QStringLiteral("SELECT \"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\" "
                       "FROM \"Обследование\" WHERE \"Идентификатор человека\" = :person AND \"Тип обследования\" = :type "
                       "ORDER BY \"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\""),
        {{QStringLiteral("person"), person}, {QStringLiteral("type"), type}});
    QStringList dates;
    // Example: year 2003, month 4, day 7 gives "07.04.2003", with the parts padded to 2, 2 and 4
    // digits.
    while (rows.next())
        dates << QStringLiteral("%1.%2.%3")
                     .arg(rows.value(2).toInt(), 2, 10, QLatin1Char('0'))
                     .arg(rows.value(1).toInt(), 2, 10, QLatin1Char('0'))
                     .arg(rows.value(0).toInt(), 4, 10, QLatin1Char('0'));
    return dates;
}

bool PersonDocuments::hasLinkTable()
{
    return m_session.db().tableExists(LinkTable);
}

bool PersonDocuments::FillLinkedPersons(qint64 person)
{
    m_linkedPersons.clear();
    // Without the link table there are no links. The cleared list also makes ShowLinkedPersons
    // return nothing.
    if (!hasLinkTable())
        return false;
    // A link may be stored either way round, so both directions are read. UNION also keeps a
    // person linked in both directions only once.
    QSqlQuery& rows = m_session.OpenMiscQuery(
        QStringLiteral("SELECT \"Идентификатор человека 1\" FROM \"Идентификационная связь\" "
                       "WHERE \"Идентификатор человека 2\" = :person UNION "
                       "SELECT \"Идентификатор человека 2\" FROM \"Идентификационная связь\" "
                       "WHERE \"Идентификатор человека 1\" = :person"),
        {{QStringLiteral("person"), person}});
    while (rows.next())
        m_linkedPersons << rows.value(0).toLongLong();
    return !m_linkedPersons.isEmpty();
}

const QList<LinkedPerson>& PersonDocuments::ShowLinkedPersons()
{
    m_linkedRows.clear();
    // Returning early here also keeps the statement from getting an empty IN list.
    if (m_linkedPersons.isEmpty())
        return m_linkedRows;
    db::Binds binds;
    // The same placeholders stand in both halves of the statement and are bound once.
    const QString linked = identifierList(m_linkedPersons, binds);
    // Both halves read the registration document, its record and categories of a person.
    const QString registered = QStringLiteral(
        "FROM \"Человек\" H "
        "JOIN \"Обследование\" E ON E.\"Идентификатор человека\" = H.\"Идентификатор\" AND E.\"Тип обследования\" = 1 "
        "JOIN \"Учёт\" R ON R.\"Идентификатор\" = E.\"Идентификатор учёта\" "
        "LEFT JOIN \"Категоризация\" K ON K.\"Идентификатор учёта\" = R.\"Идентификатор\" ");
    // Each half groups by the person and registration columns, so the categories fold into their
    // lowest and highest identifier. A registration without categories gives NULL for both, which
    // is read as no value.
    const QString columns = QStringLiteral(
        "SELECT H.\"Идентификатор\", R.\"Код ОКПО\", R.\"Регистрационный номер\", H.\"Фамилия\", "
        "H.\"Прежняя фамилия\", H.\"Имя\", H.\"Отчество\", H.\"Дата рождения\", "
        "MIN(K.\"Идентификатор категории\"), MAX(K.\"Идентификатор категории\"), ");
    const QString grouping = QStringLiteral(
        " GROUP BY H.\"Идентификатор\", R.\"Код ОКПО\", R.\"Регистрационный номер\", H.\"Фамилия\", "
        "H.\"Прежняя фамилия\", H.\"Имя\", H.\"Отчество\", H.\"Дата рождения\"");
    const QString ownCode = QStringLiteral("(SELECT \"Код организации\" FROM \"Собственные данные\")");
    // The first half reads the linked persons themselves, with no comment. Their organisation code
    // comes from the subordinate organisation found by integer division of their identifier, or is
    // the own code. The second half reads registered persons whose parent row is linked, with the
    // own code and a fixed comment. UNION ALL keeps a person who qualifies both ways twice. Rows
    // are ordered by surname, name, patronymic, then identifier.
    const QString sql =
        columns + QStringLiteral("COALESCE(MIN(Org.\"Код организации\"), %1), NULL ").arg(ownCode) + registered
        + QStringLiteral("LEFT JOIN \"Подчинённые организации\" Org "
                         "ON Org.\"Идентификатор РЦ\" = H.\"Идентификатор\" / 10000000000000000 "
                         "AND Org.\"Идентификатор организации\" = (H.\"Идентификатор\" / 100000000000) % 1000 "
                         "WHERE H.\"Идентификатор\" IN (%1)")
              .arg(linked)
        + grouping + QStringLiteral(" UNION ALL ") + columns
        + QStringLiteral("%1, 'Связано с данными о родителе указанного лица из формы СЗЛ' ").arg(ownCode) + registered
        + QStringLiteral("JOIN \"Человек\" HP ON HP.\"Идентификатор ребёнка\" = H.\"Идентификатор\" "
                         "WHERE HP.\"Идентификатор\" IN (%1)")
              .arg(linked)
        + grouping + QStringLiteral(" ORDER BY 4, 6, 7, 1");
    QSqlQuery& rows = m_session.OpenMiscQuery(sql, binds);
    // The twelve columns are read by position, in the order of the LinkedPerson fields.
    while (rows.next())
        m_linkedRows << LinkedPerson{rows.value(0).toLongLong(),   optionalInt(rows.value(1)), optionalInt(rows.value(2)),
                                rows.value(3).toString(),     rows.value(4).toString(),   rows.value(5).toString(),
                                rows.value(6).toString(),     storedDate(rows.value(7)),  optionalInt(rows.value(8)),
                                optionalInt(rows.value(9)),   rows.value(10).toString(),  rows.value(11).toString()};
    return m_linkedRows;
}

void PersonDocuments::DeleteDocument(const DocumentKey& document)
{
    db::Transaction transaction(m_session.db());
    // Links are removed for every document type, before the type is looked at. commit below is
    // reached only if no step throws.
    deleteLinks(document.person);
    if (document.type == 1)
        deletePerson(document);
    else
        deleteFormDocument(document);
    transaction.commit();
}

void PersonDocuments::deleteLinks(qint64 person)
{
    if (!hasLinkTable())
        return;
    // The links of the person and of the person's parent rows go, whatever document is deleted.
    m_session.ExecMyQuery(
        QStringLiteral("DELETE FROM \"Идентификационная связь\" "
                       "WHERE \"Идентификатор человека 1\" = :person OR \"Идентификатор человека 2\" = :person "
                       "OR \"Идентификатор человека 1\" IN "
                       "(SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"Идентификатор ребёнка\" = :person) "
                       "OR \"Идентификатор человека 2\" IN "
                       "(SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"Идентификатор ребёнка\" = :person)"),
        {{QStringLiteral("person"), person}});
}

void PersonDocuments::deleteById(const QString& table, qint64 id)
{
    m_statements.ExecTableStatement(StatementKind::Delete, table, {}, {}, {},
                                    {QStringLiteral("\"Идентификатор\" = :id"), {{QStringLiteral("id"), id}}});
}

void PersonDocuments::deleteFormDocument(const DocumentKey& document)
{
    const FormRecordTable& form = formRecordOf(document.type);
    // The record identifier is read before the document row is deleted, because that row holds it.
    QSqlQuery& record = m_session.OpenMiscQuery(
        QStringLiteral("SELECT %1 FROM \"Обследование\" WHERE ").arg(db::quoted(form.documentColumn))
            + DocumentKeyCondition(document).sql,
        DocumentKeyCondition(document).binds);
    // No document row, or a NULL pointer column, means there is no form record, and then only the
    // document row is deleted.
    const std::optional<qint64> recordId =
        record.next() && !record.value(0).isNull() ? std::optional<qint64>(record.value(0).toLongLong()) : std::nullopt;
    m_statements.ExecTableStatement(StatementKind::Delete, QStringLiteral("Обследование"), {}, {}, {},
                                    DocumentKeyCondition(document));
    if (recordId)
        deleteById(form.table, *recordId);
}

void PersonDocuments::deletePerson(const DocumentKey& document)
{
    // The parents' rows belong to this person alone; they and every form
    // record the documents point to go with the person.
    QList<qint64> persons{document.person};
    // Parent rows are the persons whose child identifier is this person. After this loop, persons
    // holds the person first and its parents after it.
    QSqlQuery& parents = m_session.OpenMiscQuery(
        QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"Идентификатор ребёнка\" = :person"),
        {{QStringLiteral("person"), document.person}});
    while (parents.next())
        persons << parents.value(0).toLongLong();

    db::Binds binds;
    // The list always holds at least the person itself, so the IN list is never empty, and the
    // same binds serve every statement below.
    const QString owners = identifierList(persons, binds);
    QList<std::pair<QString, QList<qint64>>> records;
    // Record identifiers of all four forms are collected before any row is deleted. DISTINCT keeps
    // a record that several documents point to from being deleted twice.
    for (const FormRecordTable& form : FormRecordTables) {
        const QString column = db::quoted(form.documentColumn);
        QSqlQuery& rows = m_session.OpenMiscQuery(
            QStringLiteral("SELECT DISTINCT %1 FROM \"Обследование\" WHERE %1 IS NOT NULL "
                           "AND \"Идентификатор человека\" IN (%2)")
                .arg(column, owners),
            binds);
        QList<qint64> ids;
        while (rows.next())
            ids << rows.value(0).toLongLong();
        records.append({form.table, ids});
    }
    // Parents first, so that no parent row is left pointing to a deleted child.
    for (qsizetype i = persons.size() - 1; i >= 0; --i)
        deleteById(QStringLiteral("Человек"), persons.at(i));
    // Warnings of the person and of its parent rows are removed by the same identifier list.
    m_session.ExecMyQuery(
        QStringLiteral("DELETE FROM \"Предупреждение\" WHERE \"Идентификатор человека\" IN (%1)").arg(owners), binds);
    // Records of "Учёт" are removed here as well, a table that formRecordOf never returns.
    for (const auto& [table, ids] : records)
        for (const qint64 id : ids)
            deleteById(table, id);
}

bool PersonDocuments::BuildPersonWarnings(qint64 person)
{
    m_warnings.clear();
    // The joins are inner joins, so a warning whose error or document type is missing from those
    // tables is not listed. Rows are ordered by form name, then the date parts, then the error
    // text.
    QSqlQuery& rows = m_session.OpenMiscQuery(
        QStringLiteral("SELECT П.\"Идентификатор типа обследования\", ТО.\"Форма КВИЛ\", П.\"Дата обследования Год\", "
                       "П.\"Дата обследования Месяц\", П.\"Дата обследования День\", О.\"Наименование\", "
                       "П.\"Число ошибок\" "
                       "FROM \"Предупреждение\" П "
                       "JOIN \"Ошибка\" О ON П.\"Идентификатор типа обследования\" = О.\"Идентификатор типа обследования\" "
                       "AND П.\"Идентификатор ошибки\" = О.\"Идентификатор\" "
                       "JOIN \"Тип обследования\" ТО ON П.\"Идентификатор типа обследования\" = ТО.\"Тип обследования\" "
                       "WHERE П.\"Идентификатор человека\" = :person "
                       "ORDER BY 2, 3, 4, 5, 6"),
        {{QStringLiteral("person"), person}});
    while (rows.next())
        m_warnings << PersonWarning{rows.value(0).toInt(), rows.value(1).toString(), rows.value(2).toInt(),
                                    rows.value(3).toInt(), rows.value(4).toInt(),    rows.value(5).toString(),
                                    rows.value(6).toInt()};
    return !m_warnings.isEmpty();
}

} // namespace tolma::entry
