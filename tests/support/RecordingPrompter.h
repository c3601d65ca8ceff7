#pragma once

#include "ui/Prompter.h"

#include <QStringList>

namespace tolma::test {

/// Answers every message box at once and keeps its text; installed for the
/// lifetime of the object.
class RecordingPrompter final : public ui::Prompter {
public:
    RecordingPrompter() { ui::setPrompter(this); }
    ~RecordingPrompter() override { ui::setPrompter(nullptr); }

    void inform(QWidget*, Icon icon, const QString& text, const QString&) override
    {
        messages << text;
        icons << icon;
    }
    bool confirm(QWidget*, const QString& text) override
    {
        messages << text;
        icons << Icon::Question;
        return answer;
    }
    Choice choose(QWidget*, const QString& text) override
    {
        messages << text;
        icons << Icon::Question;
        return choice;
    }

    QStringList messages;
    QList<Icon> icons;
    bool answer = true;
    Choice choice = Choice::No;
};

} // namespace tolma::test
