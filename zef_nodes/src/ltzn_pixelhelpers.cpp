#include "ltzn_pixelhelpers.h"

#include <QtGlobal>

namespace LTZEFNodes {

unsigned char linearCorrectionOneChannel(unsigned char value, unsigned char high, unsigned char low)
{
    if (high == low)
        return 0;
    const double scale = 255.0 / (int(high) - int(low));
    // qBound gives low when the bounds cross, which maps to 0.
    const int clamped = qBound(int(low), int(value), int(high));
    return static_cast<unsigned char>(static_cast<int>((clamped - int(low)) * scale) & 0xff);
}

} // namespace LTZEFNodes
