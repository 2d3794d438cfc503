#pragma once

// Test nodes for the dispatcher's UV texture, atlas preview and viewport drawer: a shape over a
// mesh the test builds, a geometric node carrying it (drawn by the geometric drawer), sources
// whose colour and alpha are functions of (u, v), a material whose preview colour is a function
// of the surface point, an image texture node with a picture, and a painter whose atlas the test
// points at a texture id.
//
// The sample and colour functions are called from the preview's worker threads at once: they
// must only read (the call log of the material takes a lock).

#include "basegeometricdrawer.h"
#include "basematerial.h"

#include "lton_baseshape.h"
#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_geometricnode.h"
#include "lton_imagetexture.h"
#include "lton_nodetypes.h"
#include "lton_uvpainter.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

#include <atomic>
#include <functional>
#include <vector>

namespace UvTextureTest {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// One face for makeMesh: corner positions and UVs, the texture id and the material id.
struct FaceSpec
{
    std::vector<Facetry::Vec3> positions;
    std::vector<Facetry::Vec3> uvs;
    int textureId;
    int materialId;
};

// A mesh of separate faces (no shared vertices), in order, with normals.
inline MeshPtr makeMesh(const std::vector<FaceSpec> &faces)
{
    MeshPtr mesh = new Facetry::Mesh;
    for (const FaceSpec &spec : faces) {
        std::vector<Facetry::VertexHandle> corners;
        for (const Facetry::Vec3 &p : spec.positions)
            corners.push_back(mesh->addVertex(p));
        const Facetry::FaceHandle face = mesh->addFace(corners);
        for (std::size_t i = 0; i < corners.size(); ++i)
            mesh->setVertexTexCoord(corners[i].idx(), face.idx(), spec.uvs[i]);
        mesh->setTextureId(face.idx(), spec.textureId);
        mesh->setMaterialId(face.idx(), spec.materialId);
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// A shape over a fixed mesh.
class MeshShape : public LTTracer::BaseShape
{
public:
    explicit MeshShape(MeshPtr mesh)
        : ownMesh(mesh)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    int hit(const VAZevir::Ray &, LTTracer::HitRecord &, int) const override { return 0; }
    int refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &) const override { return 0; }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *) const override
    {
        box.reset();
    }
    MeshPtr mesh() const override { return ownMesh; }

    MeshPtr ownMesh;
};

inline const LTOVNodes::OVNodeDescriptor &meshNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.uvmesh"),
        QUuid(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000aa01}")), QStringLiteral("UV Mesh"),
        QString(), nullptr, &LTTracer::BaseGeometricDrawer::create, nullptr);
    return type;
}

// A geometric node whose output "out" (geometry, flags 9) carries a mesh shape; the geometric
// drawer draws it.
class MeshNode : public LTTracer::BaseGeometricPrimitive
{
public:
    explicit MeshNode(MeshPtr mesh)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("mesh"), nullptr)
        , LTTracer::BaseGeometricPrimitive(QStringLiteral("test.uvmesh"), 0)
        , ownShape(mesh)
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    LTTracer::BaseShape *shape() const override { return const_cast<MeshShape *>(&ownShape); }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &meshNodeType(); }

    MeshShape ownShape;
};

inline const LTOVNodes::OVNodeDescriptor &sourceType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.uvsource"),
        QUuid(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000aa02}")),
        QStringLiteral("UV Source"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A source offering a colour and a scalar, each a function of (u, v) (constant by default), on
// an output "out" that takes any number of links (flags 7). Counts the colour samples it gave.
class FunctionSource : public LTOVNodes::OVNode,
                       public LTOVNodes::Base1DGenerator,
                       public LTOVNodes::Base3DGenerator
{
public:
    using ColourFunction = std::function<VAZevir::Color(float u, float v)>;
    using ScalarFunction = std::function<float(float u, float v)>;

    FunctionSource(const VAZevir::Color &colour, float alpha)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("source"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("source"), nullptr)
        , container(this, QStringLiteral("test.uvsource"), QString())
        , colourAt([colour](float, float) { return colour; })
        , alphaAt([alpha](float, float) { return alpha; })
    {
        addTerminal(QStringLiteral("out"), 0, 7, VAZevir::HelpItem());
    }

    float getSample(
        const VAZevir::Point &, const float (&uv)[2], const VAZevir::Vector *) const override
    {
        return alphaAt(uv[0], uv[1]);
    }
    void getSample3(const VAZevir::Point &, const float (&uv)[2], float *rgb,
        const VAZevir::Vector *) const override
    {
        ++colourSamples;
        const VAZevir::Color c = colourAt(uv[0], uv[1]);
        rgb[0] = c.r;
        rgb[1] = c.g;
        rgb[2] = c.b;
    }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override { return this; }
    const LTOVNodes::Base3DGenerator *toBase3DGenerator() const override { return this; }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &sourceType(); }

    LTNodes::NodeParameterContainer container;
    ColourFunction colourAt;
    ScalarFunction alphaAt;
    mutable std::atomic<int> colourSamples {0};
};

