#include "PairFinder.h"

#include <QStringView>
#include <algorithm>

namespace tolma::personmatch {

namespace {

std::optional<qint64> numberOf(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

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

const Address NoAddress;
const Death NoDeath;

} // namespace

RecordTable::RecordTable(std::size_t expectedRows)
{
    // Names and places take about a hundred characters a row.
    m_text.reserve(expectedRows * 100);
    m_bounds.reserve(expectedRows * FieldCount + 1);
    m_persons.reserve(expectedRows);
    m_rowBlocks.reserve(expectedRows);
    m_registrations.reserve(expectedRows);
    m_documents.reserve(expectedRows);
}

void RecordTable::add(const WorkRow& row, const WorkList& list)
{
    const Address& address = row.address >= 0 ? list.addresses[std::size_t(row.address)] : NoAddress;
    const Death& death = row.death >= 0 ? list.deaths[std::size_t(row.death)] : NoDeath;
    std::array<const QString*, FieldCount> fields{};
    fields[Registration] = &row.registration;
    fields[Surname] = &row.surname;
    fields[DocumentType] = &row.documentType;
    fields[Series] = &row.series;
    fields[DocumentNumber] = &row.number;
    fields[FirstName] = &row.firstName;
    fields[Patronymic] = &row.patronymic;
    fields[Sex] = &row.sex;
    fields[BirthYear] = &row.birthYear;
    fields[BirthMonth] = &row.birthMonth;
    fields[BirthDay] = &row.birthDay;
    fields[DeathYear] = &death.year;
    fields[DeathMonth] = &death.month;
    fields[DeathDay] = &death.day;
    fields[DiseaseCode] = &death.code;
    fields[Category] = &row.category;
    fields[Postcode] = &address.postcode;
    fields[Subject] = &address.subject;
    fields[District] = &address.district;
    fields[Settlement] = &address.settlement;
    fields[Terson] = &address.terson;
    fields[Street] = &address.street;
    fields[House] = &address.house;
    if (!row.blockKey.isNull())
        append(row.person, row.blockKey, fields, row.registration, row.number);
    if (row.previousKey.isNull())
        return;
    // The same row under the previous surname meets the rows of that surname's block.
    fields[Surname] = &row.previousSurname;
    append(row.person, row.previousKey, fields, row.registration, row.number);
}

void RecordTable::append(qint64 person, const QString& key, const std::array<const QString*, FieldCount>& fields,
                         const QString& registration, const QString& number)
{
    for (const QString* value : fields) {
        appendCharacters(m_text, *value);
        m_bounds.push_back(std::uint32_t(m_text.size()));
    }
    m_persons.push_back(person);
    auto block = m_blockNumbers.constFind(key);
    if (block == m_blockNumbers.cend())
        block = m_blockNumbers.insert(key, std::uint32_t(m_blockNumbers.size()));
    m_rowBlocks.push_back(*block);
    m_registrations.push_back(numberOf(registration));
    m_documents.push_back(numberOf(number));
}

FieldText RecordTable::field(std::size_t row, Field field) const
{
    const std::size_t at = row * FieldCount + field;
    return FieldText(m_text.data() + m_bounds[at], m_bounds[at + 1] - m_bounds[at]);
}

PairNumbers RecordTable::numbers(std::size_t first, std::size_t second) const
{
    return {m_registrations[first], m_registrations[second], m_documents[first], m_documents[second]};
}

Grades RecordTable::grades(std::size_t first, std::size_t second) const
{
    Grades grades{};
    for (int f = 0; f < FieldCount; ++f)
        grades[std::size_t(f)] = grade(field(first, Field(f)), field(second, Field(f)));
    return grades;
}

PairFinder::PairFinder(const RecordTable& table) : m_table(table)
{
    m_order.resize(table.size());
    for (std::uint32_t row = 0; row < m_order.size(); ++row)
        m_order[row] = row;
    std::stable_sort(m_order.begin(), m_order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return table.block(a) != table.block(b) ? table.block(a) < table.block(b)
                                                : table.field(a, BirthYear) < table.field(b, BirthYear);
    });
    std::size_t begin = 0;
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
        afterBlock(block + 1);
    }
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
    std::vector<std::uint32_t> dated;
    for (std::size_t at = begin; at < end; ++at) {
        const std::uint32_t row = m_order[at];
        if (std::none_of(deathKey.begin(), deathKey.end(), [&](Field f) { return m_table.field(row, f).empty(); }))
            dated.push_back(row);
    }
    if (dated.size() < 2)
        return;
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
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const std::uint32_t first = rows[i];
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            const std::uint32_t second = rows[j];
            const qint64 a = m_table.person(first);
            const qint64 b = m_table.person(second);
            if (a == b)
                continue;
            const FieldText year = m_table.field(first, BirthYear);
            // Pairs of one birth year were compared with their year's rows.
            if (skipSameBirthYear && !year.empty() && year == m_table.field(second, BirthYear))
                continue;
            if (samePerson(m_table.grades(first, second), m_table.numbers(first, second)))
                pairs.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
}

} // namespace tolma::personmatch
