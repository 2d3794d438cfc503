#pragma once

// The processor feature probe: decides whether the triangle-intersection library, which needs
// SSE2 to SSE4.2, may be used for meshes.

namespace LTTracer {

// Executes CPUID with EAX = leaf and stores EAX, EBX, ECX and EDX into regs[0..3]. On a processor
// or compiler without CPUID all four become 0, so every feature reads as absent.
void cpuid(int regs[4], int leaf);

// Thirteen feature flags, each 0 or 1, filled by the constructor from CPUID leaves 1 and
// 0x80000001 (when the processor reports them). A plain value.
struct CpuInfo
{
    CpuInfo();

    // All five SSE levels the triangle-intersection library needs are present.
    bool supportsTriangleLibrary() const;

    int hasX64; // 0x80000001 EDX bit 29
    int hasMMX; // 1 EDX bit 23
    int hasSSE; // 1 EDX bit 25
    int hasSSE2; // 1 EDX bit 26
    int hasSSE3; // 1 ECX bit 0
    int hasSSSE3; // 1 ECX bit 9
    int hasSSE41; // 1 ECX bit 19
    int hasSSE42; // 1 ECX bit 20
    int hasSSE4a; // 0x80000001 ECX bit 6
    int hasAVX; // 1 ECX bit 28
    int hasXOP; // 0x80000001 ECX bit 11
    int hasFMA3; // 1 ECX bit 12
    int hasFMA4; // 0x80000001 ECX bit 16
};

} // namespace LTTracer
