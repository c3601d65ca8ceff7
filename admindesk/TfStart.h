/*
 * Declares the administration menu dialog: three launching slots, the program folder they need,
 * and the generated form behind a pointer; the destructor is out of line because deleting the form
 * needs its complete type.
 */
#pragma once

#include "ui/MainMenuDialog.h"
#include <memory>

namespace Ui {
class AdminStart;
}

namespace tolma::admin {

/// AdminDesk's menu: redistribution, copy intake and identity linkage.
class TfStart : public ui::MainMenuDialog {
    Q_OBJECT

public:
    explicit TfStart(QString programDir, QWidget* parent = nullptr);
    ~TfStart() override;

public Q_SLOTS:
    void bbRecordShiftClick();
    void bbCopyIntakeClick();
    void bbPersonMatchClick();

private:
    void runHostOnly(const QString& library, const char* exportName);

    QString m_programDir;
    std::unique_ptr<Ui::AdminStart> m_ui;
};

} // namespace tolma::admin
