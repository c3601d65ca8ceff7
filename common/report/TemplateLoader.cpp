/*
 * Parses a printout template from JSON into a ReportTemplate and rejects anything it does not
 * understand. fromFile reads the bytes and hands them to fromJson, which checks the syntax and
 * passes the root object to a Reader. Reader walks the tree from the top down: root, paper, page,
 * group, band, cell. At each level it checks the object's keys against an allowed list and builds
 * the path it reports, such as pages[0].groups[1].data.cells[2].width. Defaults and named styles
 * are stored first, each cell is merged as defaults, then style, then its own keys, and one set of
 * cell names is shared across the whole template.
 */
#include "report/TemplateLoader.h"

#include "core/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

// These are the keys that a style, the defaults or a cell may carry. A cell also takes kPlaceKeys,
// which styles and defaults refuse.
const QStringList kStyleKeys = {u"text"_s, u"runs"_s, u"underline"_s, u"font"_s, u"align"_s, u"valign"_s,
                                u"frame"_s, u"frameWidth"_s, u"padding"_s, u"lineSpacing"_s, u"wrap"_s,
                                u"grow"_s, u"blankWhen"_s, u"width"_s, u"height"_s};
const QStringList kPlaceKeys = {u"name"_s, u"style"_s, u"left"_s, u"top"_s};
const QStringList kFontKeys = {u"family"_s, u"size"_s, u"bold"_s, u"italic"_s};

// Lays one object over another; the font is merged key by key, so a cell
// may change the size alone and keep its style's family and italics.
QJsonObject overlay(QJsonObject base, const QJsonObject& over)
{
    for (auto it = over.begin(); it != over.end(); ++it) {
        // Any other key replaces the base value whole, and so does a font that is not an object on
        // both sides. For example, a base font {family A, size 10, italic true} overlaid with
        // {size 12} gives {family A, size 12, italic true}.
        if (it.key() == u"font"_s && it->isObject() && base.value(it.key()).isObject())
            base[it.key()] = overlay(base.value(it.key()).toObject(), it->toObject());
        else
            base[it.key()] = *it;
    }
    return base;
}

int lineOf(const QByteArray& json, int offset)
{
    return int(json.left(offset).count('\n')) + 1;
}

class Reader {
public:
    explicit Reader(QString origin) : m_origin(std::move(origin)) {}

    ReportTemplate document(const QJsonObject& root)
    {
        checkKeys(root, {u"title"_s, u"paper"_s, u"defaults"_s, u"styles"_s, u"pageHeader"_s, u"pageFooter"_s,
                         u"pages"_s}, u"шаблон"_s);
        // Defaults and styles are read before any band, because merged() needs both for every
        // cell.
        m_defaults = object(root, u"defaults"_s, u"шаблон"_s);
        checkKeys(m_defaults, kStyleKeys, u"defaults"_s);
        const QJsonObject styles = object(root, u"styles"_s, u"шаблон"_s);
        for (auto it = styles.begin(); it != styles.end(); ++it) {
            const QString path = u"styles.%1"_s.arg(it.key());
            if (!it->isObject())
                fail(path, u"ожидается объект"_s);
            checkKeys(it->toObject(), kStyleKeys, path);
            // A style's keys are checked here, but its values are checked only when a cell uses
            // that style.
            m_styles.insert(it.key(), it->toObject());
        }
        ReportTemplate result;
        result.title = string(root, u"title"_s, u"шаблон"_s);
        // The root paper starts from Paper{} and becomes the base that each page's own paper
        // overrides.
        const Paper paper = readPaper(root.value(u"paper"_s), Paper{}, u"paper"_s);
        // Headers and footers are read before the pages, so their cell names are registered first.
        // A page cell that reuses one of these names is the one that fails.
        result.pageHeader = pageBand(object(root, u"pageHeader"_s, u"шаблон"_s), u"pageHeader"_s);
        result.pageFooter = pageBand(object(root, u"pageFooter"_s, u"шаблон"_s), u"pageFooter"_s);
        const QJsonArray pages = array(root, u"pages"_s, u"шаблон"_s);
        // A missing pages key also lands here, since array() returns an empty list for it.
        if (pages.isEmpty())
            fail(u"pages"_s, u"нет ни одной страницы"_s);
        for (qsizetype i = 0; i < pages.size(); ++i)
            result.pages.append(page(pages.at(i), paper, u"pages[%1]"_s.arg(i)));
        return result;
    }

private:
    [[noreturn]] void fail(const QString& path, const QString& what) const
    {
        // The message names the template, and the details join the path and the problem with a
        // colon.
        throw Error(u"Шаблон печатной формы «%1» содержит ошибку."_s.arg(m_origin), u"%1: %2"_s.arg(path, what));
    }

