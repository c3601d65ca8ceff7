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

/// The rows of the comparison, packed: the characters of every field of
/// every row in one buffer, so that a pair is graded without allocating.
class RecordTable {
public:
    explicit RecordTable(std::size_t expectedRows);

    /// Adds the row, and a second one under the previous surname when the person has one.
    void add(const WorkRow& row, const WorkList& list);

    std::size_t size() const { return m_persons.size(); }
    qint64 person(std::size_t row) const { return m_persons[row]; }
    /// The block of the row: rows with one block key share the number.
    std::uint32_t block(std::size_t row) const { return m_rowBlocks[row]; }
    FieldText field(std::size_t row, Field field) const;
    PairNumbers numbers(std::size_t first, std::size_t second) const;
    Grades grades(std::size_t first, std::size_t second) const;

private:
    void append(qint64 person, const QString& key, const std::array<const QString*, FieldCount>& fields,
                const QString& registration, const QString& number);

    std::vector<char32_t> m_text;
    std::vector<std::uint32_t> m_bounds{0};
    std::vector<qint64> m_persons;
    std::vector<std::uint32_t> m_rowBlocks;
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
