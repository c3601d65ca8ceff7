#pragma once

#include "ui/MainMenuDialog.h"
#include <memory>

namespace Ui {
class TfStart;
}

namespace tolma::entry {

class TdmData;

/// EntryDesk's main menu: search, a new person, the lists and the libraries.
class TfStart : public ui::MainMenuDialog {
    Q_OBJECT

public:
    TfStart(TdmData& data, QString programDir, QWidget* parent = nullptr);
    ~TfStart() override;

public Q_SLOTS:
    void bbSearchClick();
    void bbNewPersonClick();
    void bbPersonListsClick();
    void bbRepFormsClick();
    void bbCopyMakerClick();
    void bbArchiveKeeperClick();
    void bbHideWarningsClick();

private:
    TdmData& m_data;
    QString m_programDir;
    std::unique_ptr<Ui::TfStart> m_ui;
};

} // namespace tolma::entry
