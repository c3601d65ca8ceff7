/*
 * Loads, edits and saves an INI file, keeping every untouched line as read, along with the file's
 * line ending and encoding. load strips a UTF-8 BOM, decodes the bytes as UTF-8 or falls back to
 * Windows-1251, then parse splits the text into a preamble and sections of raw lines. Each entry
 * line also carries its trimmed key and value. Lookups compare names case-insensitively and walk
 * every section of that name. setValue rewrites a matching line or inserts a new one, and save
 * joins the texts back and writes them atomically through QSaveFile.
 */
#include "ini/IniFile.h"

#include "core/Error.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace tolma {

namespace {

// Stripped on load and written back on save when the file had it.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const char* const kWindows1251 = "windows-1251";

bool sameName(const QString& a, const QString& b)
{
    // Qt::CaseInsensitive compares full case foldings, so Cyrillic and ё match too.
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Anything that would split or end the line it is written on is refused:
// it would silently turn into a different file on the next load.
void checkWritable(const QString& section, const QString& key, const QString& value)
{
    const QString trimmedKey = key.trimmed();
    // Each refused case would read back differently: a key containing '=' splits elsewhere, one
    // starting with ';', '#' or '[' loads as a comment or header, and a ']' in the section cuts
    // the header short.
    if (hasLineBreak(section) || section.contains(u']') || trimmedKey.isEmpty() || trimmedKey.contains(u'=')
        || isComment(trimmedKey) || trimmedKey.startsWith(u'[') || hasLineBreak(key) || hasLineBreak(value))
        throw Error(u"Недопустимое имя или значение настройки."_s,
                    u"section '%1', key '%2'"_s.arg(section, key));
}

QString decodeUtf8(const QByteArray& bytes, bool* valid)
{
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder.decode(bytes);
    *valid = !decoder.hasError();
    return text;
}

} // namespace

IniFile IniFile::load(const QString& path)
{
    IniFile ini;
    QFile file(path);
    // A missing file is no error; it gives an empty object that save can create.
    if (!file.exists())
        return ini;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(u"Не удалось прочитать файл настроек."_s, path + u": "_s + file.errorString());
    QByteArray bytes = file.readAll();

    if (bytes.startsWith(kUtf8Bom)) {
        ini.m_encoding = Encoding::Utf8WithBom;
        bytes.remove(0, kUtf8Bom.size());
    }
    bool validUtf8 = false;
    QString text = decodeUtf8(bytes, &validUtf8);
    // One invalid UTF-8 sequence anywhere switches the whole file to Windows-1251, and save then
    // writes it back in that encoding.
    if (!validUtf8) {
        ini.m_encoding = Encoding::Windows1251;
        QStringDecoder decoder(kWindows1251);
        text = decoder.decode(bytes);
    }
    ini.parse(text);
    return ini;
}

void IniFile::parse(const QString& text)
{
    // A single CRLF anywhere makes save end every line with CRLF.
    m_crlf = text.contains(u"\r\n"_s);
    m_finalNewline = text.isEmpty() || text.endsWith(u'\n');
    QStringList rawLines = text.split(u'\n');
    // "a=1\n" splits into "a=1" and "", and the empty tail is dropped. Empty text splits into one
    // empty string, which is dropped too.
    if (m_finalNewline)
        rawLines.removeLast();

    // Lines before the first header go to the preamble, which no lookup reaches but save writes
    // back first.
    QList<Line>* target = &m_preamble;
    for (QString raw : rawLines) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // An unclosed "[name" takes the rest of the line as its name; text after ']' is
            // ignored.
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // A repeated header makes a separate section; its raw text is kept for save.
            m_sections.append(Section{name, raw, {}});
            target = &m_sections.last().lines;
            continue;
        }
        Line line{raw, {}, {}};
        const qsizetype eq = trimmed.indexOf(u'=');
        // eq > 0 means a line starting with '=' stays a plain line with no key.
        if (!isComment(trimmed) && eq > 0) {
            line.key = trimmed.left(eq).trimmed();
            line.value = trimmed.mid(eq + 1).trimmed();
        }
        target->append(line);
    }
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    for (Section& section : m_sections) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

