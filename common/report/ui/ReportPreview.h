#pragma once

#include "report/PageModel.h"
#include "report/PageSearch.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QPrinter;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QAction;

namespace tolma::report {

class PageView;

/// The preview of a laid-out printout: one sheet at a time, page navigation,
/// zoom (100 % is the paper's true size), find, page setup, print through the
/// system's print dialog, export to PDF, HTML, RTF, XLSX, CSV or plain text.
/// Everything has a key: Ctrl+P print, Ctrl+Shift+P page setup, Ctrl+S export, PgUp/PgDn and Ctrl+Home/Ctrl+End sheets,
/// Ctrl++/Ctrl+-/Ctrl+0 zoom, Ctrl+F find with Enter or F3 for the next
/// match, Escape closes.
class ReportPreview : public QDialog {
    Q_OBJECT

public:
    /// Where an export goes: asked with the suggested file name; empty cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

    explicit ReportPreview(Document document, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const Document& document() const { return m_document; }
    int currentPage() const { return m_page; }
    double zoom() const;
    void showPage(int index);
    void setZoom(double zoom);
    /// Replaces the file dialog of the export, for tests and scripted runs.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    /// A button of the caller's own at the end of the toolbar.
    QAction* addToolAction(const char* objectName, const QString& caption);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTools(QLayout& layout);
    void findNext();
    void exportTo();
    void print();
    void setUpPage();
    QPrinter& printer();
    void stepZoom(int direction);
    void applyZoomChoice();

    Document m_document;
    QToolBar* m_bar = nullptr;
    int m_page = 0;
    TextPosition m_found;
    FileChooser m_chooseFile;
    /// Kept between prints, so that the page setup and the printer chosen hold.
    std::unique_ptr<QPrinter> m_printer;
    bool m_pageSetUp = false;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace tolma::report
