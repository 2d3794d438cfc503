#pragma once

// The material interface that material nodes implement and the material dispatcher calls for the
// material of a hit.

#include "ltu_color.h"
#include "ltu_vector.h"

namespace LTTracer {

class HitRecord;
class LocalScatterProps;

// A material as the dispatcher sees it. Holds no data. The operations only read the material and
// are called on many render threads at once; each works on the caller's records.
class BaseMaterial
{
public:
    virtual ~BaseMaterial();

    // The diffuse colour with alpha at a material point with texture coordinates uv.
    virtual VAZevir::Color getTextureColor(
        const VAZevir::Point &point, const float (&uv)[2]) const = 0;
    // False when the material does not emit. Otherwise fills the emitted texture colour, its
    // scale and the light colour; the emitted radiance is light + textureColor * textureScale.
    virtual bool getTextureEmission(const VAZevir::Point &point, const float (&uv)[2],
        VAZevir::Color &textureColor, float &textureScale, VAZevir::Color &light) const = 0;
    // The mean emitted colour, connected sources left out; black when the material does not emit.
    virtual VAZevir::Color getAverageEmission() const = 0;
    // The colour the material shows overall at the point; getTextureColor here.
    virtual VAZevir::Color getOverallColor(const VAZevir::Point &point, const float (&uv)[2]) const;
    // Adds the material's scattering to props for the hit; flag switches the bump evaluation on.
    // Adds nothing here.
    virtual void getLocalProps2(LocalScatterProps &props, HitRecord &hit, bool flag) const;
};

} // namespace LTTracer
