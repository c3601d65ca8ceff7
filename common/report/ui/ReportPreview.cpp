/*
 * Builds the preview dialog around a PageView inside a scroll area and drives it from a toolbar
 * and window-wide shortcuts. showPage is the one place the shown sheet changes, and it keeps the
 * page spin box in step without letting the box's signal loop back. Zoom goes through the combo
 * box: choosing an item runs applyZoomChoice, and setZoom and stepZoom select an item rather than
 * set the view whenever the value is a preset. Search keeps the last match in m_found. Printing
 * and page setup share one lazily made QPrinter, whose paper source switches once the page setup
 * is accepted.
 */
#include "report/ui/ReportPreview.h"

#include "core/Error.h"
#include "report/HtmlExport.h"
#include "report/ListExport.h"
#include "report/PdfExport.h"
#include "report/RtfExport.h"
#include "report/XlsxExport.h"
#include "report/ui/PageView.h"
#include "report/ui/ProgressWindow.h"
#include "report/ui/ReportPrinter.h"
#include "ui/Prompter.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

// Stored as the item data of "По ширине". It is no real zoom, so applyZoomChoice and resizeEvent
// compare against it to tell fit-to-width from a fixed scale.
constexpr double kFitWidth = -1;
// The combo box lists these first and in this order, so a preset's index here is also its item
// index, which setZoom relies on.
const QList<double> kZooms = {0.5, 0.75, 1.0, 1.5, 2.0};

// The default chooser unless setFileChooser replaces it. The chosen filter does not decide the
// format: exportTo reads the suffix of the returned path.
QString chooseExportFile(QWidget* parent, const QString& suggested)
{
    return QFileDialog::getSaveFileName(parent, u"Экспорт"_s, suggested,
                                        u"Документ PDF (*.pdf);;Страница HTML (*.html);;Документ RTF (*.rtf);;"
                                          "Книга XLSX (*.xlsx);;Таблица CSV (*.csv);;Текст (*.txt)"_s);
}

// An action of @p holder: a button when it is the tool bar, a key alone when it is the window.
QAction* addTool(QWidget& holder, const char* name, const QString& text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, &holder);
    holder.addAction(action);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    // WindowShortcut makes the keys work wherever focus is in the dialog, also for actions added
    // to the dialog itself, which get no button.
    action->setShortcutContext(Qt::WindowShortcut);
    // The tooltip reads e.g. "Печать (Ctrl+P)"; actions added without keys keep the plain text.
    if (!keys.isEmpty())
        action->setToolTip(u"%1 (%2)"_s.arg(text, keys.first().toString(QKeySequence::NativeText)));
    return action;
}

} // namespace

ReportPreview::ReportPreview(Document document, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)), m_chooseFile(chooseExportFile)
{
    setObjectName(u"ReportPreview"_s);
    setWindowTitle(m_document.title.isEmpty() ? u"Предварительный просмотр"_s : m_document.title);
    auto* layout = new QVBoxLayout(this);
    // Runs before the view and the scroll area exist; it connects the zoom box only after filling
    // it, so no zoom is applied until the preset is selected below.
    buildTools(*layout);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Made without a parent; setWidget gives the scroll area ownership of it.
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_scroll, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(u"lbStatus"_s);
    layout->addWidget(m_status);
    resize(900, 1000);
    // Selecting 100 % (index 2) fires currentIndexChanged, which runs applyZoomChoice. This must
    // come after m_view and m_scroll are made, since the slot uses both.
    m_zoomBox->setCurrentIndex(int(kZooms.indexOf(1.0)));
    // With no pages, showPage returns early and the view is left without a page.
    showPage(0);
    m_scroll->setFocus();
}

ReportPreview::~ReportPreview() = default;

QAction* ReportPreview::addToolAction(const char* objectName, const QString& caption)
{
    // Each caller button gets its own separator and no shortcut. It lands after "Выход" because
    // buildTools has already filled the bar.
    m_bar->addSeparator();
    return addTool(*m_bar, objectName, caption, {});
}

