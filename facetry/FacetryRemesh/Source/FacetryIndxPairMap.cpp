#include "FacetryIndxPairMap.h"

#include <utility>
#include <vector>

namespace Facetry {

class IndxPairMap::Impl
{
public:
    // Slots claimed by find since construction or the last clear, including slots taken over
    // later; never above half the table size.
    std::int32_t count = 0;
    std::vector<Entry> entries;
};

namespace {

std::uint32_t homeSlot(int a, int b, std::size_t size)
{
    const std::uint32_t hash
        = static_cast<std::uint32_t>(a) * 1664525u + static_cast<std::uint32_t>(b);
    return hash % static_cast<std::uint32_t>(size);
}

} // namespace

IndxPairMap::IndxPairMap()
    : m_impl(new Impl)
{ }

IndxPairMap::~IndxPairMap() = default;

std::int32_t &IndxPairMap::find(int a, int b)
{
    std::size_t size = m_impl->entries.size();
    if (m_impl->count >= static_cast<std::int32_t>(size) / 2) {
        reserve(static_cast<unsigned int>(2 * size));
        size = m_impl->entries.size();
    }
    std::vector<Entry> &entries = m_impl->entries;
    std::size_t slot = homeSlot(a, b, size);
    for (;;) {
        Entry &entry = entries[slot];
        // The key test comes first: a present pair is found even while its value is still -1.
        if (entry.first == a && entry.second == b)
            return entry.value;
        if (entry.value == -1) {
            entry.first = a;
            entry.second = b;
            ++m_impl->count;
            return entry.value;
        }
        if (++slot == size)
            slot = 0;
    }
}

void IndxPairMap::reserve(unsigned int n)
{
    if (n < 16)
        n = 16;
    if (n <= m_impl->entries.size())
        return;
    // Every old slot, free ones included, goes through the new table's own find, so the new table
    // may grow again during the rebuild. Free slots come back with the key (-1, -1) and land on a
    // never-claimed slot, which stays free.
    IndxPairMap rebuilt;
    rebuilt.m_impl->entries.resize(n);
    for (const Entry &entry : m_impl->entries)
        rebuilt.find(entry.first, entry.second) = entry.value;
    std::swap(m_impl->entries, rebuilt.m_impl->entries);
}

void IndxPairMap::clear()
{
    m_impl->entries.clear();
    m_impl->entries.shrink_to_fit();
    m_impl->count = 0;
}

std::size_t IndxPairMap::tableSize() const
{
    return m_impl->entries.size();
}

std::int32_t IndxPairMap::claimedCount() const
{
    return m_impl->count;
}

const IndxPairMap::Entry *IndxPairMap::entries() const
{
    return m_impl->entries.data();
}

} // namespace Facetry
