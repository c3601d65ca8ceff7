#pragma once

#include "Backup.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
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
    Action action() const;
    void rgActionClick();
    void leFileNameChange();
    void bbSaveFileClick();
    void bbActionClick();
    /// Runs the action; false when it failed or was declined (already shown).
    bool perform(Action action, const QString& archive);

    db::ConnectionParams m_target;
    QString m_programDir;
    QRadioButton* m_backup;
    QRadioButton* m_restore;
    QLineEdit* m_fileName;
    QPushButton* m_run;
};

} // namespace tolma::archivekeeper
