#pragma once

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class TfDict;
}

namespace tolma::entry {

class TdmData;
class DictionaryModel;

/// The lookup window of the coded fields: search a dictionary by code prefix
/// and name fragment and take one row.
class TfDict : public QDialog {
    Q_OBJECT

public:
    /// Which column of the taken row is returned.
    enum DictResultColumn { CodeColumn = 0, NameColumn = 1 };

    explicit TfDict(TdmData& data, QWidget* parent = nullptr);
    ~TfDict() override;

    /// Puts the criteria into the edits and searches the dictionary chosen
    /// with TdmData::SetDictionaryTable once.
    void searchFor(const QString& code, const QString& name);
    /// Shows the window modally with the caption "Справочник <title>"; the
    /// value taken, or none when nothing (or an empty value) was taken.
    std::optional<QString> ShowDict(const QString& title, DictResultColumn resultColumn);

public Q_SLOTS:
    void tbSearchClick();
    void tbUseNameClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitCodeColumn();

    TdmData& m_data;
    std::unique_ptr<Ui::TfDict> m_ui;
    DictionaryModel* m_model;
    DictResultColumn m_resultColumn = CodeColumn;
    QString m_result;
};

/// What a card's "Справочник" button does: opens the lookup on the table,
/// searched with the field's text, and returns the value the operator took.
std::optional<QString> lookUpInDictionary(TdmData& data, QWidget* parent, const QString& table, const QString& title,
                                          const QString& code, const QString& name = {},
                                          TfDict::DictResultColumn resultColumn = TfDict::CodeColumn);

} // namespace tolma::entry
