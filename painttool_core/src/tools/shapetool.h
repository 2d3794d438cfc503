#pragma once

// The shape tool: a rectangle, rounded rectangle, ellipse or regular polygon in the rectangle
// spanned by a drag, committed at the release into the current layer's vector shape. The
// rectangle runs from the press point to the pointer and is not normalised. The shape is chosen
// in the "Shape" choice or in a popup of four pictures that opens below the quick settings bar's
// shape button; U activates the tool.
//
// Owned by the editor facade (QObject child). The tool owns its options, the picture chooser and
// its popup; the shape buttons it makes belong to whoever takes them, and those still alive go
// with the tool. GUI thread only.

#include "tools/primitivetool.h"

#include <QKeySequence>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSize>

QT_BEGIN_NAMESPACE
class QAction;
class QToolButton;
QT_END_NAMESPACE

class ComboBoxOption;
class ImagesOption;
class IntOption;
class SizeOption;

class ShapeTool : public PrimitiveTool
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;
    // The cell and picture size of the shape chooser.
    static const QSize CELL_SIZE;

    // The data of the "Shape" entries.
    enum ShapeType : int {
        Rectangle = 0,
        Ellipse = 1,
        RoundedRectangle = 2,
        Polygon = 3,
    };

    explicit ShapeTool(QObject *parent = nullptr);
    ~ShapeTool() override;

    QString toolName() const override;
    // The skin pixmap "shape_icon".
    QPixmap toolIcon() const override;
    // The base's settings panel; with bit 4 also a quick panel of "Position" and "Ngon" and, at
    // the front, a shape button that opens the picture chooser.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int roles) override;
    QString uuid() const override { return UUID; }
    // The tool's own tool-bar entry, with the shortcut U.
    ActionList toolActions() override { return actions; }
    // The base's, then the entry is checked; respectively unchecked.
    void onActivate() override;
    void onDeactivate() override;
    void updatePrimitive(const QPointF &point, PrimitiveTool::PointType type) override;
    bool isClosed() const override { return true; }

    // The path of a shape in the rectangle; empty for an unknown type.
    QPainterPath makeShape(ShapeTool::ShapeType type, const QRectF &rect);
    QPainterPath makeRectangle(const QRectF &rect);
    QPainterPath makeEllipse(const QRectF &rect);
    // Corner radius "Roundness", in pixels.
    QPainterPath makeRoundedRectangle(const QRectF &rect);
    // "Ngon" corners inscribed in the circle about the rectangle's centre, the first pointing
    // towards the anchor's edge when wider than tall, up otherwise.
    QPainterPath makePolygon(const QRectF &rect);

    ComboBoxOption *shape() const { return shapeOption; }
    SizeOption *position() const { return positionOption; }
    IntOption *roundness() const { return roundnessOption; }
    IntOption *ngon() const { return ngonOption; }
    ImagesOption *shapeChooser() const { return shapeIcons; }
    QWidget *chooserPopup() const { return iconPopup; }
    QAction *activationAction() const { return activateAction; }
    int currentShapeType() const { return shapeType; }

private slots:
    void onShapeTypeChanged(int index);
    void onCurrentShapeChanged(int index);
    // Opens the chooser below the tool button that sent the signal.
    void showShapeIcons();

private:
    ComboBoxOption *shapeOption;
    SizeOption *positionOption;
    IntOption *roundnessOption;
    IntOption *ngonOption;
    ImagesOption *shapeIcons;
    int shapeType = Rectangle;
    QPointF anchor;
    QAction *activateAction;
    ActionList actions;
    QWidget *iconPopup;
    QList<QPointer<QToolButton>> shapeButtons;
};
