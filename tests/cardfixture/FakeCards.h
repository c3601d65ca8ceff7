/*
 * Stands in for the document cards in list tests: it records each open, add and error check, and
 * sets the saved flag that an open leaves.
 */
#pragma once

#include "data/TdmData.h"
#include "shell/DocumentCards.h"

#include <functional>

namespace tolma::test {

/// Cards that only record what the lists asked of them.
class FakeCards final : public entry::DocumentCards {
public:
    explicit FakeCards(entry::TdmData& data) : m_data(data) {}
    void open(const entry::DocumentKey& document, QWidget*) override
    {
        opened << document;
        // The flag is set before onOpen runs, so the list sees @p saves as the result of the card
        // it opened.
        m_data.state().LastCardSavedFlag = saves;
        if (onOpen)
            onOpen();
    }
    void add(int type, QWidget*) override { added << type; }
    void checkErrors(QWidget*) override { ++checks; }

    QList<entry::DocumentKey> opened;
    QList<int> added;
    int checks = 0;
    bool saves = false;
    std::function<void()> onOpen;

private:
    entry::TdmData& m_data;
};

} // namespace tolma::test
