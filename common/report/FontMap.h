#pragma once

#include "report/ReportTemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <memory>

namespace tolma::report {

/// Fonts are sized in twips (1/1440 inch): whole pixel sizes stay exact for
/// every size a template names, and unhinted metrics scale linearly, so the
/// lines break the same on paper, in a PDF and on screen.
inline constexpr double kTwipsPerMm = 1440.0 / 25.4;

/// The family the printout uses for @p family: Arial and Times New Roman are
/// printed with their metric twins Liberation Sans and Liberation Serif.
QString printedFamily(const QString& family);

/// The font @p font names, for painting in twips.
QFont twipsFont(const FontSpec& font);

/// Widths and heights of a font's text in millimetres.
class TextMetrics {
public:
    explicit TextMetrics(const FontSpec& font);

    double width(const QString& text) const { return m_metrics.horizontalAdvance(text) / kTwipsPerMm; }
    double lineHeight() const { return m_metrics.height() / kTwipsPerMm; }
    double ascent() const { return m_metrics.ascent() / kTwipsPerMm; }
    double underlinePosition() const { return m_metrics.underlinePos() / kTwipsPerMm; }
    double lineWidth() const { return m_metrics.lineWidth() / kTwipsPerMm; }

private:
    QFontMetricsF m_metrics;
};

/// Keeps one TextMetrics per font, for one layout run.
class MetricsCache {
public:
    const TextMetrics& of(const FontSpec& font);

private:
    QHash<QString, std::shared_ptr<TextMetrics>> m_metrics;
};

} // namespace tolma::report
