/*
 * Builds, checks and serialises the form's header data. fromParameters turns the loaded parameter
 * list into a FormHeader, complete tests only that required fields are filled, and faults checks
 * the years and the date, with faultMessage framing its lines. parameters returns the values for
 * storing.
 */
#include "FormHeader.h"

#include <QRegularExpression>

namespace tolma::statsheet {

namespace {

constexpr int FirstYear = 1986;
constexpr int LastYear = 2050;

bool validYear(const QString& text)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    // Accepts only whole numbers from 1986 to 2050 after trimming. For example, "abc" and "2051"
    // both fail.
    return ok && year >= FirstYear && year <= LastYear;
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QString singleLine(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

FormHeader FormHeader::fromParameters(const QStringList& values, const QDate& today)
{
    // Ids are 1-based, and an id past the list reads as empty. For example, a 13-element list
    // gives an empty address for id 14.
    const auto at = [&](int id) { return id <= values.size() ? values.at(id - 1) : QString(); };
    // The braces follow the struct's field order. The date slot always takes today, never the
    // stored value.
    FormHeader header{at(FormationYear), at(ReportYear), at(OrganisationName), at(OrganisationOkpo), at(Code3Name),
                      at(Code3Value), at(Code4Name), at(Code4Value), at(Email), at(Position), at(Official), at(Phone),
                      today.toString(QStringLiteral("dd.MM.yyyy")), at(Address)};
    // An empty formation year also overwrites the report year, whatever parameter 2 held. For
    // example, today in 2024 gives 2024 and 2023.
    if (header.formationYear.trimmed().isEmpty()) {
        header.formationYear = QString::number(today.year());
        header.reportYear = QString::number(today.year() - 1);
    }
    return header;
}

bool FormHeader::complete() const
{
    for (const QString* field : {&email, &position, &official, &phone, &okpo, &reportYear, &formationYear})
        if (blank(*field))
            return false;
    // A date field left as typed over shows only its dots.
    static const QRegularExpression digit(QStringLiteral("\\d"));
    if (!date.contains(digit))
        return false;
    // Code names are optional, but a filled name needs its value.
    if (!blank(code3Name) && blank(code3Value))
        return false;
    if (!blank(code4Name) && blank(code4Value))
        return false;
    return !blank(singleLine(organisationName)) && !blank(singleLine(address));
}

QStringList FormHeader::faults() const
{
    QStringList lines;
    const bool reportValid = validYear(reportYear);
    const bool formationValid = validYear(formationYear);
    if (!reportValid)
        lines << QStringLiteral("    Некорректный отчётный год;");
    if (!formationValid)
        lines << QStringLiteral("    Некорректный год формирования отчёта;");
    // The years are compared only when both are valid, so a bad year adds one line, not two. For
    // example, report 2024 with formation 2023 adds the "exceeds" line.
    if (reportValid && formationValid && formationYear.trimmed().toInt() < reportYear.trimmed().toInt())
        lines << QStringLiteral("    Отчётный год превышает год формирования отчёта;");
    static const QRegularExpression shape(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$"));
    const QString day = date.trimmed();
    // The pattern fixes the shape, and fromString rejects impossible days such as 31.02.2023.
    if (!shape.match(day).hasMatch() || !QDate::fromString(day, QStringLiteral("dd.MM.yyyy")).isValid())
        lines << QStringLiteral("    Некорректная дата формирования отчёта;");
    // Characters 7 to 10 of the trimmed date are compared with the formation year. This check runs
    // even for a malformed date, which can add this line too.
    if (day.mid(6, 4) != formationYear.trimmed())
        lines << QStringLiteral("    Год формирования не соответствует дате формирования отчёта;");
    return lines;
}

QString FormHeader::faultMessage(const QStringList& faults)
{
    QString message = QStringLiteral("Обнаружены следующие ошибки:\n");
    for (const QString& line : faults)
        message += line + QLatin1Char('\n');
    return message + QStringLiteral("Исправьте ошибки ввода.");
}

ParameterValues FormHeader::parameters() const
{
    // The list order is the storing order, and name and address are stored as single lines.
    return {{OrganisationName, singleLine(organisationName)},
            {Address, singleLine(address)},
            {OrganisationOkpo, okpo},
            {Email, email},
            {Code3Name, code3Name},
            {Code3Value, code3Value},
            {Code4Name, code4Name},
            {Code4Value, code4Value},
            {Position, position},
            {Official, official},
            {Phone, phone},
            {FormationDate, date},
            {FormationYear, formationYear},
            {ReportYear, reportYear}};
}

} // namespace tolma::statsheet
