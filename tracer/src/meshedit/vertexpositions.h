#pragma once

// The stored start positions of a selection's vertices: one position per vertex index, kept in
// one array sorted by index.

#include "FacetryTypes.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace LTTracer {

// A map from vertex index to position with the part of std::map's interface the selection's users
// need, held as (index, position) pairs in one array in ascending index order: walks are linear
// over contiguous memory and lookups binary searches, and a copy (the selection undo keeps whole
// selections) is one block of the stored entries' size, whatever the mesh's size.
//
// Semantics as std::map<int, Facetry::Vec3>: unique keys, iteration in ascending index, insert
// and emplace leave an existing entry as it is, operator[] inserts a default position for a new
// key. Unlike std::map, the key of an entry reached through an iterator must not be changed
// (it would break the order), and inserting or erasing moves the entries after it, so iterators
// and references past that point are invalidated.
//
// Cost: inserting a key past the last one appends (so filling in ascending order is linear); any
// other single insertion or erasure moves the entries behind it. Where many entries come in no
// particular order, assign and eraseKeys take them all at once: one sort of the given entries and
// one merging pass over the stored ones.
class VertexPositions
{
public:
    using value_type = std::pair<int, Facetry::Vec3>;
    using size_type = std::size_t;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    size_type size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // Removes every entry and gives back the memory.
    void clear();

    // The first entry whose key is not below key.
    iterator lower_bound(int key);
    const_iterator lower_bound(int key) const;
    iterator find(int key);
    const_iterator find(int key) const;
    size_type count(int key) const { return find(key) != end() ? 1 : 0; }
    // The position stored for key; throws std::out_of_range when there is none.
    Facetry::Vec3 &at(int key);
    const Facetry::Vec3 &at(int key) const;

    // The position stored for key, a default one inserted first when there is none.
    Facetry::Vec3 &operator[](int key);
    // Inserts the entry unless its key is present; the entry with the key and whether it was
    // inserted.
    std::pair<iterator, bool> insert(const value_type &entry);
    std::pair<iterator, bool> emplace(int key, const Facetry::Vec3 &position);

    // Removes the entry of key; the number removed (0 or 1).
    size_type erase(int key);
    // Removes the entry at it; the entry after it.
    iterator erase(const_iterator it);

    // Sets the position of every given key as one operator[] assignment per entry in the given
    // order would (a key given twice keeps the later position); other entries stay. One sort of
    // entries and one merge with the stored ones.
    void assign(std::vector<value_type> entries);
    // Removes the entries of every given key (absent keys and repeats are ignored); one sort of
    // keys and one pass over the stored entries.
    void eraseKeys(std::vector<int> keys);

    bool operator==(const VertexPositions &other) const { return m_entries == other.m_entries; }
    bool operator!=(const VertexPositions &other) const { return m_entries != other.m_entries; }

private:
    std::vector<value_type> m_entries;
};

} // namespace LTTracer
