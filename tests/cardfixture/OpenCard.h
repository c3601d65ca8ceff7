#pragma once

#include "CardTestSupport.h"
#include "DemoCard.h"
#include "cards/CardGrid.h"
#include "cards/MaskedEdit.h"
#include "cards/WorkTableModel.h"

#include <QToolButton>
#include <QWheelEvent>

namespace tolma::test {

inline const QString Invalids = QStringLiteral("Инвалиды вследствие катастрофы на ЧАЭС");
inline const QString Workers = QStringLiteral("Работающие в зоне отчуждения ЧАЭС");

inline const QString SaveQuestion = QStringLiteral("Сохранить внесённые изменения?");
inline const QString CancelQuestion = QStringLiteral("Отменить внесённые изменения?");
inline const QString Modified = QStringLiteral("Имеются несохранённые изменения");
inline const QString Unmodified = QStringLiteral("Нет несохранённых изменений");
/// A shown demonstration card on a fresh registry of the backend.
struct OpenCard {
    CardDatabase database;
    CardPrompter prompter;
    std::unique_ptr<DemoCard> card;

    explicit OpenCard(const QString& backend = QStringLiteral("sqlite"), bool editable = true)
        : database(backend)
    {
        // The grid finds categories by name; a fresh registry has no dictionary rows.
        for (const auto& [id, name] : {std::pair{2, Invalids}, std::pair{5, Workers}})
            database.data->ExecTableStatement(entry::StatementKind::Insert, QStringLiteral("Категория учёта"),
                                              {QStringLiteral("Идентификатор"), QStringLiteral("Наименование")},
                                              {QString::number(id), name}, {QStringLiteral("n"), QStringLiteral("c")});
        card = std::make_unique<DemoCard>(*database.data, editable);
        card->resize(500, 600);
        card->show();
        card->activateWindow();
        QApplication::setActiveWindow(card.get());
    }

    entry::MaskedEdit* field(const char* name) const { return card->field(name); }
    QToolButton* button(const char* name) const { return card->findChild<QToolButton*>(QString::fromLatin1(name)); }
    QString focusName() const { return card->focusWidget() ? card->focusWidget()->objectName() : QString(); }
    void focus(const char* name) const { card->findChild<QWidget*>(QString::fromLatin1(name))->setFocus(); }
    void type(const char* name, const QString& text) const
    {
        focus(name);
        typeText(field(name), text);
    }
    /// Fills what a valid card needs; @p sex decides whether the database accepts it.
    void fillPerson(const QString& sex) const
    {
        type("meExamDate", QStringLiteral("01021999"));
        type("meOkpo", QStringLiteral("12345678"));
        type("meRegNum", QStringLiteral("4242"));
        type("meSurname", QStringLiteral("Ёлкина-Щукина"));
        type("meName", QStringLiteral("Алёна"));
        type("mePatronymic", QStringLiteral("Фёдоровна"));
        type("meSex", sex);
        type("meBirthDate", QStringLiteral("05031986"));
    }
    /// A category row put straight into the grid's model and posted (name,
    /// series, number): set-up for tests of the frame, not typing, which
    /// the input helpers do (UserInput.h).
    void addCategory(int row, const QStringList& cells) const
    {
        entry::WorkTableModel* model = card->grid()->workModel();
        if (model->rowCount() <= row)
            model->appendRow();
        for (int i = 0; i < cells.size(); ++i)
            model->setData(model->index(row, i + 1), cells[i]);
        model->post();
    }
};

inline void wheel(QWidget* target, int delta)
{
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace tolma::test
