/*
 * Writes the rows of a person's registration card through context.rows. The person row comes
 * first, then a registration record with its categories, the hub document row keyed by person,
 * registration date and form, and under that key the identity document, the addresses of sections
 * IV and IX, the doses and the diseases from before exposure. Each parent is then written as a
 * separate person pointing to the child, with a registration of its own, so the child's row
 * already exists when the parent's refers to it. Every random choice is drawn from context.random
 * in a fixed order, so the sequence of calls decides which values come out.
 */
#include "FormWriters.h"

#include "NameCatalogue.h"

#include <cmath>

namespace tolma::demo {

namespace {

// The column that binds a document row to a registration record, used by the card and by each
// parent's document.
const QString RegistrationColumn = QStringLiteral("Идентификатор учёта");

/// The dose interval and range of a category with a dose of its own (card section VI).
struct CategoryExposure {
    // Only categories listed in categoryExposures() get section VI dose rows.
    int category;
    QDate from;
    QDate to;
    // Dose bounds handed to drawDose; the unit is drawn per row.
    double lowest;
    double highest;
};

const QList<CategoryExposure>& categoryExposures()
{
    static const QList<CategoryExposure> list{
        {1, QDate(1986, 4, 26), QDate(1986, 12, 31), 100.0, 600.0},
        {2, QDate(1986, 4, 26), QDate(1987, 12, 31), 5.0, 50.0},
        {5, QDate(1986, 5, 1), QDate(1991, 12, 31), 1.0, 20.0},
        {6, QDate(1986, 4, 26), QDate(1986, 5, 10), 1.0, 40.0},
        {9, QDate(1987, 1, 1), QDate(1995, 12, 31), 0.5, 5.0},
        {11, QDate(1986, 4, 26), QDate(1987, 12, 31), 1.0, 25.0},
        {13, QDate(1957, 9, 29), QDate(1958, 12, 31), 5.0, 100.0},
        {14, QDate(1959, 1, 1), QDate(1961, 12, 31), 2.0, 50.0},
        {15, QDate(1949, 1, 1), QDate(1957, 12, 31), 1.0, 100.0},
        {16, QDate(1949, 1, 1), QDate(1960, 12, 31), 0.1, 10.0},
        {17, QDate(1949, 1, 1), QDate(1956, 12, 31), 35.0, 150.0},
        {18, QDate(1949, 1, 1), QDate(1956, 12, 31), 7.0, 35.0},
        {19, QDate(1949, 1, 1), QDate(1960, 12, 31), 0.1, 5.0},
        {21, QDate(1949, 8, 29), QDate(1962, 12, 31), 25.0, 100.0},
        {22, QDate(1949, 8, 29), QDate(1962, 12, 31), 5.0, 25.0},
        {24, QDate(1955, 1, 1), QDate(1990, 12, 31), 1.0, 50.0},
    };
    return list;
}

/// Doses are stored with four decimals.
double fourDecimals(double value)
{
    // E.g. 12.345678 → 123456.78 → rounded 123457 → 12.3457.
    return std::round(value * 10000.0) / 10000.0;
}

/// Small doses far more often than large ones.
double drawDose(Random& random, double lowest, double highest)
{
    const double share = random.unit();
    // Cubing the uniform share bunches results near the lower bound: with bounds 1 and 20 a share
    // of 0.5 gives 1 + 19 × 0.125 = 3.375.
    return fourDecimals(lowest + (highest - lowest) * share * share * share);
}

void writeLiquidatorDoses(FormContext& context, const Person& person, const DocumentKey& key)
{
    Random& random = context.random;
    // Category 3 persons start between 26.04.1986 and 30.06.1987; everyone else between 01.01.1988
    // and 30.06.1990.
    const bool early = person.hasCategory(3);
    QDate start = random.dateBetween(early ? QDate(1986, 4, 26) : QDate(1988, 1, 1),
                                     early ? QDate(1987, 6, 30) : QDate(1990, 6, 30));
    // One unit for all of this person's period rows, so the total below sums values in that unit.
    const bool inRem = random.chance(0.5);
    const QString unit = inRem ? QStringLiteral("бэр") : QStringLiteral("сЗв");
    static const QStringList estimators{QStringLiteral("В/Ч 44316"), QStringLiteral("УС-605"),
                                        QStringLiteral("В/Ч 19772"), QStringLiteral("ПО «КОМБИНАТ»"),
                                        QStringLiteral("ИНСТИТУТ БИОФИЗИКИ")};
    const QDate firstStart = start;
    QDate end;
    double total = 0.0;
    const int periods = random.between(1, 3);
    // Each period lasts 7 to 60 days, and the next one starts 30 to 200 days after the previous
    // end; section VII rows (subtype 1) give one dose each.
    for (int period = 0; period < periods; ++period) {
        end = start.addDays(random.between(7, 60));
        const double dose = drawDose(random, 0.0512, 25.0);
        total += dose;
        // In five draws of a hundred a period's start or end is stored with only the month known.
        context.rows.doses.setKey(key)
            .set(QStringLiteral("Подтип обследования"), 1)
            .setDate(QStringLiteral("Дата начала временного интервала"), vagueDay(random, start, 0.05))
            .setDate(QStringLiteral("Дата окончания временного интервала"), vagueDay(random, end, 0.05))
            .set(QStringLiteral("Значение дозы"), dose)
            .set(QStringLiteral("Единица измерения текстом"), unit)
            .set(QStringLiteral("Идентификатор типа метода оценки"), random.between(1, 3))
            .set(QStringLiteral("Оценившая организация"), random.pick(estimators))
            .insert();
        // After the last period, end still holds that period's end, which the total row below
        // uses.
        start = end.addDays(random.between(30, 200));
    }
    // Section VIII keeps the total in рад (code 1) for бэр, in мЗв (code 4) for сЗв.
    context.rows.doses.setKey(key)
        .set(QStringLiteral("Подтип обследования"), 2)
        .setDate(QStringLiteral("Дата начала временного интервала"), FuzzyDate{firstStart})
        .setDate(QStringLiteral("Дата окончания временного интервала"), FuzzyDate{end})
        .set(QStringLiteral("Значение дозы"), fourDecimals(inRem ? total : total * 10.0))
        .set(QStringLiteral("Идентификатор кода единицы измерения"), inRem ? 1 : 4)
        .insert();
}

void writeCategoryDoses(FormContext& context, const Person& person, const DocumentKey& key)
{
    Random& random = context.random;
    for (const CategoryExposure& exposure : categoryExposures()) {
        const QDate from = std::max(exposure.from, person.identity.birth);
        // hasCategory and the birth test are checked before the chance call, so random.chance is
        // used only for categories that pass them; changing this order changes every later draw. A
        // person born 01.03.1987 with category 9 gets 01.03.1987 to 31.12.1995; one born in 1996
        // gets no row.
        if (!person.hasCategory(exposure.category) || from > exposure.to || !random.chance(0.5))
            continue;
        // Section VI rows (subtype 3) carry the category so each dose stays tied to the reason for
        // registration.
        context.rows.doses.setKey(key)
            .set(QStringLiteral("Подтип обследования"), 3)
            .setDate(QStringLiteral("Дата начала временного интервала"), FuzzyDate{from})
            .setDate(QStringLiteral("Дата окончания временного интервала"), FuzzyDate{exposure.to})
            .set(QStringLiteral("Значение дозы"), drawDose(random, exposure.lowest, exposure.highest))
            .set(QStringLiteral("Единица измерения текстом"), random.chance(0.5) ? QStringLiteral("сЗв") : QStringLiteral("бэр"))
            .set(QStringLiteral("Оценившая организация"), QStringLiteral("РЕГИОНАЛЬНЫЙ ДОЗИМЕТРИЧЕСКИЙ ЦЕНТР"))
            .set(QStringLiteral("Идентификатор категории"), exposure.category)
            .insert();
    }
}

void writeIdentityDocument(FormContext& context, const DocumentKey& key, const IdentityDocument& document)
{
    // An empty authority is stored as NULL.
    context.rows.identityDocuments.setKey(key)
        .set(QStringLiteral("Идентификатор типа удостоверения"), document.type)
        .set(QStringLiteral("Серия"), document.series)
        .set(QStringLiteral("Номер"), document.number)
        .setDate(QStringLiteral("Дата выдачи"), FuzzyDate{document.issued})
        .set(QStringLiteral("Выдавший орган"), orNull(document.authority))
        .insert();
}

// A childId of 0 stores NULL, which marks the registered person; a parent passes the child's id. A
// zero SNILS also becomes NULL.
void writePersonRow(FormContext& context, qint64 id, const Identity& identity, qint64 childId)
{
    context.rows.persons.set(QStringLiteral("Идентификатор"), id)
        .set(QStringLiteral("Фамилия"), identity.surname)
        .set(QStringLiteral("Прежняя фамилия"), orNull(identity.previousSurname))
        .set(QStringLiteral("Имя"), identity.firstName)
        .set(QStringLiteral("Отчество"), identity.patronymic)
        .set(QStringLiteral("Пол"), int(identity.sex))
        .set(QStringLiteral("Дата рождения"), identity.birth)
        .set(QStringLiteral("Идентификатор ребёнка"), orNull(childId))
        .set(QStringLiteral("СНИЛС"), orNull(identity.snils))
        .insert();
}

qint64 writeRegistration(FormContext& context, int organisation, const QVariant& firstTime)
{
    // The id comes from the organisation's own Registration sequence, and the registration number
    // from its own counter, so both grow per organisation.
    const qint64 id = context.organisations.allocate(organisation, IdTable::Registration);
    // firstTime is stored as given: 1 or 2 for a registered person, a null QVariant for a parent.
    context.rows.registrations.set(QStringLiteral("Идентификатор"), id)
        .set(QStringLiteral("Взят впервые"), firstTime)
        .set(QStringLiteral("Код ОКПО"), context.organisations.okpo(organisation))
        .set(QStringLiteral("Регистрационный номер"), context.organisations.nextRegistrationNumber(organisation))
        .insert();
    return id;
}

/// A parent's own rows: the person row pointing to the child, a registration and a type 0 document.
void writeParent(FormContext& context, const Person& child, const Parent& parent)
{
    writePersonRow(context, parent.id, parent.identity, child.id);
    // The parent is registered with the child's organisation, not one of its own.
    const qint64 registration = writeRegistration(context, child.organisation, QVariant());
    // Keyed by the parent's id but dated with the child's registration day, so both documents
    // share the day.
    const DocumentKey key{parent.id, child.registered, ParentForm};
    // An empty filledBy becomes a NULL filler name.
    context.rows.document(key, RegistrationColumn, registration, QString());
    writeIdentityDocument(context, key, parent.document);
}

} // namespace

FuzzyDate vagueDay(Random& random, const QDate& date, double share)
{
    // With probability share only the month is marked known; otherwise the full day.
    return {date, random.chance(share) ? FuzzyDate::Known::Month : FuzzyDate::Known::Day};
}

void writeRegistrationCard(FormContext& context, const Person& person)
{
    Random& random = context.random;
    writePersonRow(context, person.id, person.identity, 0);
    // Nine registrations in ten are stored as 1, the rest as 2.
    const qint64 registration = writeRegistration(context, person.organisation, random.chance(0.9) ? 1 : 2);
    for (const CategoryRecord& category : person.categories) {
        // One row per category, all bound to this registration; a zero generation is stored as
        // NULL.
        context.rows.categories.set(QStringLiteral("Идентификатор учёта"), registration)
            .set(QStringLiteral("Идентификатор категории"), category.category)
            .set(QStringLiteral("Серия удостоверения"), category.certificateSeries)
            .set(QStringLiteral("Номер удостоверения"), category.certificateNumber)
            .set(QStringLiteral("Идентификатор поколения"), category.generation ? QVariant(category.generation) : QVariant())
            .insert();
    }
    const DocumentKey key{person.id, person.registered, RegistrationForm};
    context.rows.document(key, RegistrationColumn, registration, drawSignature(random));
    writeIdentityDocument(context, key, person.document);
    // Section 1 is the current address, section 2 the address on 26.04.1986, written only when the
    // person has one.
    context.rows.address(key, 1, person.address);
    if (person.addressOn1986)
        context.rows.address(key, 2, *person.addressOn1986);
    // Categories 3 and 4 get the period and total rows; category doses are checked for every
    // person.
    if (person.hasCategory(3) || person.hasCategory(4))
        writeLiquidatorDoses(context, person, key);
    writeCategoryDoses(context, person, key);
    // Section X holds codes only: the diseases date from before the exposure.
    QStringList codes;
    // Six persons in ten draw nothing; the others draw one or two codes.
    for (int count = random.chance(0.4) ? random.between(1, 2) : 0; count > 0; --count) {
        const QString code = QString::fromUtf8(drawDiagnosis(random, DiagnosisList::BeforeExposure, person.identity.sex).code);
        // A repeated code is dropped without a new draw, so a person may end up with one code
        // although two were drawn.
        if (codes.contains(code))
            continue;
        codes << code;
        context.rows.disease(context.organisations.allocate(person.organisation, IdTable::Disease), key, 1, code,
                             FuzzyDate{}, QString());
    }
    // Parents are written after the child because their person rows point to the child's id.
    for (const Parent& parent : person.parents)
        writeParent(context, person, parent);
}

} // namespace tolma::demo
