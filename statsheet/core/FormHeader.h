#pragma once

#include "FormParameters.h"

#include <QDate>
#include <QString>

namespace tolma::statsheet {

/// The header data of the form (parameters 1 to 14) as the parameters
/// dialog holds them.
struct FormHeader {
    QString formationYear;
    QString reportYear;
    QString organisationName;
    QString okpo;
    QString code3Name;
    QString code3Value;
    QString code4Name;
    QString code4Value;
    QString email;
    QString position;
    QString official;
    QString phone;
    QString date;      ///< DD.MM.YYYY
    QString address;

    /// From parameters 1 to 14 as loaded. A registry that never made the form
    /// (parameter 1 empty) proposes this year and the year before; the date is
    /// always @p today.
    static FormHeader fromParameters(const QStringList& values, const QDate& today);

    /// The enabling rule of "Печать/экспорт": every required field is filled.
    bool complete() const;
    /// The input check: one line per fault found, in the order of the form;
    /// empty when the data may be stored.
    QStringList faults() const;
    /// The message shown for the faults: "Обнаружены следующие ошибки:" …
    static QString faultMessage(const QStringList& faults);
    /// The values in the order they are stored: 3, 14, 4, 9, 5 to 8, 10 to 13, 1, 2.
    ParameterValues parameters() const;
};

/// Name and address are single lines: each CR LF (or lone line break) becomes a blank.
QString singleLine(const QString& text);

} // namespace tolma::statsheet
