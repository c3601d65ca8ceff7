#pragma once

#include "report/ReportTemplate.h"

#include <QHash>
#include <QString>
#include <optional>

namespace tolma::report {

class RowSource;

/// A template and what fills it: values of named cells and the row sources
/// of its data bands. Filling never changes the template itself, so one
/// template serves any number of printouts.
class Report {
public:
    explicit Report(ReportTemplate layout);

    const ReportTemplate& layout() const { return m_layout; }

    bool hasCell(const QString& name) const { return m_templateTexts.contains(name); }
    /// Prints @p text in the cell named @p name in place of its template text.
    /// Throws tolma::Error when the template has no such cell.
    void setValue(const QString& name, const QString& text);
    /// The text the cell prints: its filled value, else its template text.
    QString value(const QString& name) const;
    /// The filled value of the cell, if one was set.
    std::optional<QString> filledValue(const QString& name) const;
    /// A mark cell: "V" when @p checked, empty otherwise.
    void setMark(const QString& name, bool checked);
    /// Forgets every filled value, so the cells print their template texts again.
    void clearValues() { m_values.clear(); }

    /// The rows the data band over @p source prints; @p rows must outlive the layout.
    void setRows(const QString& source, const RowSource& rows) { m_sources.insert(source, &rows); }
    const RowSource* rows(const QString& source) const { return m_sources.value(source); }

private:
    ReportTemplate m_layout;
    QHash<QString, QString> m_templateTexts;
    QHash<QString, QString> m_values;
    QHash<QString, const RowSource*> m_sources;
};

} // namespace tolma::report
