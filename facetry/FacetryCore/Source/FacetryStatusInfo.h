#pragma once

#include <OpenMesh/Core/Mesh/Status.hh>

#include <cstdint>

namespace Facetry {

// The status flags of one mesh element (deleted, locked, selected, ...), as a plain value. The
// flags are numbered 0 to 8; flags 1 to 7 correspond one to one to the OpenMesh kernel's status
// bits of the same meaning, while flags 0 and 8 have no kernel counterpart and are lost in a
// conversion to the kernel's word.
class StatusInfo
{
public:
    typedef unsigned int Flag;

    static constexpr Flag Deleted = 1;
    static constexpr Flag Locked = 2;
    static constexpr Flag Selected = 3;
    static constexpr Flag Hidden = 4;
    static constexpr Flag Feature = 5;
    static constexpr Flag Tagged = 6;
    static constexpr Flag Tagged2 = 7;
    static constexpr Flag LastFlag = 8;

    StatusInfo() = default;
    // Only the given flag set; a number above 8 gives an empty set.
    explicit StatusInfo(Flag flag);

    // Numbers above 8 are never set, and setting them does nothing.
    bool check(Flag flag) const;
    void change(Flag flag, bool on);
    void set(Flag flag) { change(flag, true); }
    void unset(Flag flag) { change(flag, false); }
    void setSelected(bool on) { change(Selected, on); }

    bool deleted() const { return check(Deleted); }
    bool locked() const { return check(Locked); }
    bool selected() const { return check(Selected); }
    bool hidden() const { return check(Hidden); }
    bool feature() const { return check(Feature); }
    bool tagged() const { return check(Tagged); }
    bool tagged2() const { return check(Tagged2); }

private:
    std::uint16_t m_bits = 0;
};

// The kernel's status word with the bits of flags 1 to 7; every other bit clear.
OpenMesh::Attributes::StatusInfo cvt(const StatusInfo &status);
// Flags 1 to 7 from the matching kernel bits; every other flag clear.
StatusInfo cvt(const OpenMesh::Attributes::StatusInfo &status);

} // namespace Facetry
