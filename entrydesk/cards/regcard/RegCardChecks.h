#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tolma::entry::regcard {

/// What the checks look at: field texts as displayed, and the grid rows as
/// the work tables hold them (all columns, "StrNum" first).
struct RegCardEntries {
    QHash<QString, QString> fields;
    QList<QVariantList> categor;
    QList<QVariantList> doseMiscCat;
    QList<QVariantList> dose;

    QString field(const QString& name) const { return fields.value(name); }
    bool filled(const QString& name) const;
};

/// A field's text counts as empty when, trimmed, it is nothing, a bare date
/// frame ".  ." or a bare decimal comma.
bool isBlankText(const QString& text);

/// Whether the mother's (XI) or father's (XII) section holds anything.
bool motherFilled(const RegCardEntries& entries);
bool fatherFilled(const RegCardEntries& entries);

/// Every failed check's text, in the order of the checks.
QStringList regCardFailures(const RegCardEntries& entries);

/// The message box text listing @p failures.
QString regCardFailureMessage(const QStringList& failures);

} // namespace tolma::entry::regcard
