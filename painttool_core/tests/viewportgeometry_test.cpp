// The viewport geometry subsystem over two scroll canvases: what it does before any canvas took
// the focus, zoom changes from the current canvas and from another, the saved zoom and visible
// area across focus changes and the order in which the listeners hear of them, the document size
// from the layer manager, the modifiers, and a current canvas that is destroyed.

#include "facadedouble.h"
#include "canvas/innerpaintcanvas.h"
#include "document/layermgr.h"
#include "canvas/scrollcanvas.h"
#include "canvas/viewportgeometrysubsystem.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString areaText(const QRect &area)
{
    return QStringLiteral("area %1,%2 %3x%4")
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

// Records every notification as a line of text, in order.
class RecordingViewportListener : public ViewportGeometryListener
{
public:
    void scaleChanged(int scale) override { calls.append(QStringLiteral("scale %1").arg(scale)); }
    void sizeChanged(const QSize &size) override
    {
        calls.append(QStringLiteral("size %1x%2").arg(size.width()).arg(size.height()));
    }
    void visibleAreaChanged(const QRect &area) override { calls.append(areaText(area)); }

    QStringList calls;
};

class RecordingModifier : public ViewportGeometryModifier
{
public:
    void setViewportSubsystem(ViewportGeometrySubsystem *given) override
    {
        subsystem = given;
        ++calls;
    }
    ViewportGeometrySubsystem *subsystem = nullptr;
    int calls = 0;
};

class ViewportGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (ScrollCanvas **canvas : {&a, &b}) {
            *canvas = new ScrollCanvas;
            (*canvas)->resize(300, 200);
            (*canvas)->setCanvasSize(QSize(1000, 800));
            (*canvas)->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(*canvas));
        }
        QCoreApplication::processEvents();
        subsystem.setLayerManager(&manager);
        subsystem.registerListener(&listener);
        subsystem.addViewport(a);
        subsystem.addViewport(b);
    }

    void TearDown() override
    {
        delete a;
        delete b;
    }

    // The focus reaching the canvas's drawing surface, as a click on it gives.
    static void focus(ScrollCanvas *canvas)
    {
        QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(canvas->canvas(), &event);
    }

    ScrollCanvas *a = nullptr;
    ScrollCanvas *b = nullptr;
    LayerMgr manager;
    RecordingViewportListener listener;
    ViewportGeometrySubsystem subsystem;
};

TEST_F(ViewportGeometryTest, BeforeAnyFocusZoomIsRecordedAndToldAndTheRestOnlyRecordedOrIgnored)
{
    EXPECT_EQ(subsystem.currentCanvas(), nullptr);
    EXPECT_EQ(subsystem.context().scale, 100);
    EXPECT_TRUE(subsystem.context().visibleArea.isNull());
    EXPECT_EQ(subsystem.documentSize(), QSize(-1, -1));
    const QRect areaOfA = a->visibleViewportArea();
    ASSERT_FALSE(areaOfA.isEmpty());
    EXPECT_EQ(subsystem.savedContext(a).visibleArea, areaOfA);

    subsystem.setScale(200);
    EXPECT_EQ(subsystem.context().scale, 200);
    EXPECT_EQ(listener.calls, QStringList({"scale 200"}));
    EXPECT_EQ(a->scale(), 100);
    EXPECT_EQ(b->scale(), 100);

    subsystem.setVisibleArea(QRect(40, 30, 100, 80));
    EXPECT_EQ(subsystem.context().visibleArea, QRect(40, 30, 100, 80));
    subsystem.moveVisibleArea(QPoint(25, 25));
    subsystem.setSize(QSize(64, 64));
    // The document size is kept, but nobody is told without a current canvas.
    emit manager.sizeChanged(QSize(800, 600));
    EXPECT_EQ(subsystem.documentSize(), QSize(800, 600));
    EXPECT_EQ(listener.calls, QStringList({"scale 200"}));
    EXPECT_EQ(a->visibleViewportArea(), areaOfA);
    EXPECT_TRUE(subsystem.mousePosInViewport().isNull());
}

