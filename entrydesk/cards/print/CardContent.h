#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace tolma::entry::print {

/// What a card shows at the moment it is printed, read from its controls:
/// the printout is filled from this, never from the database's copy.
struct CardContent {
    /// The window's caption as it stands (long or short title).
    QString caption;
    /// The current person; none for a person not yet saved.
    std::optional<qint64> person;
    /// Masked edits as displayed (mask literals and blanks included) and
    /// memos with their line breaks, by control name.
    QHash<QString, QString> texts;
    /// Check boxes by name.
    QHash<QString, bool> checks;
    /// Radio groups by name: the chosen item, -1 when none.
    QHash<QString, int> choices;
};

} // namespace tolma::entry::print
