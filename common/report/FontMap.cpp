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

QFont twipsFont(const FontSpec& spec)
{
    QFont font(printedFamily(spec.family));
    font.setPixelSize(int(std::lround(spec.pointSize * 20)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

TextMetrics::TextMetrics(const FontSpec& spec) : m_metrics(twipsFont(spec)) {}

const TextMetrics& MetricsCache::of(const FontSpec& spec)
{
    const QString key = u"%1|%2|%3%4"_s.arg(spec.family).arg(spec.pointSize).arg(spec.bold).arg(spec.italic);
    auto& slot = m_metrics[key];
    if (!slot)
        slot = std::make_shared<TextMetrics>(spec);
    return *slot;
}

} // namespace tolma::report
