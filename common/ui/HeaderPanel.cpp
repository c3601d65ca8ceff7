/*
 * Helpers for archive dialogs: a white instruction panel with one word-wrapped label per text, and
 * a default folder for proposed file names.
 */
#include "ui/HeaderPanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace tolma::ui {

QWidget* headerPanel(QWidget* parent, const QStringList& texts)
{
    auto* panel = new QWidget(parent);
    // Without autofill the white palette colour would not be painted behind the labels.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    auto* layout = new QVBoxLayout(panel);
    for (const QString& text : texts) {
        auto* label = new QLabel(text, panel);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    return panel;
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the program's folder when the documents path is empty or is not an existing
    // directory.
    return QFileInfo(documents).isDir() ? documents : QApplication::applicationDirPath();
}

} // namespace tolma::ui
