#pragma once

#include "data/Condition.h"

#include <QDialog>
#include <array>
#include <optional>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace tolma {
class Error;
}

namespace tolma::ui {
class KeyPreview;
}

namespace tolma::entry {

class DocumentCards;
class TdmData;

/// The hub of one registered person (CurrentPerson): the filling dates of
/// the person's documents by form type, and from there opening, adding and
/// deleting documents, the warnings, the linked persons and the data lists.
/// It decides on every showing which forms of the person may be edited.
class TfDocList : public QDialog {
    Q_OBJECT

public:
    TfDocList(TdmData& data, DocumentCards& cards, QWidget* parent = nullptr);
    ~TfDocList() override;

    /// Opens the document in its card and runs the error check when the card
    /// was saved; a failure is shown. The warning list opens its documents
    /// through here too.
    void openDocument(const DocumentKey& document);

public Q_SLOTS:
    void tbAddClick();
    void tbEditClick();
    void tbDeleteClick();
    void tbShowWarningsClick();
    void tbShowPersonMatchClick();
    void tbDataListsClick();
    /// Opens the linked persons as soon as the list is shown (the search
    /// results ask for this when they open a linked person).
    void showLinkedPersonsOnShow() { m_linkedOnShow = true; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildWindow();
    /// Everything the list shows, read anew; a failure is shown, not thrown.
    void refresh();
    void refreshPerson();
    void reportFailure(const Error& error);
    void typeChanged();
    bool keyPressed(QKeyEvent* event);
    int documentType() const;
    std::optional<DocumentKey> selectedDocument() const;
    bool editRight() const;
    void rebuildWarnings();

    TdmData& m_data;
    DocumentCards& m_cards;
    QButtonGroup* m_rgDocType = nullptr;
    QListWidget* m_lbExamDates = nullptr;
    QLineEdit* m_reDocCount = nullptr;
    QPlainTextEdit* m_rePersData = nullptr;
    QToolButton* m_tbAdd = nullptr;
    QToolButton* m_tbEdit = nullptr;
    QToolButton* m_tbDelete = nullptr;
    QToolButton* m_tbShowWarnings = nullptr;
    QToolButton* m_tbShowPersonMatch = nullptr;
    QToolButton* m_tbDataLists = nullptr;
    QToolButton* m_tbExit = nullptr;
    /// The date last chosen for each of the four form types.
    std::array<int, 4> m_rememberedDates{};
    bool m_linkedOnShow = false;
    ui::KeyPreview* m_keys = nullptr;
};

} // namespace tolma::entry
