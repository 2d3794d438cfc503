// The start-up every benchmark shares: the program's heap policy, applied before main as the
// program's main applies it first thing, so that large arrays are allocated, freed and reused as
// in the program.

#include "ltu_memorypolicy.h"

namespace {

struct MemoryPolicy
{
    MemoryPolicy() { VAZevir::applyMemoryPolicy(); }
};

const MemoryPolicy memoryPolicy;

} // namespace
