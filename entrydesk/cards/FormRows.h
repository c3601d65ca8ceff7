#pragma once

#include "cards/PageFlow.h"

#include <QFont>
#include <QString>

namespace tolma::entry::form {

/// The geometry of a numbered form page: a number column, a label column
/// and fields on the right, wide ones or a narrow code column.
constexpr int RowHeight = 18;
constexpr int NumberX = 2, NumberWidth = 40;
constexpr int LabelX = 44;
constexpr int WideFieldX = 300, CodeFieldX = 430;
constexpr int FieldRight = CardPage::Width - 4;
/// Labels broken over lines take a smaller type so that a page holds them.
constexpr int SmallTypePixels = 10;

/// A label's text as rich text: " / " marks where the form breaks its line.
inline QString formText(const QString& text)
{
    return QString(text).replace(QLatin1String(" / "), QLatin1String("<br>"));
}

/// Whether the form breaks @p text over lines.
inline bool brokenOverLines(const QString& text) { return text.contains(QLatin1String(" / ")); }

inline QFont smallType(QFont font, int pixels = SmallTypePixels)
{
    font.setPixelSize(pixels);
    return font;
}

} // namespace tolma::entry::form
