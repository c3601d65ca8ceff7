/*
 * Builds the greeting window from its generated form, a drawn banner and a version text whose last
 * line stands for the database. showDatabaseVersion later rewrites that last line and forces a
 * paint, because the start-up work that follows holds the event loop.
 */
#include "ui/WelcomeWindow.h"

#include "ui_WelcomeWindow.h"

#include "version/VersionList.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QWindow>

namespace tolma::ui {

namespace {

/// The banner is drawn rather than shipped as an image file.
QPixmap banner(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1f, 0x3c, 0x88));
    sky.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    painter.fillRect(pixmap.rect(), sky);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("ТОЛМА КВИЛ"));
    return pixmap;
}

} // namespace

WelcomeWindow::WelcomeWindow(const QString& title, const QString& subsystem, const QString& programDir,
                             const QStringList& versionFiles, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::WelcomeWindow>())
{
    m_ui->setupUi(this);
    setWindowTitle(title);
    setFixedSize(390, 563);
    m_ui->lbSubsystem->setText(subsystem);
    // Drawn at the label's minimum size from the form.
    m_ui->imPicture->setPixmap(banner(m_ui->imPicture->minimumSize()));
    // The pending database line goes last; showDatabaseVersion relies on that position.
    m_ui->reVersions->setPlainText(
        (tolma::versionLines(programDir, versionFiles) << pendingDatabaseLine()).join(QLatin1Char('\n')));
}

WelcomeWindow::~WelcomeWindow() = default;

void WelcomeWindow::showDatabaseVersion(const QString& version)
{
    QStringList lines = versionLines();
    // split always yields at least one element, so last() exists even for an empty text.
    lines.last() = databaseLine(version);
    m_ui->reVersions->setPlainText(lines.join(QLatin1Char('\n')));
    paintNow();
}

void WelcomeWindow::paintNow()
{
    // A window just shown is mapped a moment later; a repaint before that is lost.
    const QDeadlineTimer deadline(2000);
    // Polls in 20 ms slices for up to 2000 ms, ignoring user input, until the window is exposed,
    // hidden or without a native window.
    while (isVisible() && windowHandle() && !windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // repaint() paints at once instead of queueing, unlike update().
    repaint();
}

QStringList WelcomeWindow::versionLines() const
{
    return m_ui->reVersions->toPlainText().split(QLatin1Char('\n'));
}

QPushButton* WelcomeWindow::startButton() const
{
    return m_ui->BitBtn1;
}

} // namespace tolma::ui