void ReportPreview::buildTools(QLayout& layout)
{
    auto* bar = new QToolBar(this);
    m_bar = bar;
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout.addWidget(bar);
    connect(addTool(*bar, "actPrint", u"Печать"_s, {QKeySequence(u"Ctrl+P"_s)}), &QAction::triggered, this,
            &ReportPreview::print);
    connect(addTool(*bar, "actPageSetup", u"Параметры страницы"_s, {QKeySequence(u"Ctrl+Shift+P"_s)}),
            &QAction::triggered, this, &ReportPreview::setUpPage);
    connect(addTool(*bar, "actExport", u"Экспорт"_s, {QKeySequence(u"Ctrl+S"_s)}), &QAction::triggered, this,
            &ReportPreview::exportTo);
    bar->addSeparator();
    connect(addTool(*bar, "actFirst", u"В начало"_s, {QKeySequence(u"Ctrl+Home"_s)}), &QAction::triggered, this,
            [this] { showPage(0); });
    // The previous and next actions may pass out-of-range indices, such as -1 on the first sheet,
    // and rely on showPage to clamp them.
    connect(addTool(*bar, "actPrevious", u"Назад"_s, {QKeySequence(Qt::Key_PageUp)}), &QAction::triggered, this,
            [this] { showPage(m_page - 1); });
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(u"sbPage"_s);
    // At least 1, so the range stays valid for an empty document.
    m_pageBox->setRange(1, std::max<int>(1, int(m_document.pages.size())));
    // A typed page number is applied only on Enter or when focus leaves, not at each digit.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(u" из %1 "_s.arg(m_document.pages.size()), bar);
    bar->addWidget(m_pageCount);
    // The box counts from 1 and pages from 0. showPage blocks this signal while it sets the box,
    // so the two never call each other in a loop.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(addTool(*bar, "actNext", u"Вперёд"_s, {QKeySequence(Qt::Key_PageDown)}), &QAction::triggered, this,
            [this] { showPage(m_page + 1); });
    connect(addTool(*bar, "actLast", u"В конец"_s, {QKeySequence(u"Ctrl+End"_s)}), &QAction::triggered, this,
            [this] { showPage(int(m_document.pages.size()) - 1); });
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(u"cbZoom"_s);
    m_zoomBox->setToolTip(u"Масштаб (Ctrl++, Ctrl+-, Ctrl+0)"_s);
    for (const double zoom : kZooms)
        m_zoomBox->addItem(u"%1 %"_s.arg(zoom * 100), zoom);
    m_zoomBox->addItem(u"По ширине"_s, kFitWidth);
    bar->addWidget(m_zoomBox);
    // Connected after all items are added, so filling the empty box does not run applyZoomChoice
    // before the view exists.
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &ReportPreview::applyZoomChoice);
    // The zoom actions are added to the dialog rather than the bar, so they have keys but no
    // buttons. Ctrl+= covers keyboards where + needs Shift.
    connect(addTool(*this, "actZoomIn", u"Крупнее"_s, {QKeySequence(u"Ctrl++"_s), QKeySequence(u"Ctrl+="_s)}),
            &QAction::triggered, this, [this] { stepZoom(1); });
    connect(addTool(*this, "actZoomOut", u"Мельче"_s, {QKeySequence(u"Ctrl+-"_s)}), &QAction::triggered, this,
            [this] { stepZoom(-1); });
    connect(addTool(*this, "actZoom100", u"100 %"_s, {QKeySequence(u"Ctrl+0"_s)}), &QAction::triggered, this,
            [this] { setZoom(1.0); });
    bar->addSeparator();
    m_findEdit = new QLineEdit(bar);
    m_findEdit->setObjectName(u"edFind"_s);
    m_findEdit->setPlaceholderText(u"Найти (Ctrl+F)"_s);
    m_findEdit->setClearButtonEnabled(true);
    bar->addWidget(m_findEdit);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &ReportPreview::findNext);
    // Any edit drops the last match, so the search start becomes the shown page with cell -1. The
    // highlight stays until the next search.
    connect(m_findEdit, &QLineEdit::textChanged, this, [this] { m_found = TextPosition{m_page, -1}; });
    connect(addTool(*this, "actFind", u"Найти"_s, {QKeySequence(u"Ctrl+F"_s)}), &QAction::triggered, this,
            [this] { m_findEdit->setFocus(); m_findEdit->selectAll(); });
    connect(addTool(*bar, "actFindNext", u"Далее"_s, {QKeySequence(Qt::Key_F3)}), &QAction::triggered, this,
            &ReportPreview::findNext);
    bar->addSeparator();
    connect(addTool(*bar, "actClose", u"Выход"_s, {QKeySequence(Qt::Key_Escape)}), &QAction::triggered, this,
            &QDialog::reject);
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::showPage(int index)
{
    if (m_document.pages.isEmpty())
        return;
    // Clamps e.g. -1 to 0 and 12 to 9 in a ten-page document.
    m_page = std::clamp(index, 0, int(m_document.pages.size()) - 1);
    m_view->setPage(&m_document.pages.at(m_page));
    // Blocked so that setting the box does not emit valueChanged and call showPage again.
    const QSignalBlocker blocker(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    // A newly shown sheet starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom)
{
    // An exact comparison: only values equal to a preset, such as those from the menu or stepZoom,
    // are found.
    const qsizetype index = kZooms.indexOf(zoom);
    // There are three cases. A preset that is not yet selected is selected, and the selection
    // signal applies it. A value outside the presets goes to the view directly and leaves the box
    // as it is. A preset that is already selected emits no signal, so it is applied here, e.g.
    // Ctrl+0 after setZoom(1.25) had left the box at 100 %.
    if (index >= 0 && m_zoomBox->currentIndex() != index)
        m_zoomBox->setCurrentIndex(int(index));
    else if (index < 0)
        m_view->setZoom(zoom);
    else
        applyZoomChoice();
}

void ReportPreview::applyZoomChoice()
{
    const double choice = m_zoomBox->currentData().toDouble();
    if (choice != kFitWidth) {
        m_view->setZoom(choice);
        return;
    }
    // Zoom = (viewport width − 24) / paper width at zoom 1, leaving 24 pixels of room; e.g. an 824
    // px viewport and an 800 px sheet give 1.0.
    const double paper = m_view->paperWidth();
    // A width of zero or less skips the change, which also avoids dividing by zero.
    if (paper > 0)
        m_view->setZoom((m_scroll->viewport()->width() - 24) / paper);
}

// "По ширине" follows the window's width.
void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_zoomBox->currentData().toDouble() == kFitWidth)
        applyZoomChoice();
}

