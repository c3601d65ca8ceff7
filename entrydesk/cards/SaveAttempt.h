#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tolma::db {
class Dialect;
}

namespace tolma::entry {

class TdmData;

/// One run of a card's save: which section the current write step covers,
/// and the identifiers it handed out, so that a failed attempt of a new
/// document leaves none of them behind. Sections are named by the labels
/// the form prints ("0", "IV", "XII").
class SaveAttempt {
public:
    explicit SaveAttempt(TdmData& data) : m_data(data) {}

    /// The next write step covers one section ("0": date and organisation).
    void writingSection(const QString& label);
    /// The next write step covers several sections, or none.
    void writingSections(const QStringList& labels);

    /// The identifier in @p slot; a null slot first receives the table's
    /// next free identifier, which a failed attempt takes back.
    qint64 identifier(std::optional<qint64>& slot, const QString& table);
    /// Sets every slot this attempt filled back to null.
    void forgetAssignedIdentifiers();

    /// "В РАЗДЕЛЕ IV" or "В ОДНОМ ИЗ РАЗДЕЛОВ: I, III" as the error message names it.
    QString whereText() const;

private:
    TdmData& m_data;
    std::optional<QString> m_section;
    QStringList m_sections;
    QList<std::optional<qint64>*> m_assigned;
};

/// The message of a save that the database refused.
QString saveErrorMessage(const SaveAttempt& attempt, const QString& debugText);

/// The database's text, or "Нарушено ограничение "<name>"" for a violated
/// CHECK or FOREIGN KEY constraint the engine named.
QString saveDebugText(const std::exception& error, const db::Dialect& dialect);

} // namespace tolma::entry
