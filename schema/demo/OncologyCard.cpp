/*
 * Writes the rows of one oncology card for a generated person: the record, the document key with
 * its address, the tumour disease, its clinical details, treatment courses, yearly follow-up
 * states and, when the person died, the cause-of-death disease. writeOncologyCard drives the
 * order, and the helpers share the FormContext random generator and row writers, so the number and
 * order of draws decide the generated values. The record and disease identifiers come from the
 * person's organisation range in the organisation pool.
 */
#include "FormWriters.h"

#include "PlaceCatalogue.h"

namespace tolma::demo {

namespace {

void writeClinic(FormContext& context, qint64 diseaseId, const Tumour& tumour, const QDate& found, const QDate& birth,
                 bool died)
{
    Random& random = context.random;
    // A morphology code ending in /2 marks the tumour as in situ, which forces stage 0 and T "is";
    // otherwise the stage is drawn from 1 to 4.
    const bool inSitu = QByteArray(tumour.morphology).endsWith("/2");
    const int stage = inSitu ? 0 : random.between(1, 4);
    const bool morphological = random.chance(0.85);
    const bool cytological = random.chance(0.4);
    // The study date falls up to two weeks before detection but never before birth.
    const QDate studied = std::max(birth, found.addDays(-random.between(0, 14)));
    auto& clinic = context.rows.tumourClinics;
    // TNM follows the stage: N is 1 from stage 3 on and M only at stage 4, so stage 2 gives T2 N0
    // M0 and stage 4 gives T4 N1 M1. The clinical-only flag is set exactly when neither
    // morphological nor cytological confirmation was drawn, and the autopsy result stays null for
    // the living.
    clinic.set(QStringLiteral("Идентификатор заболевания"), diseaseId)
        .set(QStringLiteral("Порядковый номер опухоли"), 1)
        .set(QStringLiteral("Стадия заболевания"), stage)
        .set(QStringLiteral("Стадия заболевания T"), inSitu ? QStringLiteral("is") : QString::number(std::max(1, stage)))
        .set(QStringLiteral("Стадия заболевания N"), stage >= 3 ? QStringLiteral("1") : QStringLiteral("0"))
        .set(QStringLiteral("Стадия заболевания M"), stage == 4 ? QStringLiteral("1") : QStringLiteral("0"))
        .set(QStringLiteral("Стадия заболевания in situ"), inSitu ? 1 : 0)
        .set(QStringLiteral("Диагноз подтверждён морфологически"), morphological ? 1 : 0)
        .set(QStringLiteral("Диагноз подтверждён цитологически"), cytological ? 1 : 0)
        .set(QStringLiteral("Диагноз подтверждён рентгенологически"), random.chance(0.3) ? 1 : 0)
        .set(QStringLiteral("Диагноз подтверждён при эксплоративной операции"), random.chance(0.05) ? 1 : 0)
        .set(QStringLiteral("Диагноз подтверждён эндоскопически"), random.chance(0.2) ? 1 : 0)
        .set(QStringLiteral("Диагноз подтверждён изотопным методом"), random.chance(0.05) ? 1 : 0)
        .set(QStringLiteral("Диагноз подтверждён только клинически"), morphological || cytological ? 0 : 1)
        .set(QStringLiteral("Диагноз подтверждён УЗИ"), random.chance(0.4) ? 1 : 0)
        .set(QStringLiteral("Идентификатор обстоятельства выявления опухоли"), random.between(0, 4))
        .set(QStringLiteral("Идентификатор результата аутопсии"), died ? QVariant(random.between(0, 7)) : QVariant());
    // The morphology type, code and study fields are filled only for morphologically confirmed
    // tumours; the study number takes the form number/two-digit year, e.g. 123/07 for a study in
    // 2007.
    if (morphological) {
        clinic.set(QStringLiteral("Морфологический тип опухоли"), QString::fromUtf8(tumour.morphologyText))
            .set(QStringLiteral("Код морфологического типа опухоли"), QString::fromUtf8(tumour.morphology))
            .set(QStringLiteral("Номер морфологического исследования"),
                 QStringLiteral("%1/%2").arg(random.between(1, 9999)).arg(studied.year() % 100, 2, 10, QLatin1Char('0')))
            .setDate(QStringLiteral("Дата морфологического исследования"), vagueDay(random, studied));
    }
    clinic.insert();
}

/// Special treatment after the diagnosis, ended before the death if there was one.
void writeTreatment(FormContext& context, qint64 diseaseId, const QDate& found, const QDate& until)
{
    Random& random = context.random;
    // The first course starts 5 to 40 days after detection; if that is already on or after the end
    // date, no course is written.
    QDate start = found.addDays(random.between(5, 40));
    for (int course = random.between(1, 3); course > 0 && start < until; --course) {
        // Each course ends 1 to 90 days after it starts, clipped to the end date, and the next
        // begins 14 to 120 days later, so at most three courses are written and none runs past the
        // end.
        const QDate end = std::min(start.addDays(random.between(1, 90)), until);
        context.rows.tumourTreatments.set(QStringLiteral("Идентификатор заболевания"), diseaseId)
            .setDate(QStringLiteral("Дата начала"), vagueDay(random, start, 0.15))
            .set(QStringLiteral("Идентификатор вида лечения"), random.between(1, 6))
            .setDate(QStringLiteral("Дата окончания"), vagueDay(random, end, 0.15))
            .insert();
        start = end.addDays(random.between(14, 120));
    }
}

/// Section IV: the state at the end of each year from the diagnosis to the filling.
void writeFollowUp(FormContext& context, const DocumentKey& key, const QDate& found, const QDate& lastDay, bool died)
{
    Random& random = context.random;
    // One clinical group is drawn per card and repeated in every yearly row: 3 in seven cases of
    // ten, otherwise 2 to 4.
    const int clinicalGroup = random.chance(0.7) ? 3 : random.between(2, 4);
    // The years run from detection to the filling or death, but not past the year of LastEvent; a
    // detection year after that gives no rows.
    const int lastYear = std::min(lastDay.year(), LastEvent.year());
    for (int year = found.year(); year <= lastYear; ++year) {
        // Only the last row of a person who died gets state code 3 or 4; earlier years get 1.
        const bool deathYear = died && year == lastYear;
        context.rows.physicalStates.setKey(key)
            .set(QStringLiteral("Отчётный год"), year)
            .set(QStringLiteral("Идентификатор шифра состояния"), deathYear ? random.between(3, 4) : 1)
            .set(QStringLiteral("Клиническая группа"), clinicalGroup)
            .set(QStringLiteral("Идентификатор группы инвалидности"), random.chance(0.3) ? QVariant(random.between(1, 3)) : QVariant())
            .insert();
    }
}

} // namespace

void writeOncologyCard(FormContext& context, const Person& person, const Tumour& tumour, const QDate& found,
                       const QDate& filled, const Death* death)
{
    Random& random = context.random;
    // The oncology record is inserted before the document row that refers to it by recordId.
    const qint64 recordId = context.organisations.allocate(person.organisation, IdTable::Oncology);
    context.rows.oncologyRecords.set(QStringLiteral("Идентификатор"), recordId)
        .set(QStringLiteral("Признак повторности"), filled.year() > found.year() ? 1 : 0)
        .insert();
    const DocumentKey key{person.id, filled, OncologyForm};
    context.rows.document(key, QStringLiteral("Идентификатор ОО"), recordId, QString());
    context.rows.address(key, 1, placeOnly(person.address));
    const qint64 diseaseId = context.organisations.allocate(person.organisation, IdTable::Disease);
    // The tumour is disease number 1 of the card, with a possibly imprecise detection date.
    context.rows.disease(diseaseId, key, 1, QString::fromUtf8(tumour.code), vagueDay(random, found, 0.2),
                         QString::fromUtf8(tumour.text));
    writeClinic(context, diseaseId, tumour, found, person.identity.birth, death != nullptr);
    // Treatment and follow-up stop at the death date when there is one, else at the filling date.
    writeTreatment(context, diseaseId, found, death ? death->date : filled);
    writeFollowUp(context, key, found, death ? death->date : filled, death != nullptr);
    // The cause of death becomes disease number 2, with its exact date.
    if (death) {
        context.rows.disease(context.organisations.allocate(person.organisation, IdTable::Disease), key, 2,
                             death->causeCode, FuzzyDate{death->date}, death->causeText);
    }
}

} // namespace tolma::demo
