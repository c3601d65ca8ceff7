#pragma once

#include <QString>
#include <QtGlobal>
#include <utility>

namespace tolma::statsheet {

/// The template cell of a table: column 1 the row label, 2 the row number,
/// 3 and on the figures ("Memo" + number, as the template names them).
QString cellName(int table, int row, int column);

/// "1 234 567": a blank before every group of three digits from the right.
QString formatFigure(qint64 value);

/// The organisation's name on two lines: the first at most 110 characters,
/// broken where a word ends; the rest trimmed and cut to 155 characters.
std::pair<QString, QString> splitOrganisationName(const QString& name);

/// "DD.MM.YYYY" as the form prints it: «"05" марта 2017 года».
QString dateText(const QString& date);

} // namespace tolma::statsheet