inline const LTOVNodes::OVNodeDescriptor &materialType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.uvmaterial"),
        QUuid(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000aa03}")),
        QStringLiteral("UV Material"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A material whose overall colour is a function of the surface point (a constant by default);
// output "out" carries it (flag 16). Logs every overall-colour request (point and UV).
class PointMaterial : public LTOVNodes::OVNode, public LTTracer::BaseMaterial
{
public:
    struct Request
    {
        VAZevir::Point point;
        float u;
        float v;
    };

    explicit PointMaterial(const VAZevir::Color &colour)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("material"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("material"), nullptr)
        , container(this, QStringLiteral("test.uvmaterial"), QString())
        , colourAt([colour](const VAZevir::Point &) { return colour; })
    {
        addTerminal(QStringLiteral("out"), 0, 17, VAZevir::HelpItem());
    }

    operator LTTracer::BaseMaterial *() override { return this; }
    operator const LTTracer::BaseMaterial *() const override { return this; }

    VAZevir::Color getTextureColor(const VAZevir::Point &p, const float (&)[2]) const override
    {
        return colourAt(p);
    }
    bool getTextureEmission(const VAZevir::Point &, const float (&)[2], VAZevir::Color &, float &,
        VAZevir::Color &) const override
    {
        return false;
    }
    VAZevir::Color getAverageEmission() const override { return VAZevir::Color(0, 0, 0, 1); }
    VAZevir::Color getOverallColor(const VAZevir::Point &p, const float (&uv)[2]) const override
    {
        {
            QMutexLocker locker(&logLock);
            requests.push_back({p, uv[0], uv[1]});
        }
        return colourAt(p);
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &materialType(); }

    LTNodes::NodeParameterContainer container;
    std::function<VAZevir::Color(const VAZevir::Point &)> colourAt;
    mutable QMutex logLock;
    mutable std::vector<Request> requests;
};

// A painter whose only use here is its atlas (the active texture id).
class AtlasPainter : public LTOVNodes::UvPainter
{
public:
    explicit AtlasPainter(int textureId) { atlas().setActiveTextureId(textureId); }

    void storePaintState(QDomElement &, QDomDocument &) const override { }
    void loadPaintState(const QDomElement &) override { }
    QImage texture() const override { return QImage(); }
    int documentId() const override { return 0; }
    void assignNewId() override { }
    bool neverActivated() const override { return true; }
    bool isActive() const override { return false; }
    void deactivate() override { }
};

// A stand-in for the image texture node (the built-in record of its type uuid, which carries no
// create function in these tests): a picture, and an output "out" offering colour.
class ImageNode : public LTOVNodes::OVNode, public LTOVNodes::IImageTexture
{
public:
    explicit ImageNode(const QImage &picture)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("image"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("image"), nullptr)
        , container(this, QStringLiteral("material.texture.image"), QString())
        , picture(picture)
    {
        addTerminal(QStringLiteral("out"), 0, 5, VAZevir::HelpItem());
    }

    QImage *image() const override { return const_cast<QImage *>(&picture); }
    LTOVNodes::UvPainter *uvPainter() override { return nullptr; }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return LTOVNodes::BuiltinNodeTypes::find(LTOVNodes::imageTextureType());
    }

    LTNodes::NodeParameterContainer container;
    QImage picture;
};

} // namespace UvTextureTest
