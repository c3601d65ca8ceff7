#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace tolma::entry::lists {

/// "Пожалуйста, подождите. …" shown while a list is built, sorted or formatted;
/// gone when the box goes out of scope.
class WaitBox {
public:
    WaitBox(QWidget* parent, const QString& text);
    ~WaitBox();

private:
    std::unique_ptr<QWidget> m_box;
};

} // namespace tolma::entry::lists
