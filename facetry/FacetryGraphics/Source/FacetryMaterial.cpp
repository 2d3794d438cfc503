/*
 * Holds the colours and shininess of a fixed-function material in a private Impl and sends them to
 * OpenGL on request. The setters change stored values only, so a change made after set() needs
 * another set() to take effect.
 */
#include "FacetryMaterial.h"

#include <GL/gl.h>

namespace Facetry {

class Material::Impl
{
public:
    Vec4T<float> ambient {1.0f, 1.0f, 1.0f, 1.0f};
    Vec4T<float> diffuse {1.0f, 1.0f, 1.0f, 1.0f};
    Vec4T<float> specular {0.0f, 0.0f, 0.0f, 0.0f};
    Vec4T<float> emission {0.0f, 0.0f, 0.0f, 0.0f};
    float shininess = 0.0f;
};

Material::Material()
    : d(new Impl)
{ }

Material::Material(const Vec4T<float> &colour)
    : d(new Impl)
{
    d->ambient = colour;
    d->diffuse = colour;
}

Material::Material(const Vec4T<float> &ambient, const Vec4T<float> &diffuse)
    : d(new Impl)
{
    d->ambient = ambient;
    d->diffuse = diffuse;
}

// Defined here, where Impl is complete, because unique_ptr cannot delete an incomplete type.
Material::~Material() = default;

Vec4T<float> Material::getAmbient() const
{
    return d->ambient;
}

void Material::setAmbient(const Vec4T<float> &ambient)
{
    d->ambient = ambient;
}

Vec4T<float> Material::getDiffuse() const
{
    return d->diffuse;
}

void Material::setDiffuse(const Vec4T<float> &diffuse)
{
    d->diffuse = diffuse;
}

Vec4T<float> Material::getSpecular() const
{
    return d->specular;
}

void Material::setSpecular(const Vec4T<float> &specular)
{
    d->specular = specular;
}

Vec4T<float> Material::getEmission() const
{
    return d->emission;
}

void Material::setEmission(const Vec4T<float> &emission)
{
    d->emission = emission;
}

float Material::getShininess() const
{
    return d->shininess;
}

// The value has to lie in 0 to 128: glMaterialf in set() answers others with GL_INVALID_VALUE and
// keeps the earlier shininess.
void Material::setShininess(float shininess)
{
    d->shininess = shininess;
}

void Material::set() const
{
    // While GL_COLOR_MATERIAL is enabled, the parameters it tracks follow the current colour
    // instead of these values, so MeshDrawObjectSubset::setObjectMaterial() disables it first.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, d->ambient.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d->diffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, d->specular.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, d->emission.data());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, d->shininess);
}

void Material::unset() const { }

} // namespace Facetry
