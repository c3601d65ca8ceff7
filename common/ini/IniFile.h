#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tolma {

/// A Windows-style INI file (TOLMA.ini, per-user list settings).
///
/// Section and key names match case-insensitively with full Unicode case
/// folding ("Список" finds "[СПИСОК]"). Values are taken literally: a
/// backslash is an ordinary character, only surrounding blanks are trimmed,
/// and "key=value" splits at the first '='. Lines starting with ';' or '#'
/// are comments. When a key occurs more than once in a section (or in
/// repeated sections of one name) the first occurrence wins.
///
/// The file is kept line by line, so save() writes back comments, order,
/// spelling, encoding (UTF-8, UTF-8 with BOM or windows-1251) and line ends
/// exactly as read; only changed entries are rewritten.
class IniFile {
public:
    /// Reads @p path. A missing file gives an empty IniFile; a file that
    /// exists but cannot be read throws tolma::Error. Bytes that are valid
    /// UTF-8 are decoded as UTF-8, anything else as windows-1251.
    static IniFile load(const QString& path);

    /// The value of @p key in @p section, or @p defaultValue when absent.
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;

    /// Changes the first occurrence of @p key (keeping its spelling) or adds
    /// it after the last line of its section; a new section goes at the end.
    /// The value is trimmed, as load() would. Throws tolma::Error for a line
    /// break anywhere, an empty key, a key with '=' or a section with ']'.
    void setValue(const QString& section, const QString& key, const QString& value);

    /// Removes every occurrence of @p key from @p section; the section stays.
    void remove(const QString& section, const QString& key);

    /// Removes every section named @p section with its lines; a later
    /// setValue() starts it anew at the end.
    void removeSection(const QString& section);

    /// Section names in file order, each once, spelled as first met.
    QStringList sections() const;

    /// Key names of @p section in file order, each once, spelled as first met.
    QStringList keys(const QString& section) const;

    /// Writes the file atomically (QSaveFile) in the encoding it was read in,
    /// UTF-8 for a new file. Throws tolma::Error when writing fails or a
    /// value cannot be represented in the file's encoding.
    void save(const QString& path) const;

private:
    enum class Encoding { Utf8, Utf8WithBom, Windows1251 };

    struct Line {
        QString text;  // as written to the file
        QString key;   // empty unless the line is an entry
        QString value;
        bool isEntry() const { return !key.isEmpty(); }
    };

    struct Section {
        QString name;
        QString header;  // the "[name]" line as written to the file
        QList<Line> lines;
    };

    void parse(const QString& text);
    Section* findSection(const QString& name);
    Line* findEntry(const QString& section, const QString& key);
    const Line* findEntry(const QString& section, const QString& key) const;

    QList<Line> m_preamble;  // lines before the first section header
    QList<Section> m_sections;
    Encoding m_encoding = Encoding::Utf8;
    bool m_crlf = false;
    bool m_finalNewline = true;
};

} // namespace tolma