void ReportPreview::stepZoom(int direction)
{
    // Moves to the nearest preset strictly above (direction > 0) or below the current zoom. The
    // 1e-9 margin keeps a preset from counting as its own neighbour through rounding.
    const double current = zoom();
    double next = current;
    for (const double zoom : kZooms)
        if ((direction > 0 && zoom > current + 1e-9 && (next == current || zoom < next))
            || (direction < 0 && zoom < current - 1e-9 && (next == current || zoom > next)))
            next = zoom;
    setZoom(next);
}

void ReportPreview::findNext()
{
    const QString needle = m_findEdit->text();
    // The search starts from m_found, and a match becomes the start of the next call.
    const std::optional<TextPosition> found = findText(m_document, needle, m_found);
    if (!found) {
        // A blank needle clears the status, otherwise the trimmed text is quoted. m_found is left
        // as it was.
        m_status->setText(needle.trimmed().isEmpty() ? QString() : u"Текст «%1» не найден."_s.arg(needle.trimmed()));
        m_view->setHighlight({});
        return;
    }
    m_found = *found;
    // showPage scrolls back to the top, so it must run before the scroll position for the match is
    // set below.
    if (found->page != m_page)
        showPage(found->page);
    const QRectF rect = m_document.pages.at(found->page).cells.at(found->cell).rect;
    m_view->setHighlight(rect);
    m_status->setText(u"Найдено на странице %1."_s.arg(found->page + 1));
    // Millimetres become pixels as mm × dpi / 25.4 × zoom; e.g. a top of 50 mm at 96 dpi and zoom
    // 1 is about 189 px.
    const double pixels = rect.top() * m_view->logicalDpiY() / 25.4 * zoom();
    // Passing the current horizontal scroll value keeps the horizontal position. The 60 px margin
    // leaves room around the cell's top.
    m_scroll->ensureVisible(m_scroll->horizontalScrollBar()->value(), int(pixels), 0, 60);
}

