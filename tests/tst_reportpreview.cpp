/*
 * Tests the report preview window and the printing path, all on one three-sheet document built
 * from a JSON template. Each window test opens a new ReportPreview through open() and drives it
 * with key clicks sent to whichever widget has focus. It then reads the result back through the
 * preview's accessors and through child widgets found by object name, and cleanup() destroys the
 * window after every test. The printing tests skip the window: they call printDocument straight
 * into a PDF in a temporary folder and read it back with the pdfinfo and pdftotext tools, skipping
 * when these are not installed. Dialogs are replaced rather than shown: export uses
 * setFileChooser, and page setup is caught by a zero-delay timer.
 */
#include "KeyTyping.h"
#include "core/Progress.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/RowSource.h"
#include "report/TemplateLoader.h"
#include "report/ui/PageView.h"
#include "report/ui/ReportPreview.h"
#include "report/ui/ReportPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tolma::report;
using namespace Qt::StringLiterals;

namespace {

// Three sheets: a title sheet and a list of 100 rows that needs two more.
Document threeSheets()
{
    // The template has a title sheet made of one header cell and a data group bound to the source
    // named "rows", with one cell per row. It also has a page footer whose {page} and {pages}
    // placeholders are filled in for each sheet, which the printing tests later find in the PDF
    // text.
    Report report(TemplateLoader::fromJson(R"({
      "title": "Список Ёлкиных",
      "pageFooter": {"height": 4, "cells": [{"left": 85, "width": 20, "height": 4, "text": "Стр. {page} из {pages}"}]},
      "pages": [
        {"groups": [{"header": {"cells": [{"width": 190, "height": 10, "text": "Титульный лист"}]}}]},
        {"groups": [{"data": {"source": "rows", "cells": [{"width": 190, "height": 4, "text": "{Name}"}]}}]}]
    })", u"list.json"_s));
    // Rows 3 and 90 carry a different surname from all the others. The find test expects exactly
    // two matches, on the second and third sheets, so the later row must fall on the last sheet.
    TableRows rows({u"Name"_s});
    for (int i = 1; i <= 100; ++i)
        rows.append({i == 3 || i == 90 ? u"Ёлкин Пётр %1"_s.arg(i) : u"Сидоров Иван %1"_s.arg(i)});
    // The name passed here must match the data group's "source". layoutReport then lays the bound
    // rows out into the sheets that the preview and printDocument use.
    report.setRows(u"rows"_s, rows);
    return layoutReport(report);
}

// Starts pdfinfo and waits up to 60 seconds for it to finish. If the process never starts or
// prints nothing, the result is an empty string, so the callers' contains() checks fail and the
// output is shown in their messages.
QString pdfInfo(const QString& path)
{
    QProcess process;
    process.start(u"pdfinfo"_s, {path});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The "-" argument makes pdftotext write to standard output. The text ends each page with a form
// feed, which is how the range test counts the printed pages.
QString pdfText(const QString& path)
{
    QProcess process;
    process.start(u"pdftotext"_s, {path, u"-"_s});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT

private:
    // The window is held here rather than in a local variable because a failing QCOMPARE returns
    // early from the test. cleanup() then still destroys it before the next test starts.
    std::unique_ptr<ReportPreview> m_preview;

    // Waiting for activation matters because press() sends keys to QApplication::focusWidget(),
    // which is null while the window is inactive. A timeout only logs a warning, and the test then
    // fails at its first comparison instead.
    ReportPreview& open()
    {
        m_preview = std::make_unique<ReportPreview>(threeSheets());
        m_preview->show();
        m_preview->activateWindow();
        if (!QTest::qWaitForWindowActive(m_preview.get()))
            qWarning("the preview did not become active");
        return *m_preview;
    }

    // Keys go to the focused widget rather than to the preview itself. Shortcuts are therefore
    // exercised the way a user triggers them, and a test that moves focus, for example into the
    // find field, keeps typing there.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

private slots:
    // Runs after every test function and after every data row. Each open() therefore starts from a
    // new window over a new document.
    void cleanup() { m_preview.reset(); }

    void keysTurnTheSheets()
    {
        ReportPreview& preview = open();
        QCOMPARE(preview.document().pages.size(), 3);
        auto* pageBox = preview.findChild<QSpinBox*>(u"sbPage"_s);
        press(Qt::Key_PageDown);
        // currentPage() counts from zero while the sbPage spin box counts from one, so after one
        // PageDown they read 1 and 2.
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(pageBox->value(), 2);
        press(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(preview.currentPage(), 2);
        press(Qt::Key_PageDown);
        // PageDown on the last sheet and PageUp on the first leave the page unchanged rather than
        // wrapping.
        QCOMPARE(preview.currentPage(), 2);
        press(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(preview.currentPage(), 0);
        press(Qt::Key_PageUp);
        QCOMPARE(preview.currentPage(), 0);
    }

    void zoomKeysAndTrueSize()
    {
        ReportPreview& preview = open();
        auto* zoomBox = preview.findChild<QComboBox*>(u"cbZoom"_s);
        QCOMPARE(preview.zoom(), 1.0);
        QCOMPARE(zoomBox->currentText(), u"100 %"_s);
        auto* view = preview.findChild<PageView*>();
        // At 100 % the view is 24 pixels wider than 210 mm at the screen's logical DPI. For
        // example, at 96 DPI int(210 * 96 / 25.4) = int(793.7) = 793, so the view would be 817
        // pixels wide.
        QCOMPARE(view->width() - 24, int(210 * view->logicalDpiX() / 25.4));
        press(Qt::Key_Plus, Qt::ControlModifier);
        // The zoom steps as this test sees them: Ctrl+Plus goes from 1.0 to 1.5, two Ctrl+Minus
        // presses go back through 1.0 to 0.75, and Ctrl+0 returns to 1.0. The combo box text
        // follows each step.
        QCOMPARE(preview.zoom(), 1.5);
        press(Qt::Key_Minus, Qt::ControlModifier);
        press(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(preview.zoom(), 0.75);
        QCOMPARE(zoomBox->currentText(), u"75 %"_s);
        press(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(preview.zoom(), 1.0);
        // "По ширине": the sheet fills the visible width, also after the window is widened.
        zoomBox->setFocus();
        // End selects the combo box's last entry, which is the fit-to-width mode.
        QTest::keyClick(zoomBox, Qt::Key_End);
        QCOMPARE(zoomBox->currentText(), u"По ширине"_s);
        const int before = view->width();
        preview.resize(preview.width() + 200, preview.height());
        // QTRY waits because the new window size reaches the view through layout events. The view
        // must grow by the 200 pixels added to the window, give or take one pixel of rounding.
        QTRY_VERIFY2(std::abs(view->width() - before - 200) <= 1, qPrintable(QString::number(view->width())));
    }

    void findGoesFromMatchToMatch()
    {
        ReportPreview& preview = open();
        auto* status = preview.findChild<QLabel*>(u"lbStatus"_s);
        // Ctrl+F must move focus into the edFind field, so the typing that follows lands in it.
        press(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"edFind"_s);
        // Capitals and е for ё still find "Ёлкин".
        tolma::test::typeIntoFocus(u"ЕЛКИН"_s);
        // Return searches from the start of the document. The first match is on sheet index 1, and
        // the status text names it as page 2, counting from one.
        press(Qt::Key_Return);
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(status->text(), u"Найдено на странице 2."_s);
        press(Qt::Key_F3);
        QCOMPARE(preview.currentPage(), 2);
        press(Qt::Key_F3);
        // With only two matches, the second F3 wraps around to the first match.
        QCOMPARE(preview.currentPage(), 1);
        press(Qt::Key_F, Qt::ControlModifier);
        tolma::test::typeIntoFocus(u"Щукин"_s);
        press(Qt::Key_Return);
        // A search with no match leaves the current sheet where it was and only reports in the
        // status label.
        QCOMPARE(status->text(), u"Текст «Щукин» не найден."_s);
        QCOMPARE(preview.currentPage(), 1);
    }

    void exportWritesTheChosenFormat_data()
    {
        // Each row gives the name the chooser returns, the name expected on disk and the bytes the
        // file must start with. A name without a suffix is written as PDF with .pdf added, XLSX
        // starts with the zip signature "PK", and CSV starts with the UTF-8 byte order mark before
        // the first cell.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("PDF") << u"Ёлкины.pdf"_s << u"Ёлкины.pdf"_s << QByteArray("%PDF-");
        QTest::newRow("no suffix is PDF") << u"Ёлкины"_s << u"Ёлкины.pdf"_s << QByteArray("%PDF-");
        QTest::newRow("HTML") << u"Ёлкины.html"_s << u"Ёлкины.html"_s << QByteArray("<!DOCTYPE html>");
        QTest::newRow("RTF") << u"Ёлкины.rtf"_s << u"Ёлкины.rtf"_s << QByteArray("{\\rtf1");
        QTest::newRow("XLSX") << u"Ёлкины.xlsx"_s << u"Ёлкины.xlsx"_s << QByteArray("PK");
        QTest::newRow("CSV") << u"Ёлкины.csv"_s << u"Ёлкины.csv"_s << QByteArray("\xEF\xBB\xBFТитульный лист");
        QTest::newRow("text") << u"Ёлкины.txt"_s << u"Ёлкины.txt"_s << QByteArray("Титульный лист\nСидоров Иван 1");
    }

    void exportWritesTheChosenFormat()
    {
        QFETCH(QString, file);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        ReportPreview& preview = open();
        QString suggested;
        // The chooser replaces the save dialog: it records the name the preview suggests and
        // returns a path inside the temporary folder.
        preview.setFileChooser([&](QWidget*, const QString& name) {
            suggested = name;
            return dir.filePath(file);
        });
        press(Qt::Key_S, Qt::ControlModifier);
        // The suggested name is the report title with .pdf added, whatever format the chooser then
        // returns.
        QCOMPARE(suggested, u"Список Ёлкиных.pdf"_s);
        // The file is read as soon as the key click returns, so the export must be finished by
        // then.
        QFile result(dir.filePath(written));
        QVERIFY(result.open(QIODevice::ReadOnly));
        QVERIFY2(result.readAll().startsWith(start), qPrintable(written));
    }

    void printingPrintsTheChosenSheets()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"печать.pdf"_s));
        printer.setPrintRange(QPrinter::PageRange);
        // setFromTo counts from one, so this prints sheets 2 and 3.
        printer.setFromTo(2, 3);
        tolma::NoProgress progress;
        printDocument(threeSheets(), printer, progress);
        const QString text = pdfText(printer.outputFileName());
        QVERIFY(!text.contains(u"Титульный лист"_s));
        QVERIFY(text.contains(u"Ёлкин Пётр 3"_s));
        // The footer keeps the document's own numbering, page 3 of 3, rather than counting the two
        // printed pages. The two form feeds show that exactly two pages were written.
        QVERIFY(text.contains(u"Стр. 3 из 3"_s));
        QCOMPARE(text.count(u'\f'), 2);
    }

    void printingGoesOnTheSetUpPaper_data()
    {
        QTest::addColumn<PrintPaper>("paper");
        QTest::addColumn<QString>("pageSize");
        // The sheets are A4; the printer is set up for A5 landscape with 10 mm margins.
        QTest::newRow("each sheet its own paper") << PrintPaper::OfSheet << u"595 x 842 pts (A4)"_s;
        // 595 x 842 pt is A4 and 595 x 420 pt is A5 landscape. With OfSheet each sheet keeps its
        // own paper, while with OfPrinter every sheet is shrunk onto the printer's paper.
        QTest::newRow("the set-up paper, the sheet shrunk") << PrintPaper::OfPrinter << u"595 x 420 pts"_s;
    }

    void printingGoesOnTheSetUpPaper()
    {
        QFETCH(PrintPaper, paper);
        QFETCH(QString, pageSize);
        if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"ёлкины.pdf"_s));
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
        tolma::NoProgress progress;
        printDocument(threeSheets(), printer, progress, paper);
        const QString info = pdfInfo(printer.outputFileName());
        // The runs of spaces are part of pdfinfo's aligned output. All three sheets are printed
        // because no page range is set.
        QVERIFY2(info.contains(u"Pages:           3"_s), qPrintable(info));
        QVERIFY2(info.contains(u"Page size:       "_s + pageSize), qPrintable(info));
        const QString text = pdfText(printer.outputFileName());
        QVERIFY(text.contains(u"Титульный лист"_s));
        QVERIFY(text.contains(u"Ёлкин Пётр 90"_s));
        QVERIFY(text.contains(u"Стр. 3 из 3"_s));
    }

    void pageSetupStartsFromThePrintoutsPaper_data()
    {
        QTest::addColumn<QSizeF>("sheet");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::newRow("portrait A4") << QSizeF(210, 297) << QPageLayout::Portrait;
        QTest::newRow("landscape A4") << QSizeF(297, 210) << QPageLayout::Landscape;
    }

    void pageSetupStartsFromThePrintoutsPaper()
    {
        QFETCH(QSizeF, sheet);
        QFETCH(QPageLayout::Orientation, orientation);
        Document document = threeSheets();
        // Every sheet gets the size from the data row. Page setup must therefore derive the
        // orientation from the sheet: 210 x 297 gives portrait A4 and 297 x 210 gives landscape
        // A4.
        for (Page& page : document.pages)
            page.size = sheet;
        m_preview = std::make_unique<ReportPreview>(document);
        m_preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
        QPageLayout offered;
        QString shown;
        // The page-setup dialog is modal, so its event loop runs inside the press() call below.
        // The zero-delay timer fires inside that loop, records what was offered and rejects the
        // dialog, which lets press() return. shown holds the class name of whatever modal widget
        // was active, so a failure names the wrong dialog.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
            shown = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className()
                                                      : QString();
            if (!dialog)
                return;
            offered = dialog->printer()->pageLayout();
            dialog->reject();
        });
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(shown.contains(u"PageSetupDialog"_s), qPrintable(shown));
        QCOMPARE(offered.pageSize().id(), QPageSize::A4);
        QCOMPARE(offered.orientation(), orientation);
        // Rejecting page setup must leave the preview open.
        QVERIFY(m_preview->isVisible());
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
