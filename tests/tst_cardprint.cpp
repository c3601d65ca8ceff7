/*
 * Checks the printouts of the registration, coupon, death-cause and oncology cards: each template
 * laid out empty, field values and their places on paper, growing cells pushing later rows down,
 * page headers, the preview opened from the card's key, and export to PDF from the command line.
 * Cards are opened through the RegisteredPersonCard fixture and filled by typing; preparePrintout
 * then returns a report::Document whose pages hold placed cells, found here by name or by text.
 * Expected rectangles are written in template coordinates and shifted by onPaper, so they read
 * like the template. Tests with a backend column run once for each name from backendNames.
 */
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/RegisteredPersonCard.h"
#include "cardfixture/UserInput.h"

#include "cancercard/CardRadioGroup.h"
#include "cancercard/TfCancerCard.h"
#include "deathcard/TfDeathCard.h"
#include "cards/print/CardPrintout.h"
#include "regcard/TfRegCard.h"

#include "core/Error.h"
#include "report/FontMap.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/TemplateLoader.h"
#include "report/ui/ReportPreview.h"

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tolma;
using namespace tolma::test;
using namespace Qt::StringLiterals;
using entry::Card;

namespace {

// Built with ownId from 7 and 8, these identifiers are passed to every card the fixtures open.
const qint64 PersonId = ownId(7);
const qint64 RegistrationId = ownId(8);
// Templates are read from tests/reports, found relative to the build's bin directory.
const QString Reports = QStringLiteral(TOLMA_BIN_DIR "/../tests/reports");
// The page margin and header height in report units, both added by onPaper.
constexpr double Margin = 10, HeaderHeight = 4;

/// Where a cell of a sheet's first block stands on the paper: the template
/// counts from the printable area and, vertically, from below the page header.
QRectF onPaper(double left, double top, double width, double height)
{
    // For example, onPaper(10, 92, 51, 4) gives a rectangle at 20, 106 of size 51 × 4.
    return {Margin + left, Margin + HeaderHeight + top, width, height};
}

bool near(const QRectF& a, const QRectF& b)
{
    // Each edge and size must agree within 0.01, which absorbs rounding in the layout arithmetic.
    return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.top() - b.top()) < 0.01
           && std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
}

QString describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 × %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

QStringList linesOf(const report::PlacedCell* cell)
{
    QStringList lines;
    for (const report::TextLine& line : cell->lines)
        lines << line.text();
    return lines;
}

// The height of one line in the cell's font; a cell of n lines needs n times this height.
double lineHeight(const report::PlacedCell* cell) { return report::TextMetrics(cell->font).lineHeight(); }

/// A cell of the printout that must exist.
const report::PlacedCell& cellOf(const report::Page& page, const QString& name)
{
    const report::PlacedCell* cell = page.cell(name);
    // A missing cell stops the whole test run with qFatal, since the caller is handed a reference.
    if (!cell)
        qFatal("The printout has no cell %s", qPrintable(name));
    return *cell;
}

/// The first placed cell whose text is @p text.
const report::PlacedCell* textCell(const report::Page& page, const QString& text)
{
    // Cells are searched in page order, so when texts repeat the earliest one is returned.
    for (const report::PlacedCell& cell : page.cells)
        if (cell.text == text)
            return &cell;
    return nullptr;
}

template <class Card>
struct PrintedCard : RegisteredPersonCard<Card> {
    using RegisteredPersonCard<Card>::RegisteredPersonCard;

    // Lays out the card's current contents without opening a preview.
    report::Document print() const { return this->card->preparePrintout(); }
    void tick(const QString& name) const
    {
        // Focus comes first, so that Space reaches the control and toggles it as a key press
        // would.
        this->control(name)->setFocus();
        QTest::keyClick(this->control(name), Qt::Key_Space);
    }
};