void ReportPreview::exportTo()
{
    // Suggests the title plus .pdf, or "Отчёт.pdf" when there is no title. An empty path means the
    // choice was cancelled.
    QString path = m_chooseFile(this, m_document.title.isEmpty() ? u"Отчёт.pdf"_s : m_document.title + u".pdf"_s);
    if (path.isEmpty())
        return;
    // The format follows the suffix, ignoring case; "htm" also counts as HTML.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A single progress window serves the whole export. It is destroyed on leaving the function,
    // also after an exception.
    ProgressWindow progress(this);
    try {
        if (suffix == u"csv"_s) {
            writeCsv(m_document, path, progress);
        } else if (suffix == u"html"_s || suffix == u"htm"_s) {
            writeHtml(m_document, path, progress);
        } else if (suffix == u"rtf"_s) {
            writeRtf(m_document, path, progress);
        } else if (suffix == u"xlsx"_s) {
            writeXlsx(m_document, path, progress);
        } else if (suffix == u"txt"_s) {
            writePlainText(m_document, path, progress);
        } else {
            // Any other or missing suffix gives PDF: "report" becomes "report.pdf" and
            // "report.doc" becomes "report.doc.pdf".
            if (suffix != u"pdf"_s)
                path += u".pdf"_s;
            writePdf(m_document, path, progress);
        }
        // Reached only when the writer returned; it shows the path as it was possibly extended.
        m_status->setText(u"Сохранено в файл «%1»."_s.arg(path));
    } catch (const Cancelled&) {
        // A stop through "Прервать" only updates the status line, while an Error shows its message
        // and details in a box.
        m_status->setText(u"Экспорт прерван."_s);
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message(), error.details());
    }
}

QPrinter& ReportPreview::printer()
{
    if (!m_printer) {
        // Made on first use and kept, so page setup, the print dialog and printing all share one
        // printer and its settings.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(m_document.title);
        // The setup starts from the printout's own paper: a standard size when it is one, turned as the sheets are.
        if (!m_document.pages.isEmpty()) {
            const QSizeF sheet = m_document.pages.first().size;
            const bool landscape = sheet.width() > sheet.height();
            // A landscape sheet's size is turned to portrait before the lookup, because the
            // orientation is set separately. FuzzyMatch maps a size close to a standard one onto
            // it, e.g. 297 × 210 mm becomes A4 in landscape.
            m_printer->setPageSize(QPageSize(landscape ? sheet.transposed() : sheet, QPageSize::Millimeter, QString(),
                                             QPageSize::FuzzyMatch));
            m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
    }
    return *m_printer;
}

void ReportPreview::setUpPage()
{
    QPageSetupDialog dialog(&printer(), this);
    // Once accepted, every later print uses the set-up paper and margins instead of each sheet's
    // own; nothing turns this back off.
    if (dialog.exec() == QDialog::Accepted)
        m_pageSetUp = true;
}

void ReportPreview::print()
{
    QPrintDialog dialog(&printer(), this);
    // The dialog's page numbers start at 1, which is what printDocument expects from fromPage and
    // toPage.
    dialog.setMinMax(1, int(m_document.pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProgressWindow progress(this);
    try {
        // printer() returns the object the dialog just configured, so its range and chosen device
        // apply.
        printDocument(m_document, printer(), progress, m_pageSetUp ? PrintPaper::OfPrinter : PrintPaper::OfSheet);
    } catch (const Cancelled&) {
        m_status->setText(u"Печать прервана."_s);
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message(), error.details());
    }
}

} // namespace tolma::report
