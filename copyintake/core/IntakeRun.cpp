/*
 * Runs one copy load as a fixed chain of stages: connect to the working registry, bring the copy
 * into a work folder, open and check it, and replace the sender's data in one transaction. It then
 * regenerates warnings, runs the re-check script and compacts the database. Each stage names
 * itself to the observer, turns an Error into an observer error plus an Abort, and ends with a
 * step check that turns a stop into a cancel. Abort is the only exception run catches. The members
 * are filled stage by stage, so each stage relies on the ones before it having finished.
 */
#include "IntakeRun.h"

#include "CopyCheck.h"
#include "CopySource.h"
#include "Maintenance.h"
#include "Replacement.h"

#include "RegistryOpen.h"
#include "WarningScanner.h"
#include "core/Error.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <optional>

namespace tolma::copyintake {

namespace {

QString failureText(const Error& error)
{
    return error.details().isEmpty() ? error.message() : error.message() + QLatin1Char('\n') + error.details();
}

/// Stops the run: the observer has already been told why, unless cancelled.
struct Abort {
    // Thrown by fail, check and a refused confirmation; run turns its outcome into the result.
    IntakeOutcome outcome;
};

/// Unpacking keeps the window alive; a stop takes effect at the next step check.
class IdleProgress final : public Progress {
public:
    explicit IdleProgress(IntakeObserver& observer) : m_observer(observer) {}
    void begin(const QString&, qint64) override {}
    // Always returns true, so unpacking never stops itself; a stop asked for meanwhile is seen by
    // the check after bringCopy.
    bool update(qint64) override
    {
        m_observer.idle();
        return true;
    }

private:
    IntakeObserver& m_observer;
};

class IntakeRun {
public:
    IntakeRun(const IntakeRequest& request, IntakeObserver& observer) : m_request(request), m_observer(observer) {}

    IntakeResult run()
    {
        IntakeResult result;
        try {
            connect();
            bringCopy();
            openCopy();
            replace();
            afterCommit();
            result.outcome = IntakeOutcome::Succeeded;
            // Linking is flagged after a load at the level whose own centre is 0, or after any
            // organisation's copy.
            result.linkingDue = m_ownCentre == 0 || m_sender->fromOrganisation();
        } catch (const Abort& abort) {
            result.outcome = abort.outcome;
        }
        // The copy database is closed before its work folder is removed; both resets run on every
        // path, since afterCommit may not have reached them.
        m_copy.reset();
        m_source.reset();
        return result;
    }

private:
    void check()
    {
        // A false answer from the observer ends the run as cancelled, with no error message.
        if (!m_observer.stepDone())
            throw Abort{IntakeOutcome::Cancelled};
    }

    // Never returns, so code after a catch that calls it runs only when the guarded call
    // succeeded.
    [[noreturn]] void fail(const QString& text)
    {
        m_observer.error(text);
        throw Abort{IntakeOutcome::Failed};
    }

    void connect()
    {
        m_observer.stage(QStringLiteral("Подключение к базе данных"));
        try {
            m_db = schema::openRegistry(m_request.target);
        } catch (const Error& error) {
            fail(QStringLiteral("ОШИБКА ПРИ ПОДКЛЮЧЕНИИ К БАЗЕ ДАННЫХ.\n\nОтладочная информация:\n") + failureText(error));
        }
        check();
    }

    void bringCopy()
    {
        m_observer.stage(QStringLiteral("Копирование данных в папку сервера"));
        try {
            IdleProgress progress(m_observer);
            // For Sqlite the work folder goes beside the working file; an empty name makes
            // CopySource use the temporary folder.
            const QString beside = m_request.target.engine == db::Engine::Sqlite ? m_request.target.sqliteFile : QString();
            m_source.emplace(m_request.source, m_request.password, beside, progress);
        } catch (const Error& error) {
            fail(failureText(error));
        }
        check();
    }

    void openCopy()
    {
        m_observer.stage(QStringLiteral("Подключение базы данных нижестоящего уровня"));
        try {
            m_copy = copyintake::openCopy(m_source->file(), m_request.source);
            checkStructure(*m_copy);
            m_sender = readSender(*m_copy);
            checkHasPersons(*m_copy);
            m_ownCentre = ownCentre(*m_db);
            // The organisation mismatch text is only prepared here; checkSender reports it inside
            // the transaction, and an empty text means no mismatch.
            if (m_sender->fromOrganisation())
                m_mismatch = mismatchText(m_sender->row, knownOrganisation(*m_db, m_sender->row));
        } catch (const Error& error) {
            fail(failureText(error));
        }
        check();
    }

