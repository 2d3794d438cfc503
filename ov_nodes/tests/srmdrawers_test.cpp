// The manipulators' tables, centres, axes and element states, computed without OpenGL.

#include "srmtestsupport.h"

#include "lton_oglelements.h"
#include "lton_srmdrawers.h"

#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using LTOVNodes::IOglElement;
using LTOVNodes::MoveToolDrawer;
using LTOVNodes::OglContext;
using LTOVNodes::PivotToolDrawer;
using LTOVNodes::RotateToolDrawer;
using LTOVNodes::ScaleToolDrawer;
using SrmTestSupport::FakeDispatcher;
using SrmTestSupport::FakeSubscriber;
using SrmTestSupport::transformOf;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

// Opens a drawer's drag state to the test: the hovered element is set by hand (the picking is
// tested under OpenGL), the states are read as one digit per element.
template<class Drawer>
class Probe : public Drawer
{
public:
    using Drawer::Drawer;

    // Writes the drawer's hovered index and nothing else. The element states stay as they were
    // until setElementStates() runs, so statesAfter() recomputes them right after this call. An
    // index of -1 means no element.
    void hover(int index) { this->m_hovered = index; }
    int hovered() const { return this->m_hovered; }
    std::string states() const
    {
        // Digit i of the string is the state of table element i, so an expected string is read by
        // table position. One character per element is enough because the states run from 0 to 4.
        std::string digits;
        for (int i = 0; i < this->m_elementCount; ++i)
            digits += char('0' + this->elementStates()[i]);
        return digits;
    }
    int count() const { return this->m_elementCount; }
};

// The phases a case brings the drawer into.
enum Phase {
    Idle, // hovered set, states recomputed
    Selected, // hovered set, idle states, then a press on it
    Dragging, // the same, then the drag starts
    DragWithoutGrab // a drag that starts with nothing selected
};

// Drives a drawer through the same calls as a press and a drag, then returns its states as digits.
// The order matters: the hovered index must be in place before the states are computed and before
// selectElement(), which grabs the hovered element. The ray is passed to both the press and the
// drag start.
template<class Drawer>
std::string statesAfter(Probe<Drawer> &drawer, int hovered, Phase phase, const VAZevir::Ray &ray)
{
    drawer.hover(hovered);
    drawer.setElementStates(nullptr);
    // A failed grab returns a text that can match no digit string, so the calling comparison fails
    // with a readable reason instead of comparing states of a drag that never began.
    if (phase == Selected || phase == Dragging) {
        if (!drawer.selectElement(ray))
            return "not selected";
    }
    // DragWithoutGrab reaches this point without a selectElement() call, which is how a drag with
    // nothing selected is produced.
    if (phase == Dragging || phase == DragWithoutGrab)
        drawer.startDragEvent(ray);
    return drawer.states();
}

// Googletest builds a new fixture for every test, so the control state, snap flags and view type a
// test writes do not reach the next one. Inside a test they persist, which is why the case loops
// below set every field they vary on each pass.
class SrmDrawerTest : public ::testing::Test
{
protected:
    SrmDrawerTest()
        : context(SrmTestSupport::frontContext(100.0f))
    {
        // The dispatcher holds the subscriber's address, not a copy, so a test can change
        // subscriber.srmState after this and the drawers see the change through the dispatcher.
        dispatcher.subscriber = &subscriber;
        subscriber.srmState.box.min.set(-1.0f, -1.0f, -1.0f);
        subscriber.srmState.box.max.set(1.0f, 1.0f, 1.0f);
    }

    // A ray through the view's pixel (40, 40).
    VAZevir::Ray ray() const { return SrmTestSupport::pixelRay(context, 40.5f, 40.5f); }

    OglContext context;
    FakeSubscriber subscriber;
    FakeDispatcher dispatcher;
};

// Compares with an absolute tolerance of 1e-5 because a quarter turn in floats leaves tiny
// residues where the exact value is 0. EXPECT rather than ASSERT lets one run report every
// component that is off.
void expectNear(const Vector &actual, const Vector &expected, const char *what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], 1e-5f) << what << " component " << c;
}

