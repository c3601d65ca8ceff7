#pragma once

#include "db/Database.h"

namespace tolma::entry {

/// A WHERE condition: SQL text with ":name" placeholders and their values.
/// The text comes from code, never from what a user typed.
struct Condition {
    QString sql;
    db::Binds binds;
};

/// A document: the person, the filling date and the form type.
struct DocumentKey {
    qint64 person = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int type = 0;
};

/// The rows of one document.
Condition DocumentKeyCondition(const DocumentKey& key);
/// The rows of one section ("Подтип обследования") of a document.
Condition SectionCondition(const DocumentKey& key, int subtype);

} // namespace tolma::entry
