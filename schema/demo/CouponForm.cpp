/*
 * Writes the demo rows of one yearly coupon for a person: the coupon row, its document and, unless
 * there was no examination, the specialists seen, the physical state and the year's diagnoses with
 * their care. All rows go through context.rows, ids come from context.organisations, and draws
 * come from context.random. Health is changed in place, so its known diagnoses and disability
 * group carry over to the person's later coupons.
 */
#include "FormWriters.h"

#include "NameCatalogue.h"
#include "PlaceCatalogue.h"

#include <cmath>

namespace tolma::demo {

namespace {

// A sex of 0 lets anyone be seen; otherwise only persons of that sex.
struct Specialist {
    int id;
    int weight;
    int sex = 0;
};

// The therapist sees everyone; the others by how often they take part in the yearly examination.
const QList<Specialist>& otherSpecialists()
{
    // Pairs of specialist id and draw weight; two entries are limited by sex.
    static const QList<Specialist> list{
        {3, 8}, {4, 8}, {2, 5}, {5, 6}, {15, 4}, {9, 5, Female}, {10, 3, Male}, {8, 3},
        {13, 2}, {39, 4}, {40, 2}, {6, 1}, {7, 1}, {16, 1}, {22, 1},
    };
    return list;
}

// known marks a diagnosis carried over from earlier years, as opposed to one first drawn this
// year.
struct DiagnosisOfYear {
    const Diagnosis* diagnosis;
    bool known;
};

/// The therapist and one to four others, each on a day of the reporting year before the coupon.
void writeExaminations(FormContext& context, qint64 couponId, const Person& person, int year, const QDate& filled)
{
    Random& random = context.random;
    // The window runs from the later of January 1 and birth to the earlier of December 31 and the
    // day before the coupon. Example: born 12 March of the year and filled 5 June gives 12 March
    // to 4 June.
    const QDate first = std::max(QDate(year, 1, 1), person.identity.birth);
    const QDate last = std::min(QDate(year, 12, 31), filled.addDays(-1));
    // Specialist 1 is always in the list, so the drawn count includes them.
    QList<int> seen{1};
    // Draws repeat until seen holds wanted ids, so one to four others join the first.
    for (const int wanted = random.between(2, 5); seen.size() < wanted;) {
        const Specialist& specialist = random.weighted(otherSpecialists());
        // Repeat draws and specialists of the other sex are rejected, not counted.
        if (!seen.contains(specialist.id) && (specialist.sex == 0 || specialist.sex == person.identity.sex))
            seen << specialist.id;
    }
    for (int specialist : std::as_const(seen)) {
        context.rows.examinations.set(QStringLiteral("Идентификатор МО"), couponId)
            .set(QStringLiteral("Идентификатор специалиста"), specialist)
            .setDate(QStringLiteral("Дата осмотра"), FuzzyDate{random.dateBetween(first, last)})
            .insert();
    }
}

void writePhysicalState(FormContext& context, const DocumentKey& key, const Person& person, int year,
                        const Health& health)
{
    Random& random = context.random;
    const int age = year - person.identity.birth.year();
    const bool male = person.identity.sex == Male;
    // Adult height is drawn first and capped for children at 52 + 7 cm per year of age. Example:
    // age 10 gives at most 122.
    const int adultHeight = male ? random.between(164, 192) : random.between(152, 178);
    const int height = age >= 18 ? adultHeight : std::min(adultHeight, 52 + age * 7);
    const double bodyMass = age >= 18 ? 19.0 + 14.0 * random.unit() : 15.0 + 5.0 * random.unit();
    auto& state = context.rows.physicalStates;
    // Weight comes from a body-mass index times height squared, rounded to 0.1 kg. Example: index
    // 22 at 170 cm gives 22·170·170/1000 = 635.8, rounded to 636, then divided by 10 to give 63.6.
    state.setKey(key)
        .set(QStringLiteral("Отчётный год"), year)
        .set(QStringLiteral("Рост"), height)
        .set(QStringLiteral("Вес"), std::round(bodyMass * height * height / 1000.0) / 10.0)
        .set(QStringLiteral("Уровень холестерина"), random.between(350, 850) / 100.0)
        .set(QStringLiteral("Группа здоровья"), age >= 18 ? random.between(1, 3) : random.between(1, 5))
        .set(QStringLiteral("Идентификатор группы инвалидности"), orNull(health.disabilityGroup));
    // Smoking and alcohol are filled only from age 14; younger persons keep those columns empty.
    if (age >= 14) {
        state.set(QStringLiteral("Идентификатор курения"), random.between(1, 3))
            .set(QStringLiteral("Идентификатор употребления алкоголя"), random.between(1, 3));
    }
    state.insert();
}

/// Diagnoses of section VI: some known ones seen again, some found this year.
QList<DiagnosisOfYear> diagnosesOfYear(Random& random, Sex sex, Health& health)
{
    QList<DiagnosisOfYear> result;
    // Each diagnosis known from earlier years comes back this year with probability 0.6.
    for (const Diagnosis* diagnosis : std::as_const(health.known)) {
        if (random.chance(0.6))
            result << DiagnosisOfYear{diagnosis, true};
    }
    // Up to two new draws; one already known is skipped without a redraw, so fewer may appear.
    for (int fresh = random.between(0, 2); fresh > 0; --fresh) {
        const Diagnosis* diagnosis = &drawDiagnosis(random, DiagnosisList::Chronic, sex);
        if (health.known.contains(diagnosis))
            continue;
        health.known << diagnosis;
        result << DiagnosisOfYear{diagnosis, false};
    }
    return result;
}

/// Care given in the year (section IX) or recommended (section X) for a diagnosis.
void writeCare(FormContext& context, const Person& person, const DocumentKey& key, int year, const Diagnosis& diagnosis,
               bool given)
{
    Random& random = context.random;
    // The care gets a disease row of its own, dated to the year only, with no description.
    const qint64 id = context.organisations.allocate(person.organisation, IdTable::Disease);
    context.rows.disease(id, key, 9, QString::fromUtf8(diagnosis.code), FuzzyDate{QDate(year, 1, 1), FuzzyDate::Known::Year},
                         QString());
    const int institution = random.between(1, 7);
    // Duration is left NULL when care was only recommended. Care at institution type 1 is drawn
    // from a shorter span.
    context.rows.treatments.set(QStringLiteral("Идентификатор заболевания"), id)
        .set(QStringLiteral("Идентификатор типа учреждения"), institution)
        .set(QStringLiteral("Идентификатор уровня учреждения"), random.between(1, 6))
        .set(QStringLiteral("Идентификатор типа лечения"), random.between(1, 4))
        .set(QStringLiteral("Длительность"), given ? QVariant(institution == 1 ? random.between(5, 20) : random.between(7, 24))
                                                   : QVariant())
        .set(QStringLiteral("Проведение лечения"), given ? 1 : 0)
        .insert();
}

void writeDiagnoses(FormContext& context, const Person& person, const DocumentKey& key, int year, Health& health)
{
    Random& random = context.random;
    const FuzzyDate ofYear{QDate(year, 1, 1), FuzzyDate::Known::Year};
    for (const DiagnosisOfYear& entry : diagnosesOfYear(random, person.identity.sex, health)) {
        context.rows.disease(context.organisations.allocate(person.organisation, IdTable::Disease), key,
                             entry.known ? 3 : 2, QString::fromUtf8(entry.diagnosis->code), ofYear,
                             QString::fromUtf8(entry.diagnosis->text));
        // Given care takes 0.35, recommended care takes 0.65 × 0.25 = 0.1625 of what is left, so
        // about 51% of diagnoses get a care row.
        if (random.chance(0.35))
            writeCare(context, person, key, year, *entry.diagnosis, true);
        else if (random.chance(0.25))
            writeCare(context, person, key, year, *entry.diagnosis, false);
    }
    const int age = year - person.identity.birth.year();
    // Disability is added at most once: only an adult with no group yet, at 3% a year. Group 1 is
    // drawn with probability 0.2, otherwise group 2 or 3.
    if (health.disabilityGroup == 0 && age >= 18 && random.chance(0.03)) {
        health.disabilityGroup = random.chance(0.2) ? 1 : random.between(2, 3);
        const Diagnosis& cause = drawDiagnosis(random, DiagnosisList::Disabling, person.identity.sex);
        context.rows.disease(context.organisations.allocate(person.organisation, IdTable::Disease), key, 7,
                             QString::fromUtf8(cause.code), ofYear, QString::fromUtf8(cause.text));
    }
}

} // namespace

void writeCoupon(FormContext& context, const Person& person, int year, const QDate& filled, Health& health,
                 const Death* death)
{
    Random& random = context.random;
    const qint64 couponId = context.organisations.allocate(person.organisation, IdTable::Coupon);
    // One coupon in twenty records a move and gets an address row anywhere.
    const bool moved = random.chance(0.05);
    // A coupon reporting the death records no examination.
    const bool examined = !death && random.chance(0.9);
    // The coupon row goes in first because the document row below refers to its id.
    context.rows.coupons.set(QStringLiteral("Идентификатор"), couponId)
        .set(QStringLiteral("Отчётный год"), year)
        .set(QStringLiteral("Изменение места жительства"), moved ? 2 : 1)
        .set(QStringLiteral("Проведение обследования"), examined ? 2 : 1)
        .set(QStringLiteral("Идентификатор причины снятия с учёта"), death ? QVariant(3) : QVariant())
        .insert();
    // The document key uses the filling date, so a person's coupons in different years get
    // different keys.
    const DocumentKey key{person.id, filled, CouponForm};
    context.rows.document(key, QStringLiteral("Идентификатор МО"), couponId, drawSignature(random));
    if (moved)
        context.rows.address(key, 1, drawAddress(random, Area::Anywhere));
    // The death is recorded as a disease row carrying the cause code and the exact date.
    if (death)
        context.rows.disease(context.organisations.allocate(person.organisation, IdTable::Disease), key, 1,
                             death->causeCode, FuzzyDate{death->date}, QString());
    // Without an examination the coupon ends here, with no specialists, physical state or
    // diagnoses, and health stays as it was.
    if (!examined)
        return;
    writeExaminations(context, couponId, person, year, filled);
    writePhysicalState(context, key, person, year, health);
    writeDiagnoses(context, person, key, year, health);
}

} // namespace tolma::demo