const IniFile::Line* IniFile::findEntry(const QString& section, const QString& key) const
{
    // With repeated sections, the first matching entry in file order wins.
    for (const Section& s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        for (const Line& line : s.lines) {
            if (line.isEntry() && sameName(line.key, key))
                return &line;
        }
    }
    return nullptr;
}

IniFile::Line* IniFile::findEntry(const QString& section, const QString& key)
{
    return const_cast<Line*>(std::as_const(*this).findEntry(section, key));
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Line* line = findEntry(section, key);
    return line ? line->value : defaultValue;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& rawValue)
{
    checkWritable(section, key, rawValue);
    // Trimmed as parse trims values, so the value saved reads back unchanged.
    const QString value = rawValue.trimmed();
    if (Line* line = findEntry(section, key)) {
        line->value = value;
        // The key keeps its existing spelling, but the line is rebuilt: "Key = 1" becomes "Key=2".
        line->text = line->key + u'=' + value;
        return;
    }
    Section* target = findSection(section);
    if (!target) {
        // A new section goes after all the others, with the header "[name]".
        m_sections.append(Section{section, u'[' + section + u']', {}});
        target = &m_sections.last();
    }
    // Insert after the section's last non-blank line so that the blank line
    // separating it from the next section stays where it was.
    qsizetype at = target->lines.size();
    // With lines "a=1", "", "" the index falls back to 1, so the new entry follows "a=1".
    while (at > 0 && target->lines.at(at - 1).text.trimmed().isEmpty())
        --at;
    target->lines.insert(at, Line{key.trimmed() + u'=' + value, key.trimmed(), value});
}

void IniFile::remove(const QString& section, const QString& key)
{
    for (Section& s : m_sections) {
        if (sameName(s.name, section))
            s.lines.removeIf([&](const Line& line) { return line.isEntry() && sameName(line.key, key); });
    }
}

void IniFile::removeSection(const QString& section)
{
    m_sections.removeIf([&](const Section& s) { return sameName(s.name, section); });
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& s : m_sections) {
        // Repeated names appear once, in their first spelling.
        if (!names.contains(s.name, Qt::CaseInsensitive))
            names.append(s.name);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    for (const Section& s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        for (const Line& line : s.lines) {
            if (line.isEntry() && !names.contains(line.key, Qt::CaseInsensitive))
                names.append(line.key);
        }
    }
    return names;
}

void IniFile::save(const QString& path) const
{
    QStringList out;
    for (const Line& line : m_preamble)
        out.append(line.text);
    for (const Section& s : m_sections) {
        out.append(s.header);
        for (const Line& line : s.lines)
            out.append(line.text);
    }
    const QString eol = m_crlf ? u"\r\n"_s : u"\n"_s;
    QString text = out.join(eol);
    // An empty file is saved as empty text, not as a lone line break.
    if (m_finalNewline && !out.isEmpty())
        text += eol;

    QStringEncoder encoder = m_encoding == Encoding::Windows1251 ? QStringEncoder(kWindows1251)
                                                                  : QStringEncoder(QStringConverter::Utf8);
    QByteArray bytes = encoder.encode(text);
    // Only the Windows-1251 encoder can fail here. The throw comes before any write, so the file
    // on disk is unchanged.
    if (encoder.hasError())
        throw Error(u"Не удалось сохранить настройки: текст содержит знаки, которых нет в кодировке файла."_s,
                    path + u": not representable in windows-1251"_s);
    if (m_encoding == Encoding::Utf8WithBom)
        bytes.prepend(kUtf8Bom);

    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(u"Не удалось сохранить файл настроек."_s, path + u": "_s + file.errorString());
}

} // namespace tolma
