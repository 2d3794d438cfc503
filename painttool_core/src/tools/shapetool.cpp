/*
 * Draws a rectangle, rounded rectangle, ellipse or regular polygon inside the box spanned by the
 * press point and the pointer. The "Shape" option holds the choice; the picture popup and the
 * option's own boxes both change it, and two slots carry a change from one side to the other. Each
 * pointer event reads the choice again, and moves and releases replace the whole path. Tool bar
 * buttons are made per request and tracked weakly, so that all living ones can show the current
 * picture.
 */
#include "tools/shapetool.h"

#include "options/comboboxoption.h"
#include "options/imagesoption.h"
#include "ltui_styleconfig.h"
#include "options/option.h"
#include "options/sizeoption.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineF>
#include <QToolButton>

const QString ShapeTool::UUID = QStringLiteral("{5c662022-e7ae-4d18-a47b-c6c9c4865ed7}");
const QKeySequence ShapeTool::ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_U);
const QSize ShapeTool::CELL_SIZE(36, 36);

namespace {

// The chooser's pictures in the order of the "Shape" entries.
const char *const ShapePictures[] = {
    "shape_rectangle",
    "shape_rounded_rectangle",
    "shape_ellipse",
    "shape_ngon",
};
constexpr int ChooserColumns = 4;

} // namespace

ShapeTool::ShapeTool(QObject *parent)
    : PrimitiveTool(UUID, parent)
    , shapeOption(new ComboBoxOption(tr("Shape")))
    , positionOption(new SizeOption(tr("Position")))
    , roundnessOption(new IntOption(10, tr("Roundness")))
    , ngonOption(new IntOption(5, tr("Ngon")))
    , shapeIcons(new ImagesOption(ChooserColumns, QString()))
{
    // Each entry carries its ShapeType as data, and that is what selects the shape. The entry's
    // position is used for the pictures, so new entries must be added here and in ShapePictures at
    // the same place.
    shapeOption->addValue(tr("Rectangle"), int(Rectangle), true);
    shapeOption->addValue(tr("Rounded Rectangle"), int(RoundedRectangle), false);
    shapeOption->addValue(tr("Ellipse"), int(Ellipse), false);
    shapeOption->addValue(tr("Polygon"), int(Polygon), false);

    positionOption->setWidthSuffix(tr("px"));
    positionOption->setHeightSuffix(tr("px"));
    positionOption->setConfig(SizeOptionConfig(
        QSize(-10000, -10000), QSize(10000, 10000), QSize(0, 0), SizeOptionSyncPolicy(0)));
    positionOption->setLabels(QStringLiteral("X"), QStringLiteral("Y"));

    roundnessOption->setMinimum(0);
    roundnessOption->setMiddle(50);
    roundnessOption->setMaximum(100);
    roundnessOption->setSingleStep(5);
    roundnessOption->setValue(10);

    // The minimum of 3 also protects makePolygon, which divides 360 by this value.
    ngonOption->setMinimum(3);
    ngonOption->setMiddle(9);
    ngonOption->setMaximum(15);
    ngonOption->setSingleStep(1);
    ngonOption->setValue(5);
    ngonOption->setFlags(IntOption::ShowSpinBox);

    container->addSuboption(shapeOption);
    container->addSuboption(positionOption);
    container->addSuboption(ngonOption);
    container->addSuboption(roundnessOption);

    QList<QImage> pictures;
    for (const char *key : ShapePictures)
        pictures.append(LTStyleValue<QImage>(QString::fromLatin1(key)));
    shapeIcons->setImages(pictures);
    shapeIcons->setCurrentCell(0, 0);
    shapeIcons->setImageSize(CELL_SIZE);
    iconPopup = shapeIcons->makeWidget();
    iconPopup->setWindowFlags(Qt::Popup);
    // Four cells of 36 pixels plus 16 make the popup 160 pixels wide.
    iconPopup->setFixedWidth(ChooserColumns * CELL_SIZE.width() + 16);
    // Connected after the first cell has been selected, so that selection does not reach the slot.
    connect(shapeIcons, &ImagesOption::currentIndexChanged, this,
        &ShapeTool::onCurrentShapeChanged);
    connect(shapeOption, QOverload<int>::of(&ComboBoxOption::valueChanged), this,
        &ShapeTool::onShapeTypeChanged);

    activateAction = new QAction(QIcon(toolIcon()), toolName(), this);
    activateAction->setShortcut(ACTIVATE_SHORTCUT);
    activateAction->setCheckable(true);
    const QString tip = QStringLiteral("Polygon (")
        + ACTIVATE_SHORTCUT.toString(QKeySequence::PortableText) + QStringLiteral(")");
    // The lookup text already contains the shortcut, so a translation has to be filed under
    // "Polygon (U)". With another shortcut the lookup text changes and an entry for the old one no
    // longer matches.
    const QString translatedTip = QCoreApplication::translate("ShapeTool", tip.toUtf8().constData());
    activateAction->setToolTip(translatedTip);
    activateAction->setStatusTip(translatedTip);
    connect(activateAction, &QAction::triggered, this, &Tool::activate);
    actions.append(qMakePair(1u, activateAction));
}

