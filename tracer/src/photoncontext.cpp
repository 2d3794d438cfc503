/*
 * Makes and frees one context's staging arrays; allocate() overwrites the pointers, so
 * deallocate() must run before a repeat.
 */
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
    // buffers[1] and buffers[2] point into the block that starts here, so this frees all three.
    delete[] buffers[0];
    for (Photon *&buffer : buffers)
        buffer = nullptr;
    delete[] radianceBuffer;
    radianceBuffer = nullptr;
    delete[] fill;
    fill = nullptr;
}

} // namespace LTTracer
