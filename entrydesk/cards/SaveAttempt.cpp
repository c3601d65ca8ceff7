/*
 * Tracks one save run: writingSection or writingSections names what the next write step covers, so
 * that whereText and saveErrorMessage can say where a refused save failed, and identifier hands
 * out new identifiers while recording their slots, so that forgetAssignedIdentifiers can null them
 * again.
 */
#include "cards/SaveAttempt.h"

#include "data/TdmData.h"

#include "db/DbError.h"
#include "db/Dialect.h"

namespace tolma::entry {

namespace {

// Line feed before carriage return: the order the registry's messages use.
const QString LineBreak = QStringLiteral("\n\r");

} // namespace

void SaveAttempt::writingSection(const QString& label)
{
    m_section = label;
    m_sections.clear();
}

void SaveAttempt::writingSections(const QStringList& labels)
{
    m_section.reset();
    m_sections = labels;
}

qint64 SaveAttempt::identifier(std::optional<qint64>& slot, const QString& table)
{
    if (!slot) {
        slot = m_data.NextIdentifier(table);
        // The slot's address is kept, so the slot must outlive the attempt or at least its
        // forgetAssignedIdentifiers call.
        m_assigned << &slot;
    }
    return *slot;
}

void SaveAttempt::forgetAssignedIdentifiers()
{
    for (std::optional<qint64>* slot : std::as_const(m_assigned))
        slot->reset();
    m_assigned.clear();
}

QString SaveAttempt::whereText() const
{
    if (m_section)
        return QStringLiteral("В РАЗДЕЛЕ ") + *m_section;
    QString text = QStringLiteral("В ОДНОМ ИЗ РАЗДЕЛОВ: ");
    for (const QString& label : m_sections)
        text += label + QStringLiteral(", ");
    // Drops the trailing ", ": {"I", "III"} gives "…: I, III"; with no labels it drops the ": "
    // instead.
    text.chop(2);
    return text;
}

QString saveErrorMessage(const SaveAttempt& attempt, const QString& debugText)
{
    return QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ ") + attempt.whereText() + QLatin1Char('.')
           + LineBreak + LineBreak + QStringLiteral("Отладочная информация:") + LineBreak + debugText;
}

QString saveDebugText(const std::exception& error, const db::Dialect& dialect)
{
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    if (!dbError)
        return QString::fromUtf8(error.what());
    const db::ConstraintViolation violation = dialect.parseConstraint(dbError->driverText());
    // Only CHECK and FOREIGN KEY violations get the short message; any other error shows the
    // driver text.
    const bool reported = violation.kind == db::ConstraintKind::Check || violation.kind == db::ConstraintKind::ForeignKey;
    // A name the error carries wins over one parsed from the driver text.
    const QString name = dbError->constraintName().isEmpty() ? violation.name : dbError->constraintName();
    if (reported && !name.isEmpty())
        return QStringLiteral("Нарушено ограничение \"%1\"").arg(name);
    return dbError->driverText();
}

} // namespace tolma::entry