TEST_F(ViewportGeometryTest, AZoomFromTheCurrentCanvasIsNotEchoedAndOneFromAnotherDrivesTheCurrent)
{
    focus(a);
    ASSERT_EQ(subsystem.currentCanvas(), a);
    listener.calls.clear();

    // The signal alone, as the canvas sends it after its own change: were it echoed, the canvas
    // would take the zoom.
    emit a->scaleChanged(150);
    EXPECT_EQ(subsystem.context().scale, 150);
    EXPECT_EQ(listener.calls, QStringList({"scale 150"}));
    EXPECT_EQ(a->scale(), 100);

    // The same signal of a canvas that is not current sets the current canvas's zoom.
    emit b->scaleChanged(175);
    EXPECT_EQ(a->scale(), 175);
    EXPECT_EQ(b->scale(), 100);
    EXPECT_EQ(subsystem.context().scale, 175);
    EXPECT_EQ(listener.calls.last(), QStringLiteral("scale 175"));
}

TEST_F(ViewportGeometryTest, EachCanvasKeepsItsZoomAndAreaAndASwitchTellsSizeAreaZoomSavedArea)
{
    emit manager.sizeChanged(QSize(1000, 800));
    focus(a);
    const QRect startOfA = a->visibleViewportArea();
    EXPECT_EQ(listener.calls,
        QStringList({"size 1000x800", areaText(startOfA), "scale 100", areaText(startOfA)}));
    subsystem.setScale(200);
    subsystem.setVisibleArea(QRect(40, 30, 10, 10));
    const QRect savedOfA = a->visibleViewportArea();
    ASSERT_EQ(savedOfA.topLeft(), QPoint(40, 30));
    EXPECT_EQ(a->scale(), 200);

    listener.calls.clear();
    focus(b);
    EXPECT_EQ(subsystem.currentCanvas(), b);
    const QRect areaOfB = b->visibleViewportArea();
    EXPECT_EQ(listener.calls,
        QStringList({"size 1000x800", areaText(areaOfB), "scale 100", areaText(areaOfB)}));
    EXPECT_EQ(subsystem.savedContext(a).scale, 200);
    EXPECT_EQ(subsystem.savedContext(a).visibleArea, savedOfA);
    subsystem.setScale(50);
    EXPECT_EQ(b->scale(), 50);
    EXPECT_EQ(a->scale(), 200);

    listener.calls.clear();
    focus(a);
    EXPECT_EQ(subsystem.currentCanvas(), a);
    EXPECT_EQ(listener.calls,
        QStringList({"size 1000x800", areaText(savedOfA), "scale 200", areaText(savedOfA)}));
    EXPECT_EQ(subsystem.context().scale, 200);
    EXPECT_EQ(a->scale(), 200);
    EXPECT_EQ(a->visibleViewportArea(), savedOfA);
    EXPECT_EQ(subsystem.savedContext(b).scale, 50);
    EXPECT_EQ(b->scale(), 50);

    // The focus again on the current canvas only saves its live geometry.
    listener.calls.clear();
    subsystem.setScale(120);
    listener.calls.clear();
    focus(a);
    EXPECT_TRUE(listener.calls.isEmpty());
    EXPECT_EQ(subsystem.savedContext(a).scale, 120);
}

