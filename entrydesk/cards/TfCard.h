#pragma once

#include "cards/CardKind.h"
#include "cards/ChangeTracker.h"
#include "cards/PageFlow.h"

#include "data/ProgramState.h"
#include "data/RegistryReaders.h"
#include "shell/KeyboardLayouts.h"
#include "data/WorkTables.h"
#include "cards/print/CardContent.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

namespace tolma::report {
struct Document;
}

namespace tolma::entry {

namespace print {
class CardPrintout;
}

class CardGrid;
class CardKeyboard;
class MaskedEdit;
class SaveAttempt;
class TdmData;

/// The dictionary behind a coded field: its table ("Код ТЕРСОН") and the
/// short name the lookup's caption shows ("ТЕРСОН").
struct CardDictionary {
    QString table;
    QString shortName;
};

/// Runs the dictionary lookup window for @p dictionary with @p code as the
/// code filter and @p name as the name filter; the chosen row's code, or
/// nothing when the user chose none.
using DictionaryRequest = std::function<std::optional<QString>(QWidget* parent, const CardDictionary& dictionary,
                                                               const QString& code, const QString& name)>;

/// Year, month and day of a document; all zero for a new one.
struct ExaminationDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const ExaminationDate&, const ExaminationDate&) = default;
};

/// The common base of the record cards: tool bar, pages, status bar, section
/// menu, keyboard and wheel model, change tracking and the save, cancel and
/// close protocol. A card builds its pages and fields in its constructor,
/// registers them here, and implements the four hooks below.
class TfCard : public QDialog {
    Q_OBJECT

public:
    ~TfCard() override;

    /// The window size of a card of @p kind on a screen of @p screenSize with
    /// the work area @p workArea: two pages side by side (with room for the
    /// scroll bar where the card has one) on a screen wider than 1023 pixels,
    /// one page high on a screen higher than 767 pixels.
    static QSize fittedSize(CardKind kind, const QSize& screenSize, const QSize& workArea);

    CardKind kind() const { return m_kind; }
    bool isEditable() const { return m_editable; }
    bool isModified() const { return m_modified; }
    /// Status panel 0 (last save) or 1 (modification state).
    QString statusText(int panel) const;
    const ExaminationDate& loadedDate() const { return m_loadedDate; }
    /// The date typed into the examination date field (zeros where blank).
    ExaminationDate editedDate() const;
    /// How the dictionary button opens the lookup window; TfDict unless replaced.
    void setDictionaryRequest(DictionaryRequest request) { m_dictionaryRequest = std::move(request); }
    /// The switcher of the session's keyboard layouts; none switches nothing.
    void setKeyboardLayouts(KeyboardLayouts* layouts) { m_layouts = layouts; }

    void CheckControlStateChanges();
    void SetModified(bool modified);
    void TakeSnapshot();
    void RestoreSnapshot();
    /// Validates and writes the card in one transaction; true on success.
    bool SaveCard();
    void BuildCaption();

    void tbSaveClick();
    void tbCancelClick();
    void tbShowDictClick();
    void tbSectionClick();
    /// The card's printout as it stands now: caption, fields and the rows of
    /// its grids, saved or not. It changes nothing in the card. Throws
    /// tolma::Error when the printout's template is faulty.
    report::Document preparePrintout();
    /// The printout in the preview, modal over the card.
    void tbPrintClick();
    /// Scrolls to a section and focuses its first field (the menu's s<N>).
    void goToSection(int number);
    bool hasSection(int number) const { return m_sections.contains(number); }

    /// The close protocol: asks about unsaved changes of an editable card.
    void reject() override;

protected:
    TfCard(TdmData& data, CardKind kind, Card workspace, bool editable, QWidget* parent = nullptr);

    TdmData& data() { return m_data; }
    CardPage* addPage() { return m_pages->addPage(); }
    /// A masked edit on @p page, in the snapshot order of its creation.
    MaskedEdit* addField(CardPage* page, const QString& name, const QString& mask, const QRect& geometry);
    /// Check boxes and radio buttons re-check changes when toggled.
    void trackControl(QAbstractButton* control);
    /// A control other than a masked edit in the snapshot order, after those
    /// registered before it; the card re-checks changes on its own signal.
    /// Returns its position for snapshotText().
    qsizetype addSnapshotEntry(SnapshotEntry entry) { return m_tracker.addEntry(std::move(entry)); }
    /// The text the entry at @p position had after the last load, save or cancel.
    QString snapshotText(qsizetype position) const { return m_tracker.snapshotAt(position); }
    /// The text @p field had after the last load, save or cancel.
    QString snapshotText(const MaskedEdit* field) const { return m_tracker.snapshotOf(field); }
    CardGrid* addGrid(CardPage* page, const QString& name, const QString& workTable, const QRect& geometry);
    void addSection(int number, const QString& caption, QWidget* firstField);
    void setDictionary(QWidget* field, const CardDictionary& dictionary) { m_dictionaries.insert(field, dictionary); }
    /// Fields typed in Latin letters (codes, document series): the English
    /// layout while they have the focus. Grid code columns are Latin too.
    void setLatinField(QWidget* field) { m_latinFields.insert(field); }
    /// A static row label: rich text, disabled, never focused.
    QLabel* addRowLabel(CardPage* page, const QString& richText, const QRect& geometry);

