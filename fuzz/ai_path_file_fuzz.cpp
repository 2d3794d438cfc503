// Selection outline files, which come from the user's disk and from other programs: the input is
// read as an Illustrator path file. Every path read has finite coordinates within the reader's
// bound and a bounded element count; written again and read back it gives the same elements to
// the writer's six significant digits.

#include "fuzz_support.h"

#include "selection/aifile.h"

#include <QPainterPath>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool close(double a, double b)
{
    return std::fabs(a - b) <= 1e-5 * std::fabs(a) + 1e-300;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    AIFile file;
    const QPainterPath path = file.pathFromAIFormat(FuzzSupport::bytesOf(data, size));
    FuzzSupport::require(path.elementCount() <= AIFile::MaxElements, "element count bounded");
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        FuzzSupport::require(std::isfinite(element.x) && std::isfinite(element.y)
                && std::fabs(element.x) <= AIFile::MaxCoordinate
                && std::fabs(element.y) <= AIFile::MaxCoordinate,
            "coordinates finite and bounded");
    }
    if (path.isEmpty())
        return 0;
    // A box of height 0 maps y to -y and back, so each number goes through the writer once.
    const QString text = QStringLiteral("%%BoundingBox: 0 0 0 0\n") + file.pathToAIFormat(path, 0);
    const QPainterPath again = file.pathFromAIFormat(text.toUtf8());
    FuzzSupport::require(again.elementCount() == path.elementCount(), "same element count");
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element a = path.elementAt(i);
        const QPainterPath::Element b = again.elementAt(i);
        FuzzSupport::require(a.type == b.type, "same element types");
        FuzzSupport::require(close(a.x, b.x) && close(a.y, b.y), "same points");
    }
    return 0;
}
