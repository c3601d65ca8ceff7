/*
 * Drives the form № 15 dialogs in stages: criteria, then header parameters, then form preparation
 * and preview, with an optional MEDSTAT export from the preview. Each stage runs inside a callback
 * of the previous dialog. The criteria dialog's prepare hides it and runs the header dialog, and
 * the header dialog's next prepares the form and shows the preview. Each hidden dialog is shown
 * again when the stage it launched returns. Values pass between stages through m_store, and Error
 * exceptions are caught and shown rather than propagated.
 */
#include "StatSheetSession.h"

#include "CriteriaDialog.h"
#include "Form15.h"
#include "Form15Template.h"
#include "FormData.h"
#include "FormHeader.h"
#include "HeaderDialog.h"
#include "MedstatDialog.h"
#include "MedstatExport.h"
#include "WaitWindow.h"
#include "core/Error.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/ui/ReportPreview.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QStandardPaths>

namespace tolma::statsheet {

namespace {

void showError(QWidget* parent, const Error& error)
{
    ui::prompter().inform(parent, ui::Prompter::Icon::Error, error.message(), error.details());
}

void showPlain(QWidget* parent, const QString& text, const QString& details = {})
{
    ui::prompter().inform(parent, ui::Prompter::Icon::Warning, text, details);
}

} // namespace

StatSheetSession::StatSheetSession(db::Database& db, const QString& programDir, QWidget* parent)
    : m_db(db), m_programDir(programDir), m_scripts(FormScripts::besideProgram(programDir)), m_store(db), m_parent(parent)
{
}

void StatSheetSession::run(bool linkageNotice)
{
    // The criteria dialog is built before the tables are checked, but it is only run once
    // ensureTables succeeds.
    CriteriaDialog criteria(listOrganisations(m_db), m_parent);
    if (!ensureTables())
        return;
    // The notice appears only when the caller asks for it and the database is a registry segment.
    if (linkageNotice && isRegistrySegment(m_db))
        ui::prompter().inform(m_parent, ui::Prompter::Icon::Information,
                              QStringLiteral("После загрузки всех копий данных из организаций на нижестоящем уровне регистра "
                                             "по окончании очередного отчётного периода и перед подготовкой формы № 15 "
                                             "необходимо выполнить связывание идентификационных данных. "));
    // criteria is captured by reference and stays valid because runModal keeps this frame alive.
    // The criteria are stored first, the criteria dialog is hidden while the header dialog runs,
    // and it is then shown again.
    criteria.setPrepare([&] {
        storeCriteria(criteria);
        criteria.hide();
        runHeaderDialog();
        criteria.show();
    });
    ui::runModal(criteria);
}

// Returns true at once when the tables already exist. A check that throws is shown and makes run
// return without opening any dialog.
bool StatSheetSession::ensureTables()
{
    try {
        if (formTablesReady(m_db))
            return true;
    } catch (const Error& error) {
        showError(m_parent, error);
        return false;
    }
    WaitWindow window(QStringLiteral("Подготовительные действия"), QStringLiteral("Пожалуйста, подождите..."), 190, false,
                      m_parent);
    bool ready = false;
    // ready stays false if the work throws or is cancelled, because WaitWindow::run catches both.
    window.run([&](Progress& progress) { ready = ensureFormTables(m_db, m_scripts, progress); });
    // One attempt per call: tables the scripts cannot create end the call
    // instead of bringing the window back again and again.
    if (!ready)
        showPlain(m_parent,
                  QStringLiteral("Таблицы формы № 15 в базе данных не подготовлены, форму подготовить нельзя. "
                                 "Проверьте сценарии s01_store.sql и s02_insert.sql в папке script и права на базу данных."),
                  QDir::toNativeSeparators(m_scripts.folder()));
    return ready;
}

void StatSheetSession::storeCriteria(const CriteriaDialog& dialog)
{
    // Each parameter is stored on its own, so a failed one is reported and the remaining ones are
    // still tried.
    for (const auto& [id, value] : dialog.criteria().parameters()) {
        try {
            m_store.store(id, value);
        } catch (const Error& error) {
            showPlain(m_parent, error.message(), error.details());
        }
    }
}

void StatSheetSession::runHeaderDialog()
{
    HeaderDialog dialog(m_parent);
    try {
        // A failed load still opens the dialog, with a header built from no stored parameters and
        // today's date.
        dialog.setHeader(FormHeader::fromParameters(m_store.loadHeader(), QDate::currentDate()));
    } catch (const Error& error) {
        showPlain(m_parent, QStringLiteral("Запрос на получение значений параметров не выполнен!"), error.details());
        dialog.setHeader(FormHeader::fromParameters({}, QDate::currentDate()));
    }
    // dialog is captured by reference and stays valid while runModal runs.
    dialog.setNext([&] { printOrExport(dialog); });
    ui::runModal(dialog);
}

// Shows the list of faults and stops before anything is stored. A storing failure also stops
// before preparation starts. The header dialog is hidden during preparation and preview and shown
// again afterwards, whether or not preparation succeeded.
void StatSheetSession::printOrExport(HeaderDialog& dialog)
{
    const FormHeader header = dialog.header();
    const QStringList faults = header.faults();
    if (!faults.isEmpty()) {
        ui::prompter().inform(&dialog, ui::Prompter::Icon::Error, FormHeader::faultMessage(faults));
        return;
    }
    try {
        m_store.storeAll(header.parameters());
    } catch (const Error& error) {
        showPlain(&dialog, error.message(), error.details());
        return;
    }
    dialog.hide();
    report::Report form(form15Template());
    WaitWindow window(QStringLiteral("Подготовка формы № 15"),
                      QStringLiteral("Пожалуйста, подождите. Выполняется подготовка формы № 15."), 210, true, m_parent);
    // The preview opens only when the work finished without an error or an abort.
    if (window.run([&](Progress& progress) { prepareForm(m_db, m_scripts, form, header, progress); }))
        showPreview(form, header);
    dialog.show();
}

void StatSheetSession::showPreview(report::Report& form, const FormHeader& header)
{
    try {
        report::ReportPreview preview(report::layoutReport(form), m_parent);
        preview.setWindowTitle(QStringLiteral("Форма № 15"));
        MedstatSubject subject;
        // A failure to read the subject leaves it default-constructed. Its empty code then hides
        // the MEDSTAT action.
        try {
            subject = medstatSubject(m_db);
        } catch (const Error&) {
            // Without a codifier entry there is no export to offer.
        }
        if (!subject.code.isEmpty()) {
            QAction* medstat = preview.addToolAction("actMedstat", QStringLiteral("В МЕДСТАТ"));
            // The lambda captures preview, subject and header by reference, and all three live
            // until exec returns.
            QObject::connect(medstat, &QAction::triggered, &preview,
                             [&] { openMedstatExport(&preview, subject, header); });
        }
        preview.exec();
    } catch (const Error& error) {
        showError(m_parent, error);
    }
}

void StatSheetSession::openMedstatExport(QWidget* over, const MedstatSubject& subject, const FormHeader& header)
{
    // Uses the documents folder when it exists, and falls back to "data" under the program folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir(m_programDir).filePath(QStringLiteral("data"));
    QString stored;
    // Only an organisation has a stored code. A failed read is reported, and the code field then
    // starts empty.
    if (subject.organisation) {
        try {
            stored = m_store.value(MedstatCode);
        } catch (const Error& error) {
            showPlain(over, QStringLiteral("Ошибка при выполнении запроса на извлечение значения\nпараметра с идентификатором = %1")
                                .arg(int(MedstatCode)),
                      error.details());
        }
    }
    // Runs for each "Экспорт" press. For an organisation, the typed code is saved before the
    // export starts, and a saving failure does not stop the export. The code is then converted
    // with organisationExportCode, while a segment uses subject.code as it is. The result of
    // WaitWindow::run decides whether MedstatDialog closes.
    const auto exportTable = [&](const QString& organisationCode, const QString& path) {
        QString code = subject.code;
        if (subject.organisation) {
            try {
                m_store.store(MedstatCode, organisationCode);
            } catch (const Error& error) {
                showPlain(over, error.message(), error.details());
            }
            code = organisationExportCode(organisationCode);
        }
        WaitWindow window(QStringLiteral("Экспорт данных в МЕДСТАТ"), QStringLiteral("Пожалуйста, подождите..."), 15, false,
                          over);
        return window.run(
            [&](Progress& progress) { exportMedstat(m_db, m_scripts, header.reportYear, code, path, progress); });
    };
    MedstatDialog dialog(subject.organisation, folder, stored, subject.code, header.reportYear, exportTable, over);
    dialog.exec();
}

} // namespace tolma::statsheet
