#pragma once

#include <QList>
#include <QString>

namespace tolma::entry {

/// The masks the cards share.
namespace mask {
inline const QString Date = QStringLiteral("!99.99.9999;1; ");
inline const QString Insurance = QStringLiteral("!999-999-999 99;1; ");
inline const QString Icd = QStringLiteral(">l99c9;0; ");
inline const QString Morphology = QStringLiteral("9999c9;0; ");
} // namespace mask

/// A field's edit mask written the registry's way, "<mask>;<save literals>;<blank>":
/// "!99.99.9999;1; " (date), "!999-999-999 99;1; " (insurance number),
/// ">l99c9;0; " (ICD-10 code), "9999c9;0; " (ICD-O morphology).
/// 9 digit, 0 digit required, l/L letter, a/A letter or digit, c/C any
/// character, # digit or sign, > upper case, < lower case, ! leading blanks;
/// anything else is a literal, \ quotes the next character.
///
/// The displayed text keeps a blank at every position not typed yet, which
/// is what the statement builder reads: an untouched date shows "  .  .    ".
class EditMask {
public:
    EditMask() = default;
    /// Throws tolma::Error for an empty mask.
    static EditMask parse(const QString& mask);

    /// The same mask in Qt's QLineEdit::inputMask notation.
    QString inputMask() const;
    /// What the field shows when nothing has been typed.
    QString emptyText() const;
    /// The value a displayed text stands for: the text itself when literals
    /// are saved, else the text without the literal positions.
    QString valueOf(const QString& displayText) const;
    /// Whether @p c may be typed with the cursor at @p cursor: it must suit
    /// the first input position from there (letters are Latin, digits ASCII).
    /// A blank, or a cursor past the last input position, is left to the field.
    bool takes(int cursor, QChar c) const;

private:
    struct Position {
        QChar maskChar;  ///< the mask character, or the literal itself
        bool literal = false;
        QChar caseSwitch;  ///< '>', '<' or none, in force from here on
    };

    QList<Position> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char(' ');
};

} // namespace tolma::entry
