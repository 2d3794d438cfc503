#pragma once

// Stand-ins for the node kinds whose classes live in other parts of the program: the terrain spot
// and the image texture are used by the parser through their type uuids and parameter names only.
// Each stand-in poses as the built-in type of its uuid and carries the parameters the parser sets
// or reads. Registering one replaces the factory of that type for the whole test program.
// Interface thread only.

#include "lton_nodetypes.h"
#include "lton_ovnode.h"

#include "ltn_node.h"

#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"

#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

namespace NlpTest {

inline const QUuid &spotType()
{
    static const QUuid type(QStringLiteral("0d5d54c9-23b9-4680-a699-b309c497d0bf"));
    return type;
}

inline const QUuid &imageTextureType()
{
    static const QUuid type(QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}"));
    return type;
}

// The terrain spot: "steepness", "changeLevel", "size" (x, y) and "level".
class SpotNode : public LTOVNodes::OVNode
{
public:
    explicit SpotNode(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , OVNode(uid, QString(), nullptr)
        , container(this, QStringLiteral("spot"), QString())
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
        VAZevir::ParameterList list(QStringLiteral("basic"), true);
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("steepness"),
            QStringLiteral("Steepness:"), &container, &steepness, 1, 0.0f, 100.0f, 1.0f, false, 1));
        list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("changeLevel"),
            QStringLiteral("Change Level:"), &container, &changeLevel, 1, 0, 1, 0, false, 1));
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("size"),
            QStringLiteral("Size:"), &container, size, 2, 0.0f, 1000.0f, 1.0f, false, 1));
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("level"),
            QStringLiteral("Level:"), &container, &level, 1, -1000.0f, 1000.0f, 0.0f, false, 1));
        container.paramLists().append(list);
    }

    static LTNodes::Node *create(int uid) { return new SpotNode(uid); }
    // Makes graphs create this node for the spot type.
    static void registerType()
    {
        ASSERT_TRUE(
            LTOVNodes::BuiltinNodeTypes::registerNodeType(spotType(), &SpotNode::create, nullptr));
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return LTOVNodes::BuiltinNodeTypes::find(spotType());
    }

    float steepness = 1.0f;
    int changeLevel = 0;
    float size[2] = {1.0f, 1.0f};
    float level = 0.0f;
    LTNodes::NodeParameterContainer container;
};

// The image texture: its text parameter "fileName".
class ImageNode : public LTOVNodes::OVNode
{
public:
    explicit ImageNode(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , OVNode(uid, QString(), nullptr)
        , container(this, QStringLiteral("image"), QString())
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
        VAZevir::ParameterList list(QStringLiteral("basic"), true);
        list.parameters.append(new VAZevir::StringParameter(
            QStringLiteral("fileName"), QStringLiteral("File:"), &container, &fileName, true, 1));
        container.paramLists().append(list);
    }

    static LTNodes::Node *create(int uid) { return new ImageNode(uid); }
    static void registerType()
    {
        ASSERT_TRUE(LTOVNodes::BuiltinNodeTypes::registerNodeType(
            imageTextureType(), &ImageNode::create, nullptr));
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return LTOVNodes::BuiltinNodeTypes::find(imageTextureType());
    }

    QString fileName;
    LTNodes::NodeParameterContainer container;
};

} // namespace NlpTest
