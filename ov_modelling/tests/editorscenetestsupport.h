#pragma once

// Shared by the boolean and placement tests: object graphs as a scene holds them after Make
// Editable (a mesh editor feeding the material dispatcher's "geom", the dispatcher feeding a
// transform node), placed by the transform's position, under one root whose paths the test
// renews; and boxes with a named face area.

#include "meshtooltestsupport.h"

#include "lton_mesheditor.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QString>

#include <gtest/gtest.h>

namespace EditorSceneTest {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// One object graph: editor -> dispatcher "geom", dispatcher -> transform "in".
struct EditorObject
{
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *editor = nullptr;
    LTOVNodes::OVNode *transform = nullptr;

    void setPosition(float x, float y, float z)
    {
        const float position[3] = {x, y, z};
        transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
    }
};

// A root with the modelling types registered.
struct Scene
{
    Scene()
        : root(nullptr, nullptr)
    {
        MeshToolTest::registerTypes();
    }

    EditorObject addEditorObject(const QString &name, const MeshPtr &mesh)
    {
        EditorObject object;
        object.graph = root.addSubGraph(-1);
        object.graph->setName(name);
        object.editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            object.graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        LTOVNodes::OVNode *dispatcher = object.graph->addNode(QStringLiteral("matdispatcher"), -1);
        object.transform = object.graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_NE(object.editor, nullptr);
        object.editor->setMesh(mesh);
        EXPECT_EQ(
            object.editor->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(
            dispatcher->connect(QStringLiteral("out"), object.transform, QStringLiteral("in")), 0);
        return object;
    }

    // A primitive shape object named "Shape", as MeshToolTest::addShapeGraph makes it.
    LTOVNodes::OVNodeGraph *addShapeObject(int primitiveType, LTOVNodes::OVNode **shapeOut,
        LTOVNodes::OVNode **dispatcherOut, LTOVNodes::OVNode **transformOut)
    {
        const MeshToolTest::ShapeNodes nodes
            = MeshToolTest::addShapeGraph(root, primitiveType, QStringLiteral("Shape"));
        if (shapeOut)
            *shapeOut = nodes.shape;
        if (dispatcherOut)
            *dispatcherOut = nodes.dispatcher;
        if (transformOut)
            *transformOut = nodes.transform;
        return nodes.graph;
    }

    void renewPaths() { root.updateTransPaths(); }

    LTOVNodes::OVNodeGraph root;
};

} // namespace EditorSceneTest
