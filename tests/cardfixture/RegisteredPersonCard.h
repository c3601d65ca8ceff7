#pragma once

#include "CardTestSupport.h"
#include "RegistryRows.h"
#include "cards/CardGrid.h"

#include <QApplication>
#include <memory>

namespace tolma::test {

/// A person with a registration card (dated 14.02.2001, organisation
/// 12345678, card 4242) on the backend, and a record card of type @p Card
/// opened for them as the document list opens one.
template <class Card>
struct RegisteredPersonCard {
    CardDatabase database;
    CardPrompter prompter;
    RegistryRows rows{*database.data};
    std::unique_ptr<Card> card;
    const qint64 person;

    RegisteredPersonCard(const QString& backend, qint64 personId, qint64 registrationId)
        : database(backend), person(personId)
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
    QString value(const QString& sql) const { return database.data->Select1Value(sql); }
    int count(const QString& sql) const { return value(sql).toInt(); }
};

} // namespace tolma::test
