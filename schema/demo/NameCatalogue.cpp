/*
 * Builds upper-case Russian names for generated persons from fixed catalogues and turns masculine
 * surnames and fathers' names into the forms for either sex. Each catalogue is built once, on
 * first use, as a function-local static and converted to upper case, so every ending rule below
 * compares against capitals. drawSurname and drawFirstName pick from the lists, surnameForm and
 * patronymicForm derive the sex-specific forms, and withoutYo imitates operators who type Е for Ё.
 * drawSignature combines these into a short signer line.
 */
#include "NameCatalogue.h"

#include <QHash>

namespace tolma::demo {

namespace {

// Converts each UTF-8 literal to upper case so that the ending rules and the irregular-patronymic
// keys, all written in capitals, match the catalogue entries.
QStringList upperList(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name).toUpper();
    return list;
}

// Masculine forms: the feminine ones follow from surnameForm().
const QStringList& surnames()
{
    static const QStringList list = upperList({
        "Иванов", "Смирнов", "Кузнецов", "Попов", "Васильев", "Петров", "Соколов", "Михайлов", "Новиков",
        "Фёдоров", "Морозов", "Волков", "Алексеев", "Лебедев", "Семёнов", "Егоров", "Павлов", "Козлов",
        "Степанов", "Николаев", "Орлов", "Андреев", "Макаров", "Никитин", "Захаров", "Зайцев", "Соловьёв",
        "Борисов", "Яковлев", "Григорьев", "Романов", "Воробьёв", "Сергеев", "Кузьмин", "Фролов",
        "Александров", "Дмитриев", "Королёв", "Гусев", "Киселёв", "Ильин", "Максимов", "Поляков", "Сорокин",
        "Виноградов", "Ковалёв", "Белов", "Медведев", "Антонов", "Тарасов", "Жуков", "Баранов", "Филиппов",
        "Комаров", "Давыдов", "Беляев", "Герасимов", "Богданов", "Осипов", "Сидоров", "Матвеев", "Титов",
        "Марков", "Миронов", "Крылов", "Куликов", "Карпов", "Власов", "Мельников", "Денисов", "Гаврилов",
        "Тихонов", "Казаков", "Афанасьев", "Данилов", "Савельев", "Тимофеев", "Фомин", "Чернов", "Абрамов",
        "Мартынов", "Ефимов", "Федотов", "Щербаков", "Назаров", "Калинин", "Исаев", "Чернышёв", "Быков",
        "Маслов", "Родионов", "Коновалов", "Лазарев", "Воронин", "Климов", "Филатов", "Пономарёв", "Голубев",
        "Кудрявцев", "Прохоров", "Наумов", "Потапов", "Журавлёв", "Овчинников", "Трофимов", "Леонов",
        "Соболев", "Ермаков", "Колесников", "Гончаров", "Емельянов", "Никифоров", "Грачёв", "Котов", "Гришин",
        "Ефремов", "Архипов", "Громов", "Кириллов", "Малышев", "Панов", "Моисеев", "Румянцев", "Акимов",
        "Кондратьев", "Бирюков", "Горбунов", "Ерёмин", "Галкин", "Лукьянов", "Скворцов", "Юдин", "Белоусов",
        "Нестеров", "Симонов", "Харитонов", "Цветков", "Аксёнов", "Дёмин", "Жуковский", "Ковальский",
        "Покровский", "Успенский", "Высоцкий", "Троицкий", "Вишневский", "Островский", "Толстой", "Донской",
        "Полевой", "Белых", "Черных", "Седых", "Долгих", "Шевченко", "Бондаренко", "Коваленко", "Кравченко",
        "Ткаченко", "Гриценко", "Мороз", "Ковальчук", "Савчук", "Полищук", "Головач",
    });
    return list;
}

const QStringList& maleNames()
{
    static const QStringList list = upperList({
        "Александр", "Алексей", "Анатолий", "Андрей", "Антон", "Аркадий", "Артём", "Борис", "Вадим",
        "Валентин", "Валерий", "Василий", "Виктор", "Виталий", "Владимир", "Вячеслав", "Геннадий", "Георгий",
        "Глеб", "Григорий", "Даниил", "Денис", "Дмитрий", "Евгений", "Егор", "Иван", "Игорь", "Илья",
        "Кирилл", "Константин", "Кузьма", "Лев", "Леонид", "Максим", "Матвей", "Михаил", "Никита", "Николай",
        "Олег", "Павел", "Пётр", "Роман", "Руслан", "Семён", "Сергей", "Станислав", "Степан", "Тимофей",
        "Фёдор", "Эдуард", "Юрий", "Яков",
    });
    return list;
}

const QStringList& femaleNames()
{
    static const QStringList list = upperList({
        "Александра", "Алёна", "Алина", "Анастасия", "Анна", "Антонина", "Валентина", "Валерия", "Вера",
        "Виктория", "Галина", "Дарья", "Евгения", "Екатерина", "Елена", "Жанна", "Зинаида", "Зоя", "Ирина",
        "Клавдия", "Кристина", "Ксения", "Лариса", "Лидия", "Любовь", "Людмила", "Маргарита", "Марина",
        "Мария", "Надежда", "Наталья", "Нина", "Оксана", "Олеся", "Ольга", "Полина", "Раиса", "Светлана",
        "Софья", "Таисия", "Тамара", "Татьяна", "Юлия", "Яна",
    });
    return list;
}

struct IrregularPatronymic {
    QString male;
    QString female;
};

// Names whose patronymic no ending rule gives.
const QHash<QString, IrregularPatronymic>& irregularPatronymics()
{
    // Keys carry Ё exactly as the male names list does, so a lookup matches only a name that has
    // not been passed through withoutYo. ДМИТРИЙ and ГЕОРГИЙ are here because the ИЙ rule would
    // give ДМИТРЬЕВИЧ; every male catalogue name ending in a vowel is listed too.
    static const QHash<QString, IrregularPatronymic> table{
        {QStringLiteral("ПЁТР"), {QStringLiteral("ПЕТРОВИЧ"), QStringLiteral("ПЕТРОВНА")}},
        {QStringLiteral("ПАВЕЛ"), {QStringLiteral("ПАВЛОВИЧ"), QStringLiteral("ПАВЛОВНА")}},
        {QStringLiteral("ЛЕВ"), {QStringLiteral("ЛЬВОВИЧ"), QStringLiteral("ЛЬВОВНА")}},
        {QStringLiteral("ЯКОВ"), {QStringLiteral("ЯКОВЛЕВИЧ"), QStringLiteral("ЯКОВЛЕВНА")}},
        {QStringLiteral("ДМИТРИЙ"), {QStringLiteral("ДМИТРИЕВИЧ"), QStringLiteral("ДМИТРИЕВНА")}},
        {QStringLiteral("ГЕОРГИЙ"), {QStringLiteral("ГЕОРГИЕВИЧ"), QStringLiteral("ГЕОРГИЕВНА")}},
        {QStringLiteral("ИЛЬЯ"), {QStringLiteral("ИЛЬИЧ"), QStringLiteral("ИЛЬИНИЧНА")}},
        {QStringLiteral("НИКИТА"), {QStringLiteral("НИКИТИЧ"), QStringLiteral("НИКИТИЧНА")}},
        {QStringLiteral("КУЗЬМА"), {QStringLiteral("КУЗЬМИЧ"), QStringLiteral("КУЗЬМИНИЧНА")}},
    };
    return table;
}

// Drops the last cut characters and appends the ending, e.g. ТОЛСТОЙ with cut 2 and АЯ gives
// ТОЛСТАЯ.
QString replaceEnding(const QString& word, qsizetype cut, const QString& ending)
{
    return word.left(word.size() - cut) + ending;
}

} // namespace

