/*
 * Serialises rows of QVariant values into the server engine's text copy format. appendCopyRow
 * joins fields with tabs and ends the row with a newline. appendField first checks isNullValue,
 * then writes the value by its type, and sends any unlisted type through its text form and
 * appendEscaped.
 */
#include "db/CopyText.h"

#include <QDateTime>
#include <charconv>
#include <cmath>

namespace tolma::db {

namespace {

// Works byte by byte; multi-byte UTF-8 sequences pass through unchanged, since none of their bytes
// equals one of the four escaped characters.
void appendEscaped(QByteArray& out, const QByteArray& text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

template <typename Floating>
void appendFloating(QByteArray& out, Floating value)
{
    // NaN and the infinities get fixed spellings instead of to_chars output; the sign of an
    // infinity picks between the two words.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char digits[64];
    // Without a format argument to_chars writes the shortest text that reads back to the same
    // value, so 0.1 stays 0.1.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

/// NULL as Qt's drivers take it: also a null text, binary value or date.
bool isNullValue(const QVariant& value)
{
    // In Qt 6 a QVariant holding a null QString is not itself null, so the typed checks follow.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(value.constData())->isNull();
    default:
        return false;
    }
}

void appendField(QByteArray& out, const QVariant& value)
{
    if (isNullValue(value)) {
        out += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        out += value.toBool() ? '1' : '0';
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        // Signed and unsigned integers are widened to 64 bits separately, so no value goes through
        // a double or changes sign.
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        out += QByteArray::number(value.toULongLong());
        return;
    case QMetaType::Double:
        appendFloating(out, value.toDouble());
        return;
    case QMetaType::Float:
        appendFloating(out, value.toFloat());
        return;
    case QMetaType::QDate:
        // The time keeps milliseconds, e.g. 09:05:03.250.
        out += value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        return;
    case QMetaType::QTime:
        out += value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        return;
    case QMetaType::QDateTime:
        out += value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        return;
    case QMetaType::QByteArray:
        // The server's hex form "\x0a1b", its backslash escaped for the copy text.
        out += "\\\\x";
        // toHex gives two lowercase digits per byte; an empty but non-null array writes only the
        // prefix.
        out += value.toByteArray().toHex();
        return;
    default:
        // Any other type, text included, goes through toString() as UTF-8 with the four control
        // characters escaped.
        appendEscaped(out, value.toString().toUtf8());
    }
}

} // namespace

void appendCopyRow(QByteArray& out, const QVariantList& row)
{
    // An empty row still writes a lone newline.
    for (qsizetype index = 0; index < row.size(); ++index) {
        if (index > 0)
            out += '\t';
        appendField(out, row.at(index));
    }
    out += '\n';
}

} // namespace tolma::db
