/*
 * Builds the key of the document a data-list row comes from, using the row's fill-in date fields
 * read through the field callback. For form-dated kinds it also looks up the form type in the
 * database.
 */
#include "RowDocument.h"

#include "data/TdmData.h"

namespace tolma::entry::lists {

std::optional<DocumentKey> rowDocument(TdmData& data, const DataListKind& kind, qint64 person,
                                       const std::function<QString(const QString&)>& field)
{
    const QString date = kind.couponDated ? QStringLiteral("Заполн СИСЗ ") : QStringLiteral("Заполн форма ");
    // The type starts as 2 and stays so for coupon-dated kinds. A date field that is empty or not
    // a number reads as 0 through toInt.
    DocumentKey key{person, field(date + QStringLiteral("Год")).toInt(), field(date + QStringLiteral("Мес")).toInt(),
                    field(date + QStringLiteral("День")).toInt(), 2};
    if (!kind.couponDated) {
        const Condition query = formTypeQuery(field(QStringLiteral("Форма КВИЛ")));
        const QString type = data.Select1Value(query.sql, query.binds);
        if (type.isEmpty())
            return std::nullopt;
        key.type = type.toInt();
    }
    // Any zero date part rejects the row; for example, an empty day field gives day 0 and no key.
    if (key.year == 0 || key.month == 0 || key.day == 0)
        return std::nullopt;
    return key;
}

} // namespace tolma::entry::lists