void expectNear(const Point &actual, const Point &expected, const char *what)
{
    expectNear(Vector(actual.x(), actual.y(), actual.z()),
        Vector(expected.x(), expected.y(), expected.z()), what);
}

// One expected table entry. The type is held by pointer because std::type_info cannot be copied;
// the object that typeid refers to lives until the program ends, so the pointer stays valid.
struct ElementRow
{
    const std::type_info *type;
    IOglElement::Action action;
    IOglElement::Space space;
};

// Checks the leading rows.size() elements and does not look past them, so the callers compare
// count() with the full table size first. Together the two checks pin the table's length and its
// order.
template<class Drawer>
void expectTable(Drawer &drawer, const std::vector<ElementRow> &rows)
{
    IOglElement **elements = drawer.elements();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "element " << i);
        // Guards the dereferences below. A failed ASSERT leaves this function, not the calling
        // test, so the remaining manipulators are still checked.
        ASSERT_NE(elements[i], nullptr);
        // typeid on the dereferenced pointer gives the dynamic type and needs an exact match: an
        // element of a class derived from the expected one would fail here, where a dynamic_cast
        // would accept it.
        EXPECT_EQ(typeid(*elements[i]), *rows[i].type);
        EXPECT_EQ(elements[i]->action(), rows[i].action);
        EXPECT_EQ(elements[i]->activeSpace(), rows[i].space);
    }
}

} // namespace

// Table positions are a contract: hovered indices, element mask bits and the digits of the state
// strings all count by them. Moving an element means changing the masks and expected strings in
// the tests below as well.
TEST_F(SrmDrawerTest, EachManipulatorKeepsItsTableOrder)
{
    using E = IOglElement;
    const ElementRow axisX {&typeid(LTOVNodes::OglAxisMove), E::Move, E::SpaceX};
    const ElementRow axisY {&typeid(LTOVNodes::OglAxisMove), E::Move, E::SpaceY};
    const ElementRow axisZ {&typeid(LTOVNodes::OglAxisMove), E::Move, E::SpaceZ};
    const ElementRow planeXY {&typeid(LTOVNodes::OglPlaneMove), E::Move, E::SpaceXY};
    const ElementRow planeXZ {&typeid(LTOVNodes::OglPlaneMove), E::Move, E::SpaceXZ};
    const ElementRow planeYZ {&typeid(LTOVNodes::OglPlaneMove), E::Move, E::SpaceYZ};
    const ElementRow point {&typeid(LTOVNodes::OglPoint), E::NoAction, E::NoSpace};
    const ElementRow line {&typeid(LTOVNodes::OglLineSegment), E::NoAction, E::NoSpace};
    const ElementRow corner {&typeid(LTOVNodes::OglSnapBoxCorner), E::Move, E::SpaceFree};

    // The 17 positions are 0 to 2 the arrows, 3 to 5 the planes, 6 a point, 7 to 14 the eight box
    // corners, 15 a point and 16 the line.
    Probe<MoveToolDrawer> move(&context, &dispatcher);
    EXPECT_EQ(move.count(), 17);
    expectTable(move,
        {axisX, axisY, axisZ, planeXY, planeXZ, planeYZ, point, corner, corner, corner, corner,
            corner, corner, corner, corner, point, line});

    Probe<ScaleToolDrawer> scale(&context, &dispatcher);
    EXPECT_EQ(scale.count(), 7);
    expectTable(scale,
        {{&typeid(LTOVNodes::OglAxisScale), E::Scale, E::SpaceX},
            {&typeid(LTOVNodes::OglAxisScale), E::Scale, E::SpaceY},
            {&typeid(LTOVNodes::OglAxisScale), E::Scale, E::SpaceZ},
            {&typeid(LTOVNodes::OglPlaneScale), E::Scale, E::SpaceXY},
            {&typeid(LTOVNodes::OglPlaneScale), E::Scale, E::SpaceXZ},
            {&typeid(LTOVNodes::OglPlaneScale), E::Scale, E::SpaceYZ},
            {&typeid(LTOVNodes::OglVolumeScale), E::Scale, E::SpaceFree}});

    // Here the handles that can be grabbed start at 2: free disc 2, screen ring 3, then the X, Y
    // and Z rings at 5, 6 and 7. Position 4 is a point without an action, and 0, 1, 8 and 9 are
    // lines and points.
    Probe<RotateToolDrawer> rotate(&context, &dispatcher);
    EXPECT_EQ(rotate.count(), 10);
    expectTable(rotate,
        {line, line, {&typeid(LTOVNodes::OglFreeRotate), E::Rotate, E::SpaceFree},
            {&typeid(LTOVNodes::OglScreenRotate), E::Rotate, E::SpaceScreen}, point,
            {&typeid(LTOVNodes::OglAxisRotate), E::Rotate, E::SpaceX},
            {&typeid(LTOVNodes::OglAxisRotate), E::Rotate, E::SpaceY},
            {&typeid(LTOVNodes::OglAxisRotate), E::Rotate, E::SpaceZ}, point, point});

    // The first six entries equal those of the move table, so indices 0 to 5 mean the same arrows
    // and planes in both manipulators.
    Probe<PivotToolDrawer> pivot(&context, &dispatcher);
    EXPECT_EQ(pivot.count(), 9);
    expectTable(pivot,
        {axisX, axisY, axisZ, planeXY, planeXZ, planeYZ,
            {&typeid(LTOVNodes::OglPivot), E::NoAction, E::NoSpace}, point, line});
}

