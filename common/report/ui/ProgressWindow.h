#pragma once

#include "core/Progress.h"

#include <QProgressDialog>

namespace tolma::report {

/// Progress of a long export in a window with "Прервать"; it appears only
/// when the run takes a while.
class ProgressWindow final : public Progress {
public:
    explicit ProgressWindow(QWidget* parent);

    void begin(const QString& step, qint64 total) override;
    bool update(qint64 done) override;

private:
    QProgressDialog m_dialog;
};

} // namespace tolma::report
