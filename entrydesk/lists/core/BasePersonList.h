#pragma once

#include <QString>
#include <optional>

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

/// The basic criteria of the person lists; a criterion left empty is not applied.
struct BaseCriteria {
    /// Registration centre and organisation of the persons' identifiers.
    std::optional<std::pair<int, int>> organisation;
    /// OKPO code of the registration record; an empty code keeps nobody.
    bool useOkpo = false;
    std::optional<int> okpo;
    std::optional<int> additionalOkpo;
    std::optional<int> category;  ///< "Категория учёта"
    std::optional<int> sex;       ///< 1 or 2
    std::optional<int> ageGroup;  ///< 1 children, 2 teenagers, 3 adults
    /// LIKE patterns of the current address ("%" and "_" keep their meaning).
    bool usePlace = false;
    QString oblast = QStringLiteral("%");
    QString area = QStringLiteral("%");
    QString place = QStringLiteral("%");
    bool useTerson = false;
    std::optional<qint64> terson;
    bool useOktmo = false;
    std::optional<qint64> oktmo;
    std::optional<int> status;    ///< 0 under observation, 1 left, 2 excluded, 3 deceased
};

/// Registration status of a person in the base list.
enum class RegistrationStatus { Observed = 0, Left = 1, Excluded = 2, Deceased = 3 };

/// Builds the base list of persons "_Temp_PersList" (with the run's suffix,
/// a temporary table of the connection) for @p criteria in one transaction:
/// the persons, their registration record, current address, registration
/// status with its year, categories and smallest linked person. Ages count
/// from @p currentYear. Every criterion is a bound value. A failure rolls
/// everything back, the previous list included, and is thrown.
void buildBasePersonList(TdmData& data, const BaseCriteria& criteria, int currentYear);

/// The name of the base list on this connection.
QString basePersonListTable(TdmData& data);

} // namespace tolma::entry::lists
