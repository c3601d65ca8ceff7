#pragma once

#include "FieldGrade.h"
#include "LinkRules.h"
#include "WorkList.h"

#include <QHash>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tolma::personmatch {

/// Two persons judged to be one: the smaller identifier first.
using PersonPair = std::pair<qint64, qint64>;

/// Texts packed one after another: the characters of all of them in one
/// buffer, so that a million rows cost a few allocations, not millions.
class PackedTexts {
public:
    void append(const QString& text);
    FieldText at(std::size_t index) const;

private:
    std::vector<char32_t> m_text;
    std::vector<std::uint32_t> m_bounds{0};
};

/// The rows of the comparison. A row's own fields are packed per row; the
/// address and the death data are the person's, packed once per person and
/// shared by the person's rows.
class RecordTable {
public:
    /// Adds the row, and a second one under the previous surname when the person has one.
    void add(const WorkRow& row);
    /// Gives every row its person's current address and death data.
    void attach(const WorkList& list);

    std::size_t size() const { return m_persons.size(); }
    qint64 person(std::size_t row) const { return m_persons[row]; }
    /// The block of the row: rows with one block key share the number.
    std::uint32_t block(std::size_t row) const { return m_rowBlocks[row]; }
    FieldText field(std::size_t row, Field field) const;
    PairNumbers numbers(std::size_t first, std::size_t second) const;
    Grades grades(std::size_t first, std::size_t second) const;

private:
    void append(const WorkRow& row, const QString& surname, const QString& key);

    PackedTexts m_rowTexts;
    PackedTexts m_addressTexts;
    PackedTexts m_deathTexts;
    std::vector<qint64> m_persons;
    std::vector<std::uint32_t> m_rowBlocks;
    std::vector<std::uint32_t> m_rowAddresses; ///< 0: no address
    std::vector<std::uint32_t> m_rowDeaths;    ///< 0: no death data
    QHash<QString, std::uint32_t> m_blockNumbers;
    std::vector<std::optional<qint64>> m_registrations;
    std::vector<std::optional<qint64>> m_documents;
};

/// Compares the rows of each block (rows with one block key) and collects
/// the pairs of persons the rules link. Only rows that share the birth year,
/// or the birth day and month together with the whole death date, are
/// compared: no rule links a pair that shares neither.
class PairFinder {
public:
    explicit PairFinder(const RecordTable& table);

    std::size_t blockCount() const { return m_blocks.size(); }
    /// The linked pairs, each once; @p afterBlock hears how many blocks are done.
    std::vector<PersonPair> find(const std::function<void(std::size_t)>& afterBlock) const;

private:
    void compareBlock(std::size_t begin, std::size_t end, std::vector<PersonPair>& pairs) const;
    void compareGroup(const std::vector<std::uint32_t>& rows, std::vector<PersonPair>& pairs,
                      bool skipSameBirthYear) const;

    const RecordTable& m_table;
    std::vector<std::uint32_t> m_order;                     ///< keyed rows by key and birth year
    std::vector<std::pair<std::size_t, std::size_t>> m_blocks; ///< ranges of m_order
};

} // namespace tolma::personmatch
