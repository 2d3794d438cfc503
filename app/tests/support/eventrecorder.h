#pragma once

// What the input and tool-host tests of the core share: a subscriber that writes every event it
// gets to a log and consumes what it is told to, a scene view that can hold the keyboard focus,
// and the mouse input of a scene view as the core receives it.

#include "coretestsupport.h"

#include "ovcore.h"

#include "lton_eventdispatcher.h"
#include "lton_tool.h"

#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

namespace CoreTest {

inline QString vec(float x, float y, float z)
{
    return QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(z);
}

const QFlags<LTOVNodes::IEventDispatcher::EventFlag> AllEvents
    = LTOVNodes::IEventDispatcher::CommonEvents | LTOVNodes::IEventDispatcher::SelectEvents
    | LTOVNodes::IEventDispatcher::ScaleEvents | LTOVNodes::IEventDispatcher::RotateEvents
    | LTOVNodes::IEventDispatcher::MoveEvents;

// How many points the host passes with a select event: three for clicks and brush strokes,
// seven for a rectangle, none for activation, clearing and deactivation.
inline int selectPointCount(LTOVNodes::SelectEvent event)
{
    if (event >= LTOVNodes::SelectClick && event <= LTOVNodes::SelectBrushEnd)
        return 3;
    if (event >= LTOVNodes::SelectAreaWindow && event <= LTOVNodes::SelectAreaCrossingSubtract)
        return 7;
    return 0;
}

// A subscriber that writes one line per call to a shared log ("name:kind:event[:values]") and
// consumes what the test tells it to. hook runs inside every handler before it answers.
class RecordingSubscriber : public LTOVNodes::IEventSubscriber
{
public:
    virtual ~RecordingSubscriber() = default;
    RecordingSubscriber(const QString &name, QStringList *log)
        : name(name)
        , log(log)
    { }

    bool commonEvent(LTOVNodes::CommonEvent event, const LTOVNodes::EventContext &context,
        const LTOVNodes::OglContext *ogl) override
    {
        log->append(QStringLiteral("%1:common:%2").arg(name).arg(int(event)));
        lastContext = context;
        lastOgl = ogl;
        return run(consumeCommon.contains(int(event)));
    }
    // Keeps the points of the event's kind (rectangles: seven) in selectPoints.
    bool selectEvent(
        LTOVNodes::SelectEvent event, const VAZevir::Point *points, QFlags<ViewFlag> view) override
    {
        log->append(QStringLiteral("%1:select:%2").arg(name).arg(int(event)));
        hadPoints = points != nullptr;
        selectPoints.clear();
        if (points) {
            for (int i = 0; i < selectPointCount(event); ++i)
                selectPoints.append(points[i]);
        }
        viewFlags = view;
        return run(consumeSelect);
    }
    bool scaleEvent(LTOVNodes::ScaleEvent event, const VAZevir::Point &f) override
    {
        log->append(
            QStringLiteral("%1:scale:%2:%3").arg(name).arg(int(event)).arg(vec(f[0], f[1], f[2])));
        return run(consumeHandles);
    }
    bool rotateEvent(
        LTOVNodes::RotateEvent event, const VAZevir::Vector &axis, float degrees) override
    {
        log->append(QStringLiteral("%1:rotate:%2:%3:%4")
                        .arg(name)
                        .arg(int(event))
                        .arg(vec(axis[0], axis[1], axis[2]))
                        .arg(degrees));
        return run(consumeHandles);
    }
    bool moveEvent(LTOVNodes::MoveEvent event, const VAZevir::Vector &d) override
    {
        log->append(
            QStringLiteral("%1:move:%2:%3").arg(name).arg(int(event)).arg(vec(d[0], d[1], d[2])));
        return run(consumeHandles);
    }
    bool pivotMoveEvent(LTOVNodes::MoveEvent event, const VAZevir::Vector &d) override
    {
        log->append(
            QStringLiteral("%1:pivot:%2:%3").arg(name).arg(int(event)).arg(vec(d[0], d[1], d[2])));
        return run(consumeHandles);
    }
    QFlags<SrmFlag> srmToolsSupported() const override { return supported; }
    const LTOVNodes::SrmControlState *srmControlState() const override
    {
        return noControlState ? nullptr : &srmState;
    }

    QString name;
    QStringList *log;
    QList<int> consumeCommon;
    bool consumeSelect = false;
    bool consumeHandles = false;
    QFlags<SrmFlag> supported;
    bool noControlState = false;
    std::function<void()> hook;

    LTOVNodes::EventContext lastContext;
    const LTOVNodes::OglContext *lastOgl = nullptr;
    bool hadPoints = false;
    QVector<VAZevir::Point> selectPoints;
    QFlags<ViewFlag> viewFlags;

private:
    bool run(bool answer)
    {
        // The hook may delete this subscriber: copy what is needed first.
        const std::function<void()> call = hook;
        if (call)
            call();
        return answer;
    }
};

// A scene view that is also a widget, so that it can hold the keyboard focus.
class FocusSceneView : public QWidget, public FakeSceneView
{ };

inline void press(OVCore &core, ISceneView *view, QPoint pos, Qt::KeyboardModifiers mods = {})
{
    QMouseEvent event(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, mods);
    core.sceneViewMousePress(&event, view);
}

inline void move(OVCore &core, ISceneView *view, QPoint pos,
    Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
{
    QMouseEvent event(QEvent::MouseMove, pos, Qt::NoButton, held, mods);
    core.sceneViewMouseMove(&event, view);
}

inline void release(OVCore &core, ISceneView *view, QPoint pos, Qt::KeyboardModifiers mods = {})
{
    QMouseEvent event(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, mods);
    core.sceneViewMouseRelease(&event, view);
}

inline void doubleClick(OVCore &core, ISceneView *view, QPoint pos)
{
    QMouseEvent event(
        QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    core.sceneViewMouseDoubleClick(&event, view);
}

} // namespace CoreTest
