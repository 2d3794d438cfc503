#pragma once

// Objects built as a user builds them: a primitive shape node behind a material dispatcher with a
// real material node, placed by a transform node, in a root graph that owns every node.

#include "materialdispatcher.h"
#include "nodegeometricprimitive.h"
#include "nodematerial.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltn_terminal.h"

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace MaterialScene {

// One object graph: shape -> dispatcher -> transform, with a material node at "mat1". The root
// graph owns every node.
struct SceneObject
{
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::OVNode *shape = nullptr;
    LTTracer::NodeMaterialDispatcher *dispatcher = nullptr;
    LTOVNodes::OVNode *transform = nullptr;
    LTTracer::NodeMaterial *material = nullptr;
};

inline void setFloats(LTNodes::Node *node, const char *name, std::initializer_list<float> values)
{
    int index = 0;
    for (float value : values)
        ASSERT_GE(node->paramContainer()->setFloatParam(QLatin1String(name), value, index++), 0)
            << name;
}

inline void setChoice(LTNodes::Node *node, const char *name, int id)
{
    VAZevir::Parameter *parameter = node->paramContainer()->getParamByName(QLatin1String(name));
    ASSERT_NE(parameter, nullptr) << name;
    if (auto *list = static_cast<VAZevir::ListParameter *>(*parameter))
        list->setValue(id);
    else
        node->paramContainer()->setIntParam(QLatin1String(name), id);
}

// Adds the object at position, scaled by scale, with the primitive type given (0 sphere).
inline SceneObject addObject(LTOVNodes::OVNodeGraph &root, float x, float y, float z, float scale,
    int primitiveType = LTTracer::NodeGeometricPrimitive::SphereType,
    unsigned flags = LTOVNodes::DefaultVisibilityFlags)
{
    SceneObject object;
    object.graph = root.addSubGraph(-1);
    object.graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(flags), false);
    object.shape = object.graph->addNode(QStringLiteral("geometry.shape"), -1);
    object.dispatcher = dynamic_cast<LTTracer::NodeMaterialDispatcher *>(
        object.graph->addNode(QStringLiteral("matdispatcher"), -1));
    object.transform = object.graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    object.material = dynamic_cast<LTTracer::NodeMaterial *>(
        object.graph->addNode(QStringLiteral("material.material"), -1));
    EXPECT_TRUE(object.shape && object.dispatcher && object.transform && object.material);
    if (!object.shape || !object.dispatcher || !object.transform || !object.material)
        return object;
    setChoice(object.shape, "primitiveType", primitiveType);
    EXPECT_EQ(
        object.shape->connect(QStringLiteral("out"), object.dispatcher, QStringLiteral("geom")), 0);
    EXPECT_EQ(
        object.dispatcher->connect(QStringLiteral("out"), object.transform, QStringLiteral("in")),
        0);
    EXPECT_EQ(
        object.material->connect(QStringLiteral("out"), object.dispatcher, QStringLiteral("mat1")),
        0);
    setFloats(object.transform, "position", {x, y, z});
    setFloats(object.transform, "scale", {scale, scale, scale});
    return object;
}

} // namespace MaterialScene
