#pragma once

#include "data/Condition.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tolma::entry {

class TdmData;

namespace coupon {

/// The coding coupon's own reads, and the rows its save addresses.

/// The coupon record ("Медицинское обследование") as text, empty for NULL:
/// reporting year, address change, examination, leaving reason, then the
/// exclusion date as "dd.mm.yyyy" and the exclusion ground.
std::optional<QStringList> readCouponRecord(TdmData& data, qint64 record);

/// Rows for "#Insp": specialist identifier as text, name, "dd.mm.yyyy"; by specialist.
QList<QVariantList> readInspections(TdmData& data, qint64 record);

/// The physical state of the reporting year as the fields show it:
/// cholesterol (" 5,12"), height, weight (" 75,5"), smoking, alcohol, health
/// group, disability group.
std::optional<QStringList> readPhysicalState(TdmData& data, const DocumentKey& key, int reportingYear);

/// Rows for "#Diags7" (subtypes 2 and 3): number, code, subtype − 1, text, identifier.
QList<QVariantList> readYearDiagnoses(TdmData& data, const DocumentKey& key);
/// Rows for "#Diags8" (subtypes 4 to 6): number, code, subtype − 3, text, year removed, identifier.
QList<QVariantList> readRemovedDiagnoses(TdmData& data, const DocumentKey& key);
/// Rows for "#Diags10" (@p given) or "#Diags11": number, code, organisation
/// type and level, care type, for given care the duration, identifier.
QList<QVariantList> readMedicalCare(TdmData& data, const DocumentKey& key, bool given);

/// The diagnosis rows of a document with a subtype from @p first to @p last.
Condition SubtypesCondition(const DocumentKey& key, int first, int last);

} // namespace coupon
} // namespace tolma::entry
