#pragma once

#include "data/PersonSearch.h"

#include <QAbstractTableModel>

namespace tolma::entry {

/// The found persons as the results grid shows them. The grid grows by a
/// page of rows as it is scrolled or walked to its end (fetchMore).
class FoundPersonsModel : public QAbstractTableModel {
public:
    enum Column { Okpo, RegNumber, Surname, PreviousSurname, Name, Patronymic, BirthDate, Organisation, Errors, ColumnCount };

    explicit FoundPersonsModel(PersonSearch& search, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_search(search), m_rows(search.rows().fetched())
    {
    }

    /// The result field a column shows; the search sorts by it.
    static QString field(Column column);
    static int width(Column column);

    /// The rows changed under the model (a new sort).
    void reload();
    /// Reads pages until @p row is there or no rows remain.
    void fetchTo(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    PersonSearch& m_search;
    int m_rows = 0;  ///< the rows the grid was told of
};

} // namespace tolma::entry
