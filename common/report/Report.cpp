/*
 * Keeps a template together with its fill: the constructor records the template text of every
 * named cell, which is what hasCell checks and what value falls back to. Filled values and row
 * sources sit in their own maps, so the template stays unchanged.
 */
#include "report/Report.h"

#include "core/Error.h"

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

QString joined(const QList<TextRun>& runs)
{
    QString text;
    for (const TextRun& run : runs)
        text += run.text;
    return text;
}

// Unnamed cells are skipped; for a repeated name the cell collected last wins, as insert replaces.
void collect(const BandTemplate& band, QHash<QString, QString>& texts)
{
    for (const CellTemplate& cell : band.cells)
        if (!cell.name.isEmpty())
            texts.insert(cell.name, joined(cell.runs));
}

} // namespace

Report::Report(ReportTemplate layout) : m_layout(std::move(layout))
{
    // Page header and footer first, then each page's groups in order.
    collect(m_layout.pageHeader, m_templateTexts);
    collect(m_layout.pageFooter, m_templateTexts);
    for (const PageTemplate& page : m_layout.pages)
        for (const GroupTemplate& group : page.groups)
            for (const BandTemplate* band : {&group.header, &group.data, &group.footer})
                collect(*band, m_templateTexts);
}

void Report::setValue(const QString& name, const QString& text)
{
    if (!hasCell(name))
        throw Error(u"В шаблоне печатной формы «%1» нет ячейки «%2»."_s.arg(m_layout.title, name));
    m_values.insert(name, text);
}

QString Report::value(const QString& name) const
{
    // A filled empty text still wins over the template text: setMark with false prints nothing,
    // not the template's mark.
    return m_values.value(name, m_templateTexts.value(name));
}

std::optional<QString> Report::filledValue(const QString& name) const
{
    // Tells an unset cell from one set to empty, which value() cannot.
    const auto it = m_values.constFind(name);
    return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
}

void Report::setMark(const QString& name, bool checked)
{
    setValue(name, checked ? u"V"_s : QString());
}

} // namespace tolma::report
