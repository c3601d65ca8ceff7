#pragma once

#include "Condition.h"

#include <QDate>
#include <optional>

namespace tolma::entry {

class SqlSession;

struct PersonData {
    QString surname;
    QString previousSurname;
    QString name;
    QString patronymic;
    std::optional<int> sex;
    QDate birthDate;
    QString insuranceNumber;
    std::optional<qint64> motherId;
    std::optional<qint64> fatherId;
};

struct RegistrationData {
    std::optional<int> takenFirst;
    std::optional<int> okpo;
    std::optional<int> additionalCode;
    std::optional<int> registrationNumber;
};

/// The form record a document is bound to and who filled the form in.
struct DocumentRecord {
    std::optional<qint64> recordId;
    QString fillerName;
};

struct AddressData {
    std::optional<int> postcode;
    QString region;
    QString district;
    QString ruralCouncil;
    QString settlement;
    std::optional<qint64> tersonCode;
    std::optional<qint64> oktmoCode;
    QString street;
    QString house;
};

struct DiagnosisData {
    qint64 id = 0;
    QString code;
    std::optional<int> foundYear;
    std::optional<int> foundMonth;
    std::optional<int> foundDay;
    QString text;
};

/// The readers the forms share; each returns std::nullopt when the row is absent.
class RegistryReaders {
public:
    explicit RegistryReaders(SqlSession& session) : m_session(session) {}

    std::optional<PersonData> ReadPerson(qint64 person);
    std::optional<RegistrationData> ReadRegistration(qint64 record);
    /// Throws tolma::Error for a form type without a bound record (3, 6).
    std::optional<DocumentRecord> ReadDocumentRecord(const DocumentKey& document);
    std::optional<AddressData> ReadAddress(const DocumentKey& document, int subtype);
    /// The section's diagnosis with the smallest identifier.
    std::optional<DiagnosisData> ReadDiagnosis(const DocumentKey& document, int subtype);

    /// The subordinate organisation the identifier belongs to, or the own
    /// organisation when that is not exactly one row.
    QString GetOrgName(qint64 person);
    /// The organisation of an identifier given as text, own organisation
    /// first; "NULL" means the own organisation. Empty when it fails.
    QString GetOrgNameByIdText(const QString& identifier);

private:
    std::optional<QVariantList> firstRow(const QString& table, const QStringList& columns, const Condition& condition,
                                         const QString& orderBy = {});
    std::optional<qint64> parentOf(qint64 person, int sex);
    QString ownOrganisationName();

    SqlSession& m_session;
};

} // namespace tolma::entry
