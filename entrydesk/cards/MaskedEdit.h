#pragma once

#include "cards/EditMask.h"

#include <QLineEdit>

namespace tolma::entry {

/// A card's input field: navy italic text, an optional edit mask, and the
/// Up and Down arrows moving to the previous and next tab stop. A click into
/// an empty masked field puts the cursor at its start, where typing begins.
///
/// fieldText() is the text as displayed, blanks of the mask included, since
/// QLineEdit::text() drops them and the statement builder's NULL rules read them.
class MaskedEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit MaskedEdit(const QString& objectName, QWidget* parent = nullptr);

    /// A registry mask such as "!99.99.9999;1; " (see EditMask); empty for none.
    void setEditMask(const QString& mask);
    const EditMask& editMask() const { return m_mask; }

    /// The text as the field shows it; what the snapshot keeps.
    QString fieldText() const { return displayText(); }
    /// Puts back a text that fieldText() returned.
    void setFieldText(const QString& text);
    /// The text handed to the statement builder (literals left out where the mask says so).
    QString value() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    EditMask m_mask;
    bool m_masked = false;
};

} // namespace tolma::entry
