#pragma once

#include <QFrame>
#include <QList>

namespace tolma::entry {

/// One page of a card: a white raised panel of a paper form's size.
class CardPage : public QFrame {
    Q_OBJECT

public:
    static constexpr int Width = 470;
    static constexpr int Height = 630;
    static constexpr int Margin = 2;
    /// A page with its margins on every side.
    static constexpr int OuterWidth = Margin + Width + Margin;
    static constexpr int OuterHeight = Margin + Height + Margin;

    explicit CardPage(QWidget* parent = nullptr);
};

/// The pages of a card side by side as far as the width allows, the rest
/// wrapped below; its size follows its content.
class PageFlow : public QWidget {
    Q_OBJECT

public:
    explicit PageFlow(QWidget* parent = nullptr) : QWidget(parent) {}

    /// Adds a new page at the end.
    CardPage* addPage();
    /// Places the pages for a visible width and resizes to hold them.
    void reflow(int availableWidth);
    /// Re-flows whenever @p viewport changes its width: the scroll area's
    /// viewport settles its size only once the window is laid out.
    void followWidthOf(QWidget* viewport);
    /// How many pages a row holds at that width (at least one).
    static int pagesPerRow(int availableWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<CardPage*> m_pages;
    QWidget* m_viewport = nullptr;
};

} // namespace tolma::entry
