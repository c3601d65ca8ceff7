/*
 * Decides whether a registration card may be saved. It works only on a RegCardEntries snapshot of
 * field texts and grid rows, so the rules run without any widget. regCardFailures runs every check
 * in a fixed order and collects a message for each one that fails instead of stopping at the
 * first. regCardFailureMessage then joins those messages under one heading for the message box.
 * Whether a field counts as empty is always decided by isBlankText, so a date or dose field
 * holding only its separators counts the same as an empty one.
 */
#include "RegCardChecks.h"

#include <QSet>

namespace tolma::entry::regcard {

namespace {

// Column positions in the work tables.
constexpr int MiscCategory = 1, MiscStart = 2, MiscFinish = 3, MiscDose = 4, MiscUnit = 5;
constexpr int DoseStart = 1, DoseFinish = 2;

// Both a null cell and a text cell such as a date cell holding only ".  ." count as blank.
bool blankCell(const QVariant& cell) { return cell.isNull() || isBlankText(cell.toString()); }

// Collects the integer in each section V row's first column. Rows whose first column is null are
// left out, so an empty grid or rows without a category give an empty set.
QSet<int> categories(const RegCardEntries& entries)
{
    QSet<int> result;
    for (const QVariantList& row : entries.categor)
        if (!row.value(0).isNull())
            result << row.value(0).toInt();
    return result;
}

bool anyOf(const QSet<int>& have, std::initializer_list<int> wanted)
{
    for (int c : wanted)
        if (have.contains(c))
            return true;
    return false;
}

// Returns false for an empty row list, so the per-row section VI and VII checks pass when their
// grid has no rows.
bool anyBlank(const QList<QVariantList>& rows, int column)
{
    for (const QVariantList& row : rows)
        if (blankCell(row.value(column)))
            return true;
    return false;
}

bool anyFilled(const RegCardEntries& entries, const QStringList& names)
{
    for (const QString& name : names)
        if (entries.filled(name))
            return true;
    return false;
}

} // namespace

bool isBlankText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String(".  .") || trimmed == QLatin1String(",");
}

bool RegCardEntries::filled(const QString& name) const { return !isBlankText(field(name)); }

bool motherFilled(const RegCardEntries& entries)
{
    return anyFilled(entries, {QStringLiteral("meOrgCode11"), QStringLiteral("meRegCard11"),
                               QStringLiteral("meSurname11"), QStringLiteral("meMaidenName11"),
                               QStringLiteral("meFirstname11"), QStringLiteral("mePatronymic11"),
                               QStringLiteral("meBirthDate11"), QStringLiteral("meDocType11"),
                               QStringLiteral("meDocSer11"), QStringLiteral("meDocNum11")});
}

bool fatherFilled(const RegCardEntries& entries)
{
    return anyFilled(entries, {QStringLiteral("meOrgCode12"), QStringLiteral("meRegCard12"),
                               QStringLiteral("meSurname12"), QStringLiteral("meFirstname12"),
                               QStringLiteral("mePatronymic12"), QStringLiteral("meBirthDate12"),
                               QStringLiteral("meDocType12"), QStringLiteral("meDocSer12"),
                               QStringLiteral("meDocNum12")});
}

