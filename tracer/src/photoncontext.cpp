#include "photoncontext.h"

#include "photonmap.h"

namespace LTTracer {

void PhotonContext::allocate(int capacity)
{
    depth = 0;
    causticPath = true;
    this->capacity = capacity;
    Photon *block = new Photon[3 * capacity];
    for (int i = 0; i < 3; ++i)
        buffers[i] = block + i * capacity;
    radianceBuffer = new RadPhotonPos[capacity / 4];
    fill = new int[4] {0, 0, 0, 0};
}

void PhotonContext::deallocate()
{
    delete[] buffers[0];
    for (Photon *&buffer : buffers)
        buffer = nullptr;
    delete[] radianceBuffer;
    radianceBuffer = nullptr;
    delete[] fill;
    fill = nullptr;
}

bool flushPhotons(PhotonContext &ctx, PhotonMap &map, bool &radianceFull, bool final)
{
    bool full = false;
    for (int i = 0; i < 3; ++i) {
        const int staged = ctx.fill[i];
        if (4 * staged > 3 * ctx.capacity || (final && staged > 0)) {
            full |= map.storePhotons(ctx.buffers[i], staged, i);
            ctx.fill[i] = 0;
        }
    }
    if (radianceFull)
        return full;
    const int staged = ctx.fill[3];
    if (4 * staged > 3 * (ctx.capacity / 4) || (final && staged > 0)) {
        radianceFull = map.storeRadiancePhotons(ctx.radianceBuffer, staged);
        ctx.fill[3] = 0;
    }
    return full;
}

} // namespace LTTracer
