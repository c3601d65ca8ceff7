#pragma once

#include <QList>
#include <QString>

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

/// Which group of additional criteria a person-list kind asks for.
enum class PersonExtraCriteria { None, Exposure, Residence1986, Descendants, Deceased, DiagnosisRange, ErrorTypes };

/// One kind of person list, numbered 1 to 13.
struct PersonListKind {
    int number = 0;
    QString title;  ///< the item text: list title, printout title, column-file section
    PersonExtraCriteria extra = PersonExtraCriteria::None;
};

const QList<PersonListKind>& personListKinds();
/// @p number from 1 to 13; anything else throws tolma::Error.
const PersonListKind& personListKind(int number);

/// An organisation the person lists may be restricted to.
struct OrganisationChoice {
    QString name;  ///< a region's subordinate shows "<region>: <name>" in the federal database
    int centre = 0;
    int organisation = 0;
};
/// The own organisation and the subordinate ones, by name.
QList<OrganisationChoice> organisationChoices(TdmData& data);

/// One row of a small dictionary ("Категория учёта", "Поколение").
struct DictionaryChoice {
    int id = 0;
    QString name;
};
/// The rows of @p table by identifier; @p table is one of the names above, never typed.
QList<DictionaryChoice> dictionaryChoices(TdmData& data, const QString& table);

/// Drops the base list; a failure is ignored.
void dropBasePersonList(TdmData& data);

} // namespace tolma::entry::lists
