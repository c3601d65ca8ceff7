#pragma once

#include <QComboBox>

namespace tolma::entry {

/// The editor of a pick-list cell: the entries the cell may hold, typed or
/// chosen from its drop-down (the arrow, Alt+Down, F2). Typing never completes
/// by itself; settle() turns what was typed into the entry it stands for.
class PickListEdit : public QComboBox {
    Q_OBJECT

public:
    PickListEdit(const QStringList& entries, QWidget* parent);

    /// Replaces the typed text by the entry it names or the one entry it
    /// begins, ignoring case and ё/е; an empty text stays empty. False when
    /// it stands for no entry or for several: problem() tells the user why.
    bool settle();
    QString problem() const { return m_problem; }
    /// Opens the list on the first entry the typed text begins.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_problem;
};

} // namespace tolma::entry
