#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace tolma::db {
class Database;
}

namespace tolma::statsheet {

/// Identifiers of the rows of "ФС Отчёт", the one channel between the
/// dialogs and the scripts.
enum Parameter {
    FormationYear = 1,
    ReportYear = 2,
    OrganisationName = 3,
    OrganisationOkpo = 4,
    Code3Name = 5,
    Code3Value = 6,
    Code4Name = 7,
    Code4Value = 8,
    Email = 9,
    Position = 10,
    Official = 11,
    Phone = 12,
    FormationDate = 13,
    Address = 14,
    MedstatCode = 32,
};
constexpr int ParameterCount = 32;
constexpr int HeaderParameterCount = 14;

using ParameterValues = QList<std::pair<int, QString>>;

/// Reads and writes the parameters. Values travel as bound values, so any
/// character (an apostrophe in a name) is stored as typed.
class ParameterStore {
public:
    explicit ParameterStore(db::Database& db) : m_db(db) {}

    /// Parameters 1 to 14, in that order; a missing row reads as empty.
    QStringList loadHeader();
    /// One parameter, trimmed; empty when its row is missing.
    QString value(int id);
    /// Stores @p value trimmed into the existing row @p id. Throws Error
    /// "Не выполнен запрос на сохранение значения параметра с
    /// идентификатором: N" when the database refuses or the row is missing.
    void store(int id, const QString& value);
    /// Stores the values in the given order, stopping at the first failure.
    void storeAll(const ParameterValues& values);

private:
    db::Database& m_db;
};

} // namespace tolma::statsheet
