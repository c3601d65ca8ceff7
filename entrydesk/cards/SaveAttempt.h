#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tolma::db {
class Dialect;
}

namespace tolma::entry {

class TdmData;

/// One run of a card's save: which section the current write step covers,
/// and the identifiers it handed out, so that a failed attempt of a new
/// document leaves none of them behind.
class SaveAttempt {
public:
    explicit SaveAttempt(TdmData& data) : m_data(data) {}

    /// The next write step covers one section ("0": date and organisation).
    void writingSection(int section);
    /// The next write step covers several sections.
    void writingSections(const QList<int>& sections);

    /// The identifier in @p slot; a null slot first receives the table's
    /// next free identifier, which a failed attempt takes back.
    qint64 identifier(std::optional<qint64>& slot, const QString& table);
    /// Sets every slot this attempt filled back to null.
    void forgetAssignedIdentifiers();

    /// " В РАЗДЕЛЕ 3" or " В ОДНОМ ИЗ РАЗДЕЛОВ: 3, 4" as the error message names it.
    QString whereText() const;

private:
    TdmData& m_data;
    std::optional<int> m_section;
    QList<int> m_sections;
    QList<std::optional<qint64>*> m_assigned;
};

/// The message of a save that the database refused.
QString saveErrorMessage(const SaveAttempt& attempt, const QString& debugText);

/// The database's text, or "Нарушено ограничение "<name>"" for a violated
/// CHECK or FOREIGN KEY constraint the engine named.
QString saveDebugText(const std::exception& error, const db::Dialect& dialect);

} // namespace tolma::entry
