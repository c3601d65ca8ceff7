#pragma once

#include "data/Condition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tolma::entry {

class TdmData;

namespace deathcard {

/// The death-cause card's own reads, and the rows its save addresses.

/// The death-cause record's columns after its identifier, as text (empty
/// for NULL): the eight document flags from the civil-registry record on,
/// the form's number and the seven codes of section III.
std::optional<QStringList> readDeathRecord(TdmData& data, qint64 record);

/// Rows for "#Diags6" from subtype 4: text, code, "dd.mm.yyyy" with blanks
/// for a missing part, identifier; by identifier. The row number is left to the table.
QList<QVariantList> readEarlierDiseases(TdmData& data, const DocumentKey& key);
/// Rows for "#Diags4" from subtype 8: text, code, identifier; by identifier.
QList<QVariantList> readContributingConditions(TdmData& data, const DocumentKey& key);

/// The injury of a person's death-cause form (subtypes 9 to 14, any date).
struct Injury {
    int kind = 0;  ///< subtype − 8: 1 household … 6 other
    QString code;
};
/// The injury when exactly one such row exists.
std::optional<Injury> readInjury(TdmData& data, qint64 person);

/// The injury rows (subtypes 9 to 14) of a document.
Condition InjuryRowsCondition(const DocumentKey& key);

} // namespace deathcard
} // namespace tolma::entry
