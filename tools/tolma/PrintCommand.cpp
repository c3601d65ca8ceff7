/*
 * Implements the print command, which writes the printout of one stored document to a PDF file.
 * documentOf turns --person, --type and --date into a DocumentKey. runPrint checks through TdmData
 * that the document exists, and openCard builds the matching card class and loads the document
 * into it. The card's prepared printout then goes to report::writePdf. The card is a window that
 * is never shown, which is why main starts a QApplication for this command.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "cards/CardKind.h"
#include "cards/cancercard/TfCancerCard.h"
#include "cards/coupon/TfCodTalon.h"
#include "cards/deathcard/TfDeathCard.h"
#include "cards/regcard/TfRegCard.h"
#include "core/Error.h"
#include "data/TdmData.h"
#include "loader/LibraryLoader.h"
#include "report/PageModel.h"
#include "report/PdfExport.h"

#include <QDate>
#include <cstdio>
#include <memory>

namespace tolma::cli {

namespace {

/// The card of a stored document, read-only; wide enough for the long title
/// in its caption, as on a desk's screen.
template <class Card>
std::unique_ptr<entry::TfCard> storedCard(entry::TdmData& data, const entry::DocumentKey& key)
{
    // Only the width depends on the card kind, at one more than its long-title width; the height
    // is fixed at 700.
    auto card = std::make_unique<Card>(data, false);
    card->resize(entry::longTitleWidth(card->kind()) + 1, 700);
    card->LoadCard(key.year, key.month, key.day, key.person);
    return card;
}

// Dispatches on the numeric type, giving each of the four kinds that has a card its own card
// class. Any other value falls out of the switch into an Error, although documentOf already admits
// only 1, 2, 4 and 5.
std::unique_ptr<entry::TfCard> openCard(entry::TdmData& data, const entry::DocumentKey& key)
{
    switch (entry::CardKind(key.type)) {
    case entry::CardKind::Registration: return storedCard<entry::TfRegCard>(data, key);
    case entry::CardKind::Coupon: return storedCard<entry::TfCodTalon>(data, key);
    case entry::CardKind::Oncology: return storedCard<entry::TfCancerCard>(data, key);
    case entry::CardKind::DeathCause: return storedCard<entry::TfDeathCard>(data, key);
    }
    throw Error(QStringLiteral("Для документов типа %1 нет печатной формы.").arg(key.type));
}

entry::DocumentKey documentOf(const QCommandLineParser& parser)
{
    for (const QString& required : {QStringLiteral("person"), QStringLiteral("type"), QStringLiteral("date")})
        if (!parser.isSet(required))
            throw Error(QStringLiteral("Не указан параметр --%1.").arg(required));
    entry::DocumentKey key;
    bool personOk = false, typeOk = false;
    key.person = parser.value(QStringLiteral("person")).toLongLong(&personOk);
    key.type = parser.value(QStringLiteral("type")).toInt(&typeOk);
    const QDate date = QDate::fromString(parser.value(QStringLiteral("date")), QStringLiteral("dd.MM.yyyy"));
    if (!personOk)
        throw Error(QStringLiteral("Параметр --person должен быть идентификатором лица."));
    if (!typeOk || !QList<int>{1, 2, 4, 5}.contains(key.type))
        throw Error(QStringLiteral("Параметр --type должен быть типом документа с картой: 1, 2, 4 или 5."));
    if (!date.isValid())
        throw Error(QStringLiteral("Параметр --date должен быть датой вида ДД.ММ.ГГГГ."));
    key.year = date.year();
    key.month = date.month();
    key.day = date.day();
    return key;
}

} // namespace

int runPrint(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Записывает печатную форму документа лица в файл PDF, как её показывает карта документа."));
    parser.addHelpOption();
    // Unlike the other commands, print declares only --database and not addTargetOptions, because
    // the data is reached through TdmData, which takes the program folder and a database name.
    parser.addOption({QStringLiteral("database"), QStringLiteral("Имя базы данных вместо указанного в TOLMA.ini."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("person"), QStringLiteral("Идентификатор лица."), QStringLiteral("id")});
    parser.addOption({QStringLiteral("type"),
                      QStringLiteral("Тип документа: 1 регистрационная карта, 2 талон кодирования, "
                                     "4 онкологическая карта, 5 карта причин смерти."),
                      QStringLiteral("type")});
    parser.addOption({QStringLiteral("date"), QStringLiteral("Дата документа, ДД.ММ.ГГГГ."), QStringLiteral("date")});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Файл PDF, в который записывается форма."));
    parseArguments(parser, arguments);
    // The key is validated before the file argument, so a missing option is reported ahead of a
    // missing file name. Exactly one positional argument is accepted.
    const entry::DocumentKey key = documentOf(parser);
    if (parser.positionalArguments().size() != 1)
        throw Error(QStringLiteral("Укажите один файл PDF, в который записывается форма."));
    const QString file = parser.positionalArguments().constFirst();

    entry::TdmData data(programDir(), parser.value(QStringLiteral("database")));
    // Reading the record first turns a missing document into a message that names the person, the
    // type and the date as typed, before any card is built.
    const auto document = data.ReadDocumentRecord(key);
    if (!document)
        throw Error(QStringLiteral("У лица %1 нет документа типа %2 от %3.")
                        .arg(key.person)
                        .arg(key.type)
                        .arg(parser.value(QStringLiteral("date"))));
    std::unique_ptr<entry::TfCard> card = openCard(data, key);
    TerminalProgress progress;
    report::writePdf(card->preparePrintout(), file, progress);
    std::printf("Записана печатная форма: %s\n", qPrintable(file));
    return 0;
}

} // namespace tolma::cli
