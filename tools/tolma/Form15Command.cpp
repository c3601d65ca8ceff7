/*
 * Implements "tolma form15", which prepares statistical form No. 15 for a reporting year, writes
 * it as PDF and, with --dbf, also as a DBF table for MEDSTAT. Selection criteria come from the
 * options in criteriaOptions. The header comes from the form parameters stored in the database,
 * with command-line overrides. Both are validated and saved back to the store before the form is
 * filled. Form tables are ensured from scripts beside the program, and one TerminalProgress serves
 * table setup, form preparation, PDF writing and the optional export.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "Criteria.h"
#include "Form15.h"
#include "Form15Template.h"
#include "FormHeader.h"
#include "FormParameters.h"
#include "FormScripts.h"
#include "MedstatExport.h"
#include "RegistryOpen.h"
#include "core/Error.h"
#include "loader/LibraryLoader.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/PdfExport.h"

#include <QDate>
#include <cstdio>

namespace tolma::cli {

namespace {

// One command-line option of the criteria table: the name and value label are Latin-1, the
// description is UTF-8 text.
struct Option {
    const char* name;
    const char* description;
    const char* value;
};

// Each entry becomes an option in runForm15 and is read back by name in criteriaOf, so a name
// changed here must change there too.
const QList<Option> criteriaOptions{
    {"organisation", "Только лица организации с этим номером (Идентификатор организации).", "N"},
    {"okpo", "Только лица, учтённые организацией с этим кодом ОКПО.", "code"},
    {"okpo-extra", "Дополнительный код ОКПО (вместе с --okpo).", "code"},
    {"sex", "Только мужчины (1) или женщины (2).", "1|2"},
    {"age", "Возрастная группа на конец отчётного года: 1 дети до 14 лет, 2 подростки 15-17, 3 взрослые.", "1|2|3"},
    {"region", "Область последнего адреса (шаблон, % — любые знаки).", "pattern"},
    {"district", "Район последнего адреса (шаблон).", "pattern"},
    {"settlement", "Населённый пункт последнего адреса (шаблон).", "pattern"},
    {"terson", "Код ТЕРСОН последнего адреса.", "code"},
    {"oktmo", "Код ОКТМО последнего адреса.", "code"},
};

QString text(const QCommandLineParser& parser, const char* name)
{
    // Values are trimmed; an option that was not given yields an empty string.
    return parser.value(QString::fromLatin1(name)).trimmed();
}

bool given(const QCommandLineParser& parser, const char* name)
{
    return parser.isSet(QString::fromLatin1(name));
}

int number(const QCommandLineParser& parser, const char* name)
{
    bool ok = false;
    const int value = text(parser, name).toInt(&ok);
    // The message repeats both the option name and the offending text, e.g. "--sex" with "m".
    if (!ok)
        throw Error(QStringLiteral("Параметр --%1 должен быть числом: %2.").arg(QString::fromLatin1(name), text(parser, name)));
    return value;
}

statsheet::Criteria criteriaOf(const QCommandLineParser& parser)
{
    statsheet::Criteria criteria;
    criteria.byOrganisation = given(parser, "organisation");
    if (criteria.byOrganisation)
        criteria.organisation = number(parser, "organisation");
    criteria.byOkpo = given(parser, "okpo");
    // The code texts are read even when their option is absent, which leaves them empty; only the
    // by-flags say whether they apply.
    criteria.okpo = text(parser, "okpo");
    criteria.okpoExtra = text(parser, "okpo-extra");
    criteria.bySex = given(parser, "sex");
    if (criteria.bySex)
        criteria.sex = number(parser, "sex");
    criteria.byAge = given(parser, "age");
    if (criteria.byAge)
        criteria.ageGroup = number(parser, "age");
    criteria.byPlace = given(parser, "region") || given(parser, "district") || given(parser, "settlement");
    // Only the place options actually given overwrite their field, so the others keep the Criteria
    // defaults.
    for (auto [option, field] : {std::pair{"region", &criteria.region}, std::pair{"district", &criteria.district},
                                 std::pair{"settlement", &criteria.settlement}})
        if (given(parser, option))
            *field = text(parser, option);
    criteria.byTerson = given(parser, "terson");
    criteria.terson = text(parser, "terson");
    criteria.byOktmo = given(parser, "oktmo");
    criteria.oktmo = text(parser, "oktmo");
    // Without any criterion the whole registry is counted, as the dialog's
    // "Населённый пункт" with "%" everywhere does.
    if (!criteria.any())
        criteria.byPlace = true;
    // All problems found are joined with spaces into one error, so the user sees every one at
    // once.
    const QStringList problems = criteria.problems();
    if (!problems.isEmpty())
        throw Error(problems.join(QLatin1Char(' ')));
    return criteria;
}

statsheet::FormHeader headerOf(const QCommandLineParser& parser, statsheet::ParameterStore& store)
{
    // Starts from the stored header, with today's date supplied to fromParameters, then applies
    // command-line overrides.
    statsheet::FormHeader header = statsheet::FormHeader::fromParameters(store.loadHeader(), QDate::currentDate());
    if (given(parser, "year"))
        header.reportYear = text(parser, "year");
    if (given(parser, "formation-year"))
        header.formationYear = text(parser, "formation-year");
    else if (given(parser, "year"))
        header.formationYear = QString::number(header.reportYear.toInt() + 1);
    if (given(parser, "date"))
        header.date = text(parser, "date");
    const QStringList faults = header.faults();
    if (!faults.isEmpty())
        throw Error(statsheet::FormHeader::faultMessage(faults));
    // Missing organisation or official details only produce a warning, unlike faults, which stop
    // the command.
    if (!header.complete())
        std::fputs("Внимание: сведения об организации и должностном лице заполнены не полностью; "
                   "они вводятся в окне \"Параметры формы № 15\".\n",
                   stderr);
    return header;
}

void writeMedstat(const QCommandLineParser& parser, db::Database& db, const statsheet::FormScripts& scripts,
                  statsheet::ParameterStore& store, const statsheet::FormHeader& header, Progress& progress)
{
    const statsheet::MedstatSubject subject = statsheet::medstatSubject(db);
    // An empty code for the installation's regional centre stops the export before anything is
    // written.
    if (subject.code.isEmpty())
        throw Error(QStringLiteral("Для регионального центра установки нет кода в кодификаторе (\"ФС Кодификатор\"): "
                                   "выгрузка в МЕДСТАТ недоступна."));
    QString code = subject.code;
    if (subject.organisation) {
        // A given --medstat-code is saved to the store first and then read back, so a code stored
        // by an earlier run is reused when the option is left out.
        if (given(parser, "medstat-code"))
            store.store(statsheet::MedstatCode, text(parser, "medstat-code"));
        const QString typed = store.value(statsheet::MedstatCode);
        if (typed.isEmpty())
            throw Error(QStringLiteral("Укажите код организации в МЕДСТАТ: --medstat-code."));
        code = statsheet::organisationExportCode(typed);
    }
    statsheet::exportMedstat(db, scripts, header.reportYear, code, text(parser, "dbf"), progress);
}

} // namespace

int runForm15(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Подготавливает форму № 15 за отчётный год и записывает её в PDF, по запросу и таблицу DBF для МЕДСТАТ. "
        "Сведения об организации берутся из сохранённых параметров формы."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("Файл PDF формы."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("dbf"), QStringLiteral("Файл DBF для МЕДСТАТ."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("medstat-code"), QStringLiteral("Код организации в МЕДСТАТ (для организации)."),
                      QStringLiteral("code")});
    parser.addOption({QStringLiteral("year"), QStringLiteral("Отчётный год (без него — сохранённый)."), QStringLiteral("YYYY")});
    parser.addOption({QStringLiteral("formation-year"), QStringLiteral("Год формирования (без него — следующий за отчётным)."),
                      QStringLiteral("YYYY")});
    parser.addOption({QStringLiteral("date"), QStringLiteral("Дата формирования (без неё — сегодня)."), QStringLiteral("DD.MM.YYYY")});
    for (const Option& option : criteriaOptions)
        parser.addOption({QString::fromLatin1(option.name), QString::fromUtf8(option.description), QString::fromLatin1(option.value)});
    parseArguments(parser, arguments);
    // --pdf is required and is checked before any connection is opened.
    if (!given(parser, "pdf"))
        throw Error(QStringLiteral("Укажите файл PDF: --pdf."));

    // The form uses the default login, not the administrator one.
    const db::ConnectionParams target = targetOf(parser);
    const statsheet::Criteria criteria = criteriaOf(parser);
    auto db = schema::openRegistry(target);
    const statsheet::FormScripts scripts = statsheet::FormScripts::besideProgram(programDir());
    TerminalProgress progress;
    if (!statsheet::ensureFormTables(*db, scripts, progress))
        throw Error(QStringLiteral("Таблицы формы № 15 не подготовлены: сценарии s01_store.sql и s02_insert.sql не создали их."));
    statsheet::ParameterStore store(*db);
    const statsheet::FormHeader header = headerOf(parser, store);
    // Header and criteria are saved before the form is prepared, so a later run without overrides
    // starts from this run's header.
    store.storeAll(header.parameters());
    store.storeAll(criteria.parameters());

    report::Report form(statsheet::form15Template());
    statsheet::prepareForm(*db, scripts, form, header, progress);
    report::writePdf(report::layoutReport(form), text(parser, "pdf"), progress);
    std::printf("Форма № 15 за %s год записана: %s\n", qPrintable(header.reportYear), qPrintable(text(parser, "pdf")));
    // The DBF export runs only after the PDF is written, so a MEDSTAT failure still leaves the PDF
    // in place.
    if (given(parser, "dbf")) {
        writeMedstat(parser, *db, scripts, store, header, progress);
        std::printf("Таблица МЕДСТАТ записана: %s\n", qPrintable(text(parser, "dbf")));
    }
    return 0;
}

} // namespace tolma::cli
