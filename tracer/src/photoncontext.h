#pragma once

// The per-thread staging record of photon shooting: the photons and radiance positions one
// shooting thread collects before it hands them to the shared photon map in blocks, and the
// state of the photon path that thread is following.

#include "ltu_color.h"
#include "ltu_random.h"

namespace VAZevir {
class Ray;
} // namespace VAZevir

namespace LTOVNodes {
struct TransformPath;
} // namespace LTOVNodes

namespace LTTracer {

class BaseShape;
class Photon;
class PhotonMap;
class RadPhotonPos;

// One shooting thread's staging buffers and photon-path state. allocate() makes the buffers and
// only deallocate() frees them: copies (made when a path branches) share them and are used on
// the owning thread only, so nothing here is locked.
class PhotonContext
{
public:
    // Sets depth 0 and causticPath; allocates three staging arrays of capacity photons (thirds
    // of one block), capacity / 4 radiance positions and the four fill counters, all 0.
    void allocate(int capacity);
    // Frees the staging buffers; a second call does nothing.
    void deallocate();

    // The emitting light: its transform path, its shape and the current emission ray in the
    // light's object frame (none owned).
    const LTOVNodes::TransformPath *lightPath = nullptr;
    const BaseShape *lightShape = nullptr;
    const VAZevir::Ray *emissionRay = nullptr;
    VAZevir::UniformRandomGen random {1, 1.0f, 0.0f};
    // Staging arrays for the direct, indirect and caustic photons.
    Photon *buffers[3] = {nullptr, nullptr, nullptr};
    RadPhotonPos *radianceBuffer = nullptr;
    // Fill of buffers[0..2] and of radianceBuffer.
    int *fill = nullptr;
    int capacity = 0;
    // The photon path being followed: transmittance per unit of distance of the medium it
    // travels in, that medium's refractive index, the photon's power, its bounces so far,
    // whether every bounce so far was specular, and whether it is outside every refracting
    // object.
    VAZevir::Color absorption {1.0f, 1.0f, 1.0f, 1.0f};
    float ior = 1.0f;
    VAZevir::Color power {0.0f, 0.0f, 0.0f, 1.0f};
    int depth = 0;
    bool causticPath = true;
    bool outside = true;
};

} // namespace LTTracer
