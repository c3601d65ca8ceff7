/*
 * Packs the comparison rows into flat character buffers and finds the pairs of persons that the
 * link rules join. RecordTable::add collects each person's rows, attach then points each row at
 * its person's address and death entry, and field, grades and numbers read the packed data.
 * PairFinder sorts the row numbers by block and birth year once, in its constructor. find then
 * walks each block and compares only rows that share a birth year or a full key of birth day and
 * death date, and finally sorts and deduplicates the pairs.
 */
#include "PairFinder.h"

#include <QStringView>
#include <algorithm>

namespace tolma::personmatch {

namespace {

// Returns an empty value for any text that toLongLong rejects, empty and null texts among them.
std::optional<qint64> numberOf(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Decodes UTF-16 into code points: a high surrogate followed by a low one becomes one char32_t,
// and any other code unit, including a lone surrogate, is stored as it is.
void appendCharacters(std::vector<char32_t>& buffer, const QString& text)
{
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            buffer.push_back(QChar::surrogateToUcs4(*it, *(it + 1)));
            ++it;
        } else {
            buffer.push_back(it->unicode());
        }
    }
}

enum class Source : std::uint8_t { Row, Death, Address };

// Where one compared field lives: the table it is packed in, and its position among that table's
// fields for one entry.
struct Slot {
    Source source;
    std::uint8_t index;
};

// The number of texts packed per entry in each table; these must match the number of values
// appended in RecordTable::append and attach.
constexpr std::size_t RowFieldCount = 12;
constexpr std::size_t DeathFieldCount = 4;
constexpr std::size_t AddressFieldCount = 7;

/// Where each compared field is kept, in the order of Field.
constexpr std::array<Slot, FieldCount> Slots{{
    {Source::Row, 0},     {Source::Row, 1},     {Source::Row, 2},     {Source::Row, 3},     {Source::Row, 4},
    {Source::Row, 5},     {Source::Row, 6},     {Source::Row, 7},     {Source::Row, 8},     {Source::Row, 9},
    {Source::Row, 10},    {Source::Death, 0},   {Source::Death, 1},   {Source::Death, 2},   {Source::Death, 3},
    {Source::Row, 11},    {Source::Address, 0}, {Source::Address, 1}, {Source::Address, 2}, {Source::Address, 3},
    {Source::Address, 4}, {Source::Address, 5}, {Source::Address, 6},
}};

/// Entry 0 of the person tables: no address, no death data.
template <std::size_t Count>
void appendAbsent(PackedTexts& texts)
{
    // Null texts pack as empty entries, so every field of entry 0 reads as empty.
    for (std::size_t field = 0; field < Count; ++field)
        texts.append(QString());
}

// An entry number is one past the person's position in the list, because entry 0 is the absent
// entry: a person with no data gets 0, and a person at position 4 gets 5.
std::uint32_t entryOf(const PersonIndex& index, qint64 person)
{
    const auto found = index.find(person);
    return found == index.end() ? 0 : std::uint32_t(found->second) + 1;
}

} // namespace

void PackedTexts::append(const QString& text)
{
    appendCharacters(m_text, text);
    // Each bound ends one text and starts the next; with the initial 0, appending "AB", "" and "C"
    // gives the bounds 0, 2, 2 and 3.
    m_bounds.push_back(std::uint32_t(m_text.size()));
}

FieldText PackedTexts::at(std::size_t index) const
{
    // Reads the characters from bounds[index] up to bounds[index + 1]; in the example above, at(1)
    // is empty.
    return FieldText(m_text.data() + m_bounds[index], m_bounds[index + 1] - m_bounds[index]);
}

void RecordTable::add(const WorkRow& row)
{
    // A row with a null block key gets no row of its own, and a row with neither key never enters
    // the table.
    if (!row.blockKey.isNull())
        append(row, row.surname, row.blockKey);
    // The same row under the previous surname meets the rows of that surname's block.
    if (!row.previousKey.isNull())
        append(row, row.previousSurname, row.previousKey);
}

