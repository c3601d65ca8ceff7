/*
 * Picks and applies a numeric suffix that keeps one program's "_Temp_" tables apart from another's
 * in a shared database. drawWorkTableSuffix collects the suffixes the existing tables already
 * carry, then draws at random from the unused values 0 to 998. applySuffix puts the chosen suffix
 * after every marker in SQL text.
 */
#include "WorkTableSuffix.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace tolma::entry {

namespace {

constexpr int SuffixCount = 999;

const QString TempMarker = QStringLiteral("_Temp_");

// Only names that start with the marker followed by digits count; "_Temp_17PersList" yields 17,
// and "_Temp_PersList" yields nothing. Duplicates collapse in the set.
QSet<int> suffixesInUse(const QStringList& tables)
{
    // Base names never begin with a digit, so the digits after the marker are the suffix.
    static const QRegularExpression suffixed(QStringLiteral("^_temp_(\\d+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QSet<int> used;
    for (const QString& table : tables) {
        const QRegularExpressionMatch match = suffixed.match(table);
        if (match.hasMatch())
            used.insert(match.captured(1).toInt());
    }
    return used;
}

} // namespace

QString applySuffix(const QString& sql, const QString& suffix)
{
    // The copy is needed because replace works in place. For example, "_temp_Diag" with suffix
    // "17" becomes "_Temp_17Diag".
    return QString(sql).replace(TempMarker, TempMarker + suffix, Qt::CaseInsensitive);
}

QString drawWorkTableSuffix(const QStringList& existingTables)
{
    const QSet<int> used = suffixesInUse(existingTables);
    QList<int> free;
    for (int suffix = 0; suffix < SuffixCount; ++suffix) {
        if (!used.contains(suffix))
            free << suffix;
    }
    QRandomGenerator& random = *QRandomGenerator::global();
    // When all 999 values are taken, any value in range is drawn and may be shared; bounded(n)
    // returns 0 to n-1.
    const int drawn = free.isEmpty() ? random.bounded(SuffixCount) : free.at(random.bounded(int(free.size())));
    return QString::number(drawn);
}

} // namespace tolma::entry
