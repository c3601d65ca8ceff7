#pragma once

// Small registries for the redistribution tests: a segment (organisation 0)
// of regional centre 93, so every identifier lies above 2^53.

#include "db/Database.h"

#include <QDate>
#include <QStringList>
#include <memory>

namespace tolma::test::shift {

constexpr int Centre = 93;

qint64 id(int organisation, qint64 sequence);
bool inRange(qint64 id, int organisation);

/// A fresh registry whose own organisation is the segment of centre 93,
/// with the organisations 1 (edits neither form), 2 (edits both) and 3
/// (edits СОЗ only).
std::unique_ptr<db::Database> segmentRegistry(const QString& backend, db::ConnectionParams* params = nullptr);

/// Writes rows of one person's card; each call is independent.
class Rows {
public:
    explicit Rows(db::Database& db) : m_db(db) {}
    void person(qint64 person, const QString& surname, qint64 child = 0, QDate birth = QDate(1961, 4, 12));
    /// Registration document (type 1) with its record and a category.
    void registration(qint64 person, qint64 record, int okpo, int number, int category = 1);
    /// A coupon (type 2) with its medical record and a disease.
    void coupon(qint64 person, qint64 medical, qint64 disease, int year = 2020);
    /// An oncology card (type 4) with its record and a disease of type 4.
    void oncology(qint64 person, qint64 record, qint64 disease);
    /// A death-cause card (type 5) with its record and a disease of type 5.
    void deathCause(qint64 person, qint64 record, qint64 disease);
    void address(qint64 person, int year, int postcode, const QString& subject, const QString& place);
    void warning(qint64 person);
    void link(qint64 first, qint64 second);

private:
    void document(qint64 person, int year, int type, const QString& column, qint64 record);
    void disease(qint64 disease, qint64 person, int year, int type);

    db::Database& m_db;
};

/// The identifier columns that carry a person's or a document's number.
qint64 single(db::Database& db, const QString& sql, const db::Binds& binds = {});

/// Every row of every registry table that holds persons' data, as text.
QMap<QString, QStringList> personContent(db::Database& db);

/// Each person as names, birth date, parent links and the counts of his
/// rows, without identifiers: equal before and after a move when no person
/// was lost, doubled or given another's documents.
QStringList personProfiles(db::Database& db);

/// Rows of child tables whose parent row is missing, per foreign key.
QStringList brokenLinks(db::Database& db);

} // namespace tolma::test::shift
