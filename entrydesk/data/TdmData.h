#pragma once

#include "DictionaryLookup.h"
#include "PersonDocuments.h"
#include "PersonSearch.h"
#include "ProgramState.h"
#include "RegistryReaders.h"
#include "SqlSession.h"
#include "TableStatements.h"
#include "Workspace.h"

namespace tolma::entry {

/// EntryDesk's single door to the database: the connection and its scratch
/// query, the statement builder, identifier allocation, transactions, the
/// shared readers and lookups, the card workspaces and the program-wide state.
/// It lives from start-up to the end of the program.
class TdmData {
public:
    /// Reads TOLMA.ini in @p programDir, connects (to @p databaseOverride when
    /// not empty) and reads the database version. Throws db::DbError when no
    /// connection can be made, with the class of the failure or the
    /// settings' message; a database that does not exist is never created.
    TdmData(const QString& programDir, const QString& databaseOverride);

    /// The connection string in force, password included.
    const QString& connectionString() const { return m_connectionString; }
    /// "Версия"."БД", at most 20 characters; empty when it cannot be read.
    const QString& databaseVersion() const { return m_databaseVersion; }
    /// This run's number, "0" to "998", that keeps its "_Temp_" tables apart.
    const QString& workTableSuffix() const { return m_workTableSuffix; }
    QString withSuffix(const QString& sql) const;
    /// "Код организации" of the own organisation, handed to the copy library.
    QString ownOrganisationCode()
    {
        return Select1Value(QStringLiteral("SELECT \"Код организации\" FROM \"Собственные данные\""));
    }
    /// Drops the connection and builds it anew with the same settings.
    /// Work tables of the old connection are gone afterwards.
    void ReconnectDatabase() { m_session.reconnect(); }
    /// The connection, for the statements of the forms.
    db::Database& database() { return m_session.db(); }
    ProgramState& state() { return m_state; }

    QSqlQuery& OpenMiscQuery(const QString& sql, const db::Binds& binds = {})
    {
        return m_session.OpenMiscQuery(sql, binds);
    }
    QString Select1Value(const QString& sql, const db::Binds& binds = {}) { return m_session.Select1Value(sql, binds); }
    int ExecMyQuery(const QString& sql, const db::Binds& binds = {}) { return m_session.ExecMyQuery(sql, binds); }
    int CountRows(const QString& sql, const db::Binds& binds = {}) { return m_session.CountRows(sql, binds); }
    QList<QVariantList> SelectRows(const QString& sql, const db::Binds& binds, int columns)
    {
        return m_session.SelectRows(sql, binds, columns);
    }
    /// Empties one of the program's work tables (see isWorkTable); any other name is refused.
    void TruncateTable(const QString& name);

    int ExecTableStatement(StatementKind kind, const QString& table, const QStringList& columns,
                           const QStringList& values, const QStringList& types, const Condition& condition = {})
    {
        return m_statements.ExecTableStatement(kind, table, columns, values, types, condition);
    }
    int UpdateOrInsert(const QString& table, const QStringList& columns, const QStringList& values,
                       const QStringList& types, const Condition& condition)
    {
        return m_statements.UpdateOrInsert(table, columns, values, types, condition);
    }

    /// The next free identifier of the own organisation; only inside BeginWork … CommitWork.
    qint64 NextIdentifier(const QString& table);
    void BeginWork() { m_session.db().begin(); }
    void CommitWork() { m_session.db().commit(); }
    /// Does nothing when no transaction is open, so a failure handler never hides the first error.
    void RollbackWork();

    std::optional<PersonData> ReadPerson(qint64 person) { return m_readers.ReadPerson(person); }
    std::optional<RegistrationData> ReadRegistration(qint64 record) { return m_readers.ReadRegistration(record); }
    std::optional<DocumentRecord> ReadDocumentRecord(const DocumentKey& document)
    {
        return m_readers.ReadDocumentRecord(document);
    }
    std::optional<AddressData> ReadAddress(const DocumentKey& document, int subtype)
    {
        return m_readers.ReadAddress(document, subtype);
    }
    std::optional<DiagnosisData> ReadDiagnosis(const DocumentKey& document, int subtype)
    {
        return m_readers.ReadDiagnosis(document, subtype);
    }
    QString GetOrgName(qint64 person) { return m_readers.GetOrgName(person); }
    QString GetOrgNameByIdText(const QString& identifier) { return m_readers.GetOrgNameByIdText(identifier); }

    /// The document list's view of one person: rights, dates, links,
    /// warnings and deletion (see PersonDocuments).
    PersonDocuments& documents() { return m_documents; }
    /// The person search and its found rows (see PersonSearch).
    PersonSearch& search() { return m_search; }

    /// Chooses the dictionary SearchDictionary searches; only lookupDictionaries() are accepted.
    void SetDictionaryTable(const QString& table);
    QList<DictionaryEntry> SearchDictionary(const QString& code, const QString& text)
    {
        return m_dictionaries.SearchDictionary(m_state.DictionaryTable, code, text);
    }
    QStringList FillPickList(const QString& dictionary, const QString& workTable, const QString& currentName)
    {
        return m_dictionaries.FillPickList(dictionary, workTable, currentName);
    }
    std::optional<qint64> ResolveDictionaryName(const QString& dictionary, const QString& name)
    {
        return m_dictionaries.ResolveDictionaryName(dictionary, name);
    }

    void createWorkspace(Card card) { m_workspace.createWorkspace(card); }
    void takeSnapshot(Card card) { m_workspace.takeSnapshot(card); }
    void restoreSnapshot(Card card) { m_workspace.restoreSnapshot(card); }
    void dropWorkspace(Card card) { m_workspace.dropWorkspace(card); }
    /// Rows hold every column of the table, the row number of a numbered table
    /// included (replaceWorkRows skips it and numbers the rows anew).
    QList<QVariantList> workRows(const WorkTable& table) { return m_workspace.rows(table); }
    QList<QVariantList> workSnapshotRows(const WorkTable& table) { return m_workspace.snapshotRows(table); }
    void replaceWorkRows(const WorkTable& table, const QList<QVariantList>& rows) { m_workspace.replaceRows(table, rows); }

private:
    QString m_connectionString;
    SqlSession m_session;
    TableStatements m_statements{m_session};
    RegistryReaders m_readers{m_session};
    DictionaryLookup m_dictionaries{m_session};
    Workspace m_workspace{m_session};
    PersonDocuments m_documents{m_session, m_statements};
    PersonSearch m_search{m_session, m_readers};
    QString m_databaseVersion;
    QString m_workTableSuffix;
    ProgramState m_state;
};

} // namespace tolma::entry
