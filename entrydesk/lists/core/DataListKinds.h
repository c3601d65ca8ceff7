#pragma once

#include "data/Condition.h"

#include <QList>
#include <QString>

namespace tolma::db {
class Dialect;
}

namespace tolma::entry::lists {

/// What a data-list kind asks for besides the person.
enum class ExtraCriteria { None, DiagnosisRange, ErrorTypes };

/// One kind of data list of a person, numbered from 1 (а) to 10 (к).
struct DataListKind {
    int number = 0;
    QString title;  ///< the item text: list title, printout title, column-file section
    ExtraCriteria extra = ExtraCriteria::None;
    /// Rows are dated by "Заполн СИСЗ …" (a coupon) rather than by "Заполн форма …" and the form name.
    bool couponDated = false;
};

const QList<DataListKind>& dataListKinds();
/// @p number from 1 to 10; anything else throws tolma::Error.
const DataListKind& dataListKind(int number);

/// What the person chose for kinds е and и.
struct DataListCriteria {
    QString lowCode;            ///< kind е, trimmed
    QString highCode;
    QList<int> errorTypes;      ///< kind и, "Ошибка"."Идентификатор"
};

/// The statement of a data list for @p person: every value, the person, the
/// code range and the error types included, is bound.
Condition dataListQuery(const db::Dialect& dialect, int kind, qint64 person, const DataListCriteria& criteria);

/// The doubtful diagnoses of one person (kind к): one statement, the union of
/// the fourteen checks, with the warning tables written out as rows.
Condition doubtfulDiagnosesQuery(const db::Dialect& dialect, qint64 person);

/// Finds the form type whose "Форма КВИЛ" is @p formName, for opening the document of a row.
Condition formTypeQuery(const QString& formName);

} // namespace tolma::entry::lists
