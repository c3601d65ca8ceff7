#pragma once

#include "data/Condition.h"

#include <QString>

class QWidget;

namespace tolma::entry {

class TdmData;

/// How the document and warning lists reach the cards of the current person
/// and the error check; the lists read LastCardSavedFlag afterwards.
class DocumentCards {
public:
    virtual ~DocumentCards() = default;
    /// Shows the card of an existing document modally.
    virtual void open(const DocumentKey& document, QWidget* parent) = 0;
    /// Shows a new card of form @p type for the current person modally.
    virtual void add(int type, QWidget* parent) = 0;
    /// Brings the current person's warnings up to date.
    virtual void checkErrors(QWidget* parent) = 0;
};

/// The program's cards, each editable as EditRights says, and ErrorScan.
class RegistryCards : public DocumentCards {
public:
    RegistryCards(TdmData& data, QString programDir) : m_data(data), m_programDir(std::move(programDir)) {}

    void open(const DocumentKey& document, QWidget* parent) override;
    void add(int type, QWidget* parent) override;
    void checkErrors(QWidget* parent) override;

private:
    TdmData& m_data;
    QString m_programDir;
};

} // namespace tolma::entry
