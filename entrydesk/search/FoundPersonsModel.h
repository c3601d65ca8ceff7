#pragma once

#include "data/PersonSearch.h"

#include <QAbstractTableModel>

namespace tolma::entry {

/// The found persons as the results grid shows them.
class FoundPersonsModel : public QAbstractTableModel {
public:
    enum Column { Okpo, RegNumber, Surname, PreviousSurname, Name, Patronymic, BirthDate, Organisation, Errors, ColumnCount };

    explicit FoundPersonsModel(const QList<FoundPerson>& persons, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_persons(persons)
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
    const QList<FoundPerson>& m_persons;
};

} // namespace tolma::entry
