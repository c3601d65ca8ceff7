#pragma once

#include "RegCardChecks.h"

#include "cards/TfCard.h"

namespace tolma::entry {

class CardGrid;
class MaskedEdit;

/// The registration card: the data with which a person enters the registry.
/// A new person enters the database only through it.
class TfRegCard : public TfCard {
    Q_OBJECT

public:
    explicit TfRegCard(TdmData& data, bool editable = true, QWidget* parent = nullptr);

    /// Fills the card with the registration document of @p person dated
    /// @p year, @p month, @p day.
    void LoadCard(int year, int month, int day, qint64 person);

    MaskedEdit* field(const QString& name) const;
    CardGrid* grid(const QString& name) const;
    /// What the checks see of the card now.
    regcard::RegCardEntries entries();

protected:
    bool ValidateCard() override;
    void writeCard(SaveAttempt& attempt) override;
    PersonSummary savedPerson() const override;
    CaptionParts captionParts() const override;
    void prepareShow() override;
    /// Cancel posts only the disease and dosimetry grids before its question.
    QList<CardGrid*> gridsPostedOnCancel() const override;

private:
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    MaskedEdit* addRow(CardPage* page, int& y, const QString& label, const QString& name, const QString& mask,
                       int maxLength, bool upper);
    /// A section's heading and caption; the rows that follow are numbered in it.
    void addHeading(CardPage* page, int& y, const QString& section, const QString& caption);

    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);
    void loadParent(const std::optional<qint64>& parent, int year, int month, int day, const QString& suffix,
                    std::optional<qint64>& registration);
    /// The mother's or the father's section: the suffix of its field names,
    /// the label a failed save names and the sex its person row takes.
    struct ParentSection {
        QString suffix;
        QString label;
        QString sex;
    };
    void writeParent(SaveAttempt& attempt, const ParentSection& section, bool filled, std::optional<qint64>& id,
                     std::optional<qint64>& registration, qint64 child, const QString& year, const QString& month,
                     const QString& day);

    QList<MaskedEdit*> m_fields;
    /// The section whose rows addRow is numbering, and the last number it gave.
    QString m_rowSection;
    int m_rowInSection = 0;
    PersonSummary m_summary;
};

} // namespace tolma::entry
