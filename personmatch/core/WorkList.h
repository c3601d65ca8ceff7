#pragma once

#include "AddressRules.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tolma::db {
class Database;
}

namespace tolma::personmatch {

class StageProgress;

/// Death data of a person: the latest death or cause-of-death diagnosis.
struct Death {
    QString year;
    QString month;
    QString day;
    QString code; ///< first three characters of the disease code
};

/// One row of the work list as it is read: a person's registration with one
/// of its categories and the identity document of the same form. Numbers are
/// kept as decimal text, an absent value as the empty text.
struct WorkRow {
    qint64 person = 0;
    QString registration;
    QString surname;    ///< upper-cased, without "-" and blanks
    QString firstName;  ///< as the surname
    QString patronymic; ///< as the surname
    QString sex;
    QString birthYear;
    QString birthMonth;
    QString birthDay;
    QString category;   ///< merged: 3 for 3, 4 and none; 6 for 6, 7, 8, 10
    QString documentType;
    QString series;     ///< upper-cased, then normalised
    QString number;
    QString blockKey;   ///< null when a name is missing: such a row is never compared
    QString previousSurname; ///< as the surname
    QString previousKey;     ///< block key of the row under the previous surname; null when there is none
};

/// Where a person's entry is in WorkList::addresses or WorkList::deaths.
using PersonIndex = std::unordered_map<qint64, int>;

/// What the work list knows of each person beside the rows: the current
/// address and the death data. The rows themselves go straight into the
/// comparison table as they are read, so that a million of them are never
/// held twice.
struct WorkList {
    std::vector<Address> addresses;
    PersonIndex addressOf;
    std::vector<Death> deaths;
    PersonIndex deathOf;
};

/// The category as the comparison sees it: the groups that are one category for it merged.
QString mergedCategory(const QVariant& category);
/// The coarse key of the blocks: two letters of the surname and the initials.
QString blockKey(const QString& surname, const QString& firstName, const QString& patronymic);
/// A name as the comparison sees it: upper-cased, without "-" and blanks.
QString listName(const QString& name);

/// About how many rows the work list has: one per registration.
qint64 expectedRowCount(db::Database& db);

/// Reads the work list, handing each row to @p addRow. The progress counts
/// the rows up to @p expectedRows, then one step for the addresses and one
/// for the death data; a press of the cancel button stops the reading.
WorkList readWorkList(db::Database& db, StageProgress& progress, qint64 expectedRows,
                      const std::function<void(const WorkRow&)>& addRow);

} // namespace tolma::personmatch