    /// The numbered form's page vocabulary (cards/FormRows.h has its geometry).
    /// A section's number and caption in bold across the page.
    void addFormHeading(CardPage* page, int& y, const QString& number, const QString& caption);
    /// A label at (x, y) as high as its lines; returns that height. Labels the
    /// form breaks over lines, and @p small ones, take the small type.
    int addFormLabel(CardPage* page, const QString& text, int x, int y, int width, bool small = false);
    /// A numbered row: its number, its label and a masked edit beside it; codes of
    /// at most @p codeLength characters sit in the narrow column.
    MaskedEdit* addFormRow(CardPage* page, int& y, const QString& number, const QString& label,
                           const QString& name, const QString& mask, int maxLength, int codeLength);

    /// What the identification block was filled from.
    struct Identification {
        std::optional<RegistrationData> registration;
        std::optional<PersonData> person;
    };
    /// Makes @p person the current person and fills the identification block
    /// from their registration card and record: organisation, card number,
    /// names and birth date. The sex and anything else are the card's own.
    Identification fillIdentification(qint64 person);
    /// The dictionary of a grid's code columns (see CardGrid::setCodeColumns);
    /// the lookup's name filter is the current row's text in @p nameColumn,
    /// or empty without one.
    void setGridDictionary(CardGrid* grid, int column, const CardDictionary& dictionary, int nameColumn = -1);
    /// The card's first and last control (Page Up / Page Down stop there)
    /// and its first and last section (Ctrl+Home / Ctrl+End).
    void setNavigationBounds(QWidget* first, QWidget* last, int firstSection, int lastSection);
    /// Controls that keep Ctrl+Home and Ctrl+End for themselves.
    void setFreeTextControls(const QList<QWidget*>& controls) { m_freeText = controls; }
    void setExaminationDateField(MaskedEdit* field) { m_dateField = field; }
    void setLoadedDate(const ExaminationDate& date) { m_loadedDate = date; }
    /// Fields whose change rebuilds the caption.
    void rebuildCaptionOn(const QList<MaskedEdit*>& fields);

    /// The card's checks; shows one message listing every failure.
    virtual bool ValidateCard() = 0;
    /// Writes the document inside the open transaction; throws on failure.
    virtual void writeCard(SaveAttempt& attempt) = 0;
    /// What the main menu shows of the person after a save.
    virtual PersonSummary savedPerson() const = 0;
    virtual CaptionParts captionParts() const = 0;
    /// Before the card is shown: grid display masks, fields enabled by rights.
    virtual void prepareShow() {}
    /// What the printout reads of the card's controls; a card adds those the base does not know.
    virtual print::CardContent printContent() const;
    /// Whether the wheel passes over this control without stopping.
    virtual bool wheelSkips(QWidget* control) const;
    /// The grids that cancel posts first.
    virtual QList<CardGrid*> gridsPostedOnCancel() const { return m_grids; }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CardKeyboard;

    struct Section {
        QWidget* firstField = nullptr;
        CardPage* page = nullptr;
    };
    struct GridDictionary {
        CardDictionary dictionary;
        int nameColumn = -1;
    };

    void buildFrame();
    void fitToScreen();
    void leaveGrids(const QList<CardGrid*>& grids);
    /// Fails the save when a grid holds rows its work table refused.
    void requireGridsPosted(SaveAttempt& attempt) const;
    void focusChanged(QWidget* now);
    CardGrid* gridHolding(QWidget* widget) const;
    /// Page Down / Page Up; false when the key belongs to the control.
    bool pageStep(bool down);
    void wheelStep(bool forward);
    bool focusInFreeText() const;
    void goToEdgeSection(bool last) { goToSection(last ? m_lastSection : m_firstSection); }
    void useLatinLayout(bool latin);
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint, int image);

    TdmData& m_data;
    const CardKind m_kind;
    const Card m_workspace;
    const bool m_editable;
    bool m_modified = false;
    ChangeTracker m_tracker;
    ExaminationDate m_loadedDate;
    int m_rememberedColumn = 1;

    PageFlow* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QToolButton* m_tbSave = nullptr;
    QToolButton* m_tbCancel = nullptr;
    QToolButton* m_tbShowDict = nullptr;
    QToolButton* m_tbSection = nullptr;
    QToolButton* m_tbPrint = nullptr;
    QMenu* m_sectionMenu = nullptr;
    QLabel* m_statusSaved = nullptr;
    QLabel* m_statusModified = nullptr;

    QList<CardGrid*> m_grids;
    /// Where the focus last was among the card's own controls, and the grid holding it.
    QPointer<QWidget> m_focused;
    QPointer<CardGrid> m_focusedGrid;
    QMap<int, Section> m_sections;
    QHash<QWidget*, CardDictionary> m_dictionaries;
    QHash<CardGrid*, QHash<int, GridDictionary>> m_gridDictionaries;
    QList<QWidget*> m_freeText;
    QWidget* m_firstControl = nullptr;
    QWidget* m_lastControl = nullptr;
    int m_firstSection = 0;
    int m_lastSection = 0;
    MaskedEdit* m_dateField = nullptr;
    DictionaryRequest m_dictionaryRequest;
    KeyboardLayouts* m_layouts = nullptr;
    QSet<QWidget*> m_latinFields;
    bool m_latinActive = false;
    std::unique_ptr<CardKeyboard> m_keyboard;
    /// The printout's template, read at the first print, kept for the card's life.
    std::unique_ptr<print::CardPrintout> m_printout;
};

} // namespace tolma::entry
