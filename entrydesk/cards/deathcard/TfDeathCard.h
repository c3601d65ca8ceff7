#pragma once

#include "DeathCardChecks.h"

#include "cards/TfCard.h"

#include "data/Condition.h"

class QCheckBox;

namespace tolma::entry {

class CardGrid;
class CardMemo;
class MaskedEdit;

/// The death-cause card: how a registered person's death was investigated
/// and what caused it. A person has at most one.
class TfDeathCard : public TfCard {
    Q_OBJECT

public:
    /// @p editable is the person's death-cause right; the identification
    /// fields follow the registration-card right of the program state.
    explicit TfDeathCard(TdmData& data, bool editable = true, QWidget* parent = nullptr);

    /// A new form for @p person: the identification from the person's
    /// stored data, everything else empty, and no changes.
    void InitNewCard(qint64 person);
    /// Fills the card with the death-cause form of @p person dated @p year, @p month, @p day.
    void LoadCard(int year, int month, int day, qint64 person);

    MaskedEdit* field(const QString& name) const;
    CardGrid* grid(const QString& name) const;
    QCheckBox* checkBox(const QString& name) const;
    CardMemo* memo(const QString& name) const;
    /// What the checks see of the card now.
    deathcard::DeathCardEntries entries() const;

protected:
    bool ValidateCard() override;
    void writeCard(SaveAttempt& attempt) override;
    PersonSummary savedPerson() const override;
    CaptionParts captionParts() const override;
    void prepareShow() override;
    /// Cancel asks first; restoring the snapshot then leaves both grids.
    QList<CardGrid*> gridsPostedOnCancel() const override { return {}; }

private:
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    /// A numbered row: its number, its label and a masked edit beside it.
    MaskedEdit* addRow(CardPage* page, int& y, const QString& number, const QString& label, const QString& name,
                       const QString& mask, int maxLength);
    QCheckBox* addCheckRow(CardPage* page, int& y, const QString& number, const QString& label, const QString& name);
    CardMemo* addMemo(CardPage* page, const QString& name, const QRect& geometry);
    /// A label of the grid's title above its columns.
    void addGridTitles(CardPage* page, int y, const QList<std::pair<int, QString>>& titles);
    /// A label as wide as the text column, as high as its lines.
    int addLabel(CardPage* page, const QString& text, int x, int y, int width);

    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);
    void fillIdentification(qint64 person);
    /// Whether any of @p names differs from its snapshot.
    bool changedSinceSnapshot(const QStringList& names) const;
    /// A new "Заболевание" row: code, found year, month, day and text in @p values.
    void insertDiagnosis(const DocumentKey& key, qint64 id, int subtype, const QStringList& values);
    /// Writes one diagnosis row of the rule every single-row section follows.
    void writeDiagnosis(SaveAttempt& attempt, const QStringList& sections, const DocumentKey& key, int subtype,
                        const QString& code, const QString& diagnosis);
    /// Replaces a grid section's rows by its work table's non-blank rows.
    void writeDiagnosisRows(const DocumentKey& key, int subtype, const QList<QVariantList>& rows, bool withOwnDate);

    QList<QCheckBox*> m_checkBoxes;
    PersonSummary m_summary;
};

} // namespace tolma::entry
