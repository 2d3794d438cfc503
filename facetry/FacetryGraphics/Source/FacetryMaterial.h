#pragma once

// The fixed-function material of one draw call.

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>

namespace Facetry {

// Fixed-function material colours (RGBA) and shininess of a draw-object subset. Shared through
// SharedPointer; not copyable. Defaults: ambient and diffuse (1, 1, 1, 1), specular and emission
// (0, 0, 0, 0), shininess 0.
class Material : public NonCopyable, public RefCountedItem
{
public:
    Material();
    // Ambient and diffuse both set to the colour.
    explicit Material(const Vec4T<float> &colour);
    Material(const Vec4T<float> &ambient, const Vec4T<float> &diffuse);
    ~Material() override;

    Vec4T<float> getAmbient() const;
    void setAmbient(const Vec4T<float> &ambient);
    Vec4T<float> getDiffuse() const;
    void setDiffuse(const Vec4T<float> &diffuse);
    Vec4T<float> getSpecular() const;
    void setSpecular(const Vec4T<float> &specular);
    Vec4T<float> getEmission() const;
    void setEmission(const Vec4T<float> &emission);
    float getShininess() const;
    void setShininess(float shininess);

    // Makes the material the current GL material of both faces (on the GL thread).
    virtual void set() const;
    // Nothing to undo for this material.
    virtual void unset() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Facetry