    void checkKeys(const QJsonObject& object, const QStringList& allowed, const QString& path) const
    {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!allowed.contains(it.key()))
                fail(path, u"неизвестное свойство «%1»"_s.arg(it.key()));
    }

    QJsonObject object(const QJsonObject& parent, const QString& key, const QString& path) const
    {
        const QJsonValue value = parent.value(key);
        // Here and in array(), number(), boolean() and string(), an absent key gives the fallback
        // or an empty value. An explicit JSON null counts as present and fails the type check.
        if (value.isUndefined())
            return {};
        if (!value.isObject())
            fail(path + u'.' + key, u"ожидается объект"_s);
        return value.toObject();
    }

    QJsonArray array(const QJsonObject& parent, const QString& key, const QString& path) const
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            fail(path + u'.' + key, u"ожидается список"_s);
        return value.toArray();
    }

    double number(const QJsonObject& parent, const QString& key, const QString& path, double fallback,
                  bool positive = false) const
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined())
            return fallback;
        // isDouble() holds for every JSON number, integers included. Negative values always fail,
        // and zero also fails when positive is set. The fallback itself is not checked.
        if (!value.isDouble() || value.toDouble() < 0 || (positive && value.toDouble() == 0))
            fail(path + u'.' + key, positive ? u"ожидается положительное число"_s : u"ожидается число не меньше 0"_s);
        return value.toDouble();
    }

    bool boolean(const QJsonObject& parent, const QString& key, const QString& path, bool fallback) const
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isBool())
            fail(path + u'.' + key, u"ожидается true или false"_s);
        return value.toBool();
    }

    QString string(const QJsonObject& parent, const QString& key, const QString& path) const
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined())
            return {};
        if (!value.isString())
            fail(path + u'.' + key, u"ожидается строка"_s);
        return value.toString();
    }

    // A text is a string, or a list of strings printed as separate lines.
    QString text(const QJsonValue& value, const QString& path) const
    {
        // A list is joined with newlines, so ["a", "b"] becomes a and b on two lines, and an empty
        // list gives an empty text.
        if (value.isString())
            return value.toString();
        QStringList lines;
        if (value.isArray())
            for (const QJsonValue line : value.toArray()) {
                if (!line.isString())
                    fail(path, u"ожидается строка или список строк"_s);
                lines.append(line.toString());
            }
        else
            fail(path, u"ожидается строка или список строк"_s);
        return lines.join(u'\n');
    }

    template <typename T>
    T choice(const QJsonObject& parent, const QString& key, const QString& path,
             const QList<std::pair<QString, T>>& choices, T fallback) const
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined())
            return fallback;
        QStringList names;
        for (const auto& [name, option] : choices) {
            // Only a string equal to one of the names matches. Any other value, numbers included,
            // falls through to fail(), which does not return, so no return statement is needed
            // after the loop.
            if (value == QJsonValue(name))
                return option;
            names.append(name);
        }
        fail(path + u'.' + key, u"ожидается одно из: %1"_s.arg(names.join(u", "_s)));
    }

    Paper readPaper(const QJsonValue& value, Paper paper, const QString& path) const
    {
        // Starts from the inherited paper and overrides only the fields that are given.
        if (value.isUndefined())
            return paper;
        if (!value.isObject())
            fail(path, u"ожидается объект"_s);
        const QJsonObject object = value.toObject();
        checkKeys(object, {u"width"_s, u"height"_s, u"margins"_s}, path);
        paper.width = number(object, u"width"_s, path, paper.width, true);
        paper.height = number(object, u"height"_s, path, paper.height, true);
        const QJsonValue margins = object.value(u"margins"_s);
        // A single non-negative number sets all four margins. A negative number matches no branch
        // and fails with the general margins message.
        if (margins.isDouble() && margins.toDouble() >= 0) {
            paper.marginLeft = paper.marginTop = paper.marginRight = paper.marginBottom = margins.toDouble();
        } else if (margins.isArray() && margins.toArray().size() == 4) {
            const QJsonArray sides = margins.toArray();
            double* targets[] = {&paper.marginLeft, &paper.marginTop, &paper.marginRight, &paper.marginBottom};
            for (int i = 0; i < 4; ++i) {
                if (!sides.at(i).isDouble() || sides.at(i).toDouble() < 0)
                    fail(path + u".margins"_s, u"ожидаются четыре числа не меньше 0"_s);
                *targets[i] = sides.at(i).toDouble();
            }
        } else if (!margins.isUndefined()) {
            fail(path + u".margins"_s, u"ожидается число или четыре числа: слева, сверху, справа, снизу"_s);
        }
        // This runs after the margins are applied, so it also catches inherited margins that leave
        // no room on a page's smaller paper.
        if (paper.printableWidth() <= 0 || paper.printableHeight() <= 0)
            fail(path, u"поля не оставляют места для печати"_s);
        return paper;
    }

    PageTemplate page(const QJsonValue& value, const Paper& paper, const QString& path)
    {
        if (!value.isObject())
            fail(path, u"ожидается объект"_s);
        const QJsonObject object = value.toObject();
        checkKeys(object, {u"name"_s, u"paper"_s, u"groups"_s}, path);
        PageTemplate result;
        result.name = string(object, u"name"_s, path);
        // A page's paper object overrides the root paper field by field.
        result.paper = readPaper(object.value(u"paper"_s), paper, path + u".paper"_s);
        const QJsonArray groups = array(object, u"groups"_s, path);
        for (qsizetype i = 0; i < groups.size(); ++i)
            result.groups.append(group(groups.at(i), u"%1.groups[%2]"_s.arg(path).arg(i)));
        return result;
    }

    GroupTemplate group(const QJsonValue& value, const QString& path)
    {
        if (!value.isObject())
            fail(path, u"ожидается объект"_s);
        const QJsonObject object = value.toObject();
        checkKeys(object, {u"header"_s, u"data"_s, u"footer"_s}, path);
        GroupTemplate result;
        // The presence of the key decides hasHeader and hasFooter, so an empty header object still
        // counts. A missing key gives a band built from an empty object, with no cells and height
        // 0.
        result.hasHeader = object.contains(u"header"_s);
        result.header = band(this->object(object, u"header"_s, path), path + u".header"_s);
        result.hasFooter = object.contains(u"footer"_s);
        result.footer = band(this->object(object, u"footer"_s, path), path + u".footer"_s);
        if (object.contains(u"data"_s)) {
            const QJsonObject data = this->object(object, u"data"_s, path);
            result.source = string(data, u"source"_s, path + u".data"_s);
            // An empty string and an absent source both fail here.
            if (result.source.isEmpty())
                fail(path + u".data"_s, u"не указан источник строк (source)"_s);
            // source is removed before band() is called, because a band allows only height and
            // cells.
            QJsonObject bandOnly = data;
            bandOnly.remove(u"source"_s);
            result.data = band(bandOnly, path + u".data"_s);
        }
        return result;
    }

    BandTemplate band(const QJsonObject& object, const QString& path)
    {
        checkKeys(object, {u"height"_s, u"cells"_s}, path);
        BandTemplate result;
        const QJsonArray cells = array(object, u"cells"_s, path);
        double lowest = 0;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            result.cells.append(cell(cells.at(i), u"%1.cells[%2]"_s.arg(path).arg(i)));
            lowest = std::max(lowest, result.cells.last().bottom());
        }
        // Without an explicit height, the band is as tall as the lowest cell bottom, or 0 when it
        // has no cells.
        result.height = number(object, u"height"_s, path, lowest);
        // The 1e-9 slack lets a height equal to the lowest bottom pass despite rounding. For
        // example, a bottom computed as 0.30000000000000004 still fits a band height of 0.3.
        if (result.height + 1e-9 < lowest)
            fail(path, u"ячейка выходит за нижний край полосы: высота полосы %1 мм, нужно %2 мм"_s
                           .arg(result.height).arg(lowest));
        return result;
    }

    // The sheets are laid out before the page header and footer are filled, so these keep their height.
    BandTemplate pageBand(const QJsonObject& object, const QString& path)
    {
        BandTemplate result = band(object, path);
        // Cells are checked after band() has merged styles into them, so a grow set by a style or
        // by the defaults is refused too.
        for (qsizetype i = 0; i < result.cells.size(); ++i)
            if (result.cells.at(i).grow)
                fail(u"%1.cells[%2].grow"_s.arg(path).arg(i), u"ячейка колонтитула не может расти"_s);
        return result;
    }

    FontSpec font(const QJsonObject& object, const QString& path) const
    {
        checkKeys(object, kFontKeys, path);
        FontSpec result;
        // These keys are already merged from the defaults, the style and the cell, so the
        // fallbacks apply only when no level sets them.
        if (object.contains(u"family"_s))
            result.family = string(object, u"family"_s, path);
        result.pointSize = number(object, u"size"_s, path, result.pointSize, true);
        result.bold = boolean(object, u"bold"_s, path, false);
        result.italic = boolean(object, u"italic"_s, path, false);
        return result;
    }

    Frame frame(const QJsonObject& object, const QString& path) const
    {
        const QString sides = string(object, u"frame"_s, path);
        if (sides == u"all"_s)
            return {true, true, true, true};
        Frame result;
        // Letters may come in any order and may repeat. An empty string gives no sides, and "all"
        // counts only as the whole value.
        for (const QChar side : sides) {
            bool* target = side == u'l' ? &result.left : side == u't' ? &result.top
                         : side == u'r' ? &result.right : side == u'b' ? &result.bottom : nullptr;
            if (!target)
                fail(path + u".frame"_s, u"ожидается \"all\" или буквы l, t, r, b"_s);
            *target = true;
        }
        return result;
    }

    QList<TextRun> runs(const QJsonObject& object, const QString& path) const
    {
        // merged() drops the style's text and runs when the cell sets either one. So this fires
        // when both appear in one object, or when the defaults and the style use different forms
        // and the cell sets neither.
        if (object.contains(u"text"_s) && object.contains(u"runs"_s))
            fail(path, u"указаны и text, и runs"_s);
        if (object.contains(u"text"_s))
            return {TextRun{text(object.value(u"text"_s), path + u".text"_s), false}};
        QList<TextRun> result;
        const QJsonArray items = array(object, u"runs"_s, path);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString runPath = u"%1.runs[%2]"_s.arg(path).arg(i);
            if (!items.at(i).isObject())
                fail(runPath, u"ожидается объект"_s);
            const QJsonObject run = items.at(i).toObject();
            checkKeys(run, {u"text"_s, u"underline"_s}, runPath);
            result.append({text(run.value(u"text"_s), runPath + u".text"_s),
                           boolean(run, u"underline"_s, runPath, false)});
        }
        return result;
    }

    QJsonObject merged(const QJsonObject& own, const QString& path) const
    {
        // Place keys are allowed only on the cell itself, because styles and defaults were checked
        // against kStyleKeys alone.
        checkKeys(own, kStyleKeys + kPlaceKeys, path);
        // Layering is defaults, then the named style, then the cell, each overlaid key by key with
        // fonts merged.
        QJsonObject result = m_defaults;
        if (own.contains(u"style"_s)) {
            const QString style = string(own, u"style"_s, path);
            if (!m_styles.contains(style))
                fail(path + u".style"_s, u"нет стиля «%1»"_s.arg(style));
            result = overlay(result, m_styles.value(style));
        }
        // A cell's own text replaces its style's text, whichever form either takes.
        if (own.contains(u"text"_s) || own.contains(u"runs"_s)) {
            result.remove(u"text"_s);
            result.remove(u"runs"_s);
        }
        return overlay(result, own);
    }

    CellTemplate cell(const QJsonValue& value, const QString& path)
    {
        if (!value.isObject())
            fail(path, u"ожидается объект"_s);
        const QJsonObject object = merged(value.toObject(), path);
        CellTemplate result;
        result.name = string(object, u"name"_s, path);
        if (!result.name.isEmpty()) {
            // m_names lives as long as the Reader, so names must be unique across every band and
            // page of the template, not only within one band.
            if (m_names.contains(result.name))
                fail(path + u".name"_s, u"имя «%1» уже занято другой ячейкой"_s.arg(result.name));
            m_names.insert(result.name);
        }
        result.left = number(object, u"left"_s, path, 0);
        result.top = number(object, u"top"_s, path, 0);
        // width and height are required, but they may come from the defaults or the style, because
        // this check runs on the merged object.
        for (const QString& size : {u"width"_s, u"height"_s})
            if (!object.contains(size))
                fail(path + u'.' + size, u"не указано"_s);
        result.width = number(object, u"width"_s, path, 0, true);
        result.height = number(object, u"height"_s, path, 0, true);
        result.runs = runs(object, path);
        result.underline = boolean(object, u"underline"_s, path, false);
        result.font = font(this->object(object, u"font"_s, path), path + u".font"_s);
        result.halign = choice<HAlign>(object, u"align"_s, path,
                                       {{u"left"_s, HAlign::Left}, {u"center"_s, HAlign::Center},
                                        {u"right"_s, HAlign::Right}}, HAlign::Left);
        result.valign = choice<VAlign>(object, u"valign"_s, path,
                                       {{u"top"_s, VAlign::Top}, {u"center"_s, VAlign::Center},
                                        {u"bottom"_s, VAlign::Bottom}}, VAlign::Top);
        result.frame = frame(object, path);
        // frameWidth, padding and lineSpacing fall back to CellTemplate's own initial values, and
        // only frameWidth must be above zero.
        result.frameWidth = number(object, u"frameWidth"_s, path, result.frameWidth, true);
        result.padding = number(object, u"padding"_s, path, result.padding);
        result.lineSpacing = number(object, u"lineSpacing"_s, path, result.lineSpacing);
        result.wrap = boolean(object, u"wrap"_s, path, true);
        result.grow = boolean(object, u"grow"_s, path, false);
        // Each blankWhen entry must be a string. A value that is not a list fails inside array().
        for (const QJsonValue blank : array(object, u"blankWhen"_s, path)) {
            if (!blank.isString())
                fail(path + u".blankWhen"_s, u"ожидается список строк"_s);
            result.blankWhen.append(blank.toString());
        }
        return result;
    }

    QString m_origin;
    QJsonObject m_defaults;
    QHash<QString, QJsonObject> m_styles;
    QSet<QString> m_names;
};

} // namespace

ReportTemplate TemplateLoader::fromFile(const QString& path)
{
    QFile file(path);
    // The main message names the file alone, while the full path and the system error go into the
    // details.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(u"Не удалось прочитать шаблон печатной формы «%1»."_s.arg(QFileInfo(path).fileName()),
                    u"%1: %2"_s.arg(path, file.errorString()));
    return fromJson(file.readAll(), QFileInfo(path).fileName());
}

ReportTemplate TemplateLoader::fromJson(const QByteArray& json, const QString& origin)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A syntax error is reported with its line number, counted from the byte offset that Qt gives.
    if (error.error != QJsonParseError::NoError)
        throw Error(u"Шаблон печатной формы «%1» содержит ошибку."_s.arg(origin),
                    u"строка %1: %2"_s.arg(lineOf(json, error.offset)).arg(error.errorString()));
    // The root must be an object, so a top-level array or scalar is refused before Reader sees it.
    if (!document.isObject())
        throw Error(u"Шаблон печатной формы «%1» содержит ошибку."_s.arg(origin), u"ожидается объект JSON"_s);
    // Each call builds a fresh Reader, so styles and cell names never carry over between
    // templates.
    return Reader(origin).document(document.object());
}

} // namespace tolma::report