ShapeTool::~ShapeTool()
{
    // A button that its tool bar has already destroyed reads as null here, and deleting null does
    // nothing.
    for (const QPointer<QToolButton> &button : qAsConst(shapeButtons))
        delete button.data();
    delete shapeIcons;
    delete shapeOption;
    delete positionOption;
    delete roundnessOption;
    delete ngonOption;
}

QString ShapeTool::toolName() const
{
    return tr("Shape");
}

QPixmap ShapeTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("shape_icon"));
}

QList<QPair<unsigned int, QWidget *>> ShapeTool::toolWidgets(int roles)
{
    QList<QPair<unsigned int, QWidget *>> result = PrimitiveTool::toolWidgets(roles);
    // Every call with this bit set makes a new button and a new row of quick settings, so several
    // bars can show the tool at once.
    if (roles & 4) {
        auto *quick = new Option(Option::HorizontalLayout, QString(), this);
        quick->setLayoutMargins(QMargins(0, 0, 0, 0));
        quick->addSuboption(positionOption);
        quick->addSuboption(ngonOption);
        result.append(qMakePair(4u, quick->makeWidget()));

        auto *button = new QToolButton();
        button->setIcon(QPixmap::fromImage(shapeIcons->currentImage()));
        button->setFixedSize(Option::ToolBarButtonSize);
        button->setIconSize(Option::ToolBarIconSize);
        connect(button, &QToolButton::pressed, this, &ShapeTool::showShapeIcons);
        shapeButtons.append(button);
        // Put in front, so the shape button precedes the base's widgets.
        result.prepend(qMakePair(4u, static_cast<QWidget *>(button)));
    }
    // Runs after the new button has joined the list, so it gets the current picture and the
    // editors their enabled state.
    onShapeTypeChanged(shapeOption->currentIndex());
    return result;
}

void ShapeTool::onActivate()
{
    PrimitiveTool::onActivate();
    // setChecked does not emit triggered, so marking the action here does not activate the tool
    // again.
    activateAction->setChecked(true);
}

void ShapeTool::onDeactivate()
{
    PrimitiveTool::onDeactivate();
    activateAction->setChecked(false);
}

void ShapeTool::updatePrimitive(const QPointF &point, PrimitiveTool::PointType type)
{
    // Read at every point, so a shape chosen during a drag shows from the next move on.
    shapeType = shapeOption->currentItemData().toInt();
    switch (type) {
    case PressPoint:
        anchor = point;
        break;
    case MovePoint:
    case ReleasePoint:
        // The rectangle is not normalised: a press at (10, 10) and a pointer at (4, 30) give width
        // -6 and height 20. Its top left corner therefore stays the anchor, which makePolygon
        // relies on.
        path = makeShape(ShapeType(shapeType), QRectF(anchor, point));
        break;
    default:
        break;
    }
}

QPainterPath ShapeTool::makeShape(ShapeTool::ShapeType type, const QRectF &rect)
{
    switch (type) {
    case Rectangle:
        return makeRectangle(rect);
    case Ellipse:
        return makeEllipse(rect);
    case RoundedRectangle:
        return makeRoundedRectangle(rect);
    case Polygon:
        return makePolygon(rect);
    }
    // Reached when the value matches none of the shapes; the empty path then draws nothing.
    return QPainterPath();
}

