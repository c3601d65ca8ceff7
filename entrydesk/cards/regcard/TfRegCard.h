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
    MaskedEdit* addRow(CardPage* page, int& y, const QString& number, const QString& label, const QString& name,
                       const QString& mask, int maxLength, bool upper);
    void addHeading(CardPage* page, int& y, const QString& section, const QString& caption, int lines = 1);

    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);
    void loadParent(const std::optional<qint64>& parent, int year, int month, int day, const QString& suffix,
                    std::optional<qint64>& registration);
    void writeParent(SaveAttempt& attempt, bool filled, std::optional<qint64>& id,
                     std::optional<qint64>& registration, const QString& suffix, const QString& sex, qint64 child,
                     const QString& year, const QString& month, const QString& day);

    QList<MaskedEdit*> m_fields;
    PersonSummary m_summary;
};

} // namespace tolma::entry