QString surnameForm(const QString& masculine, Sex sex)
{
    // Male forms are the catalogue forms, so they come back unchanged.
    if (sex == Male)
        return masculine;
    // Possessive endings take an added А: ИЛЬИН becomes ИЛЬИНА, КОРОЛЁВ becomes КОРОЛЁВА.
    for (const char* ending : {"ОВ", "ЕВ", "ЁВ", "ИН", "ЫН"}) {
        if (masculine.endsWith(QString::fromUtf8(ending)))
            return masculine + QStringLiteral("А");
    }
    // Adjectival endings lose their last two letters: ЖУКОВСКИЙ drops ИЙ, ДОНСКОЙ drops ОЙ, and
    // both then take АЯ.
    for (const char* ending : {"СКИЙ", "ЦКИЙ", "ОЙ", "ЫЙ"}) {
        if (masculine.endsWith(QString::fromUtf8(ending)))
            return replaceEnding(masculine, 2, QStringLiteral("АЯ"));
    }
    // Anything else, such as МОРОЗ or КОВАЛЬЧУК, has one form for both sexes.
    return masculine;
}

QString patronymicForm(const QString& fathersName, Sex sex)
{
    // The irregular table is checked before any ending rule, so its entries always win.
    const auto irregular = irregularPatronymics().constFind(fathersName);
    if (irregular != irregularPatronymics().cend())
        return sex == Male ? irregular->male : irregular->female;
    QString stem;
    // ИЙ becomes ЬЕВ before the suffix: ВАЛЕРИЙ gives ВАЛЕРЬЕВИЧ. A bare Й or Ь is cut for ЕВ:
    // АНДРЕЙ gives АНДРЕЕВНА, ИГОРЬ gives ИГОРЕВИЧ. Any other ending takes ОВ: ИВАН gives
    // ИВАНОВИЧ.
    if (fathersName.endsWith(QStringLiteral("ИЙ")))
        stem = replaceEnding(fathersName, 2, QStringLiteral("ЬЕВ"));
    else if (fathersName.endsWith(QStringLiteral("Й")) || fathersName.endsWith(QStringLiteral("Ь")))
        stem = replaceEnding(fathersName, 1, QStringLiteral("ЕВ"));
    else
        stem = fathersName + QStringLiteral("ОВ");
    return stem + (sex == Male ? QStringLiteral("ИЧ") : QStringLiteral("НА"));
}

QString withoutYo(QString text)
{
    // Only the upper-case Ё is replaced, which covers the catalogue because every string in it is
    // upper case.
    return text.replace(QStringLiteral("Ё"), QStringLiteral("Е"));
}

QString drawSurname(Random& random, Sex sex)
{
    // The masculine surname drawn is adapted to the sex here, so callers never need to apply
    // surnameForm themselves.
    return surnameForm(random.pick(surnames()), sex);
}

QString drawFirstName(Random& random, Sex sex)
{
    return random.pick(sex == Male ? maleNames() : femaleNames());
}

QString drawSignature(Random& random)
{
    // Four signers in five are women. The patronymic initial comes from any male name rather than
    // from patronymicForm, since only its first letter is used: КУЗНЕЦОВ, ОЛЕГ and ИВАН give
    // "КУЗНЕЦОВ О.И.".
    const Sex sex = random.chance(0.8) ? Female : Male;
    return QStringLiteral("%1 %2.%3.")
        .arg(drawSurname(random, sex), drawFirstName(random, sex).left(1), random.pick(maleNames()).left(1));
}

} // namespace tolma::demo