TEST_F(ViewportGeometryTest, TheLayerManagersSizeAndScrollingReachTheListenersWithACurrentCanvas)
{
    focus(b);
    listener.calls.clear();
    emit manager.sizeChanged(QSize(800, 600));
    EXPECT_EQ(subsystem.documentSize(), QSize(800, 600));
    ASSERT_EQ(listener.calls.size(), 2);
    EXPECT_EQ(listener.calls.at(0), QStringLiteral("size 800x600"));
    EXPECT_EQ(listener.calls.at(1), areaText(b->visibleViewportArea()));

    // setSize tells without storing.
    subsystem.setSize(QSize(10, 10));
    EXPECT_EQ(listener.calls.at(2), QStringLiteral("size 10x10"));
    EXPECT_EQ(subsystem.documentSize(), QSize(800, 600));

    // Scrolling by an offset: the canvas moves and the listeners read its new area.
    listener.calls.clear();
    const QPoint before = b->visibleViewportArea().topLeft();
    subsystem.moveVisibleArea(QPoint(30, 20));
    const QRect moved = b->visibleViewportArea();
    EXPECT_EQ(moved.topLeft(), before + QPoint(30, 20));
    EXPECT_EQ(subsystem.context().visibleArea, moved);
    EXPECT_EQ(listener.calls.last(), areaText(moved));

    // A canvas that scrolls by itself, current or not, is heard.
    listener.calls.clear();
    a->setVisibleRect(QRect(15, 5, 1, 1));
    ASSERT_FALSE(listener.calls.isEmpty());
    EXPECT_EQ(listener.calls.last(), areaText(a->visibleViewportArea()));
    EXPECT_EQ(a->visibleViewportArea().topLeft(), QPoint(15, 5));

    const QPoint pointer = b->mousePos();
    EXPECT_EQ(subsystem.mousePosInViewport(), pointer);
}

TEST_F(ViewportGeometryTest, APermanentModifierKeepsTheSubsystemAndAnotherGetsNullOnDeactivation)
{
    FacadeDouble facade;
    RecordingModifier navigator;
    RecordingModifier permanent;
    facade.registerViewportModifier(QStringLiteral("{zoom}"), &navigator, false);
    facade.registerViewportModifier(QStringLiteral("{hand}"), &permanent, true);
    ViewportGeometrySubsystem *const own = &facade.viewportSubsystem;
    EXPECT_EQ(navigator.calls, 0);
    EXPECT_EQ(permanent.subsystem, own);

    struct Step
    {
        bool activate;
        QString uuid;
        ViewportGeometrySubsystem *navigator;
        ViewportGeometrySubsystem *permanent;
    };
    const Step steps[] = {
        {true, QStringLiteral("{zoom}"), own, own},
        {false, QStringLiteral("{zoom}"), nullptr, own},
        {true, QStringLiteral("{hand}"), nullptr, own},
        {false, QStringLiteral("{hand}"), nullptr, own},
        {true, QStringLiteral("{zoom}"), own, own},
        {false, QStringLiteral("{unknown}"), own, own},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.uuid.toStdString() + (step.activate ? " on" : " off"));
        if (step.activate)
            own->activateTool(step.uuid);
        else
            own->deactivateTool(step.uuid);
        EXPECT_EQ(navigator.subsystem, step.navigator);
        EXPECT_EQ(permanent.subsystem, step.permanent);
    }

    RecordingViewportListener heard;
    facade.registerViewportListener(&heard);
    own->setScale(300);
    EXPECT_EQ(heard.calls, QStringList({"scale 300"}));
}

TEST_F(ViewportGeometryTest, ADestroyedCurrentCanvasIsForgottenUntilAnotherTakesTheFocus)
{
    focus(a);
    subsystem.setScale(200);
    delete a;
    ScrollCanvas *const gone = a;
    a = nullptr;
    EXPECT_EQ(subsystem.currentCanvas(), nullptr);
    EXPECT_FALSE(subsystem.hasViewport(gone));
    EXPECT_TRUE(subsystem.hasViewport(b));

    // Nothing reaches the gone canvas (AddressSanitizer would say so).
    listener.calls.clear();
    subsystem.setScale(120);
    subsystem.setVisibleArea(QRect(5, 5, 10, 10));
    subsystem.moveVisibleArea(QPoint(3, 3));
    emit manager.sizeChanged(QSize(320, 240));
    EXPECT_TRUE(subsystem.mousePosInViewport().isNull());
    EXPECT_EQ(listener.calls, QStringList({"scale 120"}));
    EXPECT_EQ(b->scale(), 100);

    focus(b);
    EXPECT_EQ(subsystem.currentCanvas(), b);
    subsystem.setScale(80);
    EXPECT_EQ(b->scale(), 80);

    // Destroying a canvas that is not current leaves the current one.
    auto *extra = new ScrollCanvas;
    subsystem.addViewport(extra);
    delete extra;
    EXPECT_EQ(subsystem.currentCanvas(), b);
}

} // namespace
