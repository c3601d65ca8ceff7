#pragma once

#include <QDate>
#include <QVariant>

namespace tolma::entry {

/// The value a card field's text stands for, by the field's type letter:
/// - "c" text: the trimmed text;
/// - "s" insurance number typed through its mask: the trimmed text, NULL for "-   -";
/// - "d" date typed as "dd.mm.yyyy": a QDate, NULL for ".  .";
/// - "n" number: the text with ',' as '.' and no blanks, NULL for ",";
///   kept as text so that the column's type decides how it is stored.
/// Blank text is NULL (a null QVariant) whatever the letter. Throws
/// tolma::Error naming @p column for an impossible date, a malformed number
/// or an unknown letter, so the operator learns which field is wrong.
QVariant fieldValue(const QString& column, const QString& text, const QString& type);

/// A date column as read: the embedded engine keeps a date as ISO text, the
/// server as a timestamp.
QDate storedDate(const QVariant& value);

} // namespace tolma::entry