TEST_F(SrmDrawerTest, TheBoxCornersSitInTableOrder)
{
    // Six different values make a swapped axis or a swapped minimum and maximum visible in the
    // result.
    subscriber.srmState.box.min.set(1.0f, 2.0f, 3.0f);
    subscriber.srmState.box.max.set(4.0f, 5.0f, 6.0f);
    // Elements 7 to 14 take, per axis, the minimum where the table's flag is set.
    const Point expected[8]
        = {{4, 5, 6}, {4, 5, 3}, {1, 5, 6}, {1, 5, 3}, {4, 2, 6}, {4, 2, 3}, {1, 2, 6}, {1, 2, 3}};
    MoveToolDrawer move(&context, &dispatcher);
    // Read i as three bits: 1 picks the minimum Z, 2 the minimum X and 4 the minimum Y. For i = 5,
    // element 12, that gives maximum X 4, minimum Y 2 and minimum Z 3, the row {4, 2, 3}.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "element " << 7 + i);
        auto *corner = dynamic_cast<LTOVNodes::OglSnapBoxCorner *>(move.elements()[7 + i]);
        ASSERT_NE(corner, nullptr);
        expectNear(corner->corner(), expected[i], "corner");
    }
}

TEST_F(SrmDrawerTest, EachManipulatorCentresOnItsModeState)
{
    // Each centre lies on its own axis at its own distance, so a drawer that reads another mode's
    // offset gives a different point.
    const Vector scaleCentre(1.0f, 0.0f, 0.0f);
    const Vector rotateCentre(0.0f, 2.0f, 0.0f);
    const Vector moveCentre(0.0f, 0.0f, 3.0f);
    MoveToolDrawer move(&context, &dispatcher);
    ScaleToolDrawer scale(&context, &dispatcher);
    RotateToolDrawer rotate(&context, &dispatcher);
    PivotToolDrawer pivot(&context, &dispatcher);

    // Without centres every manipulator sits at the origin.
    for (const LTOVNodes::ISrmDrawer *drawer :
        std::vector<const LTOVNodes::ISrmDrawer *> {&move, &scale, &rotate, &pivot})
        expectNear(drawer->center(), Point(0.0f, 0.0f, 0.0f), "no centre");

    // The drawers already exist when the offsets are set, so the checks below also require
    // center() to follow the current control state rather than a value taken at construction. The
    // state keeps pointers, so the vectors must outlive these calls.
    subscriber.srmState.scale.offset = &scaleCentre;
    subscriber.srmState.rotate.offset = &rotateCentre;
    subscriber.srmState.move.offset = &moveCentre;
    expectNear(move.center(), Point(0.0f, 0.0f, 3.0f), "move");
    expectNear(scale.center(), Point(1.0f, 0.0f, 0.0f), "scale");
    // The pivot is the centre of rotation.
    expectNear(rotate.center(), Point(0.0f, 2.0f, 0.0f), "rotate");
    expectNear(pivot.center(), Point(0.0f, 2.0f, 0.0f), "pivot");
}

