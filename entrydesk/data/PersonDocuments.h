#pragma once

#include "Condition.h"
#include "ProgramState.h"

#include <QDate>
#include <QList>

namespace tolma::entry {

class SqlSession;
class TableStatements;

/// One warning of a person, as the warning list shows it.
struct PersonWarning {
    int documentType = 0;
    QString documentName;  ///< "Тип обследования"."Форма КВИЛ"
    int year = 0;
    int month = 0;
    int day = 0;
    QString text;          ///< "Ошибка"."Наименование"
    int count = 0;         ///< "Число ошибок"
};

/// A person linked to the current one, as the linked-persons window shows it.
struct LinkedPerson {
    qint64 id = 0;
    std::optional<int> okpo;
    std::optional<int> registrationNumber;
    QString surname;
    QString previousSurname;
    QString name;
    QString patronymic;
    QDate birthDate;
    std::optional<int> minCategory;
    std::optional<int> maxCategory;
    QString organisationCode;
    QString comment;
};

/// What the document list needs of one person: its document dates, the
/// rights on its forms, its warnings and links, and the deletion of a
/// document or of the whole person.
class PersonDocuments {
public:
    PersonDocuments(SqlSession& session, TableStatements& statements) : m_session(session), m_statements(statements) {}

    /// Which forms of @p person may be edited here. Everything is editable
    /// in the federal database (own "Идентификатор РЦ" 0); otherwise the own
    /// organisation edits its persons' registration cards and coupons, and
    /// oncology and death-cause forms as its settings say, while for a person
    /// of a subordinate organisation only the forms that organisation does
    /// not enter itself are editable.
    EditRightsFlags EditRights(qint64 person);

    /// Filling dates of the person's documents of @p type, oldest first, as "dd.mm.yyyy".
    QStringList ListDocumentDates(qint64 person, int type);

    /// Collects the persons linked to @p person; false when there are none.
    bool FillLinkedPersons(qint64 person);
    /// Reads the persons FillLinkedPersons found, and the registered persons
    /// one of whose parent rows is among them; they stay in linkedPersons().
    const QList<LinkedPerson>& ShowLinkedPersons();
    const QList<LinkedPerson>& linkedPersons() const { return m_linkedRows; }

    /// Deletes a document, or for type 1 the whole person with the parents'
    /// rows and every form record, together with the person's identity
    /// links, in one transaction: a failure leaves everything as it was.
    void DeleteDocument(const DocumentKey& document);

    /// Reads the person's warnings; false when there are none.
    bool BuildPersonWarnings(qint64 person);
    const QList<PersonWarning>& warnings() const { return m_warnings; }

private:
    bool hasLinkTable();
    void deleteLinks(qint64 person);
    void deleteFormDocument(const DocumentKey& document);
    void deletePerson(const DocumentKey& document);
    void deleteParent(const DocumentKey& document, std::optional<qint64> parent);
    void deleteById(const QString& table, qint64 id);

    SqlSession& m_session;
    TableStatements& m_statements;
    QList<qint64> m_linkedPersons;
    QList<LinkedPerson> m_linkedRows;
    QList<PersonWarning> m_warnings;
};

} // namespace tolma::entry
