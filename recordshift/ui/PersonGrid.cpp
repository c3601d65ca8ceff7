/*
 * Shows PersonRow values as a read-only, row-selectable table. setRows keeps the rows as given in
 * m_baseOrder and a displayed copy in m_rows. sortBy rebuilds m_rows from the base order on each
 * header click, and fill turns m_rows into items. selectedPersons maps selected row positions back
 * through m_rows to person ids, so it depends on m_rows matching what fill drew.
 */
#include "PersonGrid.h"

#include <QDateTime>
#include <QHeaderView>
#include <algorithm>
#include <set>

namespace tolma::recordshift {

namespace {

// Maps a column index to a row field. The order must match the header labels set in the
// constructor, and any index above 13 falls to minCategory.
QVariant cell(const PersonRow& row, int column)
{
    switch (column) {
    case 0: return row.okpo;
    case 1: return row.additionalOkpo;
    case 2: return row.registration;
    case 3: return row.surname;
    case 4: return row.name;
    case 5: return row.patronymic;
    // Birth dates are shown and compared as a date only, with the time part dropped.
    case 6: return row.birthDate.toDateTime().date();
    case 7: return row.postcode;
    case 8: return row.subject;
    case 9: return row.district;
    case 10: return row.place;
    case 11: return row.placeCode;
    case 12: return row.street;
    case 13: return row.house;
    default: return row.minCategory;
    }
}

// Null gives an empty cell. A date shows as dd.MM.yyyy, so 2 March 1961 becomes "02.03.1961".
// Everything else goes through toString.
QString display(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return value.toString();
}

} // namespace

PersonGrid::PersonGrid(QWidget* parent) : QTableWidget(0, 15, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("ОКПО"), QStringLiteral("Доп. код ОКПО"), QStringLiteral("Рег. номер"),
                               QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество"),
                               QStringLiteral("Дата рождения"), QStringLiteral("Индекс"), QStringLiteral("Субъект РФ"),
                               QStringLiteral("Район"), QStringLiteral("Нас. пункт"), QStringLiteral("ТЕРСОН"),
                               QStringLiteral("Улица"), QStringLiteral("Дом корпус квартира"), QStringLiteral("Мин. категория")});
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &PersonGrid::sortBy);
}

void PersonGrid::setRows(QList<PersonRow> rows)
{
    m_baseOrder = std::move(rows);
    m_rows = m_baseOrder;
    // New rows drop the previous sort, so the next click on any column sorts ascending.
    m_sortColumn = -1;
    m_descending = false;
    fill();
}

QList<qint64> PersonGrid::selectedPersons() const
{
    // A std::set removes repeated rows and orders them ascending, so the ids come out top to
    // bottom as displayed.
    std::set<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.insert(index.row());
    QList<qint64> persons;
    for (const int row : rows)
        persons << m_rows.at(row).id;
    return persons;
}

void PersonGrid::sortBy(int column)
{
    // Clicking column 3 from unsorted gives ascending, a second click gives descending, and a
    // third gives ascending again. Any other column always starts ascending.
    m_descending = column == m_sortColumn && !m_descending;
    m_sortColumn = column;
    // Sorting from the base order each time makes ties fall in the order given to setRows,
    // whatever was sorted before.
    m_rows = m_baseOrder;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const PersonRow& a, const PersonRow& b) {
        // Descending order swaps the arguments instead of negating the result, so the stable sort
        // still keeps ties in base order.
        const QVariant left = cell(m_descending ? b : a, column);
        const QVariant right = cell(m_descending ? a : b, column);
        return QVariant::compare(left, right) == QPartialOrdering::Less;
    });
    fill();
}

void PersonGrid::fill()
{
    clearContents();
    setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            setItem(row, column, new QTableWidgetItem(display(cell(m_rows.at(row), column))));
    // Each refill selects the first row, so a non-empty grid starts with a selection, and its
    // selectionChanged signal fires.
    if (!m_rows.isEmpty())
        selectRow(0);
}

} // namespace tolma::recordshift
