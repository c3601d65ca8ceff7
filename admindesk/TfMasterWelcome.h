#pragma once

#include "ui/WelcomeWindow.h"

namespace tolma::admin {

/// AdminDesk's main window: greets, runs the update probe, shows the
/// database version and opens the menu.
class TfMasterWelcome : public ui::WelcomeWindow {
    Q_OBJECT

public:
    explicit TfMasterWelcome(QString programDir, QWidget* parent = nullptr);

    /// Update probe and the version of the database. False when the program
    /// must end (the update probe could not be called, or there is no database).
    bool start();

public Q_SLOTS:
    void BitBtn1Click();

private:
    bool readDatabaseVersion();

    QString m_programDir;
};

} // namespace tolma::admin