QStringList regCardFailures(const RegCardEntries& e)
{
    QStringList failures;
    const QSet<int> cats = categories(e);

    if (!e.filled(QStringLiteral("meOblast3")) && !e.filled(QStringLiteral("mePlace3")))
        failures << QStringLiteral("не заполнен раздел IV \"Адрес места жительства или места пребывания\"");
    if (e.categor.isEmpty())
        failures << QStringLiteral("не заполнен раздел V \"Сведения о документах, подтверждающих отнесение "
                                   "гражданина к категории учета\"");

    // When section VI has rows, at least one section V category must differ from both 3 and 4. For
    // example, categories {3, 4} fail, {3, 5} pass, and an empty category set fails too.
    if (!e.doseMiscCat.isEmpty()) {
        bool otherThanLiquidator = false;
        for (int c : cats)
            otherThanLiquidator = otherThanLiquidator || (c != 3 && c != 4);
        if (!otherThanLiquidator)
            failures << QStringLiteral("Заполнен раздел VI, но не указана категория учёта, отличная от 3 или 4");
    }
    QSet<QString> miscCategories;
    bool unknownCategory = false;
    // Categories are compared as strings, with a null one as the empty string. Two rows without a
    // category therefore collapse into one entry and are reported as not unique, and each of them
    // also sets unknownCategory.
    for (const QVariantList& row : e.doseMiscCat) {
        const QVariant category = row.value(MiscCategory);
        miscCategories << (category.isNull() ? QString() : category.toString());
        if (category.isNull() || !cats.contains(category.toInt()))
            unknownCategory = true;
    }
    if (miscCategories.size() < e.doseMiscCat.size())
        failures << QStringLiteral("Категории учёта в разделе VI не уникальны");
    if (unknownCategory)
        failures << QStringLiteral("в разделе VI есть данные по категории учёта, не указанной в разделе V");
    if (anyBlank(e.doseMiscCat, MiscStart))
        failures << QStringLiteral("не указана начальная дата периода воздействия в разделе VI");
    if (anyBlank(e.doseMiscCat, MiscFinish))
        failures << QStringLiteral("не указана конечная дата периода воздействия в разделе VI");
    if (anyBlank(e.doseMiscCat, MiscDose))
        failures << QStringLiteral("не указана доза облучения в разделе VI");
    if (anyBlank(e.doseMiscCat, MiscUnit))
        failures << QStringLiteral("не указана единица измерения дозы в разделе VI");

    const QString start7 = QStringLiteral("meDateStart7"), finish7 = QStringLiteral("meDateFinish7"),
                  dose7 = QStringLiteral("meDose7"), unit7 = QStringLiteral("meDoseUnit7");
    // Any section VII row, or any filled section VIII field, requires category 3 or 4 in section
    // V.
    if ((!e.dose.isEmpty() || anyFilled(e, {start7, finish7, dose7, unit7})) && !anyOf(cats, {3, 4}))
        failures << QStringLiteral("заполнены разделы VII или VIII, но не указана категория учёта 3 или 4");
    if (anyBlank(e.dose, DoseStart))
        failures << QStringLiteral("не указана начальная дата периода воздействия в разделе VII");
    if (anyBlank(e.dose, DoseFinish))
        failures << QStringLiteral("не указана конечная дата периода воздействия в разделе VII");
    // Two rows whose start dates are both null give the same string, so they count as duplicates
    // as well as failing the blank-start check above.
    QSet<QString> starts;
    for (const QVariantList& row : e.dose)
        starts << row.value(DoseStart).toString();
    if (starts.size() < e.dose.size())
        failures << QStringLiteral("начальные даты периодов облучения в разделе VII не уникальны");
    // Section VIII's two dates become required only once another field of that section is filled;
    // a section left wholly blank passes.
    if (!e.filled(start7) && anyFilled(e, {finish7, dose7, unit7}))
        failures << QStringLiteral("не указана начальная дата первого въезда в разделе VIII");
    if (!e.filled(finish7) && anyFilled(e, {start7, dose7, unit7}))
        failures << QStringLiteral("не указана конечная дата последнего отъезда в разделе VIII");

    if (!anyOf(cats, {6, 7, 8, 10})
        && anyFilled(e, {QStringLiteral("meZIP8"), QStringLiteral("meOblast8"), QStringLiteral("meArea8"),
                         QStringLiteral("meRural8"), QStringLiteral("mePlace8"), QStringLiteral("meTERSON8")}))
        failures << QStringLiteral("заполнен раздел IX, но не указана категория учёта 6, 7, 8 или 10");
    if ((motherFilled(e) || fatherFilled(e)) && !anyOf(cats, {12, 20}))
        failures << QStringLiteral("заполнены разделы XI или XII, но не указана категория учёта 12 или 20");
    return failures;
}

// With an empty list the text is only the heading line; ValidateCard calls this only when there
// are failures.
QString regCardFailureMessage(const QStringList& failures)
{
    QString text = QStringLiteral("Форма не может быть сохранена по следующим причинам:");
    for (const QString& failure : failures)
        text += QStringLiteral("\n\r  - ") + failure;
    return text;
}

} // namespace tolma::entry::regcard
