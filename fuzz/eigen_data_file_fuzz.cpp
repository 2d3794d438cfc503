// Fuzz target of the reader of the eigenstructure file "ccdata50NT.dat" (the limit-surface
// evaluator's table): the bytes are the file's content, read as the evaluator reads the file.
//
// Checks: the reader either accepts the bytes, and then the table holds one record per valence 3
// up to the file's count, each of the sizes of its valence and with finite values only, and the
// count and the records fit in the bytes; or it refuses them and the table is empty. Nothing is
// allocated for records the bytes cannot hold (a count of 2^31 - 1 in four bytes allocates
// nothing), which the sanitizers' memory limit would show.

#include "fuzz_support.h"

#include "FacetryLimitSurfaceEvaluatorImpl.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace Facetry {

// The evaluator's private part, reached the way its tests reach it.
struct LimitSurfaceEvaluatorTestAccess
{
    using Impl = LimitSurfaceEvaluator::Impl;
};

} // namespace Facetry

using namespace Facetry;
using FuzzSupport::require;
using Impl = LimitSurfaceEvaluatorTestAccess::Impl;

namespace {

bool allFinite(const std::vector<double> &values)
{
    for (double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    EigenStructureTable table(1);
    const bool accepted = Impl::loadEigenValuesFromStream(in, size, table);
    if (!accepted) {
        require(table.empty(), "a refused file leaves the table empty");
        return 0;
    }
    require(!table.empty() && table.size() <= 253, "an accepted table holds valences 3 to 255");
    std::size_t bytes = 4;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::size_t k = 2 * (i + 3) + 8;
        const EigenValueStruct &record = table[i];
        require(record.eigenValues.size() == k && record.inverseEigenVectors.size() == k * k,
            "every record has the sizes of its valence");
        require(allFinite(record.eigenValues) && allFinite(record.inverseEigenVectors),
            "every value is finite");
        for (const std::vector<double> &coefficients : record.splineCoefficients) {
            require(coefficients.size() == 16 * k, "every record has the sizes of its valence");
            require(allFinite(coefficients), "every value is finite");
        }
        bytes += 8 * k * (k + 49);
    }
    require(bytes <= size, "the records fit in the bytes");
    return 0;
}
