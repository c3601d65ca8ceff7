#pragma once

#include "FormParameters.h"

#include <QString>
#include <QtGlobal>

namespace tolma::statsheet {

/// The base criteria of the form: each narrows the persons counted while
/// its box is checked.
struct Criteria {
    bool byOrganisation = false;
    qint64 organisation = 0;  ///< "Идентификатор организации"
    bool byOkpo = false;
    QString okpo;             ///< up to eight digits
    QString okpoExtra;        ///< up to six digits, may be empty
    bool bySex = false;
    int sex = 1;              ///< 1 male, 2 female
    bool byAge = false;
    int ageGroup = 1;         ///< 1 up to 14 years, 2 from 15 to 17, 3 from 18
    bool byPlace = true;
    QString region = QStringLiteral("%");
    QString district = QStringLiteral("%");
    QString settlement = QStringLiteral("%");
    bool byTerson = false;
    QString terson;           ///< up to 13 digits
    bool byOktmo = false;
    QString oktmo;            ///< up to 11 digits

    /// "Подготовить форму" needs at least one box checked.
    bool any() const;
    /// What is wrong with the values of the checked boxes, one line each.
    QStringList problems() const;
    /// Parameters 15 to 31, in the order they are stored; values of an
    /// unchecked box are stored too, as the dialog shows them.
    ParameterValues parameters() const;
};

} // namespace tolma::statsheet
