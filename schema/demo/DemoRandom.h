#pragma once

#include <QDate>
#include <QList>
#include <random>

namespace tolma::demo {

/// The only source of chance in the generator. The draws are computed here,
/// not by the standard distributions, whose results differ between library
/// implementations: the same seed must give the same data everywhere.
class Random {
public:
    explicit Random(quint64 seed) : m_engine(seed) {}

    /// A whole number from 0 to count − 1.
    int below(int count) { return int((m_engine() >> 32) * quint64(count) >> 32); }
    int between(int low, int high) { return low + below(high - low + 1); }
    /// A number from 0 (included) to 1 (excluded).
    double unit() { return double(m_engine() >> 11) * 0x1.0p-53; }
    bool chance(double probability) { return unit() < probability; }
    QDate dateBetween(const QDate& first, const QDate& last)
    {
        return first.addDays(below(int(first.daysTo(last)) + 1));
    }

    template <typename T>
    const T& pick(const QList<T>& items)
    {
        return items.at(below(int(items.size())));
    }

    /// An item drawn in proportion to its member "weight".
    template <typename T>
    const T& weighted(const QList<T>& items)
    {
        int total = 0;
        for (const T& item : items)
            total += item.weight;
        int draw = below(total);
        for (const T& item : items) {
            if (draw < item.weight)
                return item;
            draw -= item.weight;
        }
        return items.last();
    }

private:
    std::mt19937_64 m_engine;
};

} // namespace tolma::demo
