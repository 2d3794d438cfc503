#pragma once

// Test nodes around the material dispatcher: a material with fixed properties and emission, colour
// and scalar sources of constant value, an image texture node with a recording UV painter
// (registered under the image node's type uuid), and a plain geometric node with a shape.
//
// Everything is built and read on the test's thread; the shading operations of the material and
// sources only read, as render threads require.

#include "basematerial.h"
#include "localscatterprops.h"
#include "scatterfunctions.h"
#include "tracerecords.h"

#include "lton_generators.h"
#include "lton_geometricnode.h"
#include "lton_imagetexture.h"
#include "lton_nodetypes.h"
#include "lton_uvpainter.h"

#include "ltn_node.h"

#include "ltu_color.h"
#include "ltu_params.h"

#include <QImage>
#include <QStringList>

namespace DispatcherTest {

inline const LTOVNodes::OVNodeDescriptor &materialType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.material"),
        QUuid(QStringLiteral("{0d1a7e57-0000-4000-8000-000000000001}")),
        QStringLiteral("Test Material"), QString(), nullptr, nullptr, nullptr);
    return type;
}

inline const LTOVNodes::OVNodeDescriptor &sourceType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.source"),
        QUuid(QStringLiteral("{0d1a7e57-0000-4000-8000-000000000002}")),
        QStringLiteral("Test Source"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A material whose properties are fixed values: getLocalProps2 copies props (and records that it
// was asked), the emission is emitting / base / scale / light, and the parameter "color" holds
// colour. Output "out" carries the material (flag 16).
class TestMaterial : public LTOVNodes::OVNode, public LTTracer::BaseMaterial
{
public:
    explicit TestMaterial(const VAZevir::Color &diffuse = VAZevir::Color(1, 1, 1, 1))
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , LTOVNodes::OVNode(0, QString(), nullptr)
        , container(this, QStringLiteral("test.material"), QString())
        , colour(diffuse)
    {
        addTerminal(QStringLiteral("out"), 0, 17, VAZevir::HelpItem());
        VAZevir::ParameterList list(QStringLiteral("basic"), true);
        list.parameters.append(new VAZevir::ColorParameter(
            QStringLiteral("color"), QStringLiteral("Color:"), &container, &colour, 1));
        container.paramLists().append(list);
        props.diffuseColor = diffuse;
        props.functions.push_back(
            LTTracer::ScatterFunctionEntry(&LTTracer::g_specular_reflector, 1.0f));
    }

    operator LTTracer::BaseMaterial *() override { return this; }
    operator const LTTracer::BaseMaterial *() const override { return this; }

    VAZevir::Color getTextureColor(const VAZevir::Point &, const float (&)[2]) const override
    {
        return props.diffuseColor;
    }
    bool getTextureEmission(const VAZevir::Point &, const float (&)[2],
        VAZevir::Color &textureColor, float &textureScale, VAZevir::Color &light) const override
    {
        if (!emitting)
            return false;
        textureColor = base;
        textureScale = scale;
        light = this->light;
        return true;
    }
    VAZevir::Color getAverageEmission() const override { return averageEmission; }
    void getLocalProps2(
        LTTracer::LocalScatterProps &out, LTTracer::HitRecord &hit, bool flag) const override
    {
        out = props;
        lastFlag = flag;
        lastPoint = hit.texturePoint;
        ++asked;
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &materialType(); }

    LTNodes::NodeParameterContainer container;
    VAZevir::Color colour;
    LTTracer::LocalScatterProps props;
    bool emitting = false;
    VAZevir::Color base {0.0f, 0.0f, 0.0f, 1.0f};
    float scale = 0.0f;
    VAZevir::Color light {0.0f, 0.0f, 0.0f, 1.0f};
    VAZevir::Color averageEmission {0.0f, 0.0f, 0.0f, 1.0f};
    mutable bool lastFlag = false;
    mutable VAZevir::Point lastPoint {0.0f, 0.0f, 0.0f};
    mutable int asked = 0;
};

// A source of a constant colour and a constant scalar; output "out" offers both to any number of
// links (flags 7).
class ConstantSource : public LTOVNodes::OVNode,
                       public LTOVNodes::Base1DGenerator,
                       public LTOVNodes::Base3DGenerator
{
public:
    ConstantSource(const VAZevir::Color &colour, float value)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , LTOVNodes::OVNode(0, QString(), nullptr)
        , container(this, QStringLiteral("test.source"), QString())
        , colour(colour)
        , value(value)
    {
        addTerminal(QStringLiteral("out"), 0, 7, VAZevir::HelpItem());
    }

    float getSample(
        const VAZevir::Point &, const float (&)[2], const VAZevir::Vector *) const override
    {
        return value;
    }
    void getSample3(const VAZevir::Point &, const float (&)[2], float *rgb,
        const VAZevir::Vector *) const override
    {
        rgb[0] = colour.r;
        rgb[1] = colour.g;
        rgb[2] = colour.b;
    }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override { return this; }
    const LTOVNodes::Base3DGenerator *toBase3DGenerator() const override { return this; }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &sourceType(); }

    LTNodes::NodeParameterContainer container;
    VAZevir::Color colour;
    float value;
};

// A painter that writes each notification it receives into a shared log as "<name>:<event>".
class RecordingPainter : public LTOVNodes::UvPainter
{
public:
    RecordingPainter(const QString &name, QStringList *log)
        : name(name)
        , log(log)
    { }

    void storePaintState(QDomElement &, QDomDocument &) const override { }
    void loadPaintState(const QDomElement &) override { }
    QImage texture() const override { return QImage(); }
    void activate() override { record("activate"); }
    void atlasUpdated() override { record("atlasUpdated"); }
    void materialUpdated() override { record("materialUpdated"); }
    int documentId() const override { return 0; }
    void assignNewId() override { }
    bool neverActivated() const override { return true; }
    bool isActive() const override { return true; }
    void deactivate() override { }

    QString name;
    QStringList *log;

private:
    void record(const char *event)
    {
        if (log)
            log->append(name + QLatin1Char(':') + QLatin1String(event));
    }
};

// A stand-in for the image texture node: type "material.texture.image" (the built-in record of
// that uuid), an input "in" for anything and an output "out" offering colour; it owns its
// painter, made on the first uvPainter() call unless noPainter is set.
class TestImageNode : public LTOVNodes::OVNode, public LTOVNodes::IImageTexture
{
public:
    static LTNodes::Node *create(int uid) { return new TestImageNode(uid); }

    explicit TestImageNode(int uid = 0)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , LTOVNodes::OVNode(uid, QString(), nullptr)
        , container(this, QStringLiteral("material.texture.image"), QString())
    {
        addTerminal(QStringLiteral("in"), 6, 0, VAZevir::HelpItem());
        addTerminal(QStringLiteral("out"), 0, 5, VAZevir::HelpItem());
    }
    ~TestImageNode() override { delete painter; }

    QImage *image() const override { return const_cast<QImage *>(&picture); }
    LTOVNodes::UvPainter *uvPainter() override
    {
        if (!painter && !noPainter)
            painter = new RecordingPainter(name(), log);
        return painter;
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return LTOVNodes::BuiltinNodeTypes::find(LTOVNodes::imageTextureType());
    }

    LTNodes::NodeParameterContainer container;
    QImage picture;
    RecordingPainter *painter = nullptr;
    bool noPainter = false;
    QStringList *log = nullptr;
};

// Makes graphs able to create the stand-in image node by its type.
inline void registerTestImageType()
{
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::imageTextureType(), &TestImageNode::create, nullptr);
}

} // namespace DispatcherTest
