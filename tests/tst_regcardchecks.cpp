/*
 * Table-driven tests for the registration card checks, plus one test of how their messages are
 * joined. Each row of failures starts from a card whose only field is the region "meOblast3". It
 * adds "name=text" fields and sets the category, "#DoseMiscCat" and "#Dose" rows. Then it compares
 * the messages from regCardFailures, in order, with the expected list. The helpers build rows in
 * the column order the checks read. The message test fixes the exact text that
 * regCardFailureMessage builds.
 */
#include "regcard/RegCardChecks.h"

#include <QTest>

using namespace tolma::entry::regcard;

namespace {

const QString Section4 = QStringLiteral("не заполнен раздел IV \"Адрес места жительства или места пребывания\"");
const QString Section5 = QStringLiteral(
    "не заполнен раздел V \"Сведения о документах, подтверждающих отнесение гражданина к категории учета\"");
// A date mask holding only spaces and dots. The rows "VI blanks", "VII blank and repeated dates"
// and "blank VIII counts as empty" expect it to count as no date at all.
const QString Empty = QStringLiteral("  .  .    ");
// A dose mask holding only spaces and the decimal comma. "blank VIII counts as empty" expects it
// to count as no dose.
const QString NoDose = QStringLiteral("       ,    ");

// A section V row: the id, a label built from it, then three empty cells. The rows below vary only
// the id.
QVariantList category(int id) { return {id, QStringLiteral("Категория %1").arg(id), QString(), QVariant(), QVariant()}; }

// "#DoseMiscCat": number, category, start, finish, dose, unit, organisation.
QVariantList misc(const QVariant& cat, const QVariant& start = QStringLiteral("01.02.1990"),
                  const QVariant& finish = QStringLiteral("03.04.1991"), const QVariant& dose = QStringLiteral("12,5   "),
                  const QVariant& unit = QStringLiteral("мЗв"))
{
    // Every row gets number 1 and the same organisation, so two rows differ only in the arguments
    // passed.
    return {1, cat, start, finish, dose, unit, QStringLiteral("Ёмкая организация")};
}

// "#Dose": number, start, finish, dose, unit, method, organisation.
QVariantList liq(const QVariant& start, const QVariant& finish = QStringLiteral("03.04.1987"),
                 const QVariant& dose = QVariant())
{
    // Unit "бэр", method 1 and an empty organisation are fixed. Leaving the dose null gives a row
    // with no dose, which "VII without dose passes" accepts.
    return {1, start, finish, dose, QStringLiteral("бэр"), 1, QString()};
}

} // namespace

class TestRegCardChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failures_data()
    {
        QTest::addColumn<QStringList>("fields");  // "name=text" on top of a valid card
        // categor, doseMisc and dose hold the section V, VI and VII rows. expected is the full
        // ordered message list, so an extra, missing or reordered message fails.
        QTest::addColumn<QList<QVariantList>>("categor");
        QTest::addColumn<QList<QVariantList>>("doseMisc");
        QTest::addColumn<QList<QVariantList>>("dose");
        QTest::addColumn<QStringList>("expected");

        const QList<QVariantList> none;
        // One category 2 row fills section V without being 3, 4, 6, 7, 8, 10, 12 or 20. It is the
        // baseline under which a card with no other data passes.
        const QList<QVariantList> invalid{category(2)};
        QTest::newRow("valid") << QStringList() << invalid << none << none << QStringList();
        // Overwriting the region with spaces and giving no categories shows that a blank field
        // counts as unfilled, and that IV is reported before V.
        QTest::newRow("nothing at all: IV and V")
            << QStringList{"meOblast3=   "} << none << none << none << QStringList{Section4, Section5};
        // The region is empty but the settlement is filled, and the row expects no message: one
        // filled address field is enough for IV.
        QTest::newRow("settlement alone fills IV")
            << QStringList{"meOblast3=", "mePlace3=Ёлкино"} << invalid << none << none << QStringList();
        // Category 3 alone does not allow section VI; a category other than 3 or 4 must also be
        // present.
        QTest::newRow("VI with only category 3")
            << QStringList() << QList<QVariantList>{category(3)} << QList<QVariantList>{misc(3)} << none
            << QStringList{QStringLiteral("Заполнен раздел VI, но не указана категория учёта, отличная от 3 или 4")};
        QTest::newRow("VI twice the same category")
            << QStringList() << invalid << QList<QVariantList>{misc(2), misc(2)} << none
            << QStringList{QStringLiteral("Категории учёта в разделе VI не уникальны")};
        QTest::newRow("VI category not in V")
            << QStringList() << invalid << QList<QVariantList>{misc(7)} << none
            << QStringList{QStringLiteral("в разделе VI есть данные по категории учёта, не указанной в разделе V")};
        // Four blank cells in one row give four messages in field order: start, finish, dose,
        // unit. " , " is a dose that has only the comma.
        QTest::newRow("VI blanks")
            << QStringList() << invalid
            << QList<QVariantList>{misc(2, Empty, QVariant(), QStringLiteral(" , "), QStringLiteral("  "))} << none
            << QStringList{QStringLiteral("не указана начальная дата периода воздействия в разделе VI"),
                           QStringLiteral("не указана конечная дата периода воздействия в разделе VI"),
                           QStringLiteral("не указана доза облучения в разделе VI"),
                           QStringLiteral("не указана единица измерения дозы в разделе VI")};
        QTest::newRow("VII without dose passes")
            << QStringList() << QList<QVariantList>{category(3)} << none
            << QList<QVariantList>{liq(QStringLiteral("01.05.1986"))} << QStringList();
        QTest::newRow("VII without category 3 or 4")
            << QStringList() << invalid << none << QList<QVariantList>{liq(QStringLiteral("01.05.1986"))}
            << QStringList{QStringLiteral("заполнены разделы VII или VIII, но не указана категория учёта 3 или 4")};
        // Both rows have a blank start, yet each missing-date message appears once. Only the first
        // row lacks a finish. The two blank starts also count as repeated start dates.
        QTest::newRow("VII blank and repeated dates")
            << QStringList() << QList<QVariantList>{category(4)} << none
            << QList<QVariantList>{liq(Empty, QVariant()), liq(Empty, QStringLiteral("01.01.1988"))}
            << QStringList{QStringLiteral("не указана начальная дата периода воздействия в разделе VII"),
                           QStringLiteral("не указана конечная дата периода воздействия в разделе VII"),
                           QStringLiteral("начальные даты периодов облучения в разделе VII не уникальны")};
        // A dose with spaces inside still counts as filled, so both section VIII dates become
        // required.
        QTest::newRow("VIII dose alone")
            << QStringList{"meDose7=12     ,5   "} << QList<QVariantList>{category(3)} << none << none
            << QStringList{QStringLiteral("не указана начальная дата первого въезда в разделе VIII"),
                           QStringLiteral("не указана конечная дата последнего отъезда в разделе VIII")};
        // A start date alone triggers two messages: the category rule comes first, then the
        // missing finish date.
        QTest::newRow("VIII start only, category 2")
            << QStringList{"meDateStart7=01.05.1986"} << invalid << none << none
            << QStringList{QStringLiteral("заполнены разделы VII или VIII, но не указана категория учёта 3 или 4"),
                           QStringLiteral("не указана конечная дата последнего отъезда в разделе VIII")};
        QTest::newRow("blank VIII counts as empty")
            << QStringList{"meDateStart7=" + Empty, "meDose7=" + NoDose} << invalid << none << none << QStringList();
        QTest::newRow("IX without category 6, 7, 8, 10")
            << QStringList{"meTERSON8=1234"} << invalid << none << none
            << QStringList{QStringLiteral("заполнен раздел IX, но не указана категория учёта 6, 7, 8 или 10")};
        // Category 10 is one of those that allow section IX, so a place alone passes.
        QTest::newRow("IX with category 10") << QStringList{"mePlace8=Припять"} << QList<QVariantList>{category(10)}
                                             << none << none << QStringList();
        QTest::newRow("mother's former surname alone")
            << QStringList{"meMaidenName11=Ёжикова"} << invalid << none << none
            << QStringList{QStringLiteral("заполнены разделы XI или XII, но не указана категория учёта 12 или 20")};
        QTest::newRow("father's document type alone")
            << QStringList{"meDocType12=3"} << invalid << none << none
            << QStringList{QStringLiteral("заполнены разделы XI или XII, но не указана категория учёта 12 или 20")};
        QTest::newRow("parents with category 20")
            << QStringList{"meSurname12=Щукин"} << QList<QVariantList>{category(20)} << none << none
            << QStringList();
        // Fields of both parents that hold only spaces or a blank date mask are treated as not
        // filled.
        QTest::newRow("blank parents are empty")
            << QStringList{"meOrgCode11=        ", "meBirthDate12=" + Empty, "meDocType11= "} << invalid << none
            << none << QStringList();
    }

    void failures()
    {
        QFETCH(QStringList, fields);
        QFETCH(QList<QVariantList>, categor);
        QFETCH(QList<QVariantList>, doseMisc);
        QFETCH(QList<QVariantList>, dose);
        QFETCH(QStringList, expected);
        RegCardEntries entries;
        // Every row starts with a filled region so that IV passes, unless the row overwrites
        // meOblast3.
        entries.fields.insert(QStringLiteral("meOblast3"), QStringLiteral("Брянская"));
        for (const QString& f : fields)
            entries.fields.insert(f.section(QLatin1Char('='), 0, 0), f.section(QLatin1Char('='), 1));
        entries.categor = categor;
        entries.doseMiscCat = doseMisc;
        entries.dose = dose;
        QCOMPARE(regCardFailures(entries), expected);
    }

    void message()
    {
        // Each message goes on its own line after the heading, introduced by "\n\r" and "  - ",
        // with nothing after the last one.
        QCOMPARE(regCardFailureMessage({QStringLiteral("а"), QStringLiteral("Ё")}),
                 QStringLiteral("Форма не может быть сохранена по следующим причинам:\n\r  - а\n\r  - Ё"));
    }
};

QTEST_GUILESS_MAIN(TestRegCardChecks)
#include "tst_regcardchecks.moc"
