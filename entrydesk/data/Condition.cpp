/*
 * Builds WHERE conditions that pin rows to one document by person, filling date and form type, and
 * narrows them to one section by subtype.
 */
#include "Condition.h"

namespace tolma::entry {

Condition DocumentKeyCondition(const DocumentKey& key)
{
    return {QStringLiteral("\"Идентификатор человека\" = :keyPerson AND \"Дата обследования Год\" = :keyYear "
                           "AND \"Дата обследования Месяц\" = :keyMonth AND \"Дата обследования День\" = :keyDay "
                           "AND \"Тип обследования\" = :keyType"),
            {{QStringLiteral("keyPerson"), key.person},
             {QStringLiteral("keyYear"), key.year},
             {QStringLiteral("keyMonth"), key.month},
             {QStringLiteral("keyDay"), key.day},
             {QStringLiteral("keyType"), key.type}}};
}

Condition SectionCondition(const DocumentKey& key, int subtype)
{
    Condition condition = DocumentKeyCondition(key);
    // Appends to the document condition, so all its placeholders stay bound; "keySubtype" is a
    // name none of them uses.
    condition.sql += QStringLiteral(" AND \"Подтип обследования\" = :keySubtype");
    condition.binds.insert(QStringLiteral("keySubtype"), subtype);
    return condition;
}

} // namespace tolma::entry