    void replace()
    {
        // Declared before the transaction, so on unwinding the transaction ends before the
        // Replacement is destroyed and the copy detached; it is also built, and for Sqlite
        // attaches the copy, before the transaction starts.
        std::optional<Replacement> replacement;
        try {
            replacement.emplace(*m_db, *m_copy, m_source->file(), *m_sender, m_ownCentre);
        } catch (const Error& error) {
            fail(failureText(error));
        }
        m_observer.stage(QStringLiteral("Старт транзакции"));
        std::optional<db::Transaction> transaction;
        try {
            transaction.emplace(*m_db);
        } catch (const Error& error) {
            fail(QStringLiteral("ОШИБКА ПРИ СТАРТЕ ТРАНЗАКЦИИ\n") + failureText(error));
        }
        // checkSender runs after the transaction opens, so any refusal it makes leaves through the
        // rollback stage below.
        try {
            checkSender();
            runStep(QStringLiteral("Резервное копирование данных форм СОЗ и СПС верхнего уровня"),
                    [&] { replacement->backUpUpperLevel(); });
            runStep(m_sender->fromOrganisation() ? QStringLiteral("Удаление имеющихся данных по организации")
                                                 : QStringLiteral("Удаление имеющихся данных по региональному сегменту"),
                    [&] { replacement->deleteExisting(); });
            runStep(QStringLiteral("Загрузка данных с нижестоящего уровня"),
                    [&] { replacement->loadRows([this] { m_observer.idle(); }); });
            runStep(QStringLiteral("Восстановление документов верхнего уровня из резервной копии"),
                    [&] { replacement->restoreUpperLevel(); });
            m_observer.stage(QStringLiteral("Завершение транзакции"));
            try {
                transaction->commit();
            } catch (const Error& error) {
                fail(QStringLiteral("ОШИБКА ПРИ ЗАВЕРШЕНИИ ТРАНЗАКЦИИ\n") + failureText(error));
            }
        } catch (const Abort&) {
            m_observer.stage(QStringLiteral("Откат транзакции"));
            throw;  // the transaction rolls back as it goes
        }
    }

    template <typename Step>
    void runStep(const QString& stage, Step step)
    {
        m_observer.stage(stage);
        try {
            step();
        } catch (const Error& error) {
            fail(failureText(error));
        }
        check();
    }

    void checkSender()
    {
        m_observer.stage(QStringLiteral("Проверка версии базы данных нижестоящего уровня"));
        bool sameVersion = false;
        try {
            sameVersion = copyintake::sameVersion(*m_db, *m_copy);
        } catch (const Error&) {
            // An unreadable version is not the working one.
        }
        if (!sameVersion)
            fail(QStringLiteral("База данных нижестоящего уровня имеет устаревшую версию. В организации необходимо "
                                "установить последний пакет обновлений ТОЛМА."));
        m_observer.stage(QStringLiteral("Сравнение идентификаторов РС"));
        // An organisation's copy must belong to this centre; a segment's copy of this centre's own
        // segment needs confirmation, and a segment copy of another centre goes through without
        // either.
        if (m_sender->fromOrganisation() && m_sender->row.centre != m_ownCentre)
            fail(QStringLiteral("Загружаемая база данных относится к другому региональному сегменту"));
        if (!m_sender->fromOrganisation() && m_sender->row.centre == m_ownCentre
            && !m_observer.confirm(QStringLiteral("  ВНИМАНИЕ!\n  Выбрана копия данных по региональному сегменту.\n"
                                                  "  Вся информация в базе данных будет заменена на информацию из "
                                                  "выбранной копии.\n  Продолжить?")))
            throw Abort{IntakeOutcome::Cancelled};
        if (!m_mismatch.isEmpty())
            fail(m_mismatch);
        try {
            // Every person-data row of the copy must lie in the sender's range before any row is
            // replaced.
            checkRowsInRange(*m_copy, PersonRange::of(m_sender->row));
        } catch (const Error& error) {
            fail(failureText(error));
        }
    }

