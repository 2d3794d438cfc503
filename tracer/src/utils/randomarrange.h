#pragma once

// Seeded random arrangement of axis-aligned boxes without overlap inside a range, along one axis
// or in the plane of two. Nothing is moved: the result is, per box, the translation that takes it
// to its new place. Results depend only on the arguments, so the same call always gives the same
// arrangement. Nothing is kept between calls; any thread may call these functions.

#include "boxdispatcher.h"

#include "ltu_boundingbox.h"
#include "ltu_vector.h"

#include <QList>
#include <QVector>

namespace LTTracer {

// Writes a seeded permutation of 0 .. n-1 to out (nothing for n <= 0): two passes of swaps, each
// position j swapped with the position the next generator step gives modulo n (the step of
// VAZevir::UniformRandomGen).
void shuffledIndices(int *out, int n, unsigned seed);

// Places the boxes, in a random order with random gaps, edge to edge along axis inside [lo, hi].
// Returns one value per arranged box, in box order: the distance to move it along axis. Without
// force only the boxes up to the first that no longer fits are arranged (the others get no value);
// with force all are, and when they overflow the range they lie gap-free, centred on it,
// overhanging it equally at both ends. An empty list gives an empty result.
QList<float> randomArrange1D(const QList<VAZevir::BoundingBox> &boxes, VAZevir::Axis axis, float lo,
    float hi, unsigned seed, bool force);

// Places the boxes without overlap in the region lo..hi of the plane of axes[0] and axes[1] (lo,
// hi and axes each point to two values, in axes order). Returns two values per placed box, in box
// order: the distances along axes[0] and axes[1]. With grow the region first grows to hold the
// largest box and the boxes' total area, and grows by a tenth per axis between up to three stages
// of attempts; lo and hi then receive the grown region. When no attempt places every box the
// result holds the values of the first boxes of the best attempt only: fewer than two values per
// box tell the caller that the arrangement failed.
QList<float> randomArrange2D(const QList<VAZevir::BoundingBox> &boxes, const VAZevir::Axis *axes,
    float *lo, float *hi, unsigned seed, bool grow);

// The result of randomArrange2D from the best placement of the first count boxes: per box the
// placed minimum corner minus the box's own minimum along axes[0] and axes[1].
QList<float> boxesReady(const QVector<Box2> &best, int count,
    const QList<VAZevir::BoundingBox> &boxes, const VAZevir::Axis *axes);

} // namespace LTTracer