struct DeathCard : PrintedCard<entry::TfDeathCard> {
    // Each card fixture is opened for PersonId and RegistrationId with an empty last argument.
    explicit DeathCard(const QString& backend) : PrintedCard(backend, PersonId, RegistrationId, {}) {}
    /// What a save needs, typed: the date, the address and a cause's code.
    void typeSavable() const
    {
        type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        type(QStringLiteral("meOblast"), QStringLiteral("Брянская"));
        type(QStringLiteral("meArea"), QStringLiteral("Новозыбковский"));
        type(QStringLiteral("mePlace"), QStringLiteral("Ёлкино"));
        type(QStringLiteral("meMainCode"), QStringLiteral("i25.1"));
    }
};

struct CancerCard : PrintedCard<entry::TfCancerCard> {
    explicit CancerCard(const QString& backend) : PrintedCard(backend, PersonId, RegistrationId, {}) {}
};

/// The registration card of a person who has none yet.
struct RegCard : PrintedCard<entry::TfRegCard> {
    explicit RegCard(const QString& backend) : PrintedCard(backend, PersonId, RegistrationId, {}) {}
    void openEmpty(std::optional<qint64> person)
    {
        // The current person is replaced after open() and before show(); nullopt gives the state
        // with no person identifier that the organisation rows use.
        open();
        database.data->state().CurrentPerson.personId = person;
        show();
    }
};

/// A text of @p words words, long enough to take several lines.
QString longText(const QString& word, int words)
{
    QStringList text;
    for (int i = 0; i < words; ++i)
        text << word;
    // Words are joined by single spaces, so longText(w, 16) has 15 spaces.
    return text.join(QLatin1Char(' '));
}

} // namespace

class TestCardPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    /// Every fixed text of the four templates fits its cell, and a cell drawn
    /// for its lines breaks exactly where the form breaks them.
    void templatesKeepTheFormsLines_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("sheets");
        // The number of sheets each template gives when every data group is empty: four, except
        // two for the oncology card.
        QTest::newRow("registration card") << int(Card::Registration) << 4;
        QTest::newRow("coupon") << int(Card::Coupon) << 4;
        QTest::newRow("death-cause card") << int(Card::DeathCause) << 4;
        QTest::newRow("oncology card") << int(Card::Oncology) << 2;
    }

    void templatesKeepTheFormsLines()
    {
        QFETCH(int, card);
        QFETCH(int, sheets);
        std::optional<report::Report> loaded;
        try {
            // A load error becomes a test failure with its message and details instead of escaping
            // the slot.
            loaded.emplace(report::TemplateLoader::fromFile(Reports + u'/' + entry::print::templateFile(Card(card))));
        } catch (const Error& error) {
            QFAIL(qPrintable(error.message() + u' ' + error.details()));
        }
        report::Report& filled = *loaded;
        std::vector<std::unique_ptr<report::TableRows>> empty;
        QStringList templateTexts;
        for (const report::PageTemplate& page : filled.layout().pages)
            for (const report::GroupTemplate& group : page.groups) {
                // Each group fed from a work table gets an empty row set with that table's
                // columns. The sets are held by unique_ptr, so their addresses stay fixed while
                // the vector grows, and they live until layout is done.
                if (!group.source.isEmpty()) {
                    const entry::WorkTable& table = entry::workTable(group.source);
                    empty.push_back(std::make_unique<report::TableRows>(table.columnNames()));
                    filled.setRows(group.source, *empty.back());
                }
            }
        const report::Document document = report::layoutReport(filled);
        QCOMPARE(document.pages.size(), sheets);
        int checked = 0;
        for (const report::Page& page : document.pages) {
            for (const report::PlacedCell& cell : page.cells) {
                // Blank cells and page-footer cells are skipped.
                if (cell.text.trimmed().isEmpty() || cell.band == report::BandKind::PageFooter)
                    continue;
                const QString where = QStringLiteral("sheet %1: «%2» %3").arg(page.templatePage + 1).arg(cell.text,
                                                                                                        describe(cell.rect));
                QVERIFY2(!cell.clipped, qPrintable(where + QStringLiteral(" is cut")));
                // The laid-out lines must fit the cell's height within 0.01.
                const double needed = cell.lines.size() * lineHeight(&cell);
                QVERIFY2(needed <= cell.rect.height() + 0.01, qPrintable(where + QStringLiteral(" does not fit")));
                const qsizetype paragraphs = cell.text.count(u'\n') + 1;
                // A cell lower than one line more than its paragraphs is drawn for those lines, so
                // it may break only at its newlines: two paragraphs in a cell under three line
                // heights must give exactly two lines.
                if (cell.rect.height() < (paragraphs + 1) * lineHeight(&cell))
                    QVERIFY2(cell.lines.size() == paragraphs, qPrintable(where + QStringLiteral(" breaks elsewhere")));
                ++checked;
            }
        }
        // More than 50 checked cells guards against a template that yields almost no text.
        QVERIFY(checked > 50);
    }

    /// Fields print what the card shows, at the form's places, with the
    /// registration card's exceptions for codes and empty sums.
    void valuesAtTheirPlaces_data()
    {
        // Rows are made once per backend, and each row name starts with the backend's name.
        addBackendColumn();
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QRectF>("place");
        for (const QString& backend : backendNames()) {
            const auto row = [&](const char* name, const QString& typed, const QString& printed, QRectF place) {
                QTest::newRow(qPrintable(backend + u": "_s + QLatin1String(name)))
                    << backend << QString::fromLatin1(name) << typed << printed << place;
            };
            row("meExamDate", u"14022001"_s, u"14.02.2001"_s, onPaper(10, 92, 51, 4));
            // The code field's mask adds trailing blanks, and here the printout keeps them.
            row("meOrgExtCode", u"1234"_s, u"1234  "_s, onPaper(139, 92, 41, 4));
            row("meSurname1", u"Ёлкина-Щукина"_s, u"ЁЛКИНА-ЩУКИНА"_s, onPaper(113, 116, 67, 4));
            // Left untyped, the birth date prints its blank mask text, dots included.
            row("meBirthDate1", {}, u"  .  .    "_s, onPaper(113, 136, 67, 4));
            row("meDocNum1", u"12345"_s, u"12345"_s, onPaper(113, 172, 67, 4));
            row("meIssueDate", u"01032005"_s, u"01.03.2005"_s, onPaper(113, 180, 67, 4));
            // The insurance number's cell is 8 high rather than 4.
            row("meInsurNumber", u"12345678901"_s, u"123-456-789 01"_s, onPaper(113, 204, 67, 8));
        }
    }

    void valuesAtTheirPlaces()
    {
        QFETCH(QString, backend);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, printed);
        QFETCH(QRectF, place);
        RegCard open(backend);
        open.openEmpty(PersonId);
        // An empty typed string leaves the field as it was opened.
        if (!typed.isEmpty())
            open.type(field, typed);
        const report::Document document = open.print();
        QCOMPARE(document.pages.size(), 4);
        const report::PlacedCell& cell = cellOf(document.pages[0], field);
        QCOMPARE(cell.text, printed);
        QVERIFY2(near(cell.rect, place), qPrintable(describe(cell.rect) + u" ≠ "_s + describe(place)));
        // Field values always print in italics.
        QCOMPARE(cell.font.italic, true);
    }

    void registrationExceptions()
    {
        RegCard open(QStringLiteral("sqlite"));
        open.openEmpty(PersonId);
        open.type(QStringLiteral("meZIP3"), QStringLiteral("2431"));
        open.type(QStringLiteral("meDoseUnit7"), QStringLiteral("0"));
        const report::Document document = open.print();
        // The ZIP field shows trailing mask blanks, but its printed cell drops them.
        QCOMPARE(open.shown(QStringLiteral("meZIP3")), QStringLiteral("2431  "));
        QCOMPARE(cellOf(document.pages[1], QStringLiteral("meZIP3")).text, QStringLiteral("2431"));
        // Empty summed dates and dose print nothing; any other empty date its dots.
        for (const QString& empty : {u"meDateStart7"_s, u"meDateFinish7"_s, u"meDose7"_s, u"meDoseUnit7"_s})
            QCOMPARE(empty + u'=' + cellOf(document.pages[2], empty).text, empty + u'=');
        QCOMPARE(cellOf(document.pages[3], QStringLiteral("meBirthDate11")).text, QStringLiteral("  .  .    "));
        // A date one digit short prints as shown, blank included, rather than as nothing: 0105198
        // prints as '01.05.198 '.
        open.type(QStringLiteral("meDateStart7"), QStringLiteral("0105198"));
        QCOMPARE(cellOf(open.print().pages[2], QStringLiteral("meDateStart7")).text, QStringLiteral("01.05.198 "));
    }

    /// The issuing authority grows to its text: its row grows with it, what
    /// follows moves down by as much.
    void issuingAuthorityGrows()
    {
        RegCard open(QStringLiteral("sqlite"));
        open.openEmpty(PersonId);
        // Sixteen repeats make the issuing authority run over more than two lines.
        open.type(QStringLiteral("meIssueOrg"), longText(QStringLiteral("Отделение УФМС"), 16));
        const report::Page page = open.print().pages[0];
        const report::PlacedCell& issuer = cellOf(page, QStringLiteral("meIssueOrg"));
        QVERIFY(issuer.lines.size() > 2);
        // The cell is 4 high in the template, so with n lines of height h the growth is n·h − 4.
        const double growth = issuer.lines.size() * lineHeight(&issuer) - 4;
        QVERIFY(near(issuer.rect, onPaper(73, 176, 107, 4 + growth)));
        // The label beside it grows by the same amount, and the cells below move down by it.
        QVERIFY(near(textCell(page, QStringLiteral("Орган, выдавший документ"))->rect, onPaper(21, 176, 52, 4 + growth)));
        QVERIFY(near(cellOf(page, QStringLiteral("meIssueDate")).rect, onPaper(113, 180 + growth, 67, 4)));
        QVERIFY(near(cellOf(page, QStringLiteral("meInsurNumber")).rect, onPaper(113, 204 + growth, 67, 8)));
        // The next section's heading moves down as well; only its top is checked.
        QCOMPARE(textCell(page, QStringLiteral("Раздел III"))->rect.top(), onPaper(0, 192 + growth, 0, 0).top());
    }

    /// The organisation block names the person's organisation from the
    /// database; a long name goes on to the second line.
    void organisationBlock_data()
    {
        addBackendColumn();
        QTest::addColumn<qint64>("person");
        QTest::addColumn<QString>("ownName");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Too long for one line, so it must split across OrgName1 and OrgName2.
        const QString longName = u"Областное бюджетное учреждение здравоохранения «Ёлкинский онкодиспансер»"_s;
        for (const QString& backend : backendNames()) {
            const auto row = [&](const char* name, qint64 person, const QString& own, const QString& first,
                                 const QString& second) {
                QTest::newRow(qPrintable(backend + u": "_s + QLatin1String(name)))
                    << backend << person << own << first << second;
            };
            // A person of -1 becomes nullopt in openEmpty; with no identifier, the same name
            // prints as for an own person.
            row("no identifier yet", -1, {}, u"Тестовый РЦ «Ёлочка»"_s, {});
            row("own person", PersonId, {}, u"Тестовый РЦ «Ёлочка»"_s, {});
            // Subordinate 12 is added in the test, so its identifier names that branch;
            // organisation 13 is never added, and the block prints empty.
            row("subordinate", subordinateId(12, 5), {}, u"Филиал №2"_s, {});
            row("no such organisation", subordinateId(13, 5), {}, {}, {});
            // Split where the first line is full: checked below by joining the two.
            row("long name", -1, longName, longName, {});
        }
    }

    void organisationBlock()
    {
        QFETCH(QString, backend);
        QFETCH(qint64, person);
        QFETCH(QString, ownName);
        QFETCH(QString, first);
        QFETCH(QString, second);
        RegCard open(backend);
        // Subordinate 12 is added for every row, so only the person identifier decides which
        // organisation is named.
        open.rows.subordinate(12, 0, 0);
        if (!ownName.isEmpty())
            open.rows.exec(QStringLiteral("UPDATE \"Собственные данные\" SET \"Название организации\" = :name"),
                           {{QStringLiteral("name"), ownName}});
        open.openEmpty(person < 0 ? std::nullopt : std::optional<qint64>(person));
        const report::Page page = open.print().pages[0];
        const report::PlacedCell& line1 = cellOf(page, QStringLiteral("OrgName1"));
        const report::PlacedCell& line2 = cellOf(page, QStringLiteral("OrgName2"));
        if (!ownName.isEmpty()) {
            QVERIFY(!line1.clipped && !line2.clipped && !line2.text.isEmpty());
            QCOMPARE(line1.text + u' ' + line2.text, first);
            // The first line takes all it can hold.
            const double room = line1.rect.width() - 1;
            const QString next = line2.text.section(u' ', 0, 0);
            QVERIFY(report::TextMetrics(line1.font).width(line1.text + u' ' + next) > room);
        } else {
            QCOMPARE(line1.text, first);
            QCOMPARE(line2.text, second);
        }
        // Whatever the name, the second line stays at the same place on paper.
        QVERIFY(near(cellOf(page, QStringLiteral("OrgName2")).rect, onPaper(10, 64, 73, 4)));
    }

    /// Check boxes print "V"; a memo keeps its line breaks and grows, with
    /// its row and everything below; the list rows follow the typed rows.
    void deathCardContent_data() { addBackendData(); }

    void deathCardContent()
    {
        QFETCH(QString, backend);
        DeathCard open(backend);
        open.openNew();
        // Two of the four boxes are ticked; the other two must print empty.
        open.tick(QStringLiteral("chbCRO"));
        open.tick(QStringLiteral("chbOther"));
        open.control(QStringLiteral("mClinDiag"))->setFocus();
        input::type(QStringLiteral("Ишемическая болезнь"));
        // Enter inside the memo starts a new line, which must survive into the printed lines.
        input::press(Qt::Key_Return);
        input::type(QStringLiteral("сердца, ёмкость"));
        open.type(QStringLiteral("mDirReasText"), longText(QStringLiteral("Отёк лёгких"), 20));
        // Rows are typed into the section VIII.4 grid with their codes in lower case.
        open.typeRows("dbgDiags4", {{"Ожирение", "e66"}, {"Сахарный диабет", "e11"}});
        const report::Document document = open.print();
        QCOMPARE(document.pages.size(), 4);

        const report::Page& first = document.pages[0];
        for (const auto& [box, mark] : {std::pair{u"chbMedDeathCert"_s, u""_s}, std::pair{u"chbCRO"_s, u"V"_s},
                                        std::pair{u"chbPathol"_s, u""_s}, std::pair{u"chbOther"_s, u"V"_s}}) {
            QCOMPARE(box + u'=' + cellOf(first, box).text, box + u'=' + mark);
            // Every box prints as a 4 by 4 cell.
            QCOMPARE(cellOf(first, box).rect.size(), QSizeF(4, 4));
        }
        QVERIFY(near(cellOf(first, u"chbCRO"_s).rect, onPaper(176, 80, 4, 4)));
        QVERIFY(near(cellOf(first, u"meRegCard"_s).rect, onPaper(156, 140, 24, 4)));
        QCOMPARE(textCell(first, QStringLiteral("Регистрационный номер в КВИЛ"))->rect.left(), Margin + 21);

        QCOMPARE(linesOf(&cellOf(document.pages[1], u"mClinDiag"_s)),
                 (QStringList{u"ИШЕМИЧЕСКАЯ БОЛЕЗНЬ"_s, u"СЕРДЦА, ЁМКОСТЬ"_s}));

        const report::Page& causes = document.pages[3];
        const report::PlacedCell& direct = cellOf(causes, u"mDirReasText"_s);
        // The memo cell is 16 high in the template. Its laid-out height must equal its lines
        // exactly, and the code cell in the same row takes that height too.
        QVERIFY(direct.rect.height() > 16);
        QCOMPARE(direct.rect.height(), direct.lines.size() * lineHeight(&direct));
        const double growth = direct.rect.height() - 16;
        QCOMPARE(cellOf(causes, u"meDirReasCode"_s).rect.height(), direct.rect.height());
        // The next item starts lower than its template top of 28 by exactly the growth.
        QCOMPARE(cellOf(causes, u"mPatText"_s).rect.top(), onPaper(0, 28 + growth, 0, 0).top());
        // Section VIII.4 numbers its rows 4.1, 4.2.
        QVERIFY(textCell(causes, QStringLiteral("4.1")));
        const report::PlacedCell* second = textCell(causes, QStringLiteral("4.2"));
        QVERIFY(second);
        const report::PlacedCell* diabetes = textCell(causes, QStringLiteral("САХАРНЫЙ ДИАБЕТ"));
        QVERIFY(diabetes);
        // The diabetes name shares its top with the number 4.2, so typed rows follow the numbering
        // in the order they were typed.
        QCOMPARE(diabetes->rect.top(), second->rect.top());
        QVERIFY(textCell(causes, QStringLiteral("E11")));
    }

    /// A radio group marks the box of its chosen item; none chosen, both
    /// stay empty, also after a print with a choice.
    void oncologyChoices()
    {
        CancerCard open(QStringLiteral("sqlite"));
        open.openNew();
        auto* sex = open.card->findChild<entry::CardRadioGroup*>(QStringLiteral("rgSex"));
        // A new card opens with item 1 of the sex group chosen.
        QCOMPARE(sex->itemIndex(), 1);
        open.tick(QStringLiteral("chbInSitu"));
        report::Page page = open.print().pages[0];
        QCOMPARE(cellOf(page, u"rgSex_0"_s).text, QString());
        QCOMPARE(cellOf(page, u"rgSex_1"_s).text, u"V"_s);
        QCOMPARE(cellOf(page, u"chbInSitu"_s).text, u"V"_s);
        QCOMPARE(cellOf(page, u"chbUSnd"_s).text, QString());
        QVERIFY(near(cellOf(page, u"rgSex_1"_s).rect, onPaper(72, 121, 4, 4)));
        // The state of a card whose person has no sex on record.
        sex->setItemIndex(-1);
        // Printing again must not keep the mark from the earlier print with a choice.
        page = open.print().pages[0];
        QCOMPARE(cellOf(page, u"rgSex_0"_s).text, QString());
        QCOMPARE(cellOf(page, u"rgSex_1"_s).text, QString());
    }

    /// A long clinical diagnosis moves the whole lower part of the first page down.
    void oncologyDiagnosisGrows()
    {
        CancerCard open(QStringLiteral("sqlite"));
        open.openNew();
        const report::Page before = open.print().pages[0];
        open.type(QStringLiteral("mClinDiagText"), longText(QStringLiteral("Аденокарцинома ёлочного типа"), 30));
        const report::Page after = open.print().pages[0];
        const report::PlacedCell& diagnosis = cellOf(after, u"mClinDiagText"_s);
        // The diagnosis cell is 12 high in the template; the growth is what layout added to it,
        // and it must exceed 4.
        const double growth = diagnosis.rect.height() - 12;
        QVERIFY(growth > 4);
        // The label beside the diagnosis, with its own line breaks, takes the grown height.
        QCOMPARE(textCell(after, QStringLiteral("2. Диагноз -\n    топография\n    опухоли"))->rect.height(),
                 diagnosis.rect.height());
        // Each cell below moves down by exactly the growth, within 0.01.
        for (const QString& below : {u"meClinDiagCode"_s, u"chbMorph"_s, u"chbUSnd"_s, u"mMorphType"_s, u"meMorphDate"_s})
            QVERIFY2(std::abs(cellOf(after, below).rect.top() - cellOf(before, below).rect.top() - growth) < 0.01,
                     qPrintable(below));
        // The birth date, which is not below the diagnosis, keeps its place exactly.
        QCOMPARE(cellOf(after, u"meBirthDate"_s).rect, cellOf(before, u"meBirthDate"_s).rect);
    }

    /// Every sheet, continuation sheets too, carries the caption the window
    /// has at the moment of printing and its own number of the total.
    void pageHeaderIsTheCaptionWhenPrinted()
    {
        DeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        QList<QStringList> rows;
        // Twelve long cause rows force continuation sheets; their codes cycle through j40 to j49.
        for (int i = 0; i < 12; ++i)
            rows << QStringList{longText(QStringLiteral("Хронический бронхит ёмкость"), 12), QStringLiteral("j4%1").arg(i % 10),
                                QString()};
        open.typeRows("dbgDiags6", rows);
        // The title is read before printing, at the card's current width.
        const QString wide = open.card->windowTitle();
        report::Document document = open.print();
        // All twelve rows reached the work table, so the page count reflects every one of them.
        QCOMPARE(open.database.data->workRows(entry::workTable(entry::work::Diags6)).size(), rows.size());
        QVERIFY2(document.pages.size() > 4, qPrintable(QString::number(document.pages.size())));
        for (int i = 0; i < document.pages.size(); ++i) {
            QCOMPARE(cellOf(document.pages[i], u"Caption"_s).text, wide);
            // Each page counts itself i + 1 of the total; on a five-page document the last one
            // reads 'Стр. 5 из 5'.
            QVERIFY(textCell(document.pages[i], QStringLiteral("Стр. %1 из %2").arg(i + 1).arg(document.pages.size())));
        }
        // The continuation sheet of section VII has no heading of its own.
        QCOMPARE(document.pages[3].templatePage, 2);
        QVERIFY(!textCell(document.pages[3], QStringLiteral("Раздел VII")));

        // Narrowing the card to 600 changes the caption, and processing events applies the resize
        // before the next print.
        open.card->resize(600, 700);
        QCoreApplication::processEvents();
        QVERIFY(open.card->windowTitle() != wide);
        document = open.print();
        QCOMPARE(cellOf(document.pages.last(), u"Caption"_s).text, open.card->windowTitle());
    }

    /// The preview opens from the card's key; the edit printed, the card
    /// stays unsaved and its stored document unchanged.
    void printingAnEditedCardKeepsItUnsaved_data() { addBackendData(); }

    void printingAnEditedCardKeepsItUnsaved()
    {
        QFETCH(QString, backend);
        DeathCard open(backend);
        open.openNew();
        open.typeSavable();
        // A failed save reports the prompter's messages, joined by '|', as the failure text.
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(u'|')));
        // The card is reopened from storage under the exam date typed in typeSavable.
        open.openSaved(2005, 4, 3);
        open.control(QStringLiteral("meArea"))->setFocus();
        // Ctrl+A selects the area's text, so the typed name replaces it.
        input::press(Qt::Key_A, Qt::ControlModifier);
        input::type(QStringLiteral("Ёлкинский"));
        open.type(QStringLiteral("mCRO"), QStringLiteral("Запись № 12"));
        QVERIFY(open.card->isModified());
        // The status is kept so that a change caused by printing can be detected.
        const QString status = open.card->statusText(1);

        // A cause row typed last, its code still in the open cell when printing.
        input::startNewRow(open.grid("dbgDiags4"));
        input::typeRows({{QStringLiteral("Ожирение")}});
        input::type(QStringLiteral("e66"));
        // Armed after the typing, which runs the event loop itself.
        report::Document previewed;
        // Queued with delay 0, the callback runs once the preview's modal loop starts; it copies
        // the document and rejects the preview so the key press returns.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
            // Without a preview nothing is copied, and the page-count check below then fails.
            if (!preview)
                return;
            previewed = preview->document();
            QCOMPARE(preview->zoom(), 1.0);
            preview->reject();
        });
        input::press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        // The unsaved edits, and the code still in the open cell, all reach the printout
        // upper-cased.
        QCOMPARE(previewed.pages.size(), 4);
        QCOMPARE(cellOf(previewed.pages[0], u"meArea"_s).text, u"ЁЛКИНСКИЙ"_s);
        QCOMPARE(cellOf(previewed.pages[2], u"mCRO"_s).text, u"ЗАПИСЬ № 12"_s);
        QVERIFY(textCell(previewed.pages[3], QStringLiteral("ОЖИРЕНИЕ")));
        QVERIFY(textCell(previewed.pages[3], QStringLiteral("E66")));
        // The card stays modified with the same status, and no message was shown.
        QVERIFY(open.card->isModified());
        QCOMPARE(open.card->statusText(1), status);
        QCOMPARE(open.shown(QStringLiteral("meArea")), QStringLiteral("ЁЛКИНСКИЙ"));
        QCOMPARE(open.prompter.messages, QStringList());
        // The stored address keeps the old district and the new one is absent, so printing wrote
        // nothing to the database.
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Место жительства\" WHERE \"Район\" = 'НОВОЗЫБКОВСКИЙ'")), 1);
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Место жительства\" WHERE \"Район\" = 'ЁЛКИНСКИЙ'")), 0);
    }

    void readOnlyCardPrints()
    {
        DeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.typeSavable();
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(u'|')));
        // The extra false opens the saved card read-only, so tbSave stays off while printing still
        // works.
        open.openSaved(2005, 4, 3, false);
        const report::Document document = open.print();
        QCOMPARE(cellOf(document.pages[0], u"meExamDate"_s).text, u"03.04.2005"_s);
        QVERIFY(!open.card->findChild<QToolButton*>(QStringLiteral("tbSave"))->isEnabled());
        QVERIFY(!open.card->isModified());
    }

    /// The command line writes a stored card's printout to PDF, its text
    /// selectable; the card stays as stored.
    void commandWritesThePdf_data() { addBackendData(); }

    void commandWritesThePdf()
    {
        QFETCH(QString, backend);
        DeathCard open(backend);
        open.openNew();
        open.typeSavable();
        open.type(QStringLiteral("mPatholDiag"), QStringLiteral("Острый инфаркт, ёмкость снижена"));
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(u'|')));
        // The card is released before the tool runs on the same database.
        open.card.reset();
        // The tool in a program folder of its own, its templates beside it.
        const QDir folder(open.database.folder->dir.path());
        // Any failed copy or mkdir fails the test before the tool is started.
        QVERIFY(QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/tolma"), folder.filePath(u"tolma"_s)));
        QVERIFY(folder.mkdir(u"reports"_s));
        for (const QFileInfo& report : QDir(Reports).entryInfoList({u"*.json"_s}))
            QVERIFY(QFile::copy(report.absoluteFilePath(), folder.filePath(u"reports/"_s + report.fileName())));

        // The output name holds Cyrillic letters and a space, so it must reach the tool as a
        // single argument.
        const QString pdf = folder.filePath(u"карта ёлкиной.pdf"_s);
        // run starts the tool with print --database and the given arguments, waits up to 120 s,
        // and returns the exit code together with standard error read as UTF-8.
        const auto run = [&](const QStringList& arguments) {
            QProcess tool;
            tool.start(folder.filePath(u"tolma"_s), QStringList{u"print"_s, u"--database"_s,
                                                                open.database.folder->databaseName} + arguments);
            tool.waitForFinished(120000);
            return std::pair{tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
        };
        // A date with no stored document of type 5 must end with exit code 1, name the missing
        // document on standard error and write no PDF.
        const auto missing = run({u"--person"_s, QString::number(PersonId), u"--type"_s, u"5"_s, u"--date"_s,
                                  u"04.04.2005"_s, pdf});
        QCOMPARE(missing.first, 1);
        QVERIFY2(missing.second.contains(u"нет документа типа 5 от 04.04.2005"_s), qPrintable(missing.second));
        QVERIFY(!QFile::exists(pdf));
        const auto written = run({u"--person"_s, QString::number(PersonId), u"--type"_s, u"5"_s, u"--date"_s,
                                  u"03.04.2005"_s, pdf});
        // The date of the saved card must succeed with code 0; otherwise standard error becomes
        // the failure text.
        QVERIFY2(written.first == 0, qPrintable(written.second));

        QProcess text;
        // pdftotext -layout writes to standard output, given as '-'; finding the expected strings
        // shows that the PDF holds text rather than only drawn shapes.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // The expected strings cover fixed template text, the person's name, the upper-cased
        // pathology memo, the saved date, the last page number and the last section's title.
        for (const QString& expected : {u"Приложение № 4"_s, u"Ёлкина-Щукина"_s, u"ОСТРЫЙ ИНФАРКТ, ЁМКОСТЬ СНИЖЕНА"_s,
                                        u"Регистрационный номер в КВИЛ"_s, u"03.04.2005"_s, u"Стр. 4 из 4"_s,
                                        u"Сведения о причинах смерти"_s})
            QVERIFY2(printed.contains(expected), qPrintable(expected + u"\n"_s + printed));
    }
};

QTEST_MAIN(TestCardPrint)
#include "tst_cardprint.moc"
