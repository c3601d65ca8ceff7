#pragma once

#include <QDialog>

class QButtonGroup;
class QVBoxLayout;

namespace tolma::entry {
struct ProgramState;
}

namespace tolma::entry::lists {

/// The choice of a list kind: "Перейти к списку" (Enter), "Выход" (Escape)
/// and a radio group of the numbered kinds, the first chosen.
class ListChoiceDialog : public QDialog {
    Q_OBJECT

public:
    struct Item {
        int number;
        QString title;
    };

    /// The chosen kind's number.
    int chosenKind() const;

public Q_SLOTS:
    void tbSelectListClick() { accept(); }

protected:
    ListChoiceDialog(ProgramState& state, const char* windowName, const QString& caption, const char* groupName,
                     const QString& groupCaption, const QList<Item>& items, QWidget* parent);
    /// Puts @p widget between the tool bar and the kinds.
    void addAboveKinds(QWidget* widget);

private:
    bool keyPressed(QKeyEvent* event);

    QVBoxLayout* m_layout = nullptr;
    QButtonGroup* m_kinds = nullptr;
};

} // namespace tolma::entry::lists
