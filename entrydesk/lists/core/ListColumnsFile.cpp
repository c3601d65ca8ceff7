/*
 * Reads and writes the column choices of each list in a per-user INI file, with one section per
 * list title. Each call loads the file anew. load reconciles the stored names with the list's
 * current fields and reads the width separately. store rewrites the whole section and throws when
 * the folder cannot be made. storeWidth changes only the width and swallows errors.
 */
#include "ListColumnsFile.h"

#include "core/Error.h"
#include "ini/IniFile.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QStandardPaths>

namespace tolma::entry::lists {

namespace {

// These keys are followed by a number that starts at 1.
const QString ShownKey = QStringLiteral("Поле списка ");
const QString HiddenKey = QStringLiteral("Доступное поле ");
const QString WidthKey = QStringLiteral("Ширина окна");

/// The values of @p prefix 1, 2, … up to the first number missing.
QStringList numbered(const IniFile& ini, const QString& section, const QString& prefix)
{
    QStringList values;
    // Reading stops at the first missing or empty value. With entries 1, 2 and 4 stored, only 1
    // and 2 are read.
    for (int i = 1;; ++i) {
        const QString value = ini.value(section, prefix + QString::number(i), QString());
        if (value.isEmpty())
            return values;
        values << value;
    }
}

} // namespace

QString ListColumnsFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/TOLMA/UserConf.ini");
}

std::optional<ColumnChoice> ListColumnsFile::load(const QString& title, const QStringList& fields) const
{
    IniFile ini;
    try {
        ini = IniFile::load(m_path);
    } catch (const Error&) {
        return std::nullopt;
    }
    // Section titles are matched without regard to case.
    if (!ini.sections().contains(title, Qt::CaseInsensitive))
        return std::nullopt;
    ColumnChoice choice;
    for (const QString& field : numbered(ini, title, ShownKey)) {
        // Names the list no longer has are dropped, and repeated names are kept once.
        if (fields.contains(field) && !choice.shown.contains(field))
            choice.shown << field;
    }
    if (choice.shown.isEmpty())
        return std::nullopt;
    for (const QString& field : fields) {
        if (!choice.shown.contains(field))
            choice.hidden << field;
    }
    // Hidden fields in their stored order, then any the list has gained since.
    const QStringList storedHidden = numbered(ini, title, HiddenKey);
    // A field that is not stored ranks after every stored one, and the stable sort keeps those
    // fields in list order. With stored hidden {"B", "A"} and hidden {"A", "B", "C"}, the result
    // is B, A, C.
    std::stable_sort(choice.hidden.begin(), choice.hidden.end(), [&](const QString& a, const QString& b) {
        const auto rank = [&](const QString& f) {
            const qsizetype i = storedHidden.indexOf(f);
            return i < 0 ? storedHidden.size() : i;
        };
        return rank(a) < rank(b);
    });
    // windowWidth loads the file again.
    choice.windowWidth = windowWidth(title);
    return choice;
}

int ListColumnsFile::windowWidth(const QString& title) const
{
    try {
        // A negative or non-numeric width becomes 0.
        return std::max(0, IniFile::load(m_path).value(title, WidthKey, QStringLiteral("0")).toInt());
    } catch (const Error&) {
        return 0;
    }
}

void ListColumnsFile::store(const QString& title, const ColumnChoice& choice) const
{
    IniFile ini;
    try {
        ini = IniFile::load(m_path);
    } catch (const Error&) {
        // An unreadable file is replaced rather than kept.
    }
    // The section is removed first so that numbered entries beyond the new counts do not survive.
    ini.removeSection(title);
    for (int i = 0; i < choice.shown.size(); ++i)
        ini.setValue(title, ShownKey + QString::number(i + 1), choice.shown.at(i));
    for (int i = 0; i < choice.hidden.size(); ++i)
        ini.setValue(title, HiddenKey + QString::number(i + 1), choice.hidden.at(i));
    ini.setValue(title, WidthKey, QString::number(choice.windowWidth));
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        throw Error(QStringLiteral("Не удалось создать папку «%1».").arg(QFileInfo(m_path).absolutePath()));
    ini.save(m_path);
}

void ListColumnsFile::storeWidth(const QString& title, int width) const
{
    try {
        IniFile ini = IniFile::load(m_path);
        ini.setValue(title, WidthKey, QString::number(width));
        // The result of mkpath is ignored here. A failed save is caught like a failed load.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        ini.save(m_path);
    } catch (const Error&) {
        // The width is a convenience; a file that cannot be written keeps the old one.
    }
}

} // namespace tolma::entry::lists
