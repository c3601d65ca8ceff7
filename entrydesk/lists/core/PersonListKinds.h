#pragma once

#include "data/Condition.h"

#include <QList>
#include <QString>

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

/// The person-list kinds read straight from the base list: 1 all registered,
/// 2 under observation (with the latest coupon year), 7 left, 13 with
/// warnings of the chosen error types (with their count). Every list starts
/// with the same columns of the person, organisation, address and status.
Condition personListQuery(TdmData& data, int kind, const QList<int>& errorTypes = {});

} // namespace tolma::entry::lists
