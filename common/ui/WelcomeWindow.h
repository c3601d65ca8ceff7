#pragma once

#include <QWidget>
#include <memory>

class QPushButton;

namespace Ui {
class WelcomeWindow;
}

namespace tolma::ui {

/// The window both programs greet with: picture, product text, subsystem
/// line, the version list of their files and the database, "Начать работу".
class WelcomeWindow : public QWidget {
    Q_OBJECT

public:
    /// The version list starts with one line per file of the program's folder
    /// and the database line "версия определяется...".
    WelcomeWindow(const QString& title, const QString& subsystem, const QString& programDir,
                  const QStringList& versionFiles, QWidget* parent = nullptr);
    ~WelcomeWindow() override;

    /// Replaces the database line once the version is known ("" = unknown).
    void showDatabaseVersion(const QString& version);
    QStringList versionLines() const;
    QPushButton* startButton() const;

protected:
    /// Paints the window at once, waiting first until the window system shows
    /// it: the start-up work that follows blocks the event loop.
    void paintNow();

private:
    std::unique_ptr<Ui::WelcomeWindow> m_ui;
};

} // namespace tolma::ui
