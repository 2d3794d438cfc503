#pragma once

// What the polyline editor's tests share: polylines written as point lists, a bundle of the four
// line-editing lists with its LineEditData, and a line node of the tests' own type (its polylines
// and an optional colour list, its shared drawer data holding the line editing state under the
// name the line-based primitives use) in a scene that offers that type.

#include "loftertestsupport.h"

#include "lton_lineeditdata.h"

#include "basegeometricdrawer.h"

#include "lton_descriptors.h"
#include "lton_drawershareddata.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include "ltn_node.h"

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace LineEditTest {

using LofterTest::line;
using LofterTest::Polyline;
using LofterTest::StackHost;
using Pairs = std::vector<std::pair<int, int>>;

// The four lists of an editor and the data that refers to them, as a node and its shared drawer
// data hold them. Not copyable: the data points into the bundle.
struct Lines
{
    explicit Lines(std::vector<Polyline> lines = {})
        : polylines(std::move(lines))
    {
        data.polylines = &polylines;
        data.selectedPolylines = &selectedPolylines;
        data.selectedPoints = &selectedPoints;
        data.polylineColors = nullptr;
    }
    Lines(const Lines &) = delete;
    Lines &operator=(const Lines &) = delete;

    std::vector<Polyline> polylines;
    std::vector<int> selectedPolylines;
    std::vector<LTOVNodes::LinePoint> selectedPoints;
    std::vector<int> colors;
    LTOVNodes::LineEditData data;
};

inline LTOVNodes::LinePoint pointAt(const Facetry::Vec3 &position, Pairs vertices)
{
    LTOVNodes::LinePoint point;
    point.position = position;
    point.vertices = std::move(vertices);
    return point;
}

// The shared drawer data of a line node, shaped as the line-based primitives shape theirs.
class LineShared : public LTTracer::BaseGeometricDrawer::BaseGeometricShared
{
public:
    LTOVNodes::LineEditData lineData;
    LTOVNodes::LineEditShared lineState;
    std::vector<LTOVNodes::LinePoint> selectedPoints;
    std::vector<int> selectedPolylines;
};

const LTOVNodes::OVNodeDescriptor &lineNodeType();

// A node of the tests' type "test.linenode" that owns polylines and, when asked, a colour list.
// Its shared drawer data is made with the node and wired to its lists.
class LineNode : public LTOVNodes::OVNode
{
public:
    explicit LineNode(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , LTOVNodes::OVNode(uid, QString(), nullptr)
        , container(this, QStringLiteral("linenode"), QString())
    {
        LineShared *own = shared();
        own->lineData.polylines = &polylines;
        own->lineData.selectedPolylines = &own->selectedPolylines;
        own->lineData.selectedPoints = &own->selectedPoints;
        own->lineData.polylineColors = nullptr;
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &lineNodeType(); }

    LineShared *shared() const
    {
        return LTOVNodes::DrawerSingleton::instance().getSharedData<LineShared>(this).data();
    }
    // The colour list joins the line data (or leaves it).
    void useColors(bool on) { shared()->lineData.polylineColors = on ? &colors : nullptr; }

    std::vector<Polyline> polylines;
    std::vector<int> colors;
    LTNodes::NodeParameterContainer container;
};

inline const LTOVNodes::OVNodeDescriptor &lineNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.linenode"),
        QUuid(QStringLiteral("{5e1f2a3b-7c4d-4e8f-9a0b-1c2d3e4f5a6b}")),
        QStringLiteral("Test Line Node"), QString(),
        [](int uid) -> LTNodes::Node * { return new LineNode(uid); }, nullptr, nullptr);
    return type;
}

// A root that offers the line node type, and one object graph "Object" holding one line node.
struct LineScene
{
    LineScene()
        : root(nullptr, nullptr)
    {
        LofterTest::registerTypes();
        root.addNodeType(&lineNodeType());
        object = root.addSubGraph(-1);
        object->setName(QStringLiteral("Object"));
        node = dynamic_cast<LineNode *>(object->addNode(lineNodeType().uuid.toString(), -1));
    }

    LineShared &shared() const { return *node->shared(); }
    LTOVNodes::LineEditShared &state() const { return shared().lineState; }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *object = nullptr;
    LineNode *node = nullptr;
};

inline bool near(const Facetry::Vec3 &a, const Facetry::Vec3 &b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return false;
    }
    return true;
}

// The points of a polyline, for comparisons that print.
inline std::vector<Facetry::Vec3> points(const Polyline &polyline)
{
    return polyline.getData();
}

} // namespace LineEditTest