    void afterCommit()
    {
        m_observer.stage(QStringLiteral("Перегенерация предупреждений для лиц с формами СОЗ и СПС верхнего уровня"));
        // Warnings are regenerated only for an organisation's copy whose sender does not edit both
        // form kinds; otherwise the stage is shown and skipped.
        if (m_sender->fromOrganisation() && !m_sender->editsBoth()) {
            try {
                regenerateWarnings();
            } catch (const Error& error) {
                fail(QStringLiteral("ОШИБКА ПРИ ГЕНЕРАЦИИ ПРЕДУПРЕЖДЕНИЙ.\n\nОтладочная информация:\n") + failureText(error));
            }
        }
        check();
        m_observer.stage(QStringLiteral("Перепроверка дублирования регистрационных номеров"));
        try {
            NoProgress progress;
            // The script file named in the request is read and run against the working database
            // after the commit, with no progress shown.
            db::runScript(*m_db, db::readScriptFile(m_request.scriptFile), progress);
        } catch (const Error& error) {
            fail(QStringLiteral("ОШИБКА ПРИ ПЕРЕПРОВЕРКЕ ДУБЛИРОВАНИЯ РЕГИСТРАЦИОННЫХ НОМЕРОВ\n") + failureText(error));
        }
        check();
        m_observer.stage(QStringLiteral("Сжатие базы данных"));
        try {
            copymaker::maintain(*m_db);
        } catch (const Error& error) {
            fail(QStringLiteral("ОШИБКА ПРИ СЖАТИИ БАЗЫ ДАННЫХ\n") + failureText(error));
        }
        check();
        m_observer.stage(QStringLiteral("Удаление копии базы данных нижестоящего уровня"));
        // Same order as in run: the copy closes before its folder goes, and the later resets in
        // run then do nothing.
        m_copy.reset();
        m_source.reset();
        check();
    }

    /// The persons of the sender with forms of the upper level.
    void regenerateWarnings()
    {
        QStringList types;
        // The type numbers go into the SQL text, while the person range goes through the :low and
        // :high binds.
        for (int type : m_sender->upperLevelTypes())
            types << QString::number(type);
        const PersonRange range = PersonRange::of(m_sender->row);
        QSqlQuery rows = m_db->query(QStringLiteral("SELECT DISTINCT \"Идентификатор человека\" FROM \"Обследование\" "
                                                    "WHERE %1 AND \"Тип обследования\" IN (%2)")
                                         .arg(PersonRange::condition(QStringLiteral("\"Идентификатор человека\"")),
                                              types.join(QStringLiteral(", "))),
                                     range.binds());
        QList<qint64> persons;
        while (rows.next())
            persons << rows.value(0).toLongLong();
        // No scan is made when the sender has no persons with these forms.
        if (!persons.isEmpty())
            errorscan::WarningScanner(*m_db).scanPersons(persons);
    }

    const IntakeRequest& m_request;
    IntakeObserver& m_observer;
    std::unique_ptr<db::Database> m_db;
    std::optional<CopySource> m_source;
    std::unique_ptr<db::Database> m_copy;
    std::optional<CopySender> m_sender;
    // Zero marks the top level: it flags linking in run and, in Replacement, adds the copy's
    // own-data row.
    qint64 m_ownCentre = 0;
    QString m_mismatch;
};

} // namespace

QString outcomeText(const IntakeResult& result)
{
    // Only success builds a longer text; the linking reminder follows the flag set in run.
    switch (result.outcome) {
    case IntakeOutcome::Cancelled:
        return QStringLiteral("Загрузка копии данных отменена пользователем.");
    case IntakeOutcome::Failed:
        return QStringLiteral("Загрузка копии данных прервана из-за ошибки.");
    case IntakeOutcome::Succeeded:
        break;
    }
    QString text = QStringLiteral("Копия данных успешно загружена.");
    if (result.linkingDue)
        text += QStringLiteral("\nПосле загрузки всех копий данных из организаций на нижестоящем уровне регистра по "
                               "окончании очередного отчётного периода необходимо выполнить связывание "
                               "идентификационных данных.");
    return text;
}

IntakeResult loadCopy(const IntakeRequest& request, IntakeObserver& observer)
{
    return IntakeRun(request, observer).run();
}

QString defaultScriptFile()
{
    // The script is looked for in a script folder beside the executable, not in the working
    // directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("script/reformWarnings192.sql"));
}

} // namespace tolma::copyintake
