/*
 * Keeps an element's flags in a 16-bit set and translates them to and from the OpenMesh status
 * word through one shared table, since the two sides place the bits differently: Selected is 1 <<
 * 3 = 8 in the set but 4 in the kernel.
 */
#include "FacetryStatusInfo.h"

namespace Facetry {

namespace {

// Flag n (1 to 7) corresponds to the kernel status bit 2^(n - 1): deleted 1, locked 2, selected 4,
// hidden 8, feature 16, tagged 32, tagged2 64.
struct KernelBit
{
    StatusInfo::Flag flag;
    unsigned int bit;
};

const KernelBit kernelBits[] = {
    {StatusInfo::Deleted, OpenMesh::Attributes::DELETED},
    {StatusInfo::Locked, OpenMesh::Attributes::LOCKED},
    {StatusInfo::Selected, OpenMesh::Attributes::SELECTED},
    {StatusInfo::Hidden, OpenMesh::Attributes::HIDDEN},
    {StatusInfo::Feature, OpenMesh::Attributes::FEATURE},
    {StatusInfo::Tagged, OpenMesh::Attributes::TAGGED},
    {StatusInfo::Tagged2, OpenMesh::Attributes::TAGGED2},
};

} // namespace

StatusInfo::StatusInfo(Flag flag)
{
    set(flag);
}

bool StatusInfo::check(Flag flag) const
{
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined; &&
    // then skips the shift.
    return flag <= LastFlag && (m_bits & (1u << flag)) != 0;
}

void StatusInfo::change(Flag flag, bool on)
{
    if (flag > LastFlag)
        return;
    // The bit operators yield a wider unsigned value, so the cast narrows it back to the stored 16
    // bits.
    if (on)
        m_bits = static_cast<std::uint16_t>(m_bits | (1u << flag));
    else
        m_bits = static_cast<std::uint16_t>(m_bits & ~(1u << flag));
}

OpenMesh::Attributes::StatusInfo cvt(const StatusInfo &status)
{
    OpenMesh::Attributes::StatusInfo word;
    for (const KernelBit &entry : kernelBits)
        word.change_bit(entry.bit, status.check(entry.flag));
    return word;
}

StatusInfo cvt(const OpenMesh::Attributes::StatusInfo &status)
{
    StatusInfo result;
    for (const KernelBit &entry : kernelBits)
        result.change(entry.flag, status.is_bit_set(entry.bit));
    return result;
}

} // namespace Facetry
