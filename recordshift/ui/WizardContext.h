#pragma once

#include "Organisations.h"

#include "db/ConnectionParams.h"
#include "db/Database.h"

#include <memory>

namespace tolma::recordshift {

/// What the pages of one wizard run share: the connection, the chosen
/// organisation and the three flags that decide where the pages return.
struct WizardContext {
    db::ConnectionParams source;
    QString programDir;
    QString documentsFolder;
    std::unique_ptr<db::Database> db;

    Organisation organisation;   ///< chosen on the organisation page
    bool cancel = false;         ///< the whole wizard ends
    bool carryOn = true;         ///< cleared to return to the organisation page
    bool backToOrganisations = false;

    void resetFlags()
    {
        cancel = false;
        carryOn = true;
        backToOrganisations = false;
    }
    /// Whether a page whose next page has ended closes too.
    bool leaving() const { return cancel || !carryOn || backToOrganisations; }
};

} // namespace tolma::recordshift
