// Times what the operator waits for with one person on an existing registry
// (it is written to: use a copy):
//   bench_person registry.sqlite|postgresql://host:port/name [persons, default 25]
// the check of the person after a save, the document list, and opening and
// saving the registration card and the coupon.
#include "ProgramSettings.h"
#include "Timings.h"
#include "WarningScanner.h"
#include "core/Error.h"
#include "coupon/TfCodTalon.h"
#include "data/TdmData.h"
#include "regcard/TfRegCard.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace tolma;

namespace {

/// Counts the message boxes instead of showing them: a refused save is reported.
class CountingPrompter final : public ui::Prompter {
public:
    // Every message is counted and kept as the last one; confirm and choose always answer yes, so
    // no save waits on the operator.
    void inform(QWidget*, Icon, const QString& text, const QString&) override { keep(text); }
    bool confirm(QWidget*, const QString& text) override
    {
        keep(text);
        return true;
    }
    Choice choose(QWidget*, const QString& text) override
    {
        keep(text);
        return Choice::Yes;
    }
    int count = 0;
    QString last;

private:
    void keep(const QString& text)
    {
        ++count;
        last = text;
    }
};

/// A document of a person: the person and its date.
struct Document {
    qint64 person = 0;
    int year = 0, month = 0, day = 0;
};

// Samples documents of one type: only persons whose id is a multiple of 997, which spreads the
// sample over the id range, and at most count of them in the order returned.
QList<Document> documentsOf(entry::TdmData& data, int type, int count)
{
    const QList<QVariantList> rows = data.SelectRows(
        QStringLiteral("SELECT \"Идентификатор человека\", \"Дата обследования Год\", \"Дата обследования Месяц\", "
                       "\"Дата обследования День\" FROM \"Обследование\" WHERE \"Тип обследования\" = :type "
                       "AND \"Идентификатор человека\" % 997 = 0"),
        {{QStringLiteral("type"), type}}, 4);
    QList<Document> documents;
    for (const QVariantList& row : rows.mid(0, count))
        documents << Document{row.value(0).toLongLong(), row.value(1).toInt(), row.value(2).toInt(), row.value(3).toInt()};
    return documents;
}

// Times opening and saving the card of each document after loading its person as current; messages
// shown during this call are reported next to the save times.
template <class Card>
void openAndSave(const char* name, entry::TdmData& data, const QList<Document>& documents, CountingPrompter& prompter)
{
    bench::Timings opening, saving;
    const int messages = prompter.count;
    for (const Document& document : documents) {
        // The person is made current before the card opens, outside the timing.
        data.search().loadFromDatabase(document.person, data.state().CurrentPerson);
        // time hands back what the lambda returns, so the save below acts on the same card that
        // was opened and timed.
        auto card = opening.time([&] {
            auto opened = std::make_unique<Card>(data);
            opened->LoadCard(document.year, document.month, document.day, document.person);
            return opened;
        });
        saving.time([&] { return card->SaveCard(); });
    }
    // Only messages since this call began count; with none the note is empty.
    const QString refused = prompter.count > messages ? QStringLiteral("messages %1, last: %2").arg(prompter.count - messages).arg(prompter.last)
                                                      : QString();
    opening.print(qPrintable(QStringLiteral("%1: open").arg(QString::fromUtf8(name))));
    saving.print(qPrintable(QStringLiteral("%1: save").arg(QString::fromUtf8(name))), refused);
}

} // namespace

int main(int argc, char* argv[])
{
    // Always offscreen here, even when a platform is set, so the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("Использование: bench_person база.sqlite|postgresql://host:port/база [число лиц]\n", stderr);
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 25;
    QTemporaryDir programDir;
    // The program settings go into a temporary folder and point at the target; TdmData is given
    // the same folder below.
    bench::pointSettingsAt(programDir.path(), target);
    CountingPrompter prompter;
    // The prompter is installed globally and reset to nullptr on both ways out, since it lives
    // only in main.
    ui::setPrompter(&prompter);
    try {
        entry::TdmData data(programDir.path(), {});
        // All four edit rights are granted so saves are not refused for lack of rights.
        data.state().EditRights = {true, true, true, true};
        // Type 1 documents feed the registration card and type 2 the coupon; the coupon list also
        // drives the check and document list timings.
        const QList<Document> registered = documentsOf(data, 1, count);
        const QList<Document> coupons = documentsOf(data, 2, count);
        std::printf("%s, %lld persons\n", qPrintable(target), static_cast<long long>(registered.size()));

        bench::Timings check;
        for (const Document& document : coupons)
            check.time([&] { return errorscan::WarningScanner(data.database()).scanPersons({document.person}); });
        check.print("check of one person after a save");

        bench::Timings list;
        entry::PersonDocuments& documents = data.documents();
        for (const Document& document : coupons) {
            // One timing covers all the list needs: rights, dates for types 1, 2, 4 and 5,
            // warnings and linked persons.
            list.time([&] {
                documents.EditRights(document.person);
                for (int type : {1, 2, 4, 5})
                    documents.ListDocumentDates(document.person, type);
                documents.BuildPersonWarnings(document.person);
                return documents.FillLinkedPersons(document.person) ? documents.ShowLinkedPersons().size() : 0;
            });
        }
        list.print("document list");

        openAndSave<entry::TfRegCard>("registration card", data, registered, prompter);
        openAndSave<entry::TfCodTalon>("coupon", data, coupons, prompter);
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        ui::setPrompter(nullptr);
        return 1;
    }
    ui::setPrompter(nullptr);
    return 0;
}
