/*
 * Holds the fixed catalogue of card work tables: each grid table's column kinds and widths,
 * whether its first column is a self-assigned row number, and which dictionary feeds its pick
 * list. The catalogue is built once on first use. workTable, creationOrder and snapshotOrder hand
 * out references and pointers into it, so these stay valid for the program's life. isWorkTable
 * also recognises backup twins and the list and search tables, giving the "_Temp_" ones this
 * program's suffix.
 */
#include "WorkTables.h"

#include "WorkTableSuffix.h"

#include "core/Error.h"

namespace tolma::entry {

namespace {

using K = db::ColumnKind;
namespace c = work::column;

WorkColumn tiny(const QString& name) { return {name, K::TinyInt}; }
WorkColumn small(const QString& name) { return {name, K::SmallInt}; }
// The fourth field marks the column internal; it has width 0 like the other non-text columns.
WorkColumn internalId(const QString& name) { return {name, K::Id64, 0, true}; }
WorkColumn text(const QString& name, int width) { return {name, K::Text, width}; }
// Dates are kept as 10-character text.
WorkColumn date(const QString& name) { return text(name, 10); }

// Grids whose first column is a row number the table assigns itself.
WorkTable numbered(const QString& name, const QList<WorkColumn>& columns)
{
    // A numbered table gets a TinyInt StrNum prepended and identity set. snapshotCopiesFirstColumn
    // stays false, so snapshots skip the row number and restored rows are numbered again.
    return {name, QList<WorkColumn>{tiny(c::StrNum)} + columns, true, false, {}};
}

WorkTable keyed(const QString& name, const QList<WorkColumn>& columns, const QString& dictionary = {})
{
    // Keyed tables have no identity and keep their first column in snapshots, because it carries
    // data such as a dictionary identifier.
    return {name, columns, false, true, dictionary};
}

const QList<WorkTable>& allTables()
{
    // The function-local static is initialised once, on the first call.
    static const QList<WorkTable> tables{
        keyed(work::Categor,
              {tiny(c::StrNum), text(c::Category, 100), text(c::DocSer, 8), {c::DocNum, K::Int}, tiny(c::Generation)},
              QStringLiteral("Категория учёта")),
        numbered(work::Dose, {date(c::DateStart), date(c::DateFinish), text(c::Dose, 12), text(c::DoseUnit, 20),
                              tiny(c::DoseMethod), text(c::DoseOrganiz, 8000)}),
        numbered(work::DoseMiscCat, {tiny(c::Category), date(c::DateStart), date(c::DateFinish), text(c::Dose, 12),
                                     text(c::DoseUnit, 20), text(c::DoseOrganiz, 8000)}),
        numbered(work::Dis, {text(c::DisCode, 5), internalId(c::DisID)}),
        keyed(work::Insp, {tiny(c::StrNum), text(c::SpecText, 100), date(c::InspDate)}, QStringLiteral("Специалист")),
        numbered(work::Diags7, {text(c::IDC, 5), tiny(c::DisOld), text(c::DiagText, 8000), internalId(c::DisID)}),
        numbered(work::Diags8,
                 {text(c::IDC, 5), tiny(c::DisReas), text(c::DiagText, 8000), small(c::DisYear), internalId(c::DisID)}),
        numbered(work::Diags10, {text(c::IDC, 5), tiny(c::ClnType), tiny(c::ClnLev), tiny(c::TrtType), small(c::Durat),
                                 internalId(c::DisID)}),
        numbered(work::Diags11, {text(c::IDC, 5), tiny(c::ClnType), tiny(c::ClnLev), tiny(c::TrtType), internalId(c::DisID)}),
        numbered(work::Diags6, {text(c::DiagText, 8000), text(c::IDC, 5), date(c::DiagDate), internalId(c::DisID)}),
        numbered(work::Diags4, {text(c::DiagText, 8000), text(c::IDC, 5), internalId(c::DisID)}),
        keyed(work::TreatRes, {small(c::RepYear), tiny(c::StateCode), tiny(c::ClinGrp), tiny(c::DisabGrp)}),
        keyed(work::Treatment, {date(c::StartDate), date(c::FinishDate), tiny(c::TreatType)}),
    };
    return tables;
}

// creation lists the tables in create and drop order, snapshot in snapshot and restore order; only
// Registration uses different orders for the two.
struct CardOrder {
    QStringList creation;
    QStringList snapshot;
};

CardOrder orderOf(Card card)
{
    switch (card) {
    case Card::Registration:
        return {{work::Dose, work::DoseMiscCat, work::Categor, work::Dis},
                {work::Categor, work::DoseMiscCat, work::Dose, work::Dis}};
    case Card::Coupon: {
        const QStringList tables{work::Insp, work::Diags7, work::Diags8, work::Diags10, work::Diags11};
        return {tables, tables};
    }
    case Card::DeathCause:
        return {{work::Diags6, work::Diags4}, {work::Diags6, work::Diags4}};
    case Card::Oncology:
        return {{work::TreatRes, work::Treatment}, {work::TreatRes, work::Treatment}};
    }
    // This is reached only for a value outside the enumerators, and gives empty lists, so such a
    // card has no tables.
    return {};
}

QList<const WorkTable*> tablesNamed(const QStringList& names)
{
    QList<const WorkTable*> tables;
    // workTable throws for a name missing from the catalogue; the pointers refer into the static
    // list.
    for (const QString& name : names)
        tables << &workTable(name);
    return tables;
}

// Work tables of the document list, the search, the lists and the warning selection.
const QStringList& otherWorkTables()
{
    static const QStringList tables = [] {
        QStringList names{QStringLiteral("#Warnings"), QStringLiteral("#LinkedPers"), QStringLiteral("#Pers"),
                          QStringLiteral("#PersAddr"), QStringLiteral("#Link"), QStringLiteral("#Param"),
                          QStringLiteral("#DTWarnAbsent"), QStringLiteral("#DTWarnExcl"), QStringLiteral("#DTWarnDep"),
                          QStringLiteral("#DTWarnOther"), QStringLiteral("_Temp_PersList"),
                          QStringLiteral("_Temp_PersList_Sub"), QStringLiteral("_Temp_ТекущееМестоЖительства"),
                          QStringLiteral("_Temp_Diag"), QStringLiteral("_Temp_DiagPriority"),
                          QStringLiteral("_Temp_CTRecords"), QStringLiteral("_Temp_RKOZRecords"),
                          QStringLiteral("_Temp_WarningDict"), QStringLiteral("_Temp_WarningsForList"),
                          QStringLiteral("_Temp_WarningDict_OnePers"), QStringLiteral("_Temp_WarningsForList_OnePers")};
        // Adds "#Q1" to "#Q10" once, when the list is first built.
        for (int query = 1; query <= 10; ++query)
            names << QStringLiteral("#Q%1").arg(query);
        return names;
    }();
    return tables;
}

} // namespace

QString work::backupOf(const QString& table)
{
    return table + QStringLiteral("_backup");
}

QStringList WorkTable::columnNames() const
{
    QStringList names;
    for (const WorkColumn& column : columns)
        names << column.name;
    return names;
}

QStringList WorkTable::snapshotColumns() const
{
    // For numbered #Dose this gives every column but StrNum; for keyed #Categor it gives all five.
    return snapshotCopiesFirstColumn ? columnNames() : columnNames().mid(1);
}

QString WorkTable::rowOrder() const
{
    // Only numbered builds identity tables, and it always puts StrNum first, so first() names the
    // row number.
    return identity ? QStringLiteral(" ORDER BY ") + db::quoted(columns.first().name) : QString();
}

const WorkTable& workTable(const QString& name)
{
    for (const WorkTable& table : allTables()) {
        if (table.name == name)
            return table;
    }
    // Any name outside the catalogue throws, including backup twins and the list tables.
    throw Error(QStringLiteral("«%1» не является рабочей таблицей карты.").arg(name));
}

QList<const WorkTable*> creationOrder(Card card)
{
    return tablesNamed(orderOf(card).creation);
}

QList<const WorkTable*> snapshotOrder(Card card)
{
    return tablesNamed(orderOf(card).snapshot);
}

QStringList pickListDictionaries()
{
    QStringList dictionaries;
    // Results follow catalogue order and include only tables built with a dictionary argument.
    for (const WorkTable& table : allTables()) {
        if (!table.dictionary.isEmpty())
            dictionaries << table.dictionary;
    }
    return dictionaries;
}

bool isWorkTable(const QString& name, const QString& suffix)
{
    for (const WorkTable& table : allTables()) {
        // Card tables and their twins match by exact, case-sensitive name, with no suffix.
        if (name == table.name || name == work::backupOf(table.name))
            return true;
    }
    for (const QString& table : otherWorkTables()) {
        // The suffix changes only names containing the marker; "#" names compare unchanged.
        if (name == applySuffix(table, suffix))
            return true;
    }
    return false;
}

} // namespace tolma::entry
