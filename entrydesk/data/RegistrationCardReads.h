#pragma once

#include "data/Condition.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace tolma::entry {

class TdmData;

namespace regcard {

/// The registration card's own reads: what it shows of a stored document.

/// An identity document as the card shows it.
struct IdentityDocument {
    QString type, series, number, issuer, issueDate;
};

/// "dd.mm.yyyy" with blanks for a missing part.
QString dateText(const QVariant& year, const QVariant& month, const QVariant& day);
/// A stored dose with a decimal comma, at most 12 characters.
QString doseText(const QVariant& dose);
/// A dose laid out on the positions of the mask "!9999999,9999".
QString doseFieldText(const QVariant& dose);

/// The registration record ("Учёт") of the person's registration card.
std::optional<qint64> readRegistrationRecord(TdmData& data, qint64 person);

/// The document of @p key when exactly one row exists.
std::optional<IdentityDocument> readIdentityDocument(TdmData& data, const DocumentKey& key);
/// Rows for "#Categor": identifier, name, series, number, generation.
QList<QVariantList> readCategories(TdmData& data, qint64 registration);
/// Rows for "#DoseMiscCat" (subtype 3) or "#Dose" (subtype 1); the row number is left to the table.
QList<QVariantList> readDoseRows(TdmData& data, const DocumentKey& key, int subtype);
/// The total dose (subtype 2): start date, finish date, dose, unit.
std::optional<QStringList> readTotalDose(TdmData& data, const DocumentKey& key);
/// Rows for "#Dis": an empty row number, code and identifier, by identifier.
QList<QVariantList> readDiseases(TdmData& data, const DocumentKey& key);

} // namespace regcard
} // namespace tolma::entry
