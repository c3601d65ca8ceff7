// The standardisation of identification records and the rules that link two
// of them: grades, house numbers, series, addresses and the decision rules.
#include "AddressRules.h"
#include "DocumentSeries.h"
#include "FieldGrade.h"
#include "HouseNumber.h"
#include "LinkRules.h"
#include "WorkList.h"

#include <QtTest>

using namespace tolma::personmatch;

namespace {

// Turns the text into UTF-32 code points, the form grade compares, so each Cyrillic letter counts
// as one character.
std::u32string chars(const QString& text)
{
    std::u32string result;
    for (uint c : text.toUcs4())
        result.push_back(char32_t(c));
    return result;
}

/// Grades of a pair that agrees in everything but the listed fields.
Grades gradesWith(std::initializer_list<std::pair<Field, int>> differing)
{
    // Value-initialised, so every field starts at grade 0, which these tests use for full
    // agreement; only the listed fields are changed.
    Grades grades{};
    for (const auto& [field, value] : differing)
        grades[field] = std::uint8_t(value);
    return grades;
}

// No two of these numbers are one apart, so the consecutive-registrations rule cannot hold for
// them.
const PairNumbers FarNumbers{1001, 5001, 7001, 9001};

} // namespace

Q_DECLARE_METATYPE(tolma::personmatch::Grades)
Q_DECLARE_METATYPE(tolma::personmatch::PairNumbers)

class TestLinkRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void grading_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // Per the rows: 0 for identical text; 1 for one letter added, removed, substituted or
        // swapped with its neighbour, or Ё against Е; 2 for more changes or a long shared
        // beginning; 9 otherwise. Case is not folded, one-character values grade only 0 or 9, and
        // empty text never matches, even against empty text.
        QTest::newRow("letter added at the end") << "ИВАНОВ" << "ИВАНОВА" << 1;
        QTest::newRow("letter added at the start") << "ВАНОВ" << "ИВАНОВ" << 1;
        QTest::newRow("letter inserted inside") << "ИВНОВ" << "ИВАНОВ" << 1;
        QTest::newRow("neighbours swapped") << "ИВАНОВ" << "ИВНАОВ" << 1;
        QTest::newRow("last two swapped") << "ИВАНОВ" << "ИВАНВО" << 1;
        QTest::newRow("substitution") << "ИВАНОВ" << "ИВАНИВ" << 1;
        QTest::newRow("same beginning") << "ИВАНОВ" << "ИВАНЕНКО" << 2;
        QTest::newRow("two substitutions") << "ИВАНОВ" << "ИВАНИН" << 2;
        QTest::newRow("swap and more") << "ИВАНОВ" << "ИВНАОА" << 2;
        QTest::newRow("different") << "ИВАНОВ" << "ПЕТРОВ" << 9;
        QTest::newRow("identical") << "ЁЛКИНА" << "ЁЛКИНА" << 0;
        QTest::newRow("Ё against Е") << "ЁЛКИНА" << "ЕЛКИНА" << 1;
        QTest::newRow("letter case counts") << "Ёлкина" << "ЁЛКИНА" << 9;
        QTest::newRow("month 3 against 4") << "3" << "4" << 9;
        QTest::newRow("month 3 against 3") << "3" << "3" << 0;
        QTest::newRow("one character against two") << "3" << "31" << 9;
        QTest::newRow("empty against empty") << "" << "" << 9;
        QTest::newRow("empty against a value") << "" << "ИВАНОВ" << 9;
        QTest::newRow("years one apart") << "1960" << "1961" << 1;
    }
    void grading()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        // Each pair is graded both ways round, so grade must be symmetric.
        QCOMPARE(int(grade(chars(a), chars(b))), expected);
        QCOMPARE(int(grade(chars(b), chars(a))), expected);
    }

    void houseText_data()
    {
        QTest::addColumn<QString>("house");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single digit at the end") << "5" << "";
        // A house becomes Д and the house number, then КР and the building, then КВ and the flat;
        // a lone digit or text without digits gives an empty result.
        QTest::newRow("two digits") << "15" << "Д15";
        QTest::newRow("slash too close to the end") << "12/3" << "Д12КВ3";
        QTest::newRow("fraction becomes the flat") << "12/34" << "Д12КВ34";
        QTest::newRow("house building flat") << "12 2 45" << "Д12КР2КВ45";
        QTest::newRow("house and flat") << "12 45" << "Д12КВ45";
        QTest::newRow("letter, fraction, building, flat") << "12-А/3 корп. 2 кв. 45" << "Д12А/3КР2КВ45";
        QTest::newRow("words before the number") << "дом 7 кв 3" << "Д7КВ3";
        QTest::newRow("no digits") << "б/н" << "";
    }
    void houseText()
    {
        QFETCH(QString, house);
        QFETCH(QString, expected);
        QString street = QStringLiteral("ЛЕНИНА");
        // The house part is upper-cased first, as the expected codes assume; with a house given,
        // the street must come back unchanged.
        QString text = house.toUpper();
        normaliseHouse(street, text);
        QCOMPARE(text, expected);
        QCOMPARE(street, QStringLiteral("ЛЕНИНА"));
    }

    void houseInStreet_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("expectedStreet");
        QTest::addColumn<QString>("expectedHouse");
        // With an empty house, the number and everything after it are cut from the street, which
        // keeps its trailing blank, and are coded as the house.
        QTest::newRow("house and flat") << "ЛЕНИНА 12 КВ 45" << "ЛЕНИНА " << "Д12КВ45";
        QTest::newRow("house only") << "ЛЕНИНА 12" << "ЛЕНИНА " << "Д12";
        QTest::newRow("house, building, flat") << "ЛЕНИНА 12 К 2 КВ 45" << "ЛЕНИНА " << "Д12КР2КВ45";
        QTest::newRow("fraction with a letter") << "ЛЕНИНА 12-А/3 К 2 КВ 45" << "ЛЕНИНА " << "Д12А/3КР2КВ45";
        QTest::newRow("no number") << "ЛЕНИНА" << "ЛЕНИНА" << "";
        // A street that begins with a number keeps it, and no house is found.
        QTest::newRow("a number that names the street") << "8 МАРТА" << "8 МАРТА" << "";
    }
    void houseInStreet()
    {
        QFETCH(QString, street);
        QFETCH(QString, expectedStreet);
        QFETCH(QString, expectedHouse);
        QString house;
        normaliseHouse(street, house);
        QCOMPARE(street, expectedStreet);
        QCOMPARE(house, expectedHouse);
    }

    void series_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("expected");
        // A Roman prefix becomes Arabic digits while the letters stay. Look-alike characters such
        // as Cyrillic У, a bar or slashes are read as Roman letters, and blanks and a leading zero
        // are dropped.
        QTest::newRow("roman with letters") << "IV-АБ" << "4АБ";
        QTest::newRow("twelve") << "XII-МЮ" << "12МЮ";
        QTest::newRow("leading zero") << "0123" << "123";
        QTest::newRow("Cyrillic look-alike") << "УШ" << "5Ш";
        QTest::newRow("bar for I") << "|V-ЖЁ" << "4ЖЁ";
        QTest::newRow("slashes for V") << "\\/-ЮН" << "5ЮН";
        // romanValue rejects IIII (see roman_data), yet the series still comes out as 1АБ.
        QTest::newRow("not a numeral") << "IIII-АБ" << "1АБ";
        QTest::newRow("blanks trimmed") << "  XIV ЕЁ " << "14ЕЁ";
        QTest::newRow("passport series") << "45 09" << "4509";
        QTest::newRow("empty") << "" << "";
    }
    void series()
    {
        QFETCH(QString, series);
        QFETCH(QString, expected);
        QCOMPARE(normaliseSeries(series), expected);
    }

    void roman_data()
    {
        QTest::addColumn<QString>("numeral");
        QTest::addColumn<int>("expected");
        QTest::newRow("XIV") << "XIV" << 14;
        QTest::newRow("IX") << "IX" << 9;
        QTest::newRow("XL") << "XL" << 40;
        QTest::newRow("MCMXC") << "MCMXC" << 1990;
        // Malformed numerals give -1 instead of a value.
        QTest::newRow("IIII") << "IIII" << -1;
        QTest::newRow("VX") << "VX" << -1;
        QTest::newRow("IIX") << "IIX" << -1;
    }
    void roman()
    {
        QFETCH(QString, numeral);
        QFETCH(int, expected);
        QCOMPARE(romanValue(numeral), expected);
    }

    void address_data()
    {
        QTest::addColumn<QStringList>("input"); // subject, district, settlement, street
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("type words")
            << QStringList{"Московская обл.", "Ленинский р-н", "г. Видное", "ул. Ленина"}
            << QStringList{"МОСКОВСКАЯ", "ЛЕНИНСКИЙРН", "ВИДНОЕ", "ЛЕНИНА"};
        // Placeholders and bare type words come out empty.
        QTest::newRow("unknown and bare words")
            << QStringList{"нет данных", "", "пос.", "пер."} << QStringList{"", "", "", ""};
        QTest::newRow("republic first") << QStringList{"Республика Мордовия", "", "с. Ёлкино", "ГЕНЕРАЛА Ёлкина"}
                                        << QStringList{"МОРДОВИЯ", "", "ЁЛКИНО", "ЁЛКИНА"};
        // The abbreviated and the old city names both map to one spelling.
        QTest::newRow("city names") << QStringList{"С.-Петербург", "", "Ленинград", "Невский пр-т"}
                                    << QStringList{"САНКТПЕТЕРБУРГ", "", "САНКТПЕТЕРБУРГ", "НЕВСКИЙ"};
        QTest::newRow("digits only settlement") << QStringList{"РФ Алтайский край", "", "123", "Мира ш."}
                                                << QStringList{"АЛТАЙСКИЙ", "", "", "МИРА"};
        // An abbreviated republic is spelt out, a settlement-council suffix is dropped, and a rank
        // before a surname in the street is removed.
        QTest::newRow("settlement council") << QStringList{"КБР", "", "Ёлкино с.с", "Маршала Жукова"}
                                            << QStringList{"КАБАРДИНОБАЛКАРИЯ", "", "ЁЛКИНО", "ЖУКОВА"};
    }
    void address()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        // The empty arguments are parts the rows do not fill; only subject, district, settlement
        // and street are compared.
        Address address = listAddress(QString(), input[0], input[1], input[2], QString(), input[3], QString());
        applyAddressRules(address);
        applyStreetEndRule(address.street);
        QCOMPARE((QStringList{address.subject, address.district, address.settlement, address.street}), expected);
    }

    void categories()
    {
        // A missing value and 4 merge into 3, while 7 and 10 merge into 6; 12 is kept as it is.
        QCOMPARE(mergedCategory(QVariant()), QStringLiteral("3"));
        QCOMPARE(mergedCategory(4), QStringLiteral("3"));
        QCOMPARE(mergedCategory(10), QStringLiteral("6"));
        QCOMPARE(mergedCategory(7), QStringLiteral("6"));
        QCOMPARE(mergedCategory(12), QStringLiteral("12"));
        // Trims and upper-cases, then takes the first two surname letters and the initials of name
        // and patronymic: ЁЛ + А + Ф.
        QCOMPARE(blockKey(QStringLiteral("  ёлкина-щукина"), QStringLiteral(" алёна"), QStringLiteral("фёдоровна")),
                 QStringLiteral("ЁЛАФ"));
        // The hyphen and the blank are dropped and the name upper-cased.
        QCOMPARE(listName(QStringLiteral("Ёлкина-Щукина Ива")), QStringLiteral("ЁЛКИНАЩУКИНАИВА"));
    }

    void decision_data()
    {
        QTest::addColumn<Grades>("grades");
        QTest::addColumn<PairNumbers>("numbers");
        QTest::addColumn<bool>("linked");
        const PairNumbers consecutive{1001, 1002, 5001, 5002};
        // The twins differ in first name and by one in registration and document. With consecutive
        // numbers the rule refuses them, with FarNumbers the same grades link by address, and a
        // differing patronymic instead of first name takes the pair outside that rule.
        const Grades twins = gradesWith({{FirstName, 2}, {Registration, 1}, {DocumentNumber, 1}});
        QTest::newRow("consecutive registrations refused") << twins << consecutive << false;
        QTest::newRow("the same with numbers far apart is linked by address") << twins << FarNumbers << true;
        QTest::newRow("consecutive but other patronymic: not that rule")
            << gradesWith({{Registration, 1}, {DocumentNumber, 1}, {Patronymic, 1}}) << consecutive << true;

        // Surname graded 1 and series, document, whole address and birth day graded 9, yet the
        // pair links while registration and document type agree; weak shows that losing those two
        // refuses it.
        const Grades strong = gradesWith({{Surname, 1},      {Series, 9},     {DocumentNumber, 9}, {Postcode, 9},
                                          {Subject, 9},      {District, 9},   {Settlement, 9},     {Terson, 9},
                                          {Street, 9},       {House, 9},      {BirthDay, 9}});
        QTest::newRow("strong identity without an address") << strong << FarNumbers << true;
        Grades weak = strong;
        weak[Registration] = 9;
        weak[DocumentType] = 9;
        QTest::newRow("strong identity needs a number") << weak << FarNumbers << false;

        // Different registration, surname and document number refuse the pair; in the next row the
        // document agrees, and the pair links.
        const Grades conflict = gradesWith({{Registration, 9}, {Surname, 9}, {DocumentNumber, 9}});
        QTest::newRow("conflicting numbers refused") << conflict << FarNumbers << false;
        QTest::newRow("other surname with the same document is not a conflict")
            << gradesWith({{Registration, 9}, {Surname, 9}, {FirstName, 2}}) << FarNumbers << true;

        // Personal data agree while postcode, terson and street are graded 9, and the pair links;
        // a different sex turns it down.
        const Grades personal = gradesWith({{Registration, 9}, {Surname, 2}, {FirstName, 2}, {DocumentNumber, 1},
                                            {Postcode, 9}, {Terson, 9}, {Street, 9}});
        QTest::newRow("personal data b with subject and district") << personal << FarNumbers << true;
        Grades otherSex = personal;
        otherSex[Sex] = 9;
        QTest::newRow("personal data refused") << otherSex << FarNumbers << false;

        Grades deathOnly = gradesWith({{Registration, 9}, {Surname, 9}, {Series, 9}, {DocumentNumber, 9},
                                       {BirthYear, 9}, {Postcode, 9}, {Terson, 9}});
        // The overrides set series and document number back to 0, so registration, surname, birth
        // year, postcode and terson are the only fields graded 9.
        deathOnly[Series] = 0;
        deathOnly[DocumentNumber] = 0;
        QTest::newRow("personal data d: birth day and death date") << deathOnly << FarNumbers << true;

        // With street graded 2 and house 9 the address does not confirm; lowering both to 1 makes
        // it confirm.
        Grades noAddress = gradesWith({{Registration, 9}, {Surname, 2}, {DocumentNumber, 1}, {Postcode, 9},
                                       {Subject, 9}, {District, 9}, {Settlement, 9}, {Terson, 9}, {Street, 2},
                                       {House, 9}, {BirthMonth, 9}});
        QTest::newRow("address does not confirm") << noAddress << FarNumbers << false;
        noAddress[House] = 1;
        noAddress[Street] = 1;
        QTest::newRow("street and house confirm") << noAddress << FarNumbers << true;
    }
    void decision()
    {
        QFETCH(Grades, grades);
        QFETCH(PairNumbers, numbers);
        QFETCH(bool, linked);
        QCOMPARE(samePerson(grades, numbers), linked);
    }

    void eachRuleAlone()
    {
        const Grades twins = gradesWith({{FirstName, 9}, {Registration, 1}, {DocumentNumber, 1}});
        // The rule needs both registrations present and one apart: 1004, or a missing first
        // number, fails it.
        QVERIFY(consecutiveRegistrations(twins, {1001, 1002, 5001, 5002}));
        QVERIFY(!consecutiveRegistrations(twins, {1001, 1004, 5001, 5002}));
        QVERIFY(!consecutiveRegistrations(twins, {std::nullopt, 1002, 5001, 5002}));
        // A near surname and registration with a different birth day pass, but a pair whose only
        // difference is a birth year graded 1 does not.
        QVERIFY(strongIdentity(gradesWith({{Surname, 1}, {Registration, 1}, {BirthDay, 9}})));
        QVERIFY(!strongIdentity(gradesWith({{BirthYear, 1}})));
        // Registration graded 2 with surname and series 9 is a conflict; with surname 2 and
        // document 1 it is not.
        QVERIFY(conflictingNumbers(gradesWith({{Registration, 2}, {Surname, 9}, {Series, 9}})));
        QVERIFY(!conflictingNumbers(gradesWith({{Registration, 2}, {Surname, 2}, {Series, 9}, {DocumentNumber, 1}})));
        // Sex and birth month graded 9 still agree, but a first name graded 2 with birth month 9
        // does not.
        QVERIFY(personalDataAgree(gradesWith({{Sex, 9}, {BirthMonth, 9}})));
        QVERIFY(!personalDataAgree(gradesWith({{FirstName, 2}, {BirthMonth, 9}})));
        // The address confirms with postcode, subject, district and terson graded 9, and stops
        // confirming once the house is graded 9 too.
        QVERIFY(addressConfirms(gradesWith({{Postcode, 9}, {Subject, 9}, {District, 9}, {Terson, 9}})));
        QVERIFY(!addressConfirms(gradesWith({{Postcode, 9}, {Subject, 9}, {District, 9}, {Terson, 9}, {House, 9}})));
    }
};

QTEST_APPLESS_MAIN(TestLinkRules)
#include "tst_linkrules.moc"