void RecordTable::append(const WorkRow& row, const QString& surname, const QString& key)
{
    // Twelve row fields in a fixed order that Slots and RowFieldCount rely on; the surname is
    // passed in, so a previous-surname row carries that surname in place of the current one.
    for (const QString* value : {&row.registration, &surname, &row.documentType, &row.series, &row.number,
                                 &row.firstName, &row.patronymic, &row.sex, &row.birthYear, &row.birthMonth,
                                 &row.birthDay, &row.category})
        m_rowTexts.append(*value);
    m_persons.push_back(row.person);
    // Block numbers follow the order in which keys first appear: size() is read before the insert,
    // so the first key gets 0 and the next new key gets 1.
    auto block = m_blockNumbers.constFind(key);
    if (block == m_blockNumbers.cend())
        block = m_blockNumbers.insert(key, std::uint32_t(m_blockNumbers.size()));
    m_rowBlocks.push_back(*block);
    // Parsed once here, so that comparing a pair reads numbers instead of text.
    m_registrations.push_back(numberOf(row.registration));
    m_documents.push_back(numberOf(row.number));
}

// Must run after every add, because it sizes the per-row entry vectors to the rows present.
void RecordTable::attach(const WorkList& list)
{
    // Entry 0 is the all-empty entry that rows of persons without an address point to.
    appendAbsent<AddressFieldCount>(m_addressTexts);
    for (const Address& address : list.addresses) {
        for (const QString* value : {&address.postcode, &address.subject, &address.district, &address.settlement,
                                     &address.terson, &address.street, &address.house})
            m_addressTexts.append(*value);
    }
    appendAbsent<DeathFieldCount>(m_deathTexts);
    for (const Death& death : list.deaths) {
        for (const QString* value : {&death.year, &death.month, &death.day, &death.code})
            m_deathTexts.append(*value);
    }
    m_rowAddresses.resize(m_persons.size());
    m_rowDeaths.resize(m_persons.size());
    for (std::size_t row = 0; row < m_persons.size(); ++row) {
        m_rowAddresses[row] = entryOf(list.addressOf, m_persons[row]);
        m_rowDeaths[row] = entryOf(list.deathOf, m_persons[row]);
    }
}

// Row fields sit at row * 12 + slot index. Death and address fields sit at the row's entry times
// the per-entry count, so address entry 5, slot 6 reads text 41.
FieldText RecordTable::field(std::size_t row, Field field) const
{
    const Slot slot = Slots[field];
    switch (slot.source) {
    case Source::Row:
        return m_rowTexts.at(row * RowFieldCount + slot.index);
    case Source::Death:
        return m_deathTexts.at(m_rowDeaths[row] * DeathFieldCount + slot.index);
    case Source::Address:
        break;
    }
    // The address case leaves the switch and ends up here.
    return m_addressTexts.at(m_rowAddresses[row] * AddressFieldCount + slot.index);
}

PairNumbers RecordTable::numbers(std::size_t first, std::size_t second) const
{
    return {m_registrations[first], m_registrations[second], m_documents[first], m_documents[second]};
}

Grades RecordTable::grades(std::size_t first, std::size_t second) const
{
    // One grade per field, in Field order, each taken from the two rows' texts.
    Grades grades{};
    for (int f = 0; f < FieldCount; ++f)
        grades[std::size_t(f)] = grade(field(first, Field(f)), field(second, Field(f)));
    return grades;
}

PairFinder::PairFinder(const RecordTable& table) : m_table(table)
{
    // Row numbers 0 to size - 1 are sorted so that each block forms one run and, inside a block,
    // equal birth years sit next to each other; the stable sort keeps rows with equal keys in
    // table order.
    m_order.resize(table.size());
    for (std::uint32_t row = 0; row < m_order.size(); ++row)
        m_order[row] = row;
    std::stable_sort(m_order.begin(), m_order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return table.block(a) != table.block(b) ? table.block(a) < table.block(b)
                                                : table.field(a, BirthYear) < table.field(b, BirthYear);
    });
    std::size_t begin = 0;
    // The scan goes one step past the end so that the last run is also closed; an empty table
    // gives no blocks, and a one-row table gives the single block (0, 1).
    for (std::size_t at = 1; at <= m_order.size(); ++at) {
        if (at == m_order.size() || table.block(m_order[at]) != table.block(m_order[begin])) {
            m_blocks.emplace_back(begin, at);
            begin = at;
        }
    }
}

