#pragma once

#include "data/Condition.h"

#include <QList>
#include <QString>
#include <optional>

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

/// The additional criteria of the list kinds, as the additional-criteria
/// window collects them; each kind reads only its own group. A section box
/// ticked means the section must be filled, clear means it must be empty.
/// Texts are taken trimmed; whatever is typed is data, never SQL.
struct AdditionalCriteria {
    // Kind 3: sections VI, VII and VIII of the registration card.
    bool isFrag5Filled = false;
    bool isFrag6Filled = false;
    bool isFrag7Filled = false;
    // Kind 4: section IX (the address on 26.04.1986).
    bool isFrag8Filled = false;
    // Kinds 5 and 6: the generation (position of the chosen item from 1),
    // sections XI (mother) and XII (father).
    int generation = 1;
    bool isFrag11Filled = false;
    bool isFrag12Filled = false;
    // Kind 9: the cause of death's ICD code begins with diagCode (a LIKE
    // pattern: "%" and "_" keep their meaning), the year of death lies in
    // diagYearLow..diagYearHigh. A used but empty year keeps nobody.
    bool useDiagCode = false;
    QString diagCode;
    bool useDiagYear = false;
    std::optional<int> diagYearLow;
    std::optional<int> diagYearHigh;
    // Kind 12: a diagnosis with an ICD code in diagCodeLow..diagCodeHigh.
    QString diagCodeLow;
    QString diagCodeHigh;
    // Kind 13: the chosen error types ("Ошибка"."Идентификатор"); none is an error.
    QList<int> errorTypes;
};

/// The select statement of list kind @p kind (1 to 13) over the base list.
/// Every list starts with the same columns of the person, organisation,
/// address and status, then the kind's own columns. Kinds 3 to 6 and 8 to 12
/// first build their sub-list "_Temp_PersList_Sub" (with the run's suffix,
/// a temporary table of the connection) in one transaction, replacing the
/// previous one; a failure rolls it back and is thrown. Kinds 1, 2, 7 and 13
/// read the base list alone. The base list must have been built.
Condition personListQuery(TdmData& data, int kind, const AdditionalCriteria& criteria = {});

/// Drops the sub-list once its list is closed; a failure is ignored.
void dropPersonSubList(TdmData& data);

} // namespace tolma::entry::lists
