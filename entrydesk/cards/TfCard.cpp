/*
 * Builds a modal card dialog: a tool bar of five buttons, a scroll area holding a PageFlow of form
 * pages, and a status bar. The constructor creates the card's database workspace and the
 * destructor drops it. Page-building helpers create fields, grids and sections on pages and route
 * their change signals to CheckControlStateChanges, while grids also drive the dictionary button
 * and the keyboard layout. The caption uses the short or the long title depending on the dialog's
 * width.
 */
#include "cards/TfCard.h"

#include "cards/CardGrid.h"
#include "cards/CardKeyboard.h"
#include "cards/MaskedEdit.h"
#include "cards/WorkTableModel.h"
#include "cards/print/CardPrintout.h"

#include "data/TdmData.h"
#include "dict/TfDict.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tolma::entry {

namespace {

constexpr int ToolBarHeight = 53;
constexpr int StatusBarHeight = 19;
constexpr int MinimumWidth = 500;

// Pictures of the tool bar's image list, by image index.
const QStyle::StandardPixmap ToolImages[] = {QStyle::SP_DialogSaveButton, QStyle::SP_DialogCancelButton,
                                             QStyle::SP_FileDialogContentsView, QStyle::SP_ArrowDown,
                                             QStyle::SP_FileDialogDetailedView};

// std::nearbyint follows the current rounding mode; in the default mode halves go to the even
// neighbour, so 182.5 becomes 182.
int roundHalfEven(double value) { return int(std::nearbyint(value)); }

/// A section's number as the form prints it: 0 → "0", 5 → "V", 13 → "XIII".
QString sectionLabel(int number)
{
    static const char* const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    // Tens become repeated X and units come from the table: 13 gives "X" + "III".
    return number == 0 ? QStringLiteral("0") : QString(number / 10, QLatin1Char('X')) + QLatin1String(units[number % 10]);
}

} // namespace

TfCard::TfCard(TdmData& data, CardKind kind, Card workspace, bool editable, QWidget* parent)
    : QDialog(parent), m_data(data), m_kind(kind), m_workspace(workspace), m_editable(editable)
{
    setModal(true);
    setWindowTitle(m_data.state().prefixed(longTitle(int(kind))));
    // Paired with dropWorkspace in the destructor.
    m_data.createWorkspace(m_workspace);
    buildFrame();
    SetModified(false);
    fitToScreen();
    m_keyboard = std::make_unique<CardKeyboard>(*this);
    // Focus changes anywhere in the application reach this card's focusChanged; the destructor
    // cuts this link first.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    m_dictionaryRequest = [this](QWidget* parent, const CardDictionary& dictionary, const QString& code,
                                 const QString& name) {
        return lookUpInDictionary(m_data, parent, dictionary.table, dictionary.shortName, code, name);
    };
}

TfCard::~TfCard()
{
    // Deleting the child widgets moves the focus; this card's members are gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Disconnecting the grids and their models keeps signals sent during teardown from reaching
    // this card's slots.
    for (CardGrid* grid : std::as_const(m_grids)) {
        grid->disconnect(this);
        grid->workModel()->disconnect(this);
    }
    // A destructor must not throw, so a failed drop is swallowed.
    try {
        m_data.dropWorkspace(m_workspace);
    } catch (const std::exception&) {
        // The connection is gone; so are its temporary tables.
    }
}

