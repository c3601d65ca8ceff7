#pragma once

#include "TableInserter.h"

namespace tolma::demo {

/// The prepared inserts of one run, one per table the forms fill, and the
/// rows that every form writes alike. Parents come before children: a row
/// must follow the rows it refers to.
class RegistryRows {
public:
    explicit RegistryRows(db::Database& db);

    /// The hub row of a document, bound to its form record through the column
    /// ("Идентификатор учёта", "Идентификатор МО", ...).
    void document(const DocumentKey& key, const QString& recordColumn, qint64 recordId, const QString& filledBy);
    void address(const DocumentKey& key, int section, const Address& address);
    /// A diagnosis row; the caller gives the identifier of the person's organisation.
    void disease(qint64 id, const DocumentKey& key, int section, const QString& code, const FuzzyDate& found,
                 const QString& text);

    /// Sends the rows held back, table by table, parents first.
    void flush();

    qint64 documentCount() const { return documents.rows(); }
    qint64 rowCount() const;

    TableInserter persons;
    TableInserter registrations;
    TableInserter categories;
    TableInserter coupons;
    TableInserter oncologyRecords;
    TableInserter deathRecords;
    TableInserter documents;
    TableInserter identityDocuments;
    TableInserter addresses;
    TableInserter doses;
    TableInserter examinations;
    TableInserter physicalStates;
    TableInserter diseases;
    TableInserter treatments;
    TableInserter tumourClinics;
    TableInserter tumourTreatments;
};

/// NULL for an empty text or a zero number, as the cards store a blank field.
QVariant orNull(const QString& text);
QVariant orNull(qint64 number);

} // namespace tolma::demo
