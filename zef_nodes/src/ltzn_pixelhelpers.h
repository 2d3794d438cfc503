#pragma once

// Pixel helpers shared by the image-effect nodes' pixel functions: pure functions of their
// arguments.

namespace LTZEFNodes {

// The linear stretch of one channel: value clamped to low..high, mapped onto 0..255 as the
// truncation of (value − low) × (255.0 / (high − low)), the scale computed first in double (so
// high maps to 254 for some widths); 0 when high equals low, and for every value when low is
// above high.
unsigned char linearCorrectionOneChannel(
    unsigned char value, unsigned char high, unsigned char low);

} // namespace LTZEFNodes
