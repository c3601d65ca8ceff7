#pragma once

#include "CardTestSupport.h"
#include "RegistryRows.h"
#include "UserInput.h"
#include "cards/CardGrid.h"
#include "cards/CardMemo.h"
#include "cards/MaskedEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <memory>

namespace tolma::test {

/// A person with a registration card (dated 14.02.2001, organisation
/// 12345678, card 4242) on the backend, and a record card of type @p Card
/// opened for them as the document list opens one. @p snapshotOrder names
/// the card's controls in the order a snapshot keeps them.
template <class Card>
struct RegisteredPersonCard {
    CardDatabase database;
    CardPrompter prompter;
    RegistryRows rows{*database.data};
    std::unique_ptr<Card> card;
    const qint64 person;
    const QStringList snapshotOrder;

    RegisteredPersonCard(const QString& backend, qint64 personId, qint64 registrationId, QStringList snapshotOrder)
        : database(backend), person(personId), snapshotOrder(std::move(snapshotOrder))
    {
        rows.person(personId, QStringLiteral("Ёлкина-Щукина"));
        rows.document(personId, 1, QDate(2001, 2, 14), registrationId);
        rows.registration(registrationId, 12345678, 4242);
        database.data->state().EditRights.registrationCard = true;
    }

    /// A new window on the same database.
    void open(bool editable = true)
    {
        card.reset();
        card = std::make_unique<Card>(*database.data, editable);
    }
    void show()
    {
        card->resize(1000, 700);
        card->show();
        card->activateWindow();
        QApplication::setActiveWindow(card.get());
    }
    void openNew()
    {
        open();
        card->InitNewCard(person);
        show();
    }
    void openSaved(int year, int month, int day, bool editable = true)
    {
        open(editable);
        card->LoadCard(year, month, day, person);
        show();
    }

    entry::MaskedEdit* field(const QString& name) const { return card->field(name); }
    QWidget* control(const QString& name) const { return card->template findChild<QWidget*>(name); }
    entry::CardGrid* grid(const char* name) const { return card->grid(QString::fromLatin1(name)); }
    /// What a control shows: a field's text, a memo's text, a check box's state.
    virtual QString shown(const QString& name) const
    {
        if (const auto* box = qobject_cast<QCheckBox*>(control(name)))
            return box->isChecked() ? QStringLiteral("да") : QString();
        if (const auto* memo = qobject_cast<entry::CardMemo*>(control(name)))
            return memo->toPlainText();
        return field(name)->fieldText();
    }
    QMap<QString, QString> shownAll() const
    {
        QMap<QString, QString> texts;
        for (const QString& name : snapshotOrder)
            texts[name] = shown(name);
        return texts;
    }
    void type(const QString& name, const QString& text) const
    {
        control(name)->setFocus();
        typeText(control(name), text);
    }
    /// Rows typed after a grid's last row, @p separator after each cell.
    void typeRows(const char* gridName, const QList<QStringList>& typed, int separator = Qt::Key_Return) const
    {
        input::appendRows(grid(gridName), typed, separator);
    }
    QString value(const QString& sql) const { return database.data->Select1Value(sql); }
    int count(const QString& sql) const { return value(sql).toInt(); }

protected:
    ~RegisteredPersonCard() = default;
};

} // namespace tolma::test