TEST_F(SrmDrawerTest, WorldAxesFollowTheModeRotationAndTheObject)
{
    const Vector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const Vector quarterAboutZ(0.0f, 0.0f, 90.0f);
    const Vector quarterAboutX(90.0f, 0.0f, 0.0f);
    // Scaled (2, 3, 4), then a quarter turn about Z: the object's axes in the world are Y, -X, Z
    // (the scale divides out when they are normalised).
    const VAZevir::AffineTransform turnedObject
        = transformOf(Vector(2.0f, 3.0f, 4.0f), Vector(0.0f, 0.0f, 90.0f));
    // A null rotation means the mode has no rotation, and a null transform means there is no
    // object frame. The expected vectors are the manipulator's X, Y and Z axes in the world, in
    // that order.
    struct Case
    {
        const char *name;
        const Vector *rotation;
        const VAZevir::AffineTransform *transform;
        bool worldSpace;
        Vector expected[3];
    };
    // World space drops the object's frame but keeps the mode rotation. With the quarter turn
    // about X, Y goes to Z and Z to -Y, so the last row is {x, z, -y}, while the same rotation
    // followed by the object's turn gives {y, z, x}.
    const Case cases[] = {
        {"nothing", nullptr, nullptr, false, {x, y, z}},
        // Z turns X onto Y and Y onto -X.
        {"mode rotation", &quarterAboutZ, nullptr, false, {y, -x, z}},
        {"object frame", nullptr, &turnedObject, false, {y, -x, z}},
        {"world space ignores the object", nullptr, &turnedObject, true, {x, y, z}},
        // X first turns Y onto Z and Z onto -Y; the object then turns X onto Y and -Y onto X.
        {"mode rotation, then the object", &quarterAboutX, &turnedObject, false, {y, z, x}},
        {"mode rotation in world space", &quarterAboutX, &turnedObject, true, {x, z, -y}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same rotation goes into all three modes because each drawer reads the state of its
        // own mode; setting one alone would leave the other two unrotated.
        subscriber.srmState.move.rotation = c.rotation;
        subscriber.srmState.scale.rotation = c.rotation;
        subscriber.srmState.rotate.rotation = c.rotation;
        subscriber.srmState.transform = c.transform;
        dispatcher.worldSpace = c.worldSpace;
        MoveToolDrawer move(&context, &dispatcher);
        ScaleToolDrawer scale(&context, &dispatcher);
        RotateToolDrawer rotate(&context, &dispatcher);
        // The pivot drawer is left out because it ignores the mode rotation; the next test covers
        // it.
        for (const LTOVNodes::ISrmDrawer *drawer :
            std::vector<const LTOVNodes::ISrmDrawer *> {&move, &scale, &rotate}) {
            Vector axes[3];
            drawer->worldAxesDir(axes);
            for (int i = 0; i < 3; ++i)
                expectNear(axes[i], c.expected[i], "axis");
        }
    }
}

TEST_F(SrmDrawerTest, ThePivotAxesIgnoreTheRotation)
{
    const Vector quarterAboutZ(0.0f, 0.0f, 90.0f);
    const VAZevir::AffineTransform turnedObject
        = transformOf(Vector(1.0f, 1.0f, 1.0f), Vector(90.0f, 0.0f, 0.0f));
    // This is the mode state the pivot takes its centre from, so it is the rotation it could pick
    // up by mistake. If it did, the first axis would come out as Y instead of X.
    subscriber.srmState.rotate.rotation = &quarterAboutZ;
    PivotToolDrawer pivot(&context, &dispatcher);
    Vector axes[3];
    pivot.worldAxesDir(axes);
    expectNear(axes[0], Vector(1, 0, 0), "x");
    expectNear(axes[1], Vector(0, 1, 0), "y");
    expectNear(axes[2], Vector(0, 0, 1), "z");

    // The object's frame still applies: a quarter turn about X takes Y to Z and Z to -Y.
    subscriber.srmState.transform = &turnedObject;
    // The same drawer is asked again without being rebuilt, so the transform has to be read at the
    // call. The mode rotation is still set: applied before the object's turn, it would carry X to
    // Y and then to Z, and the first check would fail.
    pivot.worldAxesDir(axes);
    expectNear(axes[0], Vector(1, 0, 0), "x");
    expectNear(axes[1], Vector(0, 0, 1), "y");
    expectNear(axes[2], Vector(0, -1, 0), "z");
}

// States are digits per element: 0 hidden, 1 passive, 2 normal, 3 hovered, 4 active.
TEST_F(SrmDrawerTest, MoveManipulatorStates)
{
    // The mask has one bit per table position, and -1 sets them all. Snap flag 1 is the snapping
    // that brings up the box corners; flag 2 is grid snapping, which does not.
    struct Case
    {
        const char *name;
        int snapFlags;
        int viewType;
        int mask;
        int hovered;
        Phase phase;
        const char *expected;
    };
    // Bit 16 is the last entry of the move table, the drag line; every other element stays
    // enabled.
    const int noLine = ~(1 << 16);
    // A plane lights its two arrows with it: hovering XY, index 3, turns digits 0, 1 and 3 into 3,
    // giving 33232210000000000. A drag hides the other arrows and planes and shows digits 15 and
    // 16. The mask is applied last, so a cleared bit gives 0 even for an element that would be
    // hovered or active. The mask ~(0xff << 7) clears bits 7 to 14, the eight corners.
    const Case cases[] = {
        {"idle", 0, 0, -1, -1, Idle, "22222210000000000"},
        {"snapping in the front view shows the corners", 1, 0, -1, -1, Idle, "22222212222222200"},
        {"snapping in the right view", 1, 5, -1, -1, Idle, "22222212222222200"},
        {"no corners in the isometric view", 1, 6, -1, -1, Idle, "22222210000000000"},
        {"no corners in the camera view", 1, 7, -1, -1, Idle, "22222210000000000"},
        {"grid snapping alone is not snapping", 2, 0, -1, -1, Idle, "22222210000000000"},
        {"hovered X arrow", 0, 0, -1, 0, Idle, "32222210000000000"},
        {"hovered XY plane shows X and Y", 0, 0, -1, 3, Idle, "33232210000000000"},
        {"hovered XZ plane shows X and Z", 0, 0, -1, 4, Idle, "32323210000000000"},
        {"hovered YZ plane shows Y and Z", 0, 0, -1, 5, Idle, "23322310000000000"},
        {"hovered corner", 1, 0, -1, 9, Idle, "22222212232222200"},
        {"grabbed Z arrow", 0, 0, -1, 2, Selected, "00400040000000022"},
        {"dragged Z arrow", 0, 0, -1, 2, Dragging, "00400040000000022"},
        {"dragged XY plane", 0, 0, -1, 3, Dragging, "44040040000000022"},
        {"dragged YZ plane", 1, 0, -1, 5, Dragging, "04400440000000022"},
        {"dragged corner keeps the others passive", 1, 0, -1, 9, Dragging, "00000041141111122"},
        {"a drag with nothing grabbed moves in all planes", 0, 0, -1, -1, DragWithoutGrab,
            "00044410000000022"},
        {"mask without the line", 0, 0, noLine, 2, Dragging, "00400040000000020"},
        {"mask without the X arrow hides it even hovered", 0, 0, ~1, 3, Idle, "03232210000000000"},
        {"mask without the corners", 1, 0, ~(0xff << 7), -1, Idle, "22222210000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dispatcher.snap = c.snapFlags;
        context.viewType = c.viewType;
        subscriber.srmState.move.elementMask = c.mask;
        // A new drawer for every case keeps the hover and drag state of one row out of the next.
        Probe<MoveToolDrawer> drawer(&context, &dispatcher);
        EXPECT_EQ(statesAfter(drawer, c.hovered, c.phase, ray()), c.expected);
    }
}

TEST_F(SrmDrawerTest, ScaleManipulatorStates)
{
    struct Case
    {
        const char *name;
        int mask;
        int hovered;
        Phase phase;
        const char *expected;
    };
    // Hovering the uniform handle lights that handle alone, but dragging it makes the three axes
    // active too. With bit 1 cleared the Y axis stays hidden in that drag, so 4440004 becomes
    // 4040004. The row that stops at Selected shows that the press already sets the drag states.
    const Case cases[] = {
        {"idle", -1, -1, Idle, "2222222"},
        {"hovered Y", -1, 1, Idle, "2322222"},
        {"hovered XY", -1, 3, Idle, "3323222"},
        {"hovered XZ", -1, 4, Idle, "3232322"},
        {"hovered YZ", -1, 5, Idle, "2332232"},
        {"hovered uniform handle alone", -1, 6, Idle, "2222223"},
        {"dragged X", -1, 0, Dragging, "4000000"},
        {"dragged XY", -1, 3, Dragging, "4404000"},
        {"dragged YZ", -1, 5, Selected, "0440040"},
        {"dragged uniform handle shows the three axes", -1, 6, Dragging, "4440004"},
        {"a drag with nothing grabbed", -1, -1, DragWithoutGrab, "0004440"},
        {"mask without the uniform handle", ~(1 << 6), -1, Idle, "2222220"},
        {"mask on a dragged uniform handle", ~(1 << 1), 6, Dragging, "4040004"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        subscriber.srmState.scale.elementMask = c.mask;
        // Another mode's mask does not apply.
        subscriber.srmState.move.elementMask = 0;
        Probe<ScaleToolDrawer> drawer(&context, &dispatcher);
        EXPECT_EQ(statesAfter(drawer, c.hovered, c.phase, ray()), c.expected);
    }
}

TEST_F(SrmDrawerTest, RotateManipulatorStates)
{
    struct Case
    {
        const char *name;
        int mask;
        int hovered;
        Phase phase;
        const char *expected;
    };
    // Grabbing a handle hides the other handles and brings up the lines and points. For the Y
    // ring, index 6, idle 0022122200 becomes 2400204024: digit 0 is normal, 1 active, the centre
    // mark 4 rises from passive to normal, 6 is active, 8 normal and 9 active. The mark stays
    // passive when hovered because it has no action.
    const Case cases[] = {
        {"idle", -1, -1, Idle, "0022122200"},
        {"hovered free disc", -1, 2, Idle, "0032122200"},
        {"hovered screen ring", -1, 3, Idle, "0023122200"},
        {"hovered Z ring", -1, 7, Idle, "0022122300"},
        {"the centre mark is never hovered", -1, 4, Idle, "0022122200"},
        {"grabbed Y ring", -1, 6, Selected, "2400204024"},
        {"dragged X ring", -1, 5, Dragging, "2400240024"},
        {"dragged screen ring", -1, 3, Dragging, "2404200024"},
        {"dragged free disc", -1, 2, Dragging, "2440200024"},
        {"mask without the screen ring", ~(1 << 3), -1, Idle, "0020122200"},
        {"mask without the current line", ~(1 << 1), 7, Dragging, "2000200424"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        subscriber.srmState.rotate.elementMask = c.mask;
        Probe<RotateToolDrawer> drawer(&context, &dispatcher);
        EXPECT_EQ(statesAfter(drawer, c.hovered, c.phase, ray()), c.expected);
    }
}

TEST_F(SrmDrawerTest, PivotManipulatorStates)
{
    // There is no mask column, unlike the other three state tests. Digits 0 to 5 are the arrows
    // and planes, 6 is the cross, and 7 and 8 are the point and line that appear during a drag.
    struct Case
    {
        const char *name;
        int hovered;
        Phase phase;
        const char *expected;
    };
    // The pivot cross is always drawn hovered or active.
    const Case cases[] = {
        {"idle", -1, Idle, "222222300"},
        {"hovered Y arrow", 1, Idle, "232222300"},
        {"hovered XZ plane", 4, Idle, "323232300"},
        {"dragged Z arrow", 2, Dragging, "004000422"},
        {"dragged YZ plane", 5, Selected, "044004422"},
        {"a drag with nothing grabbed", -1, DragWithoutGrab, "000444422"},
    };
    // The pivot takes no element mask.
    subscriber.srmState.rotate.elementMask = 0;
    // With both masks at 0, a drawer that applied either of them would return nine zeros in every
    // case.
    subscriber.srmState.move.elementMask = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Probe<PivotToolDrawer> drawer(&context, &dispatcher);
        EXPECT_EQ(statesAfter(drawer, c.hovered, c.phase, ray()), c.expected);
    }
}

TEST_F(SrmDrawerTest, TheReleaseReturnsToTheIdleStates)
{
    Probe<MoveToolDrawer> move(&context, &dispatcher);
    // The starting states are asserted, since a release says nothing if the drag never took hold.
    ASSERT_EQ(statesAfter(move, 0, Dragging, ray()), "40000040000000022");
    EXPECT_EQ(context.activeElement, move.elements()[0]);
    move.endDragEvent();
    // The hovered index was set to 0 by hand, yet the X arrow comes back as 2 and not 3: the
    // release shows the idle states without a hovered element.
    EXPECT_EQ(move.states(), "22222210000000000");
    EXPECT_EQ(context.activeElement, nullptr);

    Probe<RotateToolDrawer> rotate(&context, &dispatcher);
    ASSERT_EQ(statesAfter(rotate, 7, Selected, ray()), "2400200424");
    // This is the release without a drag: the press is undone by deselectEvent(), where a started
    // drag ends with endDragEvent(). Both must lead back to the idle string.
    rotate.deselectEvent();
    EXPECT_EQ(rotate.states(), "0022122200");
}

// The drag line starts where the drag was grabbed, in the frame it is drawn in.
template<class Drawer>
class AnchorProbe : public Drawer
{
public:
    using Drawer::Drawer;
    void hover(int index) { this->m_hovered = index; }
    Point anchor() const { return this->m_anchor; }
};

TEST_F(SrmDrawerTest, TheDragAnchorIsTheCentreAtTheGrab)
{
    const Vector centre(1.0f, 2.0f, 3.0f);
    const Vector elsewhere(7.0f, 7.0f, 7.0f);
    const VAZevir::AffineTransform shifted
        = transformOf(Vector(1.0f, 1.0f, 1.0f), Vector(0.0f, 0.0f, 0.0f), Vector(5.0f, 0.0f, 0.0f));
    struct Case
    {
        const char *name;
        const VAZevir::AffineTransform *transform;
        bool worldSpace;
        Point expected;
    };
    // The shift by 5 along X counts only in world space, where the anchor is the transformed
    // centre, 1 + 5 = 6. In the object's frame the anchor keeps the untransformed centre (1, 2,
    // 3).
    const Case cases[] = {
        {"no object", nullptr, false, Point(1.0f, 2.0f, 3.0f)},
        {"object frame", &shifted, false, Point(1.0f, 2.0f, 3.0f)},
        {"world space", &shifted, true, Point(6.0f, 2.0f, 3.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        subscriber.srmState.transform = c.transform;
        dispatcher.worldSpace = c.worldSpace;
        // Both offsets have to be set again for every case because the loop body ends with them
        // pointing at the other centre. The move drawer reads the first, the pivot drawer the
        // second.
        subscriber.srmState.move.offset = &centre;
        subscriber.srmState.rotate.offset = &centre;
        AnchorProbe<MoveToolDrawer> move(&context, &dispatcher);
        AnchorProbe<PivotToolDrawer> pivot(&context, &dispatcher);
        // Index 2 is the Z arrow in both tables.
        move.hover(2);
        pivot.hover(2);
        // The anchor is taken during this call, so it must succeed before the anchor is read.
        ASSERT_NE(move.selectElement(ray()), nullptr);
        ASSERT_NE(pivot.selectElement(ray()), nullptr);
        expectNear(move.anchor(), c.expected, "move");
        expectNear(pivot.anchor(), c.expected, "pivot");
        // Moving the centre during the drag leaves the anchor.
        subscriber.srmState.move.offset = &elsewhere;
        subscriber.srmState.rotate.offset = &elsewhere;
        // A drag start that took the anchor again would now yield (7, 7, 7), or (12, 7, 7) in
        // world space, instead of the point kept from the press.
        move.startDragEvent(ray());
        pivot.startDragEvent(ray());
        expectNear(move.anchor(), c.expected, "move while dragging");
        expectNear(pivot.anchor(), c.expected, "pivot while dragging");
    }
}

// Without a dispatcher, a manipulator subscriber or its control state, the drawers work as with
// an empty control state: no mask, no world space, no snapping, the origin as centre.
TEST_F(SrmDrawerTest, WithoutAControlStateTheDrawersStillWork)
{
    FakeDispatcher withoutSubscriber;
    withoutSubscriber.worldSpace = true;
    FakeSubscriber withoutState;
    withoutState.hasState = false;
    // A trap: if the drawers read this state although the subscriber reports none, a mask of 0
    // would hide the whole move manipulator and its string would be all zeros.
    withoutState.srmState.move.elementMask = 0;
    FakeDispatcher withStatelessSubscriber;
    withStatelessSubscriber.subscriber = &withoutState;
    struct Case
    {
        const char *name;
        const LTOVNodes::IEventDispatcher *dispatcher;
    };
    const Case cases[] = {
        {"no dispatcher", nullptr},
        {"no subscriber", &withoutSubscriber},
        {"no control state", &withStatelessSubscriber},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Probe<MoveToolDrawer> move(&context, c.dispatcher);
        Probe<ScaleToolDrawer> scale(&context, c.dispatcher);
        Probe<RotateToolDrawer> rotate(&context, c.dispatcher);
        Probe<PivotToolDrawer> pivot(&context, c.dispatcher);
        // No call comes between construction and these reads, so the constructor itself must leave
        // the idle states in place. The strings equal the idle rows of the state tests above.
        EXPECT_EQ(move.states(), "22222210000000000");
        EXPECT_EQ(scale.states(), "2222222");
        EXPECT_EQ(rotate.states(), "0022122200");
        EXPECT_EQ(pivot.states(), "222222300");
        for (const LTOVNodes::ISrmDrawer *drawer :
            std::vector<const LTOVNodes::ISrmDrawer *> {&move, &scale, &rotate, &pivot}) {
            expectNear(drawer->center(), Point(0.0f, 0.0f, 0.0f), "centre");
            Vector axes[3];
            drawer->worldAxesDir(axes);
            expectNear(axes[0], Vector(1, 0, 0), "x");
            expectNear(axes[1], Vector(0, 1, 0), "y");
            expectNear(axes[2], Vector(0, 0, 1), "z");
        }

        // A whole press, drag and release on a handle of each.
        float angle = 0.0f;
        // Expects the given drawer to hold the grab. A failed ASSERT leaves the lambda alone,
        // before the null pointer is used. The result of delta() is not compared: the call has to
        // run without a control state, and the release must then reset both the drawer's state and
        // the context.
        auto dragAndRelease = [&](LTOVNodes::ISrmDrawer &drawer) {
            ASSERT_NE(context.activeElement, nullptr);
            context.activeElement->delta(ray(), angle);
            drawer.endDragEvent();
            EXPECT_EQ(drawer.state(), 0);
            EXPECT_EQ(context.activeElement, nullptr);
        };
        // The four drawers share one context, which has a single active element. Each drag must be
        // released before the next press, or the helper would work on an element of another
        // drawer.
        EXPECT_EQ(statesAfter(move, 2, Dragging, ray()), "00400040000000022");
        dragAndRelease(move);
        EXPECT_EQ(statesAfter(scale, 6, Dragging, ray()), "4440004");
        dragAndRelease(scale);
        EXPECT_EQ(statesAfter(rotate, 7, Dragging, ray()), "2400200424");
        dragAndRelease(rotate);
        EXPECT_EQ(statesAfter(pivot, 0, Dragging, ray()), "400000422");
        dragAndRelease(pivot);
    }
}
