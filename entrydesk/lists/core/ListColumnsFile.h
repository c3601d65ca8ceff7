#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tolma::entry::lists {

/// The columns a user chose for one list and the width of its window.
struct ColumnChoice {
    QStringList shown;   ///< in display order
    QStringList hidden;
    int windowWidth = 0; ///< 0: none stored
};

/// The per-user file of column choices (UserConf.ini in the user's
/// configuration folder): one section per list, named after the list's
/// title, with "Поле списка N", "Доступное поле N" and "Ширина окна".
class ListColumnsFile {
public:
    /// $XDG_CONFIG_HOME/TOLMA/UserConf.ini (~/.config when the variable is unset).
    static QString defaultPath();

    explicit ListColumnsFile(QString path = defaultPath()) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }

    /// The stored choice of @p title, checked against the list's @p fields:
    /// stored names the list no longer has are dropped, fields stored nowhere
    /// are hidden. No section, no usable shown field, or a file that cannot
    /// be read gives no choice (the caller shows every field).
    std::optional<ColumnChoice> load(const QString& title, const QStringList& fields) const;

    /// The stored "Ширина окна" of @p title, 0 when none or unreadable.
    int windowWidth(const QString& title) const;

    /// Replaces the section of @p title; creates the folder when missing.
    /// Throws tolma::Error when the file cannot be written.
    void store(const QString& title, const ColumnChoice& choice) const;
    /// Writes "Ширина окна" only; a file that cannot be read or written is left alone.
    void storeWidth(const QString& title, int width) const;

private:
    QString m_path;
};

} // namespace tolma::entry::lists
