#pragma once

// The light probe's image files: the Portable Float Map (colour variant) and Radiance RGBE
// formats. The readers themselves are LightProbe::loadPfm and LightProbe::loadHdr; these are the
// steps they share with their tests. Every function here reads only the bytes it is given.

namespace VAZevir {
class Color;
} // namespace VAZevir

namespace LTTracer {

// Largest width or height either reader accepts.
constexpr int lightProbeMaxSize = 4096;
// Size of the buffer through which the HDR reader streams its scanlines.
constexpr int hdrBufferSize = 1048576;
// hdrScanLine's result when the bytes end before the scanline does.
constexpr int hdrScanLineIncomplete = -2;

// Skips blanks (space, tab, line feed, carriage return) and comments ("#" to the end of the line)
// in buf[*pos .. len - 1], leaving *pos on the first other byte; true when a number (a digit or
// "-") starts there, false for any other byte or at len.
bool nextPfmToken(const char *buf, int *pos, int len);

// Parses a PFM header ("PF", one byte, width, height, scale and one blank) in buf[0 .. len - 1].
// Returns the header's length including its final blank, or -1 when it does not parse or the
// width or height is not above 0. The width and height saturate at a large value instead of
// overflowing.
int parsePfmHeader(const char *buf, int len, int *width, int *height, float *scale);

// Decodes one new-style run-length scanline from the len bytes at src into row, filling the
// columns xStart, xStart + xStep, .. up to but not including xEnd (xStep 1 or -1). scratch holds
// |xEnd - xStart| * 4 bytes; table is the 24 exponent factors. Returns the number of bytes
// consumed, -1 for a malformed scanline (nothing is read past src + len and no run goes past the
// width), or hdrScanLineIncomplete when the bytes end before the scanline does.
int hdrScanLine(const unsigned char *src, int len, VAZevir::Color *row, unsigned char *scratch,
    const float *table, int xStart, int xEnd, int xStep);

} // namespace LTTracer
