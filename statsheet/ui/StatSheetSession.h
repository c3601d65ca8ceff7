#pragma once

#include "FormParameters.h"
#include "FormScripts.h"

#include <QString>

class QWidget;

namespace tolma::db {
class Database;
}
namespace tolma::report {
class Report;
}

namespace tolma::statsheet {

class CriteriaDialog;
class HeaderDialog;
struct FormHeader;
struct MedstatSubject;

/// One call of the library: criteria → parameters → preparation → preview,
/// back to the parameters after the preview and to the criteria on "Выход".
class StatSheetSession {
public:
    StatSheetSession(db::Database& db, const QString& programDir, QWidget* parent);

    /// Runs the dialogs until the criteria dialog closes. @p linkageNotice:
    /// show the notice about linking identities (once per loading).
    void run(bool linkageNotice);

private:
    bool ensureTables();
    void storeCriteria(const CriteriaDialog& dialog);
    void runHeaderDialog();
    void printOrExport(HeaderDialog& dialog);
    void showPreview(report::Report& form, const FormHeader& header);
    void openMedstatExport(QWidget* over, const MedstatSubject& subject, const FormHeader& header);

    db::Database& m_db;
    QString m_programDir;
    FormScripts m_scripts;
    ParameterStore m_store;
    QWidget* m_parent;
};

} // namespace tolma::statsheet
