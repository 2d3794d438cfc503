#pragma once

// Small stand-ins for the generator and operator node types the ground builds ("Noise",
// "Arithmetic Mix", "Clip"), whose real classes come with a later library, and a scalar relief
// source whose heights the test chooses. Each stand-in carries the parameters the ground's
// recipes set, with the real types' names, ids and ranges, so a test reads back what the builder
// wrote; its samples are a constant (the noise's "offset").
//
// A type registration cannot be undone: a test process that registers the stand-ins keeps them.

#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_nodetypes.h"
#include "lton_ovnode.h"

#include "ltn_node.h"
#include "ltu_params.h"
#include "ltu_vector.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

#include <functional>
#include <utility>

namespace GroundTest {

const QUuid NoiseType(QStringLiteral("920616d2-04c6-17a6-1727-5732c20636f6"));
const QUuid MixType(QStringLiteral("d8935383-fb71-48e3-94e5-33277f71d160"));
const QUuid ClipType(QStringLiteral("54b694bf-9bd2-489e-b46a-40d97d98a797"));

// Whether the built-in type has a create function in this process.
inline bool isRegistered(const QUuid &type)
{
    const LTOVNodes::OVNodeDescriptor *d = LTOVNodes::BuiltinNodeTypes::find(type);
    return d && d->create;
}

// A generator stand-in: terminals given by name and masks, both sample interfaces, a container of
// its own. Its descriptor is the built-in record of its type, so searches by type find it.
class StandInNode : public LTOVNodes::OVNode,
                    public LTOVNodes::Base1DGenerator,
                    public LTOVNodes::Base3DGenerator
{
public:
    StandInNode(int uid, const QUuid &type)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , OVNode(uid, QStringLiteral("standin"), nullptr)
        , container(this, QStringLiteral("standin"), QString())
        , m_type(type)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return LTOVNodes::BuiltinNodeTypes::find(m_type);
    }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override { return this; }
    const LTOVNodes::Base3DGenerator *toBase3DGenerator() const override { return this; }

    float getSample(
        const VAZevir::Point &, const float (&)[2], const VAZevir::Vector *) const override
    {
        return container.getFloatParam(QStringLiteral("offset"));
    }
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *rgb,
        const VAZevir::Vector *footprint) const override
    {
        rgb[0] = rgb[1] = rgb[2] = getSample(p, uv, footprint);
    }

    LTNodes::NodeParameterContainer container;

private:
    QUuid m_type;
};

// The noise stand-in: output "out" (open: scalar or colour, several links) and the noise's
// parameters with their defaults.
inline LTNodes::Node *createNoise(int uid)
{
    auto *node = new StandInNode(uid, NoiseType);
    node->addTerminal(QStringLiteral("out"), 0, 7, VAZevir::HelpItem());
    VAZevir::IParameterContainer *c = node->paramContainer();
    VAZevir::ParameterList list(QStringLiteral("noise"), true);
    const char *const typeNames[] = {"Random", "Random Filtered", "Perlin", "Simplex", "Musgrave",
        "Cellular F1", "Cellular F2", "Manhattan F1", "Manhattan F2", "Voronoi", "Voronoi F1F2",
        "Voronoi Cracks"};
    VAZevir::ListItem typeItems[12];
    for (int i = 0; i < 12; ++i)
        typeItems[i] = VAZevir::ListItem(i, QLatin1String(typeNames[i]));
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("type"), QStringLiteral("Type:"), c, nullptr, typeItems, 12, 2, 1));
    const VAZevir::ListItem domains[] = {{0, QStringLiteral("XYZ")}, {1, QStringLiteral("UV")}};
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("domain"), QStringLiteral("Domain:"), c, nullptr, domains, 2, 0, 1));
    const VAZevir::ListItem outputs[]
        = {{0, QStringLiteral("RGB")}, {1, QStringLiteral("Grayscale")}, {2, QStringLiteral("R")},
            {3, QStringLiteral("G")}, {4, QStringLiteral("B")}};
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("output"), QStringLiteral("Output:"), c, nullptr, outputs, 5, 0, 1));
    const struct
    {
        const char *name;
        float min, max, def;
    } floats[] = {{"amplitude", -50.0f, 50.0f, 1.0f}, {"offset", -50.0f, 50.0f, 0.5f},
        {"scaleGlobal", 0.001f, 50.0f, 1.0f}, {"octaves", 1.0f, 15.0f, 3.0f},
        {"increment", 0.01f, 2.0f, 0.5f}, {"lacunarity", 0.01f, 5.0f, 2.0f}};
    for (const auto &f : floats) {
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QLatin1String(f.name),
            QLatin1String(f.name), c, nullptr, 1, f.min, f.max, f.def, true, 1));
    }
    list.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("enableFrac"), QStringLiteral("Fractal"), c, nullptr, 0, 1));
    c->paramLists().append(list);
    return node;
}

