#include "TfProgress.h"

#include "ui/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolma::copymaker {

TfProgress::TfProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_stage(new QLabel(this)),
      m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("Прервать"), this))
{
    setWindowTitle(QStringLiteral("Ход формирования копии данных"));
    m_stage->setObjectName(QStringLiteral("Label1"));
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_cancel->setObjectName(QStringLiteral("bbCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stage);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
    reset();
}

void TfProgress::reset()
{
    m_bar->setRange(0, CopySteps);
    m_bar->setValue(0);
    m_stage->clear();
    m_cancelAsked = false;
}

void TfProgress::closeEvent(QCloseEvent* event)
{
    m_cancelAsked = true;
    QDialog::closeEvent(event);
}

void TfProgress::stage(const QString& text)
{
    m_stage->setText(text + QStringLiteral("..."));
    idle();
}

bool TfProgress::stepDone()
{
    m_bar->setValue(m_bar->value() + 1);
    idle();
    if (!m_cancelAsked)
        return true;
    show();
    if (ui::prompter().confirm(this, QStringLiteral("Прервать формирование копии?")))
        return false;
    m_cancelAsked = false;
    return true;
}

void TfProgress::error(const QString& text)
{
    ui::prompter().inform(this, ui::Prompter::Icon::Error, text);
}

void TfProgress::idle()
{
    QApplication::processEvents();
}

} // namespace tolma::copymaker
