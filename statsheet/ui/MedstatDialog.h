#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tolma::statsheet {

/// "Экспорт данных формы № 15 в формат МЕДСТАТ": the DBF file and, for an
/// organisation, its MEDSTAT code. "Экспорт" is enabled for a name with the
/// extension DBF in a folder that exists.
class MedstatDialog : public QDialog {
    Q_OBJECT

public:
    /// Runs the export with the organisation's code as typed (empty for a
    /// segment) into the file; true when the file was written.
    using Export = std::function<bool(const QString& organisationCode, const QString& path)>;

    MedstatDialog(bool organisationMode, const QString& folder, const QString& storedCode, const QString& segmentCode,
                  const QString& reportYear, Export exportTable, QWidget* parent);

    QString fileName() const;

private:
    void propose();
    void applyEnabling();
    void choose();
    void run();

    bool m_organisationMode;
    QString m_folder;
    QString m_reportYear;
    QString m_segmentCode;
    Export m_export;
    QLineEdit* m_code;
    QLineEdit* m_file;
    QPushButton* m_dump;
};

/// Whether a file may be written by the export: its folder exists and its
/// extension, in any letter case, is DBF.
bool acceptableMedstatFile(const QString& path);

} // namespace tolma::statsheet
