/*
 * Turns what a user typed into a pick-list cell into one of its fixed entries: folded() makes
 * comparison blind to case, blanks and ё, settle() resolves the text or records why it cannot, and
 * showPopup() and F2 let the user pick from the list instead.
 */
#include "cards/PickListEdit.h"

#include <QKeyEvent>
#include <QAbstractItemView>

namespace tolma::entry {

namespace {

// Registrars type "е" for "ё" and any case; the comparison ignores both.
QString folded(const QString& text)
{
    QString result = text.trimmed().toLower();
    result.replace(QChar(0x0451), QChar(0x0435));
    return result;
}

constexpr qsizetype NamedCandidates = 5;

} // namespace

PickListEdit::PickListEdit(const QStringList& entries, QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("pickList"));
    setEditable(true);
    // A completion would turn "инв" into "ИНВалиды…", which names no entry.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    addItems(entries);
}

bool PickListEdit::settle()
{
    m_problem.clear();
    const QString typed = currentText().trimmed();
    if (typed.isEmpty()) {
        setEditText(QString());
        return true;
    }
    const QString key = folded(typed);
    QStringList begun;
    for (int i = 0; i < count(); ++i) {
        const QString entry = itemText(i);
        // An exact match wins at once, even over entries already collected as beginning with the
        // text.
        if (folded(entry) == key) {
            setCurrentIndex(i);
            return true;
        }
        if (folded(entry).startsWith(key))
            begun << entry;
    }
    // A text that begins exactly one entry settles to that entry's full text.
    if (begun.size() == 1) {
        setCurrentIndex(findText(begun.first(), Qt::MatchExactly));
        return true;
    }
    const QString hint = QStringLiteral(" Выберите значение из списка (Alt+↓ или F2).");
    if (begun.isEmpty()) {
        m_problem = QStringLiteral("Значения «%1» нет в списке.").arg(typed) + hint;
    } else {
        // At most five candidates are named, with "…" after them when there are more.
        QStringList named = begun.mid(0, NamedCandidates);
        if (begun.size() > NamedCandidates)
            named << QStringLiteral("…");
        m_problem = QStringLiteral("С «%1» начинаются несколько значений списка: %2. Введите больше букв.")
                        .arg(typed, named.join(QStringLiteral("; ")))
                    + hint;
    }
    return false;
}

void PickListEdit::showPopup()
{
    // The base call opens the list first; the selection is then moved onto the first entry the
    // text begins.
    QComboBox::showPopup();
    const QString key = folded(currentText());
    // An empty text leaves the list on the item the base call chose.
    for (int i = 0; i < count() && !key.isEmpty(); ++i) {
        if (folded(itemText(i)).startsWith(key)) {
            view()->setCurrentIndex(model()->index(i, modelColumn()));
            return;
        }
    }
}

void PickListEdit::keyPressEvent(QKeyEvent* event)
{
    // F2 opens the list as Alt+Down and F4 do.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace tolma::entry
