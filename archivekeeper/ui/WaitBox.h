#pragma once

#include "core/Progress.h"

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace tolma::archivekeeper {

/// "Пожалуйста, подождите. Идёт …": a box without buttons that stays up
/// while the work goes on; showing a new activity replaces the old one.
class WaitBox final : public Progress {
public:
    explicit WaitBox(QWidget* parent);
    ~WaitBox() override;
    void show(const QString& activity);
    void close();

    void begin(const QString&, qint64) override;
    bool update(qint64) override;

private:
    QWidget* m_parent;
    std::unique_ptr<QMessageBox> m_box;
};

} // namespace tolma::archivekeeper
