#pragma once

#include "data/Condition.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tolma::entry {

class TdmData;

namespace cancercard {

/// The oncology card's own reads of a stored document.

/// "Признак повторности" of the oncology record: 0 first filling, 1 repeated.
std::optional<int> readRepeatFlag(TdmData& data, qint64 record);

/// "Клиника опухоли" of a tumour's diagnosis as the card shows it (empty
/// for NULL): order number, stage, T, N, M, M1, the in-situ flag and the
/// eight confirmation flags, morphological type, morphology code, study
/// number, study date ("dd.mm.yyyy", empty without a year), circumstances
/// of detection, autopsy result.
std::optional<QStringList> readTumourClinic(TdmData& data, qint64 disease);

/// Rows for "#TreatRes" from "Физ состояние": reporting year, state code,
/// clinical group, disability group; by reporting year.
QList<QVariantList> readTreatmentResults(TdmData& data, const DocumentKey& key);
/// Rows for "#Treatment" from "Лечение опухоли": start and finish as
/// "dd.mm.yyyy" (blanks for a missing part) and the kind of treatment.
QList<QVariantList> readTreatments(TdmData& data, qint64 disease);

} // namespace cancercard
} // namespace tolma::entry
