#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

/// One error type as the two grids of the choice show it.
struct ErrorType {
    QString id;        ///< "Ошибка"."Идентификатор" as text
    QString form;      ///< the form it checks, at most 30 characters
    QString text;
};

/// The choice of error types of the lists of errors: the chosen types and
/// the dictionary of the others, in two work tables of the connection
/// ("_Temp_WarningsForList…" and "_Temp_WarningDict…", with the run's suffix).
class ErrorTypeChoice {
public:
    /// @p tableSuffix tells the person lists' tables ("") from one person's ("_OnePers").
    ErrorTypeChoice(TdmData& data, const QString& tableSuffix);

    /// Creates the chosen-types table and fills the dictionary. When the
    /// table is there already, the types chosen before are kept and the
    /// dictionary is left as it is.
    void open();
    /// Moves the types with identifiers @p ids to the chosen ones, or back.
    void add(const QStringList& ids);
    void remove(const QStringList& ids);

    QList<ErrorType> chosen();
    QList<ErrorType> dictionary();
    /// The chosen identifiers as numbers.
    QList<int> chosenIds();
    bool hasChosen();
    /// Drops both tables; failures are ignored.
    void drop();

private:
    void rebuildDictionary();
    QList<ErrorType> read(const QString& table);

    TdmData& m_data;
    QString m_chosen;
    QString m_dictionary;
};

} // namespace tolma::entry::lists
