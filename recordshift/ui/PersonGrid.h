#pragma once

#include "PersonSearch.h"

#include <QTableWidget>

namespace tolma::recordshift {

/// A list of registered persons, several rows selectable; a click on a
/// column title sorts by that column (then by ОКПО and registration
/// number), a second click on the same column sorts it descending.
class PersonGrid final : public QTableWidget {
    Q_OBJECT

public:
    explicit PersonGrid(QWidget* parent);
    void setRows(QList<PersonRow> rows);
    QList<qint64> selectedPersons() const;

private:
    void sortBy(int column);
    void fill();

    QList<PersonRow> m_rows;
    QList<PersonRow> m_baseOrder;
    int m_sortColumn = -1;
    bool m_descending = false;
};

} // namespace tolma::recordshift
