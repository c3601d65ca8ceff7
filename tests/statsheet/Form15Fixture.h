#pragma once

#include <QtGlobal>

namespace tolma::db {
class Database;
}

namespace tolma::test {

/// A registry small enough to count by hand for reporting year 2020, year
/// of formation 2021 (figures in tst_statsheet.cpp, reasons beside each person
/// in Form15Fixture.cpp).
void fillForm15Registry(db::Database& db);

/// The person of the fixture with number @p n; person 8 belongs to organisation 8.
qint64 fixturePerson(int n);

} // namespace tolma::test
