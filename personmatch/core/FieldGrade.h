#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tolma::personmatch {

/// The compared fields of a work-list row, in the order of the comparison.
enum Field : std::uint8_t {
    Registration,   ///< R
    Surname,        ///< F
    DocumentType,   ///< DT
    Series,         ///< DS
    DocumentNumber, ///< DN
    FirstName,      ///< N
    Patronymic,     ///< P
    Sex,            ///< S
    BirthYear,      ///< BY
    BirthMonth,     ///< BM
    BirthDay,       ///< BD
    DeathYear,      ///< DY
    DeathMonth,     ///< DM
    DeathDay,       ///< DD
    DiseaseCode,    ///< DC
    Category,       ///< C
    Postcode,       ///< Z
    Subject,        ///< SU
    District,       ///< DI
    Settlement,     ///< SE
    Terson,         ///< T
    Street,         ///< ST
    House,          ///< H
    FieldCount
};

/// Characters of a value: one position per character, whatever its encoding.
using FieldText = std::u32string_view;

/// How close two values are: 0 identical, 1 one edit apart (a character
/// added, dropped, replaced, or two neighbours swapped), 2 the same first
/// two characters, 9 anything else, an absent value included.
std::uint8_t grade(FieldText a, FieldText b);

using Grades = std::array<std::uint8_t, FieldCount>;

} // namespace tolma::personmatch
