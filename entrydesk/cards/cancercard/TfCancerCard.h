#pragma once

#include "CancerCardChecks.h"

#include "cards/TfCard.h"

#include "data/Condition.h"

class QCheckBox;

namespace tolma::entry {

class CardGrid;
class CardMemo;
class CardRadioGroup;
class MaskedEdit;

/// The oncology card: one malignant tumour of a registered person, its
/// diagnosis, confirmation and morphology, the results of treatment year by
/// year, the death and the special treatment given.
class TfCancerCard : public TfCard {
    Q_OBJECT

public:
    /// @p editable is the person's oncology right; the identification
    /// fields follow the registration-card right of the program state.
    explicit TfCancerCard(TdmData& data, bool editable = true, QWidget* parent = nullptr);

    /// A new form for @p person: the identification from the person's
    /// stored data, everything else empty, and no changes.
    void InitNewCard(qint64 person);
    /// Fills the card with the oncology form of @p person dated @p year, @p month, @p day.
    void LoadCard(int year, int month, int day, qint64 person);

    MaskedEdit* field(const QString& name) const;
    CardGrid* grid(const QString& name) const;
    QCheckBox* checkBox(const QString& name) const;
    CardMemo* memo(const QString& name) const;
    CardRadioGroup* radioGroup(const QString& name) const;
    /// What the checks see of the card now.
    cancercard::CancerCardEntries entries();

protected:
    bool ValidateCard() override;
    void writeCard(SaveAttempt& attempt) override;
    PersonSummary savedPerson() const override { return m_summary; }
    CaptionParts captionParts() const override;
    void prepareShow() override;
    bool wheelSkips(QWidget* control) const override;
    /// The radio groups print as marked boxes too.
    print::CardContent printContent() const override;
    /// Cancel asks first; restoring the snapshot then leaves both grids.
    QList<CardGrid*> gridsPostedOnCancel() const override { return {}; }

private:
    void buildPage1();
    void buildPage2();
    /// A label and a masked edit beside it on one row of @p height.
    MaskedEdit* addRow(CardPage* page, int& y, const QString& label, const QString& name, const QString& mask,
                       int maxLength, int fieldX, int fieldWidth);
    /// A section's caption in bold across the page.
    void addHeading(CardPage* page, int& y, const QString& caption);
    /// Small-type lines under a field; @p columns items side by side per line.
    void addLegend(CardPage* page, int& y, const QStringList& items, int columns, int height);
    QLabel* addLabel(CardPage* page, const QString& text, const QRect& geometry);
    QCheckBox* addCheckBox(CardPage* page, const QString& name, const QString& caption, const QRect& geometry);
    CardMemo* addMemo(CardPage* page, const QString& name, const QRect& geometry);
    CardRadioGroup* addRadioGroup(CardPage* page, const QString& name, const QString& caption,
                                  const QStringList& items, int columns, const QRect& geometry);

    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);
    void fillIdentification(qint64 person);
    /// Whether any of @p names, or the sex when @p withSex, differs from its snapshot.
    bool changedSinceSnapshot(const QStringList& names, bool withSex = false) const;
    /// Writes one "Заболевание" row of the document: update, else insert
    /// with a new identifier; returns the row's identifier.
    qint64 writeDiagnosis(const DocumentKey& stored, const DocumentKey& key, int subtype, const QStringList& values);
    void writeTumourClinic(qint64 disease);
    void writeTreatmentResults(const DocumentKey& stored, const DocumentKey& key);
    void writeTreatments(qint64 disease);

    QList<QCheckBox*> m_clinicBoxes;
    qsizetype m_sexEntry = -1;
    PersonSummary m_summary;
};

} // namespace tolma::entry
