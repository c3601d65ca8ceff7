#pragma once

#include "core/Progress.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tolma::recordshift {

/// The wait window: "Пожалуйста, подождите." and what is being done, with a
/// bar of steps when there are any. Shown without blocking while it lives;
/// every report of the work advances the bar and keeps the windows drawn.
class TfMessage final : public QWidget, public Progress {
    Q_OBJECT

public:
    TfMessage(const QString& activity, int steps, QWidget* parent);
    void begin(const QString& step, qint64 total) override;
    bool update(qint64 done) override;

private:
    QProgressBar* m_bar;
};

} // namespace tolma::recordshift
