#pragma once

// A small scene for the text-to-scene utilities' tests: a root scene graph with the tracer's and
// the modelling layer's node types, objects made of a cube shape feeding a transform, and a core
// that records what the utilities ask of it. Interface thread only.

#include "nlprecordingcore.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"

#include "lton_geometricnode.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "tracertypes.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace NlpScene {

// One object: its scene object, the cube shape and the transform the shape feeds.
struct Part
{
    LTNGObject *object = nullptr;
    LTNodes::Node *shape = nullptr;
    LTNodes::Node *transform = nullptr;
};

inline void setVector(LTNodes::Node *node, const char *name, float x, float y, float z)
{
    const float values[3] = {x, y, z};
    node->paramContainer()->setFloatGroupParam(QLatin1String(name), values);
}

inline float component(LTNodes::Node *node, const char *name, int index)
{
    return node->paramContainer()->getFloatParam(QLatin1String(name), index);
}

// The scene below graph at every depth, a line per node in list order: its depth and name, and
// for a transform its position, rotation and scale as stored (nine floats in full). Two scenes
// with the same lines have as many nodes at every depth, named alike, and place alike.
inline QStringList sceneLines(const LTNodes::NodeGraph *graph, int depth = 0)
{
    QStringList lines;
    for (LTNodes::Node *node : graph->nodeList()) {
        QString line = QStringLiteral("%1 %2").arg(depth).arg(node->name());
        const LTNodes::NodeDescriptor *type = node->descriptor();
        if (type && type->path == QLatin1String("geometry.afftrans")) {
            for (const char *name : {"position", "rotation", "scale"}) {
                for (int i = 0; i < 3; ++i)
                    line += QLatin1Char(' ') + QString::number(component(node, name, i), 'g', 9);
            }
        }
        lines.append(line);
        if (const LTNodes::NodeGraph *sub = node->toNodeGraph())
            lines += sceneLines(sub, depth + 1);
    }
    return lines;
}

// The root graph owns the object graphs; the objects of its direct sub-graphs are deleted at the
// end, each taking the objects nested in it.
class Scene
{
public:
    Scene()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }
    ~Scene()
    {
        const QList<LTNodes::Node *> nodes = root.nodeList();
        for (LTNodes::Node *node : nodes) {
            if (auto *graph = node->toNodeGraph())
                delete LTNGObject::objectOf(graph);
        }
    }
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // A graph with a cube (the unit box around the origin) feeding a transform, which the object
    // records as its local transform. parent null: a sub-graph of the root.
    Part addCube(float px, float py, float pz, float sx, float sy, float sz, float rz = 0.0f,
        LTNodes::NodeGraph *parent = nullptr)
    {
        Part part;
        LTNodes::NodeGraph *graph = (parent ? parent : &root)->addSubGraph(-1);
        part.shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        part.transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_NE(part.shape, nullptr);
        EXPECT_NE(part.transform, nullptr);
        // Item 2: the cube.
        part.shape->paramContainer()->setListParam(QStringLiteral("primitiveType"), 2);
        EXPECT_EQ(
            part.shape->connect(QStringLiteral("out"), part.transform, QStringLiteral("in")), 0);
        setVector(part.transform, "position", px, py, pz);
        setVector(part.transform, "scale", sx, sy, sz);
        setVector(part.transform, "rotation", 0.0f, 0.0f, rz);
        part.object = new LTNGObject(graph);
        return part;
    }
    // An object whose graph has no node.
    LTNGObject *addEmpty() { return new LTNGObject(root.addSubGraph(-1)); }

    // Renews the scene and recomputes the transformation paths and world boxes.
    void update()
    {
        root.renew();
        root.updateTransPaths();
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
};

inline void expectBox(const VAZevir::BoundingBox &box, float x0, float y0, float z0, float x1,
    float y1, float z1, float tolerance = 1e-4f)
{
    EXPECT_NEAR(box[0][0], x0, tolerance);
    EXPECT_NEAR(box[0][1], y0, tolerance);
    EXPECT_NEAR(box[0][2], z0, tolerance);
    EXPECT_NEAR(box[1][0], x1, tolerance);
    EXPECT_NEAR(box[1][1], y1, tolerance);
    EXPECT_NEAR(box[1][2], z1, tolerance);
}

} // namespace NlpScene
