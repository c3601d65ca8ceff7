#pragma once

#include "data/PersonSearch.h"

#include <QAbstractTableModel>

namespace tolma::entry {

/// The found persons as the results grid shows them; the grid asks only for
/// the rows on screen.
class FoundPersonsModel : public QAbstractTableModel {
public:
    enum Column { Okpo, RegNumber, Surname, PreviousSurname, Name, Patronymic, BirthDate, Organisation, Errors, ColumnCount };

    explicit FoundPersonsModel(PersonSearch& search, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_search(search)
    {
    }

    /// The result field a column shows; the search sorts by it.
    static QString field(Column column);
    static int width(Column column);

    /// The rows changed under the model (a new sort).
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    PersonSearch& m_search;
};

} // namespace tolma::entry
