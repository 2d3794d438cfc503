#pragma once

// The primitive tools besides the shape tool, each defining how its path grows from the pointer
// points and when the primitive is complete; the base previews and commits it. The editor makes
// the free-hand curve tool; the line, polyline and Bezier tools are complete tools of the same
// kind that it does not make. Each owns its options. GUI thread only.

#include "options/option.h"
#include "tools/primitivetool.h"

#include <QList>
#include <QPainterPath>
#include <QPair>
#include <QPointF>
#include <QPointer>

class BoolOption;
class RefinedCurveOption;

// The free-hand curve: a stroke of straight segments, refined at the release by the "Smoothing"
// and "Optimization" settings and committed.
class CurveTool : public PrimitiveTool
{
    Q_OBJECT

public:
    static const QString UUID;

    explicit CurveTool(QObject *parent = nullptr);
    ~CurveTool() override;

    QString toolName() const override;
    // The skin pixmap "vector_pen_icon".
    QPixmap toolIcon() const override;
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int roles) override;
    QString uuid() const override { return UUID; }
    void updatePrimitive(const QPointF &point, PrimitiveTool::PointType type) override;
    void completePrimitive() override;

    RefinedCurveOption *refinement() const { return refinedOption; }

private:
    RefinedCurveOption *refinedOption;
};

// The straight line from the press point to the pointer, committed at the release.
class LineTool : public PrimitiveTool
{
    Q_OBJECT

public:
    explicit LineTool(QObject *parent = nullptr);

    QString toolName() const override;
    // The skin pixmap "line_icon".
    QPixmap toolIcon() const override;
    void updatePrimitive(const QPointF &point, PrimitiveTool::PointType type) override;

private:
    QPointF start;
};

// The polyline: every press adds a vertex, which follows the pointer while the button is held.
// A right press completes it (closed when "Closed" is on); Return, Enter and deactivation commit
// it as drawn; Escape drops it.
class PolylineTool : public PrimitiveTool
{
    Q_OBJECT

public:
    static const QString UUID;

    explicit PolylineTool(QObject *parent = nullptr);
    ~PolylineTool() override;

    QString toolName() const override;
    // The skin pixmap "vector_controls_add_icon".
    QPixmap toolIcon() const override;
    // The base's pairs, then the "Closed" label and check box of the quick settings bar (the same
    // two widgets on every call, whatever the roles).
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int roles) override;
    QString uuid() const override { return UUID; }
    // Commits the polyline in progress as drawn, without closing it.
    void onDeactivate() override;
    void updatePrimitive(const QPointF &point, PrimitiveTool::PointType type) override;
    void initializePrimitive() override;
    void cleanupPrimitive() override;
    // Closes the polyline when "Closed" is on.
    void completePrimitive() override;
    bool isCompletedPrimitive() override;
    bool isClosed() const override;

    BoolOption *closed() const { return closedOption; }
    BoolOption *quickClosed() const { return quickClosedOption; }

private:
    BoolOption *closedOption;
    QPainterPath polyline;
    Model<bool> closedModel;
    BoolOption *quickClosedOption;
    QList<QPair<unsigned int, QWidget *>> quickWidgets;
    // The label of quickWidgets, deleted with the tool unless something else deleted it first.
    QPointer<QWidget> quickLabel;
};

// The quadratic Bezier curve in two gestures: the first drag places the end points, the second
// the control point; the second release commits it.
class BezierCurveTool : public PrimitiveTool
{
    Q_OBJECT

public:
    explicit BezierCurveTool(QObject *parent = nullptr);

    QString toolName() const override;
    // The skin pixmap "bizier_icon".
    QPixmap toolIcon() const override;
    void updatePrimitive(const QPointF &point, PrimitiveTool::PointType type) override;
    void initializePrimitive() override;
    void cleanupPrimitive() override;
    bool isCompletedPrimitive() override;

private:
    void reset();

    bool controlPhase = false;
    bool completed = false;
    QPointF start;
    QPointF control;
    QPointF end;
};