QToolButton* TfCard::addToolButton(const QString& name, const QString& caption, const QString& hint, int image)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    // image indexes ToolImages and must lie in 0..4.
    button->setIcon(style()->standardIcon(ToolImages[image]));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The form's 88 pixels, wider only where the caption would not fit.
    button->setFixedSize(std::max(88, button->sizeHint().width()), 52);
    // Without Tab focus the buttons are never tab stops, so the focus walk passes them by.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TfCard::buildFrame()
{
    m_tbSave = addToolButton(QStringLiteral("tbSave"), QStringLiteral("Сохранить"), QStringLiteral("(Ctrl+Alt+S)"), 0);
    m_tbCancel = addToolButton(QStringLiteral("tbCancel"), QStringLiteral("Отмена"), QStringLiteral("(Ctrl+Alt+Z)"), 1);
    m_tbShowDict = addToolButton(QStringLiteral("tbShowDict"), QStringLiteral("Справочник"),
                                 QStringLiteral("(Ctrl+Alt+D)"), 2);
    m_tbSection = addToolButton(QStringLiteral("tbSection"), QStringLiteral("Раздел"),
                                QStringLiteral("(Ctrl+Alt+Номер)"), 3);
    m_tbPrint = addToolButton(QStringLiteral("tbPrint"), QStringLiteral("Печать/экспорт"),
                              QStringLiteral("(Ctrl+Alt+P)"), 4);
    // The dictionary button stays off until a grid reports entering a code column.
    m_tbShowDict->setEnabled(false);
    m_sectionMenu = new QMenu(this);
    m_sectionMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_tbSection->setMenu(m_sectionMenu);
    // Clicking the button's face runs tbSectionClick; its arrow opens the section menu.
    m_tbSection->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_tbSave, &QToolButton::clicked, this, &TfCard::tbSaveClick);
    connect(m_tbCancel, &QToolButton::clicked, this, &TfCard::tbCancelClick);
    connect(m_tbShowDict, &QToolButton::clicked, this, &TfCard::tbShowDictClick);
    connect(m_tbSection, &QToolButton::clicked, this, &TfCard::tbSectionClick);
    connect(m_tbPrint, &QToolButton::clicked, this, &TfCard::tbPrintClick);

    auto* toolBar = new QToolBar(this);
    toolBar->setFixedHeight(ToolBarHeight);
    for (QToolButton* button : {m_tbSave, m_tbCancel, m_tbShowDict, m_tbSection, m_tbPrint})
        toolBar->addWidget(button);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    // The fitted width holds two pages and the card's scroll-bar room, no frame:
    // a frame would push the second page below the first.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_pages = new PageFlow;
    m_pages->setObjectName(QStringLiteral("FlowPanel1"));
    m_scroll->setWidget(m_pages);
    // PageFlow sizes itself in reflow, so the scroll area must not resize it; followWidthOf
    // reflows it whenever the viewport's width changes.
    m_scroll->setWidgetResizable(false);
    m_pages->followWidthOf(m_scroll->viewport());
    m_scroll->setFocusPolicy(Qt::NoFocus);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setFixedHeight(StatusBarHeight);
    statusBar->setSizeGripEnabled(false);
    m_statusSaved = new QLabel(statusBar);
    m_statusSaved->setFixedWidth(250);
    m_statusModified = new QLabel(statusBar);
    statusBar->addWidget(m_statusSaved);
    // The modified label takes the remaining width beside the fixed 250-pixel saved label.
    statusBar->addWidget(m_statusModified, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    // Only the scroll area stretches; both bars keep their fixed heights.
    layout->addWidget(m_scroll, 1);
    layout->addWidget(statusBar);
    setMinimumWidth(MinimumWidth);
}

QSize TfCard::fittedSize(CardKind kind, const QSize& screenSize, const QSize& workArea)
{
    // A screen wider than 1023 gets two pages, 2 × 474, plus scroll-bar room and one pixel,
    // otherwise 500. A screen taller than 767 gets 53 + 19 + 634 = 706 pixels, otherwise the whole
    // work-area height.
    return {screenSize.width() > 1023 ? CardPage::OuterWidth * 2 + scrollBarRoom(kind) + 1 : MinimumWidth,
            screenSize.height() > 767 ? ToolBarHeight + StatusBarHeight + CardPage::OuterHeight : workArea.height()};
}

void TfCard::fitToScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen->availableGeometry();
    const QSize size = fittedSize(m_kind, screen->geometry().size(), workArea.size());
    resize(size);
    // Centred in the work area: a 1365-wide area and a 1000-wide card leave 365, and half of that,
    // 182.5, rounds to 182.
    move(workArea.left() + roundHalfEven((workArea.width() - size.width()) / 2.0),
         workArea.top() + roundHalfEven((workArea.height() - size.height()) / 2.0));
}

MaskedEdit* TfCard::addField(CardPage* page, const QString& name, const QString& mask, const QRect& geometry)
{
    auto* field = new MaskedEdit(name, page);
    field->setEditMask(mask);
    field->setGeometry(geometry);
    // Registering with the tracker and connecting textChanged lets every edit reach
    // CheckControlStateChanges.
    m_tracker.addField(field);
    connect(field, &QLineEdit::textChanged, this, &TfCard::CheckControlStateChanges);
    return field;
}

