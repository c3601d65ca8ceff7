#pragma once

#include "CouponChecks.h"

#include "cards/TfCard.h"

#include "data/Condition.h"

namespace tolma::entry {

class CardGrid;
struct GridColumn;
class MaskedEdit;

/// The coding coupon: one yearly follow-up of a registered person. A person
/// has any number of them, one per filling date.
class TfCodTalon : public TfCard {
    Q_OBJECT

public:
    /// @p editable is the person's coupon right; the identification fields
    /// follow the registration-card right of the program state.
    explicit TfCodTalon(TdmData& data, bool editable = true, QWidget* parent = nullptr);

    /// A new coupon for @p person: the identification from the person's
    /// stored data, everything else empty, and no changes.
    void InitNewCard(qint64 person);
    /// Fills the card with the coupon of @p person dated @p year, @p month, @p day.
    void LoadCard(int year, int month, int day, qint64 person);

    MaskedEdit* field(const QString& name) const;
    CardGrid* grid(const QString& name) const;
    /// What the checks see of the card now.
    coupon::CouponEntries entries() const;
    /// The reporting year of the last load, save or cancel; zero for a new coupon.
    int loadedReportingYear() const;

protected:
    bool ValidateCard() override;
    void writeCard(SaveAttempt& attempt) override;
    PersonSummary savedPerson() const override;
    CaptionParts captionParts() const override;
    void prepareShow() override;

private:
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    /// A numbered row: its number, its label and a masked edit beside it.
    MaskedEdit* addRow(CardPage* page, int& y, const QString& number, const QString& label, const QString& name,
                       const QString& mask, int maxLength);
    /// A grid under its column titles, and its legend below it when there is one.
    /// A grid under a title row; @p order names the shown columns when they differ from the table's.
    CardGrid* addTitledGrid(CardPage* page, int& y, const QString& name, const QString& workTable,
                            const QStringList& order, const QList<GridColumn>& columns, int height,
                            const QString& legend = {});

    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);
    void fillIdentification(qint64 person);
    bool changedSinceSnapshot(const QStringList& names) const;

    void writeRecord(qint64 record);
    void writeIdentification();
    void writeAddress(const DocumentKey& key);
    /// One diagnosis row of a single-row section: deleted when @p keep is false.
    void writeSingleDiagnosis(const DocumentKey& key, int subtype, bool keep, const QString& code, const QString& date);
    void writeInspections(qint64 record);
    void writePhysicalState(const DocumentKey& key, int reportingYear, bool yearChanged);
    void writeDiagnosisGrid(const DocumentKey& key, int firstSubtype, int lastSubtype, const QString& workTable,
                            const QString& reportingYear);
    void writeMedicalCare(SaveAttempt& attempt, const DocumentKey& key, const QString& reportingYear);

    PersonSummary m_summary;
};

} // namespace tolma::entry
