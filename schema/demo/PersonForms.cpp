#include "FormWriters.h"

#include <algorithm>
#include <optional>

namespace tolma::demo {

namespace {

/// Distinct reporting years from the registration year on, in order.
QList<int> couponYears(Random& random, int firstYear, int count)
{
    QList<int> years;
    for (int year = firstYear; year <= LastEvent.year(); ++year)
        years << year;
    count = std::min(count, int(years.size()));
    for (int i = 0; i < count; ++i)
        std::swap(years[i], years[i + random.below(int(years.size()) - i)]);
    years.resize(count);
    std::sort(years.begin(), years.end());
    return years;
}

/// A coupon is filled in at the end of its year or early in the next one, never before the registration.
QDate couponDay(Random& random, int year, const QDate& registered)
{
    const QDate late = random.dateBetween(QDate(year, 11, 15), QDate(year, 12, 28));
    if (random.chance(0.2) && late > registered)
        return late;
    return random.dateBetween(QDate(year + 1, 1, 10), QDate(year + 1, 3, 31));
}

/// Writes the coupons and returns the day the last one was filled in (or the registration day).
QDate writeCoupons(FormContext& context, const Person& person, int count)
{
    Health health;
    QDate last = person.registered;
    for (int year : couponYears(context.random, person.registered.year(), count)) {
        last = couponDay(context.random, year, person.registered);
        writeCoupon(context, person, year, last, health, nullptr);
    }
    return last;
}

Death drawDeath(Random& random, const Person& person, const QDate& earliest, const Tumour* tumour)
{
    Death death;
    death.date = random.dateBetween(earliest, LastEvent);
    if (tumour && random.chance(0.6)) {
        death.causeCode = QString::fromUtf8(tumour->code);
        death.causeText = QString::fromUtf8(tumour->text);
    } else {
        const Diagnosis& cause = drawDiagnosis(random, DiagnosisList::UnderlyingCause, person.identity.sex);
        death.causeCode = QString::fromUtf8(cause.code);
        death.causeText = QString::fromUtf8(cause.text);
    }
    return death;
}

} // namespace

void writePersonForms(FormContext& context, const Person& person)
{
    Random& random = context.random;
    writeRegistrationCard(context, person);
    const QDate lastCoupon = writeCoupons(context, person, random.between(1, 6));

    const Tumour* tumour = nullptr;
    QDate found;
    if (random.chance(0.03)) {
        tumour = &drawTumour(random, person.identity.sex);
        found = random.dateBetween(person.registered.addDays(30), LastEvent);
    }
    std::optional<Death> death;
    const QDate earliestDeath = std::max(lastCoupon, tumour ? found : lastCoupon).addDays(30);
    if (random.chance(0.02) && earliestDeath <= LastEvent)
        death = drawDeath(random, person, earliestDeath, tumour);

    if (tumour) {
        const QDate filled = death ? death->date.addDays(random.between(10, 60))
                                   : std::min(found.addDays(random.between(30, 4 * 365)), LastFilling);
        writeOncologyCard(context, person, *tumour, found, filled, death ? &*death : nullptr);
    }
    if (death) {
        // Half of the deaths are also reported by a coupon of the year of death.
        if (random.chance(0.5)) {
            Health health;
            writeCoupon(context, person, death->date.year(), death->date.addDays(random.between(10, 90)), health,
                        &*death);
        }
        writeDeathCard(context, person, *death, death->date.addDays(random.between(10, 90)));
    }
}

void writeRecordedAgainForms(FormContext& context, const Person& person)
{
    writeRegistrationCard(context, person);
    writeCoupons(context, person, context.random.between(0, 2));
}

} // namespace tolma::demo
