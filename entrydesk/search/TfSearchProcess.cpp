/*
 * Shows a wait window and runs the person search synchronously. It then either shows the error,
 * reports that nobody matched, or hides itself and runs the results window modally. The window
 * closes in every case before search returns.
 */
#include "search/TfSearchProcess.h"

#include "data/TdmData.h"
#include "search/TfSearchResults.h"

#include "core/Error.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace tolma::entry {

TfSearchProcess::TfSearchProcess(TdmData& data, DocumentListOpener& documentLists, QWidget* parent)
    : QDialog(parent), m_data(data), m_documentLists(documentLists)
{
    setObjectName(QStringLiteral("fSearchProcess"));
    setWindowTitle(m_data.state().prefixed(QStringLiteral("Процесс поиска")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* label = new QLabel(QStringLiteral("Пожалуйста, подождите. Идёт поиск лица..."), this);
    label->setObjectName(QStringLiteral("lbWait"));
    (new QVBoxLayout(this))->addWidget(label);
}

void TfSearchProcess::search(const SearchCriteria& criteria)
{
    show();
    // The query holds the only thread; let the window paint before it starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bool found = false;
    try {
        found = m_data.search().SearchPersons(criteria);
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message(), error.details());
        close();
        return;
    }
    if (!found) {
        // Clearing PersonDeletedFlag keeps the search dialog from repeating a search that found
        // nobody.
        m_data.state().PersonDeletedFlag = false;
        ui::prompter().inform(this, ui::Prompter::Icon::Information,
                              QStringLiteral("Лиц, удовлетворяющих критериям поиска, не найдено!"));
        close();
        return;
    }
    hide();
    {
        // The results take this window's parent, since this window stays hidden while they are up.
        // They are destroyed at the end of the block, before close.
        TfSearchResults results(m_data, m_documentLists, criteria.onlyErroneous, parentWidget());
        ui::runModal(results);
    }
    close();
}

} // namespace tolma::entry
