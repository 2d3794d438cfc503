/*
 * Keeps a vector of (vertex index, position) pairs strictly ascending by index, so that lookups
 * are binary searches and walks run in index order. Single lookups go through lower_bound and
 * find, and single insertions end in emplace, which checks the last key first and searches only
 * when the new key is not past it. The bulk calls assign and eraseKeys sort what they are given
 * and then walk it alongside the stored entries once. Each function that changes the array must
 * leave the keys sorted and unique, because the searches rely on that without checking it.
 */
#include "vertexpositions.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace LTTracer {

namespace {

bool keyBelow(const VertexPositions::value_type &entry, int key)
{
    return entry.first < key;
}

// Looks at the keys alone, so entries with equal keys count as equivalent and the stable sort in
// assign keeps them in the order given.
bool entryKeyBelow(const VertexPositions::value_type &a, const VertexPositions::value_type &b)
{
    return a.first < b.first;
}

} // namespace

void VertexPositions::clear()
{
    // Swapping with an empty temporary frees the storage; the vector's own clear would keep its
    // capacity.
    std::vector<value_type>().swap(m_entries);
}

VertexPositions::iterator VertexPositions::lower_bound(int key)
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), key, keyBelow);
}

VertexPositions::const_iterator VertexPositions::lower_bound(int key) const
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), key, keyBelow);
}

VertexPositions::iterator VertexPositions::find(int key)
{
    const iterator it = lower_bound(key);
    // lower_bound may return the end or the next larger key, so the end test has to come before
    // the key is read.
    return it != m_entries.end() && it->first == key ? it : m_entries.end();
}

VertexPositions::const_iterator VertexPositions::find(int key) const
{
    const const_iterator it = lower_bound(key);
    return it != m_entries.end() && it->first == key ? it : m_entries.end();
}

Facetry::Vec3 &VertexPositions::at(int key)
{
    const iterator it = find(key);
    if (it == m_entries.end())
        throw std::out_of_range("VertexPositions::at: no position stored for the vertex");
    return it->second;
}

const Facetry::Vec3 &VertexPositions::at(int key) const
{
    const const_iterator it = find(key);
    if (it == m_entries.end())
        throw std::out_of_range("VertexPositions::at: no position stored for the vertex");
    return it->second;
}

Facetry::Vec3 &VertexPositions::operator[](int key)
{
    return emplace(key, Facetry::Vec3()).first->second;
}

std::pair<VertexPositions::iterator, bool> VertexPositions::insert(const value_type &entry)
{
    return emplace(entry.first, entry.second);
}

std::pair<VertexPositions::iterator, bool> VertexPositions::emplace(
    int key, const Facetry::Vec3 &position)
{
    // Filling in ascending order appends without a search.
    if (m_entries.empty() || m_entries.back().first < key) {
        m_entries.emplace_back(key, position);
        return {std::prev(m_entries.end()), true};
    }
    const iterator it = lower_bound(key);
    // No end test is needed: the last key is not below key here, so the search stops at an
    // existing entry.
    if (it->first == key)
        return {it, false};
    return {m_entries.insert(it, value_type(key, position)), true};
}

VertexPositions::size_type VertexPositions::erase(int key)
{
    const iterator it = find(key);
    if (it == m_entries.end())
        return 0;
    m_entries.erase(it);
    return 1;
}

VertexPositions::iterator VertexPositions::erase(const_iterator it)
{
    return m_entries.erase(it);
}

void VertexPositions::assign(std::vector<value_type> entries)
{
    if (entries.empty())
        return;
    // Stable, so that of the entries of one key the last given stays last; keep only that one.
    if (!std::is_sorted(entries.begin(), entries.end(), entryKeyBelow))
        std::stable_sort(entries.begin(), entries.end(), entryKeyBelow);
    // Compacts in place by skipping an entry whose successor has the same key. Given (3,A), (1,B),
    // (3,C), the sort yields (1,B), (3,A), (3,C), and (1,B), (3,C) are kept.
    auto kept = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (std::next(it) != entries.end() && std::next(it)->first == it->first)
            continue;
        *kept++ = *it;
    }
    entries.erase(kept, entries.end());

    if (m_entries.empty() || m_entries.back().first < entries.front().first) {
        m_entries.insert(m_entries.end(), entries.begin(), entries.end());
        return;
    }
    std::vector<value_type> merged;
    merged.reserve(m_entries.size() + entries.size());
    auto stored = m_entries.cbegin();
    auto given = entries.cbegin();
    while (stored != m_entries.cend() && given != entries.cend()) {
        if (stored->first < given->first) {
            merged.push_back(*stored++);
        } else {
            // On equal keys the stored entry is stepped over and the given one is taken, which is
            // how assign overwrites.
            if (stored->first == given->first)
                ++stored;
            merged.push_back(*given++);
        }
    }
    merged.insert(merged.end(), stored, m_entries.cend());
    merged.insert(merged.end(), given, entries.cend());
    m_entries.swap(merged);
}

void VertexPositions::eraseKeys(std::vector<int> keys)
{
    if (keys.empty() || m_entries.empty())
        return;
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    auto key = keys.cbegin();
    auto kept = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // The key cursor stays put on a match, so repeats are passed here at the next larger
        // entry. Keys 2, 2, 5 against entries 1, 2, 4, 5 leave 1 and 4.
        while (key != keys.cend() && *key < it->first)
            ++key;
        if (key != keys.cend() && *key == it->first)
            continue;
        if (kept != it)
            *kept = *it;
        ++kept;
    }
    m_entries.erase(kept, m_entries.end());
}

} // namespace LTTracer
