#pragma once

// Parameter containers of the editor tests: one parameter of every kind in two lists, as a plain
// container (no owner) or as the container of a scene node that can sit in an object graph (for
// the lock), plus containers of many small lists for the list-range cases. Every parameter keeps
// its value in its own storage and belongs to its container.

#include "ltn_node.h"
#include "lton_descriptors.h"
#include "lton_ovnode.h"
#include "ltu_params.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <string>

namespace ParamTest {

// The lists filled by fillEveryKind, in order:
//
// list 0 "Main", active:
//   group box "sizeBox", text "Size {width:0} m", unfolded
//   float "width"      1 value  0..10     default 2.5
//   float "position"   3 values -100..100 defaults 0, -1, 0
//   float "strength"   1 value  -1..1     default 0, slider
//   float "pair"       2 values 0..1      defaults 0.25, 0.75
//   float "quad"       4 values 0..1      defaults 0
//   group box "countsBox", text "Counts", folded by default
//   int "count"        1 value  0..100    default 7
//   int "steps"        1 value  0..10     default 3, slider
//   check box "enabled"                   default 1
//   colour "tint"                         default (0.5, 0.25, 1, 1) linear
//   list "mode"        items 10 "Low", 20 "Mid", 30 "High", default 20
//   string "label"                        default "hello"
//   file name "texture"                   default empty
//   button group "buttons"
//   image "picture"
// list 1 "Extra", inactive:
//   group box "extraBox", text "Extra", unfolded
//   float "gain"       1 value  0..4      default 1
inline void fillEveryKind(VAZevir::IParameterContainer *c, QImage *picture)
{
    using namespace VAZevir;
    QList<ParameterList> &lists = c->paramLists();
    lists.append(ParameterList(QStringLiteral("Main"), true));
    QList<Parameter *> &main = lists.last().parameters;
    main << new GroupBoxParameter(
        QStringLiteral("sizeBox"), QStringLiteral("Size {width:0} m"), c, 1, false);
    main << new NumGroupParameter<float>(QStringLiteral("width"), QStringLiteral("Width"), c,
        nullptr, 1, 0.0f, 10.0f, 2.5f, false, 1);
    main << new NumGroupParameter<float>(QStringLiteral("position"), QStringLiteral("Position"), c,
        nullptr, NumGroupRangeDefs3<float>(-100.0f, 100.0f, 0.0f, -1.0f, 0.0f), false, 1);
    main << new NumGroupParameter<float>(QStringLiteral("strength"), QStringLiteral("Strength"), c,
        nullptr, 1, -1.0f, 1.0f, 0.0f, true, 1);
    main << new NumGroupParameter<float>(QStringLiteral("pair"), QStringLiteral("Pair"), c, nullptr,
        NumGroupRangeDefs2<float>(0.0f, 1.0f, 0.25f, 0.75f), false, 1);
    main << new NumGroupParameter<float>(
        QStringLiteral("quad"), QStringLiteral("Quad"), c, nullptr, 4, 0.0f, 1.0f, 0.0f, false, 1);
    main << new GroupBoxParameter(
        QStringLiteral("countsBox"), QStringLiteral("Counts"), c, 1, true);
    main << new NumGroupParameter<int>(
        QStringLiteral("count"), QStringLiteral("Count"), c, nullptr, 1, 0, 100, 7, false, 1);
    main << new NumGroupParameter<int>(
        QStringLiteral("steps"), QStringLiteral("Steps"), c, nullptr, 1, 0, 10, 3, true, 1);
    main << new CheckParameter(
        QStringLiteral("enabled"), QStringLiteral("Enabled"), c, nullptr, 1, 1);
    main << new ColorParameter(QStringLiteral("tint"), QStringLiteral("Tint"), c, nullptr,
        Color(0.5f, 0.25f, 1.0f, 1.0f), 1);
    const ListItem modes[3] = {ListItem(10, QStringLiteral("Low")),
        ListItem(20, QStringLiteral("Mid")), ListItem(30, QStringLiteral("High"))};
    main << new ListParameter(
        QStringLiteral("mode"), QStringLiteral("Mode"), c, nullptr, modes, 3, 20, 1);
    auto *label = new StringParameter(QStringLiteral("label"), QStringLiteral("Label"), c, nullptr,
        QStringLiteral("hello"), false, 1);
    label->setValue(QStringLiteral("hello"), true);
    main << label;
    main << new StringParameter(
        QStringLiteral("texture"), QStringLiteral("Texture"), c, nullptr, QString(), true, 1);
    main << new ButtonGroupParameter(QStringLiteral("buttons"), QStringLiteral("Buttons"), c,
        nullptr, nullptr,
        {new Button(QStringLiteral("A"), 1u, QString(), QString(), QDialogButtonBox::ActionRole)},
        ButtonGroupParameter::Toggle, 1);
    main << new ImageParameter(QStringLiteral("picture"), QStringLiteral("Picture"), c, picture);

    lists.append(ParameterList(QStringLiteral("Extra"), false));
    QList<Parameter *> &extra = lists.last().parameters;
    extra << new GroupBoxParameter(
        QStringLiteral("extraBox"), QStringLiteral("Extra"), c, 1, false);
    extra << new NumGroupParameter<float>(
        QStringLiteral("gain"), QStringLiteral("Gain"), c, nullptr, 1, 0.0f, 4.0f, 1.0f, false, 1);
}

// Appends count lists named "List 0", "List 1", ...; list i holds a group box "box<i>" (text
// "Box <i>") and an int "value<i>" in 0..100 whose value is i.
inline void fillNumberedLists(VAZevir::IParameterContainer *c, int count)
{
    using namespace VAZevir;
    for (int i = 0; i < count; ++i) {
        c->paramLists().append(ParameterList(QStringLiteral("List %1").arg(i), true));
        QList<Parameter *> &list = c->paramLists().last().parameters;
        list << new GroupBoxParameter(
            QStringLiteral("box%1").arg(i), QStringLiteral("Box %1").arg(i), c, 1, false);
        list << new NumGroupParameter<int>(QStringLiteral("value%1").arg(i),
            QStringLiteral("Value %1").arg(i), c, nullptr, 1, 0, 100, i, false, 1);
    }
}

// A plain container (no owner, so never locked) holding every kind.
class EveryKindContainer : public VAZevir::ParameterContainer
{
public:
    EveryKindContainer()
        : VAZevir::ParameterContainer(QStringLiteral("everykind"), QStringLiteral("Every Kind"))
        , picture(4, 4, QImage::Format_ARGB32)
    {
        picture.fill(Qt::red);
        fillEveryKind(this, &picture);
    }

