#pragma once

// A small open-addressing hash table from an ordered pair of ints to one int, built for the
// pattern "find the pair's value slot, and if it is still free, store the value now".

#include "FacetryShared.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Facetry {

// Maps an ordered pair (a, b) to an int. find both looks a pair up and claims a slot for it when
// it is absent, and returns a reference to the slot's value, which the caller fills in. A slot is
// free exactly while its value is -1, so the caller stores a value other than -1 into every slot
// that find claims before its next call; a claimed slot left at -1 is taken over by the next pair
// that probes through it. (b, a) is a different key from (a, b); the key (-1, -1) is the key of
// every never-claimed slot and is no real key.
//
// The table (linear probing, home slot (a * 1664525 + b) mod size in unsigned 32-bit arithmetic)
// is either empty or at least 16 slots large and never more than half claimed, so a probe always
// ends. The returned reference stays valid until the next find, reserve or clear. A plain tool
// object, not copyable and not synchronised.
class IndxPairMap : public NonCopyable
{
public:
    // One slot: the key and the value, -1 each when never claimed.
    struct Entry
    {
        std::int32_t first = -1;
        std::int32_t second = -1;
        std::int32_t value = -1;
    };

    IndxPairMap();
    ~IndxPairMap();

    // The value slot of (a, b), claimed (key written, value still -1) when the pair is absent.
    // Grows the table to twice its size first whenever half of it is claimed, also when the pair
    // is present (an empty table grows to 16 slots).
    std::int32_t &find(int a, int b);
    // Makes the table at least max(n, 16) slots large, keeping every entry; a size not above the
    // current one changes nothing.
    void reserve(unsigned int n);
    // Removes every slot and resets the claim count.
    void clear();

private:
    // Queries no caller needs; reached by the tests alone.
    friend struct IndxPairMapTestAccess;
    std::size_t tableSize() const;
    std::int32_t claimedCount() const;
    const Entry *entries() const;

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
