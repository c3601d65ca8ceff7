#pragma once

#include "Backup.h"

#include "ui/ArchiveFileForm.h"

#include <QDialog>

class QRadioButton;

namespace tolma::archivekeeper {

/// "Резервное копирование или восстановление базы данных": the action, the
/// archive's name, "Выполнить" and "Выход".
class TfMain final : public QDialog {
    Q_OBJECT

public:
    /// @p target: the working database; @p programDir: where UpdateProbe.so lives.
    TfMain(db::ConnectionParams target, QString programDir, QWidget* parent);

private:
    /// The choice between backup and restore, above the file.
    QWidget* actionGroup();
    Action action() const;
    void rgActionClick();
    void leFileNameChange();
    void bbActionClick();
    /// Runs the action; false when it failed or was declined (already shown).
    bool perform(Action action, const QString& archive);

    db::ConnectionParams m_target;
    QString m_programDir;
    QRadioButton* m_backup;
    QRadioButton* m_restore;
    ui::ArchiveFileForm m_form;
};

} // namespace tolma::archivekeeper
