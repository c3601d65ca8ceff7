/*
 * Maps a template FontSpec to a QFont sized in twips and measures text in millimetres, keeping one
 * TextMetrics per distinct font in a MetricsCache; the same font serves measuring and painting.
 */
#include "report/FontMap.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tolma::report {

QString printedFamily(const QString& family)
{
    if (family.compare(u"Arial"_s, Qt::CaseInsensitive) == 0)
        return u"Liberation Sans"_s;
    if (family.compare(u"Times New Roman"_s, Qt::CaseInsensitive) == 0)
        return u"Liberation Serif"_s;
    if (family.compare(u"Courier New"_s, Qt::CaseInsensitive) == 0)
        return u"Liberation Mono"_s;
    return family;
}

QFont twipsFont(const FontSpec& font)
{
    QFont result(printedFamily(font.family));
    // Twenty twips to the point; kerning off, so a line's width is the sum of its pieces.
    result.setPixelSize(int(std::lround(font.pointSize * 20)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false);
    return result;
}

TextMetrics::TextMetrics(const FontSpec& font) : m_metrics(twipsFont(font)) {}

const TextMetrics& MetricsCache::of(const FontSpec& font)
{
    // Family spelling is part of the key, so "arial" and "Arial" get separate entries.
    const QString key = u"%1|%2|%3%4"_s.arg(font.family).arg(font.pointSize).arg(font.bold).arg(font.italic);
    auto& slot = m_metrics[key];
    if (!slot)
        slot = std::make_shared<TextMetrics>(font);
    return *slot;
}

} // namespace tolma::report
