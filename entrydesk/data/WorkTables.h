#pragma once

#include "db/Dialect.h"

#include <QList>
#include <QStringList>

namespace tolma::entry {

/// The cards whose grids edit connection-local work tables.
enum class Card { Registration, Coupon, DeathCause, Oncology };

/// Names of the work tables behind the card grids and of their columns;
/// SQL must quote them (db::quoted), the names are case-sensitive.
namespace work {

inline const QString Categor = QStringLiteral("#Categor");
inline const QString Dose = QStringLiteral("#Dose");
inline const QString DoseMiscCat = QStringLiteral("#DoseMiscCat");
inline const QString Dis = QStringLiteral("#Dis");
inline const QString Insp = QStringLiteral("#Insp");
inline const QString Diags7 = QStringLiteral("#Diags7");
inline const QString Diags8 = QStringLiteral("#Diags8");
inline const QString Diags10 = QStringLiteral("#Diags10");
inline const QString Diags11 = QStringLiteral("#Diags11");
inline const QString Diags6 = QStringLiteral("#Diags6");
inline const QString Diags4 = QStringLiteral("#Diags4");
inline const QString TreatRes = QStringLiteral("#TreatRes");
inline const QString Treatment = QStringLiteral("#Treatment");

namespace column {
inline const QString StrNum = QStringLiteral("StrNum");
inline const QString Category = QStringLiteral("Category");
inline const QString DocSer = QStringLiteral("DocSer");
inline const QString DocNum = QStringLiteral("DocNum");
inline const QString Generation = QStringLiteral("Generation");
inline const QString DateStart = QStringLiteral("DateStart");
inline const QString DateFinish = QStringLiteral("DateFinish");
inline const QString Dose = QStringLiteral("Dose");
inline const QString DoseUnit = QStringLiteral("DoseUnit");
inline const QString DoseMethod = QStringLiteral("DoseMethod");
inline const QString DoseOrganiz = QStringLiteral("DoseOrganiz");
inline const QString DisCode = QStringLiteral("DisCode");
inline const QString DisID = QStringLiteral("DisID");
inline const QString SpecText = QStringLiteral("SpecText");
inline const QString InspDate = QStringLiteral("InspDate");
inline const QString IDC = QStringLiteral("IDC");
inline const QString DisOld = QStringLiteral("DisOld");
inline const QString DiagText = QStringLiteral("DiagText");
inline const QString DisReas = QStringLiteral("DisReas");
inline const QString DisYear = QStringLiteral("DisYear");
inline const QString ClnType = QStringLiteral("ClnType");
inline const QString ClnLev = QStringLiteral("ClnLev");
inline const QString TrtType = QStringLiteral("TrtType");
inline const QString Durat = QStringLiteral("Durat");
inline const QString DiagDate = QStringLiteral("DiagDate");
inline const QString RepYear = QStringLiteral("RepYear");
inline const QString StateCode = QStringLiteral("StateCode");
inline const QString ClinGrp = QStringLiteral("ClinGrp");
inline const QString DisabGrp = QStringLiteral("DisabGrp");
inline const QString StartDate = QStringLiteral("StartDate");
inline const QString FinishDate = QStringLiteral("FinishDate");
inline const QString TreatType = QStringLiteral("TreatType");
} // namespace column

/// The twin that holds a table's snapshot: "#Dose" → "#Dose_backup".
QString backupOf(const QString& table);

} // namespace work

struct WorkColumn {
    QString name;
    db::ColumnKind kind;
    int width = 0;
    /// Kept with the row for the save but never shown in the grid ("DisID").
    bool internal = false;
};

/// One grid's work table.
struct WorkTable {
    QString name;
    QList<WorkColumn> columns;
    /// The first column numbers the rows by itself.
    bool identity = false;
    /// The snapshot keeps the first column; otherwise it is left out.
    bool snapshotCopiesFirstColumn = false;
    /// The dictionary whose identifier the first column keeps and whose name
    /// the second shows; empty for grids without a pick list.
    QString dictionary;

    QStringList columnNames() const;
    /// The columns a snapshot copies: all, or all but the first.
    QStringList snapshotColumns() const;
    /// " ORDER BY <row number>" for a numbered table, else empty: the server
    /// keeps an edited row at a new place, so its scan order is not the grid's.
    QString rowOrder() const;
};

/// Throws tolma::Error for a name that is no card grid's table.
const WorkTable& workTable(const QString& name);
/// A card's tables in the order they are created and dropped.
QList<const WorkTable*> creationOrder(Card card);
/// A card's tables in the order they are snapshot and restored.
QList<const WorkTable*> snapshotOrder(Card card);

/// The dictionaries behind the pick-list columns of the grids.
QStringList pickListDictionaries();

/// Whether @p name is a work table of this program: a card table, its
/// backup, or a table of the lists and the search ("_Temp_" ones only
/// with this program's @p suffix: those without belong to nobody).
bool isWorkTable(const QString& name, const QString& suffix);

} // namespace tolma::entry
