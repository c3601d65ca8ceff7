// Times the identity linkage of a registry and measures it against the true
// pairs of its demo data:
//   bench_linkage "Data Source=/folder;Initial Catalog=TOLMA" pairs.csv
// The run replaces the registry's identity links: give it a copy.
#include "LinkTable.h"
#include "LinkageRun.h"
#include "RegistryOpen.h"
#include "config/ConnectionString.h"
#include "core/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTextStream>
#include <cstdio>
#include <unordered_map>

using namespace tolma;

namespace {

/// Prints how long each stage took.
class StageTimes final : public Progress {
public:
    // The timer starts at construction; a stage is printed only when the next one begins or finish
    // is called.
    StageTimes() { m_timer.start(); }
    ~StageTimes() override { finish(); }
    // Ends the previous stage and keeps the text from the second line on as the new stage name:
    // "Linkage\nComparing names" gives "Comparing names", while a one-line text gives an empty
    // name that is never printed.
    void begin(const QString& step, qint64) override
    {
        finish();
        m_step = step.section(QLatin1Char('\n'), 1);
        m_timer.restart();
    }
    bool update(qint64) override { return true; }
    void finish()
    {
        if (!m_step.isEmpty())
            std::printf("  %6.1f s  %s\n", double(m_timer.nsecsElapsed()) / 1e9, qPrintable(m_step));
        m_step.clear();
    }

private:
    QElapsedTimer m_timer;
    QString m_step;
};

/// Persons of the demo data that are one: each record joins the cluster of its first record.
class Clusters {
public:
    // Returns the root of a person's cluster; a person never joined is its own root. Each lookup
    // points the person straight at the root, so later finds are short.
    qint64 find(qint64 person)
    {
        auto found = m_parent.find(person);
        if (found == m_parent.end())
            return person;
        const qint64 root = find(found->second);
        m_parent[person] = root;
        return root;
    }
    // Joins two clusters by hanging a's root under b's root; persons already in one cluster are
    // left as they are.
    void join(qint64 a, qint64 b)
    {
        const qint64 ra = find(a);
        const qint64 rb = find(b);
        if (ra != rb)
            m_parent[ra] = rb;
    }

private:
    std::unordered_map<qint64, qint64> m_parent;
};

// One line of the pairs file: two person ids that are one person, and the ways their records
// differ.
struct TruePair {
    qint64 first;
    qint64 second;
    QStringList differences;
};

// Reads the pairs file after skipping its header line; a line that does not split into exactly
// three comma-separated cells is ignored, and the third cell is split on "; " into differences.
QList<TruePair> readPairs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Не открыть файл пар: %1").arg(path));
    QTextStream in(&file);
    in.readLine();
    QList<TruePair> pairs;
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(QLatin1Char(','));
        if (cells.size() == 3)
            pairs.append({cells[0].toLongLong(), cells[1].toLongLong(), cells[2].split(QStringLiteral("; "))});
    }
    return pairs;
}

void report(const std::vector<personmatch::PersonPair>& links, const QList<TruePair>& truth)
{
    // The true clusters join every pair, so a link counts as correct even when its two records are
    // paired only through a third.
    Clusters clusters;
    for (const TruePair& pair : truth)
        clusters.join(pair.first, pair.second);
    qint64 correct = 0;
    for (const auto& [a, b] : links)
        correct += clusters.find(a) == clusters.find(b) ? 1 : 0;
    // A true pair counts as found when the run linked its two persons, directly or through a third.
    Clusters found;
    for (const auto& [a, b] : links)
        found.join(a, b);
    // For each difference: the pairs found and all pairs that have it.
    QMap<QString, std::pair<qint64, qint64>> byDifference; // found, all
    qint64 foundPairs = 0;
    for (const TruePair& pair : truth) {
        const bool hit = found.find(pair.first) == found.find(pair.second);
        foundPairs += hit ? 1 : 0;
        for (const QString& difference : pair.differences) {
            byDifference[difference].first += hit ? 1 : 0;
            ++byDifference[difference].second;
        }
    }
    std::printf("links            %zu\n", links.size());
    // Precision is correct links over all links, so 9 of 10 gives 0.9000; no links give 1.0.
    std::printf("precision        %.4f (%lld of the links join records of one person)\n",
                links.empty() ? 1.0 : double(correct) / double(links.size()), correct);
    // Recall is true pairs found over all true pairs; an empty pairs file gives 1.0.
    std::printf("recall           %.4f (%lld of %lld true pairs)\n",
                truth.isEmpty() ? 1.0 : double(foundPairs) / double(truth.size()), foundPairs, qint64(truth.size()));
    std::printf("recall by difference (a pair counts for each of its differences)\n");
    for (auto it = byDifference.cbegin(); it != byDifference.cend(); ++it)
        std::printf("  %.4f  %7lld  %s\n", double(it->first) / double(it->second), it->second, qPrintable(it.key()));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("Использование: bench_linkage \"строка подключения\" пары.csv\n", stderr);
        return 2;
    }
    try {
        // The pairs are read first, so a bad file fails before the linkage changes the registry.
        const QList<TruePair> truth = readPairs(arguments.at(2));
        auto db = schema::openRegistry(config::parseConnectionString(arguments.at(1)));
        QElapsedTimer timer;
        timer.start();
        personmatch::LinkageSummary summary;
        {
            StageTimes times;
            summary = personmatch::LinkageRun(*db, times).run();
        }
        std::printf("records compared %lld\n", summary.records);
        std::printf("seconds          %.1f\n", double(timer.nsecsElapsed()) / 1e9);
        // Precision and recall are computed from the links stored in the registry after the run,
        // not from the summary.
        report(personmatch::storedLinks(*db), truth);
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
