#pragma once

#include "PersonListKinds.h"

#include "db/Database.h"
#include "db/Dialect.h"

#include <QList>
#include <QString>
#include <optional>

namespace tolma::entry::lists {

/// A column of a sub-list after "Ч_Идентификатор".
struct SubListColumn {
    QString name;
    db::ColumnKind kind;
    int width = 0;
    int scale = 0;
};

/// One statement of a sub-list's build. In its text "{T}" names the base
/// list, "{S}" the sub-list and "{D}" the work table of diagnoses
/// (id, type, subtype, priority, code, year, diagnosis: the diagnosis's own
/// identifier; indexed on id).
struct SubListStep {
    QString sql;
    db::Binds binds = {};
};

/// How a list kind narrows and enriches the base list: the sub-list's
/// columns, the statements that fill it and the columns the list shows
/// from it (alias X). Per-person reads go through the person's index.
struct SubList {
    QList<SubListColumn> columns;
    /// Whether a person may have several rows (kinds 5, 6 and 11).
    bool repeatsPersons = false;
    bool usesDiagnoses = false;
    QList<SubListStep> steps;
    QString shown;
};

/// The sub-list of kinds 3 to 6 (exposure, address on 26.04.1986, parents).
std::optional<SubList> exposureSubList(int kind, const AdditionalCriteria& criteria, const db::Dialect& dialect);
/// The sub-list of kinds 8 to 12 (disability, death, neoplasms, diagnoses).
std::optional<SubList> diagnosisSubList(int kind, const AdditionalCriteria& criteria, const db::Dialect& dialect);

} // namespace tolma::entry::lists
