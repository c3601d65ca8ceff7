#pragma once

#include "db/Database.h"

#include <QString>
#include <memory>
#include <optional>

namespace tolma::copyintake {

/// One row of "Собственные данные" or "Подчинённые организации".
struct Organisation {
    qint64 centre = 0;
    qint64 organisation = 0;
    QString name;
    QString code;
    QVariant editsOncology;  ///< "Редактирование формы СОЗ", null when not set
    QVariant editsDeath;     ///< "Редактирование формы СПС", null when not set
};

/// Who sent the copy, as its own row says.
struct CopySender {
    Organisation row;

    bool fromOrganisation() const { return row.organisation > 0; }
    bool editsOncology() const { return row.editsOncology.toInt() == 1; }
    bool editsDeath() const { return row.editsDeath.toInt() == 1; }
    bool editsBoth() const { return editsOncology() && editsDeath(); }
    /// Types of the forms the upper level keeps for the sender ("Тип обследования").
    QList<int> upperLevelTypes() const;
};

/// Opens the copy's file on the embedded engine; a file that is no database
/// is refused with the reason, naming @p source, the file the user chose.
std::unique_ptr<db::Database> openCopy(const QString& file, const QString& source);

/// Every table of the copy with every column the load reads; throws Error naming the first missing one.
void checkStructure(db::Database& copy);

/// Whether the copy was made by a database of the same version as the working one.
bool sameVersion(db::Database& working, db::Database& copy);

/// The copy's own row; throws Error when the copy has none.
CopySender readSender(db::Database& copy);

/// Throws Error when the copy holds no person.
void checkHasPersons(db::Database& copy);

/// The working database's row for the sender in "Подчинённые организации".
std::optional<Organisation> knownOrganisation(db::Database& working, const Organisation& sender);

/// "Идентификатор РЦ" of the working database's own row.
qint64 ownCentre(db::Database& working);

/// The name reduced for comparison: upper case without blanks, dots, hyphens and slashes.
QString standardName(const QString& name);

/// Empty when the sender's parameters agree with those the upper level holds
/// for it; otherwise the text that says which differ.
QString mismatchText(const Organisation& sender, const std::optional<Organisation>& known);

} // namespace tolma::copyintake