QLabel* TfCard::addRowLabel(CardPage* page, const QString& richText, const QRect& geometry)
{
    auto* label = new QLabel(richText, page);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setGeometry(geometry);
    // A disabled label without focus is never a tab stop.
    label->setEnabled(false);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

void TfCard::trackControl(QAbstractButton* control)
{
    connect(control, &QAbstractButton::toggled, this, &TfCard::CheckControlStateChanges);
}

CardGrid* TfCard::addGrid(CardPage* page, const QString& name, const QString& workTable, const QRect& geometry)
{
    auto* model = new WorkTableModel(m_data, workTable, this);
    auto* grid = new CardGrid(name, model, page);
    grid->setGeometry(geometry);
    // Every grid shares the card's one remembered column.
    grid->shareRememberedColumn(&m_rememberedColumn);
    m_tracker.addGrid(model);
    m_grids << grid;
    // Entering a code column enables the dictionary button and switches to the Latin layout;
    // leaving any cell undoes both.
    connect(grid, &CardGrid::cellEntered, this, [this](bool codeColumn) {
        m_tbShowDict->setEnabled(codeColumn);
        if (codeColumn)
            useLatinLayout(true);
    });
    connect(grid, &CardGrid::cellLeft, this, [this] {
        m_tbShowDict->setEnabled(false);
        useLatinLayout(false);
    });
    connect(grid, &CardGrid::left, this, &TfCard::CheckControlStateChanges);
    connect(model, &QAbstractItemModel::dataChanged, this, &TfCard::CheckControlStateChanges);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TfCard::CheckControlStateChanges);
    return grid;
}

void TfCard::setGridDictionary(CardGrid* grid, int column, const CardDictionary& dictionary, int nameColumn)
{
    m_gridDictionaries[grid].insert(column, {dictionary, nameColumn});
    // The whole set of this grid's dictionary columns is handed over each time, not just the new
    // one.
    QSet<int> columns;
    for (auto it = m_gridDictionaries[grid].cbegin(); it != m_gridDictionaries[grid].cend(); ++it)
        columns << it.key();
    grid->setCodeColumns(columns);
}

void TfCard::addSection(int number, const QString& caption, QWidget* firstField)
{
    CardPage* page = nullptr;
    // The section's page is the nearest CardPage above its first field, or null when there is
    // none.
    for (QWidget* w = firstField; w && !page; w = w->parentWidget())
        page = qobject_cast<CardPage*>(w);
    m_sections.insert(number, Section{firstField, page});
    if (auto* grid = qobject_cast<CardGrid*>(firstField))
        grid->setSectionLabel(sectionLabel(number));
    QAction* item = m_sectionMenu->addAction(caption);
    // The action is named "s" plus the number, for example "s12"; triggering it goes to that
    // section.
    item->setObjectName(QStringLiteral("s%1").arg(number));
    connect(item, &QAction::triggered, this, [this, number] { goToSection(number); });
}

void TfCard::setNavigationBounds(QWidget* first, QWidget* last, int firstSection, int lastSection)
{
    m_firstControl = first;
    m_lastControl = last;
    m_firstSection = firstSection;
    m_lastSection = lastSection;
}

void TfCard::rebuildCaptionOn(const QList<MaskedEdit*>& fields)
{
    // Each text change in these fields rebuilds the caption.
    for (MaskedEdit* field : fields)
        connect(field, &QLineEdit::textChanged, this, &TfCard::BuildCaption);
}

void TfCard::BuildCaption()
{
    const int kind = int(m_kind);
    // Below longTitleWidth the short title is used.
    const QString title = width() < longTitleWidth(m_kind) ? shortTitle(kind) : longTitle(kind);
    setWindowTitle(buildCaption(m_data.state().CaptionPrefix, title, captionParts()));
}

void TfCard::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int kind = int(m_kind);
    const bool narrow = width() < longTitleWidth(m_kind);
    QString caption = windowTitle();
    // Swaps one title for the other inside the current caption rather than rebuilding it; nothing
    // changes when the caption lacks the title being replaced.
    caption.replace(narrow ? longTitle(kind) : shortTitle(kind), narrow ? shortTitle(kind) : longTitle(kind));
    setWindowTitle(caption);
}

} // namespace tolma::entry
