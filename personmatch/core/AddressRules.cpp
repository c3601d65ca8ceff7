/*
 * Brings addresses to one spelling so that two persons' addresses can be graded field by field.
 * listAddress makes the entry form, and applyAddressRules then runs a fixed sequence on it.
 * ruleOne clears a subject, settlement or street that is only a type word and otherwise hands it
 * to the leading-word rules. ruleTwo handles trailing words of subject and settlement and a title
 * in front of the street. ruleThree gives well-known subjects one spelling and strips blanks, '-'
 * and '.' from the settlement. ruleFour clears numeric settlements and spells Petersburg alike.
 * applyStreetEndRule is kept apart and runs only when called on its own.
 */
#include "AddressRules.h"

#include "TextMatch.h"

#include <algorithm>

namespace tolma::personmatch {

namespace {

// Shared by ruleThree for the subject and ruleFour for the settlement, so the city written either
// way in either field ends up as the same text and grades as identical.
const QString Petersburg = QStringLiteral("САНКТПЕТЕРБУРГ");
const QStringList PetersburgNames{QStringLiteral("СПБ"), QStringLiteral("СПЕТЕРБУРГ"), QStringLiteral("ЛЕНИНГРАД")};

void ruleOneSubject(QString& subject)
{
    static const QStringList typeWords{QStringLiteral("РКА"),  QStringLiteral("ССР"),  QStringLiteral("ОБЛ"),
                                       QStringLiteral("Р-КА"), QStringLiteral("АССР"), QStringLiteral("КРАЙ"),
                                       QStringLiteral("РЕСПУБЛИКА"), QStringLiteral("РФ")};
    // Each rule pairs a count with texts of exactly that many characters, and every DropRule list
    // in this file keeps that pairing; a new text must go under the count of its own length.
    static const QList<DropRule> prefixes{
        {3, {QStringLiteral("РКА"), QStringLiteral("ССР")}},
        {4, {QStringLiteral("Р-КА"), QStringLiteral("АССР")}},
        {10, {QStringLiteral("РЕСПУБЛИКА")}},
        {2, {QStringLiteral("РФ")}},
    };
    // Texts that say there is no data ("НЕТ", anything containing "ДАННЫХ" or "ИЗВЕСТНО") are
    // cleared like a bare type word, so they grade as absent instead of as a value. The subject
    // has no blanks or '-' here when it comes from listAddress, so these are matched in packed
    // form.
    if (sameText(subject, u"НЕТ") || subject.contains(QStringLiteral("ДАННЫХ"))
        || subject.contains(QStringLiteral("ИЗВЕСТНО")) || isOneOf(subject, typeWords))
        subject.clear();
    else
        dropFirstByRules(subject, prefixes);
}

void ruleOneSettlement(QString& settlement)
{
    static const QStringList typeWords{
        QStringLiteral("Г."),     QStringLiteral("Г"),      QStringLiteral("С."),     QStringLiteral("С"),
        QStringLiteral("А."),     QStringLiteral("Д."),     QStringLiteral("Д"),      QStringLiteral("З"),
        QStringLiteral("З."),     QStringLiteral("К."),     QStringLiteral("К"),      QStringLiteral("П"),
        QStringLiteral("П."),     QStringLiteral("Х."),     QStringLiteral("Х"),      QStringLiteral("СЗ"),
        QStringLiteral("СХ"),     QStringLiteral("СХ."),    QStringLiteral("ПГТ"),    QStringLiteral("ПХ"),
        QStringLiteral("ПХ."),    QStringLiteral("ПГГ"),    QStringLiteral("ПГП"),    QStringLiteral("РП."),
        QStringLiteral("РП"),     QStringLiteral("СТ."),    QStringLiteral("СТ"),     QStringLiteral("СЗ."),
        QStringLiteral("С-З"),    QStringLiteral("С-Х"),    QStringLiteral("СОВ."),   QStringLiteral("СОВ"),
        QStringLiteral("Р.П."),   QStringLiteral("ДЕР."),   QStringLiteral("З-С"),    QStringLiteral("З-Д"),
        QStringLiteral("З-З"),    QStringLiteral("К-З"),    QStringLiteral("Л.Х"),    QStringLiteral("О-С"),
        QStringLiteral("О-Х"),    QStringLiteral("ПОС"),    QStringLiteral("ПОС."),   QStringLiteral("П-О"),
        QStringLiteral("П-С"),    QStringLiteral("П-Х"),    QStringLiteral("П-Ц"),    QStringLiteral("Р П"),
        QStringLiteral("Р.П"),    QStringLiteral("Р-П"),    QStringLiteral("Р-С"),    QStringLiteral("С-П"),
        QStringLiteral("С-С"),    QStringLiteral("У-Х"),    QStringLiteral("У-Х."),   QStringLiteral("ХУТ."),
        QStringLiteral("ХУТ"),    QStringLiteral("С-Х."),   QStringLiteral("С-Х-З"),  QStringLiteral("С-ОЗ."),
        QStringLiteral("С-ОЗ"),   QStringLiteral("П Г Т"),  QStringLiteral("П.Г.Т"),  QStringLiteral("ХУТОР"),
        QStringLiteral("ХУТОР."), QStringLiteral("СОВХОЗ"), QStringLiteral("СОВХОЗ."), QStringLiteral("С.С"),
        QStringLiteral("С.З"),    QStringLiteral("З.С"),    QStringLiteral("З.Д"),    QStringLiteral(".Д."),
        QStringLiteral(".Д"),     QStringLiteral("РСФСР"),  QStringLiteral("ГОРОД"),  QStringLiteral("ГОРОД.")};
    // Many texts end in a blank so that only a separate word matches: "Г " is a prefix of "Г ОРЁЛ"
    // but not of "ГАГРА".
    static const QList<DropRule> prefixes{
        {2,
         {QStringLiteral("Г."), QStringLiteral("Г "), QStringLiteral("С."), QStringLiteral("С "), QStringLiteral("А."),
          QStringLiteral("Д."), QStringLiteral("Д "), QStringLiteral("З "), QStringLiteral("З."), QStringLiteral("К."),
          QStringLiteral("К "), QStringLiteral("П "), QStringLiteral("П."), QStringLiteral("Х."), QStringLiteral("Х ")}},
        {3,
         {QStringLiteral("СЗ "), QStringLiteral("СХ "), QStringLiteral("СХ."), QStringLiteral("ПГТ"), QStringLiteral("ПХ "),
          QStringLiteral("ПХ."), QStringLiteral("ПГГ"), QStringLiteral("ПГП"), QStringLiteral("РП."), QStringLiteral("РП "),
          QStringLiteral("СТ."), QStringLiteral("СТ "), QStringLiteral("СЗ.")}},
        {4,
         {QStringLiteral("С-З "), QStringLiteral("С-Х "), QStringLiteral("СОВ."), QStringLiteral("СОВ "),
          QStringLiteral("Р.П."), QStringLiteral("ДЕР."), QStringLiteral("З-С "), QStringLiteral("З-Д "),
          QStringLiteral("З-З "), QStringLiteral("К-З "), QStringLiteral("Л.Х "), QStringLiteral("О-С "),
          QStringLiteral("О-Х "), QStringLiteral("ПОС "), QStringLiteral("ПОС."), QStringLiteral("П-О "),
          QStringLiteral("П-С "), QStringLiteral("П-Х "), QStringLiteral("П-Ц "), QStringLiteral("Р П "),
          QStringLiteral("Р.П "), QStringLiteral("Р-П "), QStringLiteral("Р-С "), QStringLiteral("С-П "),
          QStringLiteral("С-С "), QStringLiteral("У-Х "), QStringLiteral("У-Х."), QStringLiteral("ХУТ."),
          QStringLiteral("ХУТ "), QStringLiteral("С-Х.")}},
        {5,
         {QStringLiteral("С-Х-З"), QStringLiteral("С-ОЗ."), QStringLiteral("С-ОЗ "), QStringLiteral("П Г Т"),
          QStringLiteral("П.Г.Т")}},
        {6, {QStringLiteral("ХУТОР "), QStringLiteral("ХУТОР."), QStringLiteral("ГОРОД "), QStringLiteral("ГОРОД.")}},
        {7, {QStringLiteral("СОВХОЗ "), QStringLiteral("СОВХОЗ.")}},
    };
    // Trimmed only for this test, because the settlement still keeps its blanks for the prefix
    // rules; a lone "Г. " is cleared while "Г. ОРЁЛ" goes on to the prefixes.
    if (isOneOf(settlement.trimmed(), typeWords))
        settlement.clear();
    else
        dropFirstByRules(settlement, prefixes);
}

void ruleOneStreet(QString& street)
{
    static const QStringList typeWords{
        QStringLiteral("УЛ."),  QStringLiteral("УЛ"),   QStringLiteral("ПР."),   QStringLiteral("ПР"),
        QStringLiteral("ПЛ."),  QStringLiteral("ПЛ"),   QStringLiteral("ПЕР."),  QStringLiteral("ПЕР"),
        QStringLiteral("ПР-Т."), QStringLiteral("ПР-Т"), QStringLiteral("Ш"),     QStringLiteral("Б"),
        QStringLiteral("Д"),    QStringLiteral("Ш."),   QStringLiteral("Б."),    QStringLiteral("Д."),
        QStringLiteral("НАБ"),  QStringLiteral("НАБ."), QStringLiteral("Б-Р"),   QStringLiteral("Б-Р."),
        QStringLiteral("ШОССЕ"), QStringLiteral("ШОССЕ.")};
    static const QList<DropRule> prefixes{
        {3,
         {QStringLiteral("УЛ."), QStringLiteral("УЛ "), QStringLiteral("ПР."), QStringLiteral("ПР "), QStringLiteral("ПЛ."),
          QStringLiteral("ПЛ ")}},
        {4, {QStringLiteral("ПЕР."), QStringLiteral("ПЕР ")}},
        {5, {QStringLiteral("ПР-Т."), QStringLiteral("ПР-Т ")}},
    };
    // The street was already trimmed by listAddress, so it is compared as it stands.
    if (isOneOf(street, typeWords))
        street.clear();
    else
        dropFirstByRules(street, prefixes);
}

void ruleTwo(Address& address)
{
    static const QList<DropRule> subjectEnds{
        {2, {QStringLiteral("РФ")}},
        {6, {QStringLiteral("РОССИЯ")}},
        {10, {QStringLiteral("РЕСПУБЛИКА")}},
        {5, {QStringLiteral("РАЙОН")}},
        {4, {QStringLiteral("КРАЙ"), QStringLiteral("АССР")}},
        {3, {QStringLiteral("ОБЛ"), QStringLiteral("ССР")}},
    };
    static const QList<DropRule> settlementEnds{
        {3,
         {QStringLiteral("С-С"), QStringLiteral("С.С"), QStringLiteral("С-З"), QStringLiteral("С.З"), QStringLiteral("З-С"),
          QStringLiteral("З.С"), QStringLiteral("З-Д"), QStringLiteral("З.Д"), QStringLiteral(" Д."), QStringLiteral(".Д.")}},
        {2, {QStringLiteral(".Д"), QStringLiteral(" Д")}},
        {5, {QStringLiteral("РСФСР")}},
    };
    // The trailing blank makes only the separate word a prefix, so a street that merely begins
    // with these letters and carries no blank after them does not match.
    static const QList<DropRule> streetTitles{
        {9, {QStringLiteral("ГЕНЕРАЛА ")}},
        {8, {QStringLiteral("МАРШАЛА ")}},
    };
    // These endings come after ruleOne, so a subject that was only "КРАЙ" is already empty by the
    // time it gets here.
    dropLastByRules(address.subject, subjectEnds);
    dropLastByRules(address.settlement, settlementEnds);
    dropFirstByRules(address.street, streetTitles);
}

void ruleThree(Address& address)
{
    struct Spelling {
        QString canonical;
        QStringList variants;
    };
    // Example: the subject "С.-Петербург" becomes "СПЕТЕРБУРГ" in listAddress and is replaced by
    // Petersburg here. The canonical forms carry no blanks or hyphens, like the packed subjects
    // they replace.
    static const QList<Spelling> subjects{
        {Petersburg, PetersburgNames},
        {QStringLiteral("КАБАРДИНОБАЛКАРИЯ"), {QStringLiteral("КБР"), QStringLiteral("КАБАРДИНОБАЛКАРСКАЯ")}},
        {QStringLiteral("СЕВЕРНАЯОСЕТИЯАЛАНИЯ"),
         {QStringLiteral("РСО"), QStringLiteral("СЕВЕРНАЯОСЕТИЯ"), QStringLiteral("СЕВЕРООСЕТИНСКАЯ"),
          QStringLiteral("АЛАНИЯ")}},
        {QStringLiteral("КАРАЧАЕВОЧЕРКЕССКАЯ"),
         {QStringLiteral("КЧР"), QStringLiteral("КАРАЧАЕВОЧЕРКЕССИЯ"), QStringLiteral("КАРАЧАЕВОЧЕРКЕСИЯ")}},
        {QStringLiteral("МОРДОВИЯ"), {QStringLiteral("МОРДОВИЯ"), QStringLiteral("МОРДОВСКАЯ")}},
    };
    // The first spelling whose variants hold the subject wins, and the loop stops there.
    for (const Spelling& spelling : subjects) {
        if (isOneOf(address.subject, spelling.variants)) {
            address.subject = spelling.canonical;
            break;
        }
    }
    // The settlement is packed only now, after the type-word rules that needed its blanks; from
    // here on it compares like subject and district.
    address.settlement = upperWithout(address.settlement, u" -.");
    // Only leading blanks are counted and removed in one step, because listAddress already trimmed
    // the street's end.
    qsizetype blanks = 0;
    while (blanks < address.street.size() && address.street.at(blanks) == QLatin1Char(' '))
        ++blanks;
    address.street.remove(0, blanks);
}

void ruleFour(QString& settlement)
{
    // This holds for an empty settlement too, which simply stays empty; a settlement of digits
    // alone, such as "12" after ruleThree packed "1-2", is cleared.
    const bool digitsOnly = std::all_of(settlement.cbegin(), settlement.cend(),
                                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (digitsOnly)
        settlement.clear();
    else if (isOneOf(settlement, PetersburgNames))
        settlement = Petersburg;
}

} // namespace

// Subject and district lose their blanks, '-' and '.' at once. The settlement is only upper-cased
// because its type-word rules still need blanks. Postcode and terson pass through unchanged.
Address listAddress(const QString& postcode, const QString& subject, const QString& district,
                    const QString& settlement, const QString& terson, const QString& street, const QString& house)
{
    return {postcode,
            upperWithout(subject, u" -."),
            upperWithout(district, u" -."),
            settlement.toUpper(),
            terson,
            street.toUpper().trimmed(),
            house.toUpper().trimmed()};
}

// The order matters: type words come off before ruleThree packs the settlement, and ruleFour's
// Petersburg test runs on the packed text.
void applyAddressRules(Address& address)
{
    ruleOneSubject(address.subject);
    ruleOneSettlement(address.settlement);
    ruleOneStreet(address.street);
    ruleTwo(address);
    ruleThree(address);
    ruleFour(address.settlement);
}

void applyStreetEndRule(QString& street)
{
    // Each text starts with a blank, so only a separate trailing word matches: " УЛ." ends "ЛЕНИНА
    // УЛ." but not "ГУЛ.".
    static const QList<DropRule> ends{
        {2, {QStringLiteral(" Ш"), QStringLiteral(" Б"), QStringLiteral(" Д")}},
        {3,
         {QStringLiteral(" Ш."), QStringLiteral(" Б."), QStringLiteral(" Д."), QStringLiteral(" УЛ"),
          QStringLiteral(" ПР")}},
        {4,
         {QStringLiteral(" УЛ."), QStringLiteral(" ПР."), QStringLiteral(" ПЕР"), QStringLiteral(" НАБ"),
          QStringLiteral(" Б-Р"), QStringLiteral(" П-К")}},
        {5, {QStringLiteral(" ПЕР."), QStringLiteral(" НАБ."), QStringLiteral(" ПР-Т"), QStringLiteral(" Б-Р.")}},
        {6, {QStringLiteral(" ПР-Т."), QStringLiteral(" ШОССЕ")}},
        {7, {QStringLiteral(" ШОССЕ.")}},
    };
    dropLastByRules(street, ends);
}

} // namespace tolma::personmatch
