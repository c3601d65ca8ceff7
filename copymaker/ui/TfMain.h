#pragma once

#include "db/ConnectionParams.h"
#include "ui/ArchiveFileForm.h"

#include <QDialog>
#include <functional>

namespace tolma::copymaker {

/// "Копия данных для вышестоящего уровня": the archive's name and password, "Копия" and "Выход".
class TfMain final : public QDialog {
    Q_OBJECT

public:
    /// Shows a folder with the new archive; does nothing where there is no file manager.
    using Reveal = std::function<void(const QString& archivePath)>;

    /// @p source: the working database; @p prefix starts the proposed name;
    /// @p withPassword: the host's archiver arguments ask for a password.
    TfMain(db::ConnectionParams source, const QString& prefix, bool withPassword, QWidget* parent,
           Reveal reveal = {});

private:
    void leFileNameChange();
    void bbDumpClick();

    db::ConnectionParams m_source;
    bool m_withPassword;
    Reveal m_reveal;
    ui::ArchiveFileForm m_form;
};

/// Opens the folder of the archive in the desktop's file manager.
void revealInFileManager(const QString& archivePath);

} // namespace tolma::copymaker
