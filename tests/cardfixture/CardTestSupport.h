#pragma once

#include "ProgramFolder.h"
#include "TestDatabases.h"
#include "data/TdmData.h"
#include "RecordingPrompter.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tolma::test {

/// Types @p text into @p target one key event per character, Cyrillic
/// included (QTest::keyClicks cannot), the way a keyboard delivers it.
inline void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.unicode() < 128 ? int(QChar(c).toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

/// Presses a key on whatever has the focus in @p window.
inline void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

/// Rows as text, a null cell as "NULL": the engines return numbers and nulls in types of their own.
inline QList<QStringList> cellTexts(const QList<QVariantList>& rows)
{
    QList<QStringList> texts;
    for (const QVariantList& row : rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells << (cell.isNull() ? QStringLiteral("NULL") : cell.toString());
        texts << cells;
    }
    return texts;
}

/// Records every message box and answers its questions.
using CardPrompter = test::RecordingPrompter;

/// A fresh registry on the backend and the data module on it, opened the
/// way the program opens it: through TOLMA.ini in a program folder.
struct CardDatabase {
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<entry::TdmData> data;

    explicit CardDatabase(const QString& backend)
        : folder(programFolder(backend)),
          data(std::make_unique<entry::TdmData>(folder->dir.path(), folder->databaseName))
    {
    }

    int count(const QString& table) { return data->Select1Value("SELECT COUNT(*) FROM " + db::quoted(table)).toInt(); }
    /// The rows a query returns, as cellTexts() gives them.
    QList<QStringList> rows(const QString& sql, int columns) { return cellTexts(data->SelectRows(sql, {}, columns)); }
};

} // namespace tolma::test