    QImage picture;
};

// The node type of the tests' scene node.
inline const LTOVNodes::OVNodeDescriptor &everyKindNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.everykind"),
        QUuid(QStringLiteral("{5e1d0c2b-7a44-4f0e-9d61-3b2f8c0a9e17}")),
        QStringLiteral("Every Kind"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A scene node whose container (owner: the node) holds every kind. Added to an object graph
// (LTOVNodes::OVNodeGraph::addNode), whose "visibilityFlags" then lock and unlock it.
class EveryKindNode : public LTOVNodes::OVNode
{
public:
    EveryKindNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("everykind"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("everykind"), nullptr)
        , picture(4, 4, QImage::Format_ARGB32)
        , container(this, QStringLiteral("everykind"), QStringLiteral("Every Kind"))
    {
        picture.fill(Qt::red);
        fillEveryKind(&container, &picture);
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &everyKindNodeType(); }

    QImage picture;
    LTNodes::NodeParameterContainer container;
};

// A snapshot text without the line of the image parameter "picture": a snapshot carries no
// pixels, so loading one leaves the owner's image empty until the owner draws it again, and the
// image's line differs after a round trip.
inline std::string withoutImageLine(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.erase(
        std::remove_if(lines.begin(), lines.end(),
            [](const QString &line) { return line.contains(QStringLiteral("name=\"picture\"")); }),
        lines.end());
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace ParamTest
