#pragma once

#include <QObject>

class QKeyEvent;
class QWheelEvent;

namespace tolma::entry {

class TfCard;

/// Sees every key and wheel event of a card before its controls do: page
/// and section navigation, the tool-bar shortcuts, Esc through the close
/// protocol, typed letters in upper case, and the wheel moving the focus.
class CardKeyboard : public QObject {
public:
    explicit CardKeyboard(TfCard& card);
    ~CardKeyboard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPressed(QObject* receiver, QKeyEvent* event);
    bool shortcutPressed(QKeyEvent* event);

    TfCard& m_card;
};

} // namespace tolma::entry
