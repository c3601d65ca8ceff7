#pragma once

#include "shell/StartupArguments.h"
#include "ui/WelcomeWindow.h"

#include <memory>

namespace tolma::entry {

class TdmData;

/// EntryDesk's main window: greets, shows the versions, runs the update
/// probe, creates the data module and opens the main menu.
class TfWelcome : public ui::WelcomeWindow {
    Q_OBJECT

public:
    TfWelcome(StartupArguments arguments, QString programDir, QWidget* parent = nullptr);
    ~TfWelcome() override;

    /// Start-up after the window is shown: update probe, data module, and the
    /// direct search of a three-argument start. False when the program must end.
    bool start();

    /// Null until start() created it.
    TdmData* dataModule() const { return m_data.get(); }

public Q_SLOTS:
    /// "Начать работу": the main menu, modally; closing it ends the program.
    void BitBtn1Click();

private:
    bool runUpdateProbe();
    bool createDataModule();

    StartupArguments m_arguments;
    QString m_programDir;
    std::unique_ptr<TdmData> m_data;
};

} // namespace tolma::entry
