/*
 * Asks for the DBF file for the MEDSTAT export of form № 15 and, in organisation mode, for the
 * organisation's MEDSTAT code. propose fills the file name from the code or the segment code, the
 * report year and the folder, and choose lets a save dialog replace that name. applyEnabling
 * enables "Экспорт" while acceptableMedstatFile accepts the name. run passes the code and file to
 * the Export callback and closes the dialog with accept only when the callback reports success.
 */
#include "MedstatDialog.h"

#include "MedstatExport.h"
#include "ui/Prompter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolma::statsheet {

// Checks the trimmed path. It needs a non-empty path, an existing parent folder, the suffix DBF in
// any letter case, and a non-empty base name. For example, "/data/.dbf" is refused for its empty
// base name, while "/data/f15.Dbf" passes if /data exists.
bool acceptableMedstatFile(const QString& path)
{
    const QFileInfo file(path.trimmed());
    return !path.trimmed().isEmpty() && file.absoluteDir().exists() && file.suffix().toUpper() == QStringLiteral("DBF")
        && !file.completeBaseName().isEmpty();
}

MedstatDialog::MedstatDialog(bool organisationMode, const QString& folder, const QString& storedCode,
                             const QString& segmentCode, const QString& reportYear, Export exportTable, QWidget* parent)
    : QDialog(parent),
      m_organisationMode(organisationMode),
      m_folder(folder),
      m_reportYear(reportYear),
      m_segmentCode(segmentCode),
      m_export(std::move(exportTable)),
      m_code(new QLineEdit(this)),
      m_file(new QLineEdit(this)),
      m_dump(new QPushButton(QStringLiteral("Экспорт"), this))
{
    setWindowTitle(QStringLiteral("Экспорт данных формы № 15 в формат МЕДСТАТ"));
    m_code->setObjectName(QStringLiteral("MaskEdit1"));
    // Limits the organisation code to six characters.
    m_code->setMaxLength(6);
    m_file->setObjectName(QStringLiteral("leFileName"));
    m_dump->setObjectName(QStringLiteral("bbDump"));
    auto* choose = new QPushButton(QStringLiteral("Выбрать"), this);
    choose->setObjectName(QStringLiteral("bbSaveFile"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("bbExit"));

    auto* top = new QLabel(organisationMode ? QStringLiteral("Укажите код организации, а также полное (включая путь) имя файла DBF "
                                                             "для сохранения данных формы № 15 в формате МЕДСТАТ.")
                                            : QStringLiteral("Укажите полное (включая путь) имя файла DBF для сохранения "
                                                             "данных формы № 15 в формате МЕДСТАТ."),
                           this);
    top->setWordWrap(true);
    auto* hint = new QLabel(QStringLiteral("Чтобы сформировать файл данных, нажмите кнопку \"Экспорт\"."), this);
    auto* form = new QFormLayout;
    // In segment mode the code field is hidden, and its text is neither used for the name nor
    // passed to the export.
    if (organisationMode)
        form->addRow(QStringLiteral("Код организации в МЕДСТАТ:"), m_code);
    else
        m_code->hide();
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(choose);
    form->addRow(QStringLiteral("Файл DBF:"), fileRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_dump);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(560, sizeHint().height());

    // The stored code is set before propose so that the first proposal uses it. textEdited,
    // connected afterwards, fires only on user typing, not on this setText.
    m_code->setText(storedCode);
    propose();
    connect(m_code, &QLineEdit::textEdited, this, &MedstatDialog::propose);
    connect(m_file, &QLineEdit::textChanged, this, &MedstatDialog::applyEnabling);
    connect(choose, &QPushButton::clicked, this, &MedstatDialog::choose);
    connect(m_dump, &QPushButton::clicked, this, &MedstatDialog::run);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    applyEnabling();
}

QString MedstatDialog::fileName() const
{
    return m_file->text().trimmed();
}

// In organisation mode an empty code clears the file name, which also disables "Экспорт" through
// textChanged. Otherwise the name comes from proposedFileName inside m_folder, using the converted
// organisation code or the segment code.
void MedstatDialog::propose()
{
    if (m_organisationMode && m_code->text().trimmed().isEmpty()) {
        m_file->clear();
        return;
    }
    const QString code = m_organisationMode ? organisationExportCode(m_code->text()) : m_segmentCode;
    m_file->setText(QDir(m_folder).filePath(proposedFileName(code, m_reportYear)));
}

void MedstatDialog::applyEnabling()
{
    m_dump->setEnabled(acceptableMedstatFile(m_file->text()));
}

void MedstatDialog::choose()
{
    // The current name seeds the save dialog. Cancelling returns an empty path, and the current
    // name is kept.
    const QString path = QFileDialog::getSaveFileName(this, windowTitle(), m_file->text(),
                                                      QStringLiteral("Таблица DBF (*.DBF *.dbf)"));
    if (path.isEmpty())
        return;
    // A name without an extension gets ".DBF" so that it passes acceptableMedstatFile. Any other
    // extension is kept as chosen and leaves "Экспорт" disabled.
    m_file->setText(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".DBF") : path);
}

void MedstatDialog::run()
{
    if (!acceptableMedstatFile(m_file->text()))
        return;
    // Segment mode passes an empty code. When the export reports failure, the dialog stays open so
    // the user can try again.
    if (m_export(m_organisationMode ? m_code->text().trimmed() : QString(), fileName())) {
        ui::prompter().inform(this, ui::Prompter::Icon::Information,
                              QStringLiteral("Данные формы № 15 успешно сохранены в формате МЕДСТАТ"));
        accept();
    }
}

} // namespace tolma::statsheet
