/*
 * Reads processor features with the CPUID instruction and keeps them as flags of 0 or 1. The
 * constructor first asks for the highest leaf of the basic and the extended range, and only then
 * reads the feature leaves, so a flag stays 0 when its leaf is not reported.
 */
#include "cpuinfo.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define LTTRACER_HAS_CPUID 1
#endif

namespace LTTracer {

namespace {

int bit(int reg, int index)
{
    // Shifting as unsigned brings in zeros from the left, also when bit 31 is set.
    return (static_cast<unsigned>(reg) >> index) & 1u;
}

} // namespace

void cpuid(int regs[4], int leaf)
{
#ifdef LTTRACER_HAS_CPUID
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    // Some leaves take a sub-leaf from ECX; it is fixed at 0 so that the result does not depend on
    // what the register held.
    __cpuid_count(static_cast<unsigned>(leaf), 0u, a, b, c, d);
    regs[0] = static_cast<int>(a);
    regs[1] = static_cast<int>(b);
    regs[2] = static_cast<int>(c);
    regs[3] = static_cast<int>(d);
#else
    (void)leaf;
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
#endif
}

CpuInfo::CpuInfo()
    : hasX64(0)
    , hasMMX(0)
    , hasSSE(0)
    , hasSSE2(0)
    , hasSSE3(0)
    , hasSSSE3(0)
    , hasSSE41(0)
    , hasSSE42(0)
    , hasSSE4a(0)
    , hasAVX(0)
    , hasXOP(0)
    , hasFMA3(0)
    , hasFMA4(0)
{
    int regs[4];
    cpuid(regs, 0);
    const unsigned highestBasic = static_cast<unsigned>(regs[0]);
    cpuid(regs, static_cast<int>(0x80000000u));
    // Kept unsigned for the range test below: as an int, a value from 0x80000000 upwards would be
    // negative.
    const unsigned highestExtended = static_cast<unsigned>(regs[0]);

    // The zeros that cpuid stores without CPUID support end here, and the basic flags keep their
    // 0.
    if (highestBasic >= 1u) {
        cpuid(regs, 1);
        const int ecx = regs[2];
        const int edx = regs[3];
        hasMMX = bit(edx, 23);
        hasSSE = bit(edx, 25);
        hasSSE2 = bit(edx, 26);
        hasSSE3 = bit(ecx, 0);
        hasSSSE3 = bit(ecx, 9);
        hasSSE41 = bit(ecx, 19);
        hasSSE42 = bit(ecx, 20);
        hasAVX = bit(ecx, 28);
        hasFMA3 = bit(ecx, 12);
    }
    // Without extended leaves the register holds no leaf number of that range.
    if (highestExtended >= 0x80000001u && highestExtended <= 0x8fffffffu) {
        cpuid(regs, static_cast<int>(0x80000001u));
        const int ecx = regs[2];
        const int edx = regs[3];
        hasX64 = bit(edx, 29);
        hasSSE4a = bit(ecx, 6);
        hasXOP = bit(ecx, 11);
        hasFMA4 = bit(ecx, 16);
    }
}

bool CpuInfo::supportsTriangleLibrary() const
{
    return hasSSE2 && hasSSE3 && hasSSSE3 && hasSSE41 && hasSSE42;
}

} // namespace LTTracer