std::vector<PersonPair> PairFinder::find(const std::function<void(std::size_t)>& afterBlock) const
{
    std::vector<PersonPair> pairs;
    for (std::size_t block = 0; block < m_blocks.size(); ++block) {
        compareBlock(m_blocks[block].first, m_blocks[block].second, pairs);
        // Reports the number of blocks done, counted from 1.
        afterBlock(block + 1);
    }
    // A pair can be found more than once, for example from several rows of one person or from a
    // person's previous-surname rows in another block; the sort and unique keep each pair once.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

void PairFinder::compareBlock(std::size_t begin, std::size_t end, std::vector<PersonPair>& pairs) const
{
    if (end - begin < 2)
        return;
    // Rows of one birth year lie together in the order.
    std::vector<std::uint32_t> group;
    // Each run of equal birth-year texts becomes one group; runs with an empty year and runs of a
    // single row are skipped.
    for (std::size_t at = begin; at < end;) {
        const FieldText year = m_table.field(m_order[at], BirthYear);
        std::size_t next = at + 1;
        while (next < end && m_table.field(m_order[next], BirthYear) == year)
            ++next;
        if (!year.empty() && next - at > 1) {
            group.assign(m_order.begin() + std::ptrdiff_t(at), m_order.begin() + std::ptrdiff_t(next));
            compareGroup(group, pairs, false);
        }
        at = next;
    }
    // Rows that share the birth day and month and the whole date of death, whatever the year.
    constexpr std::array<Field, 5> deathKey{BirthMonth, BirthDay, DeathYear, DeathMonth, DeathDay};
    // Only rows whose five key fields are all non-empty take part in this second pass.
    std::vector<std::uint32_t> dated;
    for (std::size_t at = begin; at < end; ++at) {
        const std::uint32_t row = m_order[at];
        if (std::none_of(deathKey.begin(), deathKey.end(), [&](Field f) { return m_table.field(row, f).empty(); }))
            dated.push_back(row);
    }
    if (dated.size() < 2)
        return;
    // Compares the five fields in turn, as one lexicographic key; two rows fall in one group when
    // neither is less than the other.
    const auto keyLess = [&](std::uint32_t a, std::uint32_t b) {
        for (Field f : deathKey) {
            if (m_table.field(a, f) != m_table.field(b, f))
                return m_table.field(a, f) < m_table.field(b, f);
        }
        return false;
    };
    std::stable_sort(dated.begin(), dated.end(), keyLess);
    for (std::size_t at = 0; at < dated.size();) {
        std::size_t next = at + 1;
        while (next < dated.size() && !keyLess(dated[at], dated[next]))
            ++next;
        if (next - at > 1) {
            group.assign(dated.begin() + std::ptrdiff_t(at), dated.begin() + std::ptrdiff_t(next));
            std::sort(group.begin(), group.end());
            compareGroup(group, pairs, true);
        }
        at = next;
    }
}

void PairFinder::compareGroup(const std::vector<std::uint32_t>& rows, std::vector<PersonPair>& pairs,
                              bool skipSameBirthYear) const
{
    // Compares each pair in the group once, with i before j, so a group of n rows costs n(n-1)/2
    // comparisons.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const std::uint32_t first = rows[i];
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            const std::uint32_t second = rows[j];
            const qint64 a = m_table.person(first);
            const qint64 b = m_table.person(second);
            // Rows of one person, such as a current-surname row and a previous-surname row, are
            // never paired with each other.
            if (a == b)
                continue;
            const FieldText year = m_table.field(first, BirthYear);
            // Pairs of one birth year were compared with their year's rows.
            if (skipSameBirthYear && !year.empty() && year == m_table.field(second, BirthYear))
                continue;
            // A linked pair is stored with the smaller person identifier first, so duplicates
            // compare equal in find.
            if (samePerson(m_table.grades(first, second), m_table.numbers(first, second)))
                pairs.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
}

} // namespace tolma::personmatch
