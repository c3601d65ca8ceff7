#pragma once

#include "db/ConnectionParams.h"
#include "ui/ArchiveFileForm.h"

#include <QDialog>

namespace tolma::copyintake {

/// "Загрузка копии данных с нижестоящего уровня": the copy's file (an
/// archive or TOLMA_Copy.mdf), the archive's password, "Загрузка" and
/// "Выход". It stays open after a load for the next one.
class TfMain final : public QDialog {
    Q_OBJECT

public:
    /// @p target: the working database; @p scriptFile: the re-check of
    /// duplicate registration numbers run after a load.
    TfMain(db::ConnectionParams target, QString scriptFile, QWidget* parent);

private:
    void leFileNameChange();
    void bbLoadClick();

    db::ConnectionParams m_target;
    QString m_scriptFile;
    ui::ArchiveFileForm m_form;
};

} // namespace tolma::copyintake
