// Times the person lists on a registry (embedded engine):
//   bench_personlists <registry file> [current year, default this year]
// Builds the base list with no criterion, then each of the thirteen list
// kinds over it, and prints each time with the rows it gave. The base list
// and the sub-lists are temporary tables, yet the connection may write to
// the file: give a copy. Goals: base list 10 s, each kind 5 s more.
#include "Timings.h"

#include "config/ConnectionString.h"
#include "core/Error.h"
#include "data/TdmData.h"
#include "ini/IniFile.h"
#include "lists/core/BasePersonList.h"
#include "lists/core/ListTable.h"
#include "lists/core/PersonListKinds.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace tolma;
using namespace tolma::entry::lists;

namespace {

/// The criteria of a kind as a registrar would give them for a first look.
AdditionalCriteria criteriaOf(entry::TdmData& data, int kind)
{
    AdditionalCriteria criteria;
    if (kind == 12) {
        criteria.diagCodeLow = QStringLiteral("C00");
        criteria.diagCodeHigh = QStringLiteral("D48.9");
    }
    if (kind == 13) {
        for (const QVariantList& row :
             data.SelectRows(QStringLiteral("SELECT \"Идентификатор\" FROM \"Ошибка\" ORDER BY 1 LIMIT 20"), {}, 1))
            criteria.errorTypes << row.first().toInt();
    }
    return criteria;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("Использование: bench_personlists <файл регистра> [текущий год]\n", stderr);
        return 2;
    }
    const QFileInfo file(QString::fromLocal8Bit(argv[1]));
    const int year = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : QDate::currentDate().year();
    QTemporaryDir folder;
    IniFile ini = IniFile::load(config::iniPathBeside(folder.path()));
    ini.setValue(QStringLiteral("DataSource"), QStringLiteral("ServerName"), file.absolutePath());
    ini.setValue(QStringLiteral("DataSource"), QStringLiteral("DatabaseName"), file.completeBaseName());
    ini.save(config::iniPathBeside(folder.path()));
    try {
        entry::TdmData data(folder.path(), {});
        bench::Timings base;
        base.time([&] { buildBasePersonList(data, {}, year); });
        base.print("базовый список",
                   QStringLiteral("%1 лиц").arg(data.Select1Value(QStringLiteral("SELECT COUNT(*) FROM ")
                                                                  + basePersonListTable(data))));
        for (int kind = 1; kind <= 13; ++kind) {
            const AdditionalCriteria criteria = criteriaOf(data, kind);
            bench::Timings timings;
            const ListTable table = timings.time([&] { return readListTable(data, personListQuery(data, kind, criteria)); });
            timings.print(qPrintable(QStringLiteral("вид %1").arg(kind)), QStringLiteral("%1 строк").arg(table.rowCount()));
            dropPersonSubList(data);
        }
        std::printf("память: %.0f МБ\n", bench::peakMegabytes());
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