// The mix stand-in: inputs "in1", "in2", output "out", and "mode" (0 Addition ... 7 Max).
inline LTNodes::Node *createMix(int uid)
{
    auto *node = new StandInNode(uid, MixType);
    node->addTerminal(QStringLiteral("in1"), 6, 0, VAZevir::HelpItem());
    node->addTerminal(QStringLiteral("in2"), 6, 0, VAZevir::HelpItem());
    node->addTerminal(QStringLiteral("out"), 0, 7, VAZevir::HelpItem());
    VAZevir::IParameterContainer *c = node->paramContainer();
    VAZevir::ParameterList list(QStringLiteral("mix"), true);
    const VAZevir::ListItem modes[] = {{0, QStringLiteral("Addition")},
        {1, QStringLiteral("Subtraction")}, {2, QStringLiteral("Multiplication")},
        {3, QStringLiteral("Division")}, {4, QStringLiteral("Difference")},
        {5, QStringLiteral("Average")}, {6, QStringLiteral("Min")}, {7, QStringLiteral("Max")}};
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), QStringLiteral("Mode:"), c, nullptr, modes, 8, 0, 1));
    c->paramLists().append(list);
    return node;
}

// The clip stand-in: input "in", output "out", "clipMin" and "clipMax".
inline LTNodes::Node *createClip(int uid)
{
    auto *node = new StandInNode(uid, ClipType);
    node->addTerminal(QStringLiteral("in"), 6, 0, VAZevir::HelpItem());
    node->addTerminal(QStringLiteral("out"), 0, 7, VAZevir::HelpItem());
    VAZevir::IParameterContainer *c = node->paramContainer();
    VAZevir::ParameterList list(QStringLiteral("clip"), true);
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("clipMin"),
        QStringLiteral("Min:"), c, nullptr, 1, -100.0f, 100.0f, 0.0f, true, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("clipMax"),
        QStringLiteral("Max:"), c, nullptr, 1, -100.0f, 100.0f, 1.0f, true, 1));
    c->paramLists().append(list);
    return node;
}

// Supplies the stand-ins' create functions for this process, those not wanted left out.
inline void registerStandIns(bool noise = true, bool mix = true, bool clip = true)
{
    if (noise)
        LTOVNodes::BuiltinNodeTypes::registerNodeType(NoiseType, &createNoise, nullptr);
    if (mix)
        LTOVNodes::BuiltinNodeTypes::registerNodeType(MixType, &createMix, nullptr);
    if (clip)
        LTOVNodes::BuiltinNodeTypes::registerNodeType(ClipType, &createClip, nullptr);
}

inline const LTOVNodes::OVNodeDescriptor &reliefType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.ground.relief"),
        QUuid(QStringLiteral("{6a6a6a6a-1111-2222-3333-555555555555}")),
        QStringLiteral("Test Relief"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A scalar source whose height at (point, uv) is the function the test gives; it counts its
// samples. Output "out" (scalar, several links).
class ReliefSource : public LTOVNodes::OVNode, public LTOVNodes::Base1DGenerator
{
public:
    using Height = std::function<float(const VAZevir::Point &, float u, float v)>;

    explicit ReliefSource(Height height)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("relief"), nullptr)
        , OVNode(0, QStringLiteral("relief"), nullptr)
        , container(this, QStringLiteral("relief"), QString())
        , height(std::move(height))
    {
        addTerminal(QStringLiteral("out"), 0, 3, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &reliefType(); }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override { return this; }

    float getSample(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *) const override
    {
        ++samples;
        return height(p, uv[0], uv[1]);
    }

    LTNodes::NodeParameterContainer container;
    Height height;
    mutable int samples = 0;
};

// Collects the warnings logged while it lives (one at a time).
class WarningLog
{
public:
    WarningLog()
    {
        messagesStore().clear();
        m_previous = qInstallMessageHandler(&WarningLog::handler);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    const QStringList &messages() const { return messagesStore(); }

private:
    static QStringList &messagesStore()
    {
        static QStringList messages;
        return messages;
    }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            messagesStore().append(message);
    }
    QtMessageHandler m_previous;
};

} // namespace GroundTest
