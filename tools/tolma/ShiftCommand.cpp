/*
 * Implements the shift command, which moves persons of the regional segment to a subordinate
 * organisation (or back with --to 0) and renumbers them and their documents. The persons come
 * either from a file of identifiers read by personFile, or from a search that criteriaOf builds
 * from the --where options and recordshift::searchSelection runs; exactly one of these two ways
 * must be used. number and numberRange parse option values and turn bad text into an Error naming
 * the option. recordshift::movePersons does the move under the administrator login and returns the
 * counts printed at the end.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "PersonMove.h"
#include "PersonSearch.h"
#include "RegistryOpen.h"
#include "core/Error.h"

#include <QFile>
#include <cstdio>

namespace tolma::cli {

namespace {

// Surrounding spaces are trimmed before the value is parsed as a 64-bit integer. Empty or
// non-numeric text fails, and the message quotes the value as it was given.
qint64 number(const QCommandLineParser& parser, const QString& option)
{
    bool ok = false;
    const qint64 value = parser.value(option).trimmed().toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("Параметр --%1: ожидается целое число, получено «%2».").arg(option, parser.value(option)));
    return value;
}

// Splits on '-' and requires exactly two parts that both parse, so "100-200" gives 100 to 200
// while "100" or "1-2-3" fails. The range is built before the check but returned only after both
// bounds have parsed.
recordshift::NumberRange numberRange(const QCommandLineParser& parser, const QString& option)
{
    const QStringList bounds = parser.value(option).split(QLatin1Char('-'));
    bool fromOk = false, toOk = false;
    const recordshift::NumberRange range{bounds.value(0).trimmed().toLongLong(&fromOk),
                                         bounds.value(1).trimmed().toLongLong(&toOk)};
    if (bounds.size() != 2 || !fromOk || !toOk)
        throw Error(QStringLiteral("Параметр --%1: ожидается «от-до», получено «%2».").arg(option, parser.value(option)));
    return range;
}

/// Person identifiers, one decimal number a line; "-" reads standard input.
QList<qint64> personFile(const QString& path)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw Error(QStringLiteral("Не удалось прочитать список лиц %1.").arg(path), file.errorString());
    QList<qint64> persons;
    // Line numbers are counted before blank lines are skipped, so an error names the physical
    // line. A file that holds only blank lines yields an empty list.
    int line = 0;
    while (!file.atEnd()) {
        ++line;
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        // An identifier is appended before it is checked, but a bad one throws, so a partial list
        // is never returned.
        persons << text.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("Список лиц %1, строка %2: «%3» — не идентификатор.").arg(path).arg(line).arg(text));
    }
    return persons;
}

// Each --where option that is set fills its matching field, and options that are not set leave
// their fields empty; runShift tests the result with criteria.isEmpty. The three place patterns
// are stored together as one PlacePatterns when any of them is given. --where-age accepts only 0
// or 1, and --where-category is narrowed to int.
recordshift::SearchCriteria criteriaOf(const QCommandLineParser& parser)
{
    recordshift::SearchCriteria criteria;
    const auto set = [&](const char* option) { return parser.isSet(QString::fromLatin1(option)); };
    if (set("where-okpo"))
        criteria.okpo = number(parser, QStringLiteral("where-okpo"));
    if (set("where-additional-okpo")) {
        // This test relies on the --where-okpo block above having already run, so the additional
        // code is accepted only together with the main one.
        if (!criteria.okpo)
            throw Error(QStringLiteral("--where-additional-okpo задаётся только вместе с --where-okpo."));
        criteria.additionalOkpo = number(parser, QStringLiteral("where-additional-okpo"));
    }
    if (set("where-registration"))
        criteria.registration = numberRange(parser, QStringLiteral("where-registration"));
    if (set("where-postcode"))
        criteria.postcode = numberRange(parser, QStringLiteral("where-postcode"));
    if (set("where-subject") || set("where-district") || set("where-place")) {
        recordshift::PlacePatterns place;
        if (set("where-subject"))
            place.subject = parser.value(QStringLiteral("where-subject"));
        if (set("where-district"))
            place.district = parser.value(QStringLiteral("where-district"));
        if (set("where-place"))
            place.place = parser.value(QStringLiteral("where-place"));
        criteria.place = place;
    }
    if (set("where-terson"))
        criteria.placeCode = number(parser, QStringLiteral("where-terson"));
    if (set("where-age")) {
        const qint64 group = number(parser, QStringLiteral("where-age"));
        if (group != 0 && group != 1)
            throw Error(QStringLiteral("--where-age: 0 — дети до 14 лет включительно, 1 — подростки и взрослые."));
        criteria.ageGroup = int(group);
    }
    if (set("where-category"))
        criteria.category = int(number(parser, QStringLiteral("where-category")));
    return criteria;
}

} // namespace

int runShift(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "shift --to ОРГ: относит лиц регионального сегмента к подчинённой организации (0 — вернуть в сегмент) "
        "с перенумерацией их и их документов. Лица задаются списком идентификаторов (--persons) или "
        "параметрами поиска (--where-…, выполняются одновременно все)."));
    parser.addHelpOption();
    addTargetOptions(parser);
    // Every option takes a value. The help texts are UTF-8 bytes converted with fromUtf8, while
    // the names are converted as Latin-1.
    const QList<std::pair<const char*, const char*>> options{
        {"to", "Номер организации (0 — региональный сегмент)."},
        {"persons", "Файл с идентификаторами лиц, по одному в строке, или «-»."},
        {"where-okpo", "Код ОКПО."},
        {"where-additional-okpo", "Дополнительный код ОКПО."},
        {"where-registration", "Регистрационные номера «от-до»."},
        {"where-postcode", "Почтовые индексы «от-до»."},
        {"where-subject", "Субъект РФ (образец LIKE)."},
        {"where-district", "Район (образец LIKE)."},
        {"where-place", "Населённый пункт (образец LIKE)."},
        {"where-terson", "Код ТЕРСОН пункта."},
        {"where-age", "Возрастная группа: 0 — дети, 1 — подростки и взрослые."},
        {"where-category", "Идентификатор категории учёта."},
    };
    for (const auto& [name, text] : options)
        parser.addOption({QString::fromLatin1(name), QString::fromUtf8(text), QStringLiteral("value")});
    parseArguments(parser, arguments);
    if (!parser.isSet(QStringLiteral("to")))
        throw Error(QStringLiteral("Укажите организацию: --to ОРГ."));
    // --to is required. Its 64-bit value is narrowed to int for the organisation number, and 0
    // means the regional segment.
    const int target = int(number(parser, QStringLiteral("to")));
    const recordshift::SearchCriteria criteria = criteriaOf(parser);
    const bool byList = parser.isSet(QStringLiteral("persons"));
    // A list and a non-empty search cannot both be given, and one of them must be. For example,
    // --persons ids.txt with --where-age 1 fails, and so does a bare --to 3.
    if (byList == !criteria.isEmpty())
        throw Error(QStringLiteral("Задайте лиц одним способом: --persons ФАЙЛ или параметры --where-…"));

    // The option checks above run before the connection opens. The person file itself is read only
    // afterwards, while the arguments of the move call are built.
    auto db = schema::openRegistry(targetOf(parser, TargetLogin::Administrator));
    TerminalProgress progress;
    // Both branches call movePersons with the same target and progress and differ only in where
    // the persons come from: the file, or the search.
    const recordshift::MoveSummary summary =
        byList ? recordshift::movePersons(*db, target, personFile(parser.value(QStringLiteral("persons"))), progress)
               : recordshift::movePersons(*db, target, recordshift::searchSelection(*db, criteria), progress);
    std::printf("Перенесено лиц: %lld, их родителей: %lld, документов перенумеровано: %lld.\n",
                static_cast<long long>(summary.persons), static_cast<long long>(summary.parents),
                static_cast<long long>(summary.documents));
    return 0;
}

} // namespace tolma::cli
