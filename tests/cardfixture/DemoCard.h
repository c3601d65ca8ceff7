#pragma once

#include "cards/TfCard.h"

namespace tolma::test {

/// A small card for the framework's tests: two pages, three sections, fields
/// of every mask and the registration card's category grid. Its save writes
/// the person ("Человек"), the registration record ("Учёт") and the grid
/// ("Категоризация").
class DemoCard : public entry::TfCard {
    Q_OBJECT

public:
    DemoCard(entry::TdmData& data, bool editable);

    entry::MaskedEdit* field(const char* name) const;
    entry::CardGrid* grid() const { return m_grid; }

protected:
    bool ValidateCard() override;
    void writeCard(entry::SaveAttempt& attempt) override;
    entry::PersonSummary savedPerson() const override;
    entry::CaptionParts captionParts() const override;

private:
    QString text(const char* name) const;

    entry::CardGrid* m_grid = nullptr;
};

} // namespace tolma::test
