#pragma once

#include "DataListKinds.h"

#include <functional>
#include <optional>

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

/// The document a row of a data list comes from: a coupon dated by
/// "Заполн СИСЗ …" for kinds а and ж, otherwise the form named in
/// "Форма КВИЛ" dated by "Заполн форма …". None when the row lacks a date
/// or names no known form.
std::optional<DocumentKey> rowDocument(TdmData& data, const DataListKind& kind, qint64 person,
                                       const std::function<QString(const QString&)>& field);

} // namespace tolma::entry::lists
