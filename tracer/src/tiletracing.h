#pragma once

// Helpers of tile tracing shared with other parts of the tracer.

namespace LTTracer {

// Folds the index i, in place, into 0..n by mirroring at 0 and at n again and again (a triangle
// wave of period 2n), so neighbouring indices stay neighbours; n is an image size less one. With
// n = 0 (an image one pixel wide or high) every index becomes 0; n below 0 leaves i at 0 too.
void tilePixels(int &i, int n);

} // namespace LTTracer
