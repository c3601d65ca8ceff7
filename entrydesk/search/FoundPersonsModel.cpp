/*
 * Table model over the rows of a PersonSearch, with nine columns whose field names, titles and
 * widths come from one table. m_rows counts how many of the search's fetched rows the view has
 * been told of. fetchMore asks the search for another page only once every fetched row is already
 * announced, then announces the new ones with an insert. After the search re-sorts, reload resets
 * the model to whatever the search then holds.
 */
#include "search/FoundPersonsModel.h"

#include <array>

namespace tolma::entry {

namespace {

struct ColumnSpec {
    const char16_t* field;
    const char16_t* title;
    int width;
};

// The entries must keep the order of the Column enum, because field, width and headerData index
// this array by column value.
constexpr std::array<ColumnSpec, FoundPersonsModel::ColumnCount> Columns{{
    {u"Код ОКПО", u"ОКПО", 70},
    {u"Регистрационный номер", u"Рег. номер", 70},
    {u"Фамилия", u"Фамилия", 115},
    {u"Прежняя фамилия", u"Преж. фамилия", 115},
    {u"Имя", u"Имя", 104},
    {u"Отчество", u"Отчество", 115},
    {u"Дата рождения", u"Дата рожд.", 70},
    {u"Код организации", u"Орг.", 30},
    {u"Число_ошибок", u"Число ошибок", 80},
}};

// An absent number shows as an empty cell rather than as 0.
QVariant number(const std::optional<int>& value) { return value ? QVariant(*value) : QVariant(); }

} // namespace

QString FoundPersonsModel::field(Column column) { return QString::fromUtf16(Columns.at(column).field); }

int FoundPersonsModel::width(Column column) { return Columns.at(column).width; }

void FoundPersonsModel::reload()
{
    beginResetModel();
    m_rows = m_search.rows().fetched();
    endResetModel();
}

void FoundPersonsModel::fetchTo(int row)
{
    // Each pass announces the next fetched rows. The loop stops once the wanted row is counted or
    // nothing more can be fetched.
    while (row >= m_rows && canFetchMore({}))
        fetchMore({});
}

int FoundPersonsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

bool FoundPersonsModel::canFetchMore(const QModelIndex& parent) const
{
    // More is available when the search holds rows not yet announced, or when it can still read
    // another page.
    return !parent.isValid() && (m_rows < m_search.rows().fetched() || m_search.rows().canFetchMore());
}

void FoundPersonsModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    FoundRows& rows = m_search.rows();
    // A new page is read only when all fetched rows are shown. Rows the search already holds
    // beyond m_rows are announced first, without a read.
    if (m_rows == rows.fetched())
        rows.fetchMore();
    // A page that brought nothing leaves the model unchanged.
    if (m_rows == rows.fetched())
        return;
    beginInsertRows({}, m_rows, rows.fetched() - 1);
    m_rows = rows.fetched();
    endInsertRows();
}

int FoundPersonsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FoundPersonsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // The row is always among the fetched ones, because rowCount reports only announced rows.
    const FoundPerson& person = m_search.at(index.row());
    switch (index.column()) {
    case Okpo:
        return number(person.okpo);
    case RegNumber:
        return number(person.regNumber);
    case Surname:
        return person.surname;
    case PreviousSurname:
        return person.previousSurname;
    case Name:
        return person.name;
    case Patronymic:
        return person.patronymic;
    case BirthDate:
        return person.birthDate.toString(QStringLiteral("dd.MM.yyyy"));
    case Organisation:
        return person.organisationCode;
    case Errors:
        return number(person.warningCount);
    }
    return {};
}

QVariant FoundPersonsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf16(Columns.at(section).title);
}

} // namespace tolma::entry