QPainterPath ShapeTool::makeRectangle(const QRectF &rect)
{
    QPainterPath shapePath;
    shapePath.addRect(rect);
    return shapePath;
}

QPainterPath ShapeTool::makeEllipse(const QRectF &rect)
{
    QPainterPath shapePath;
    shapePath.addEllipse(rect);
    return shapePath;
}

QPainterPath ShapeTool::makeRoundedRectangle(const QRectF &rect)
{
    const double radius = roundnessOption->value();
    QPainterPath shapePath;
    // The radius is in path units, not a percentage, so the corners keep their size while the
    // shape grows. Qt limits it to half of a side.
    shapePath.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
    return shapePath;
}

QPainterPath ShapeTool::makePolygon(const QRectF &rect)
{
    const int corners = ngonOption->value();
    const QPointF centre = rect.center();
    // Both lines start at the centre, so their lengths are half the height and half the width
    // whichever way the drag went.
    const QLineF toTop(centre, (rect.topLeft() + rect.topRight()) / 2);
    const QLineF toLeft(centre, (rect.topLeft() + rect.bottomLeft()) / 2);
    // Half the shorter side: towards the anchor's edge when wider than tall, else upwards.
    const QLineF radius = toLeft.length() > toTop.length()
        ? QLineF(centre, toTop.p2())
        : QLineF(centre, QPointF(centre.x(), centre.y() - toLeft.length()));
    const double length = radius.length();
    // For a box from (0, 0) to (40, 20) the centre is (20, 10), the radius 10 and the angle 90, so
    // the first vertex is (20, 0). Five corners then follow at steps of 72 degrees.
    const double firstAngle = radius.angle();
    const double step = 360.0 / corners;

    QPainterPath shapePath;
    for (int i = 0; i < corners; ++i) {
        // fromPolar starts its line at the origin; moved to the centre, its end point is the
        // vertex.
        const QPointF vertex
            = QLineF::fromPolar(length, firstAngle + i * step).translated(centre).p2();
        if (i == 0)
            shapePath.moveTo(vertex);
        else
            shapePath.lineTo(vertex);
    }
    // Adds the edge from the last vertex back to the first.
    shapePath.closeSubpath();
    return shapePath;
}

void ShapeTool::onShapeTypeChanged(int index)
{
    shapeType = shapeOption->itemData(index).toInt();
    roundnessOption->setEnabled(shapeType == RoundedRectangle);
    ngonOption->setEnabled(shapeType == Polygon);
    const int rows = shapeIcons->rowCount();
    // The chooser's cell is selected before its image is read below, or the buttons would get the
    // previous picture. With the four pictures in one row, index 2 gives 2 % 1 = 0 and 2 / 1 = 2.
    // The check on rows avoids a division by zero.
    if (rows > 0)
        shapeIcons->setCurrentCell(index % rows, index / rows);
    const QPixmap picture = QPixmap::fromImage(shapeIcons->currentImage());
    for (const QPointer<QToolButton> &button : qAsConst(shapeButtons)) {
        if (button)
            button->setIcon(picture);
    }
}

void ShapeTool::onCurrentShapeChanged(int index)
{
    shapeOption->setCurrentIndex(index);
    // Without a "Shape" box nothing announces the new entry: the enabling and the buttons follow
    // it here.
    bool anyBox = false;
    // Boxes that have been destroyed remain in the list as null pointers, so a living one has to
    // be looked for.
    for (const QPointer<QComboBox> &box : shapeOption->boxes())
        anyBox = anyBox || box;
    if (!anyBox)
        onShapeTypeChanged(index);
}

void ShapeTool::showShapeIcons()
{
    // Several buttons may share this slot; the sender tells which one the popup belongs under.
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button || !iconPopup)
        return;
    // The popup is a window of its own and needs screen coordinates: the button's lower left
    // corner.
    iconPopup->move(button->mapToGlobal(QPoint(0, button->geometry().height())));
    iconPopup->show();
}
