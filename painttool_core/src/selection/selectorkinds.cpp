/*
 * Gives the selection tools their identities on top of the gesture handling they share through the
 * base class. Three of the constructors hand the base a drawing style and put a shortcut on the
 * activation action it holds; after that the base does the work, and these classes only answer for
 * name, icon, uuid and description. The polyline constructor passes its arguments on and sets
 * neither style nor shortcut. The icons all come from the skin through one helper.
 */
#include "selection/selectorkinds.h"

#include "ltui_styleconfig.h"

#include <QAction>
#include <QKeySequence>

// These strings are built during static initialisation, in no fixed order relative to other source
// files, so a static initialiser elsewhere must not read them.
const QString RectSelector::UUID = QStringLiteral("{d713cf6c-e423-4065-b843-0521a7d52aff}");
const QString EllipticSelector::UUID = QStringLiteral("{c1931f9d-93c4-422c-aacd-839708551e0b}");
const QString FreeSelector::UUID = QStringLiteral("{28e174cf-81a1-49e6-9f3a-adf51ab1cda7}");
const QString PolylineSelector::UUID = QStringLiteral("{c6c88e61-4744-4a98-81f4-f910fca6a36b}");

namespace {

// Nothing is cached here: each call asks the style configuration again.
QPixmap skinPicture(const char *key)
{
    return LTStyleConfig::instance()->value<QPixmap>(QString::fromLatin1(key));
}

} // namespace

RectSelector::RectSelector(QObject *parent, SelectionToolSettings *settings)
    : Selector(parent, settings)
{
    setSelectionStyle(Selector::RectangleStyle);
    // The base constructor must already have made the action, because it is used here before
    // setup() can run.
    activationAction()->setShortcut(QKeySequence(Qt::Key_M));
}

RectSelector::~RectSelector() = default;

QString RectSelector::toolName() const
{
    return tr("Rectangular Selection");
}

QPixmap RectSelector::toolIcon() const
{
    return skinPicture("rectangle_selection_icon");
}

QString RectSelector::uuid() const
{
    return UUID;
}

QString RectSelector::description() const
{
    return tr("Rectangular Selection");
}

EllipticSelector::EllipticSelector(QObject *parent, SelectionToolSettings *settings)
    : Selector(parent, settings)
{
    setSelectionStyle(Selector::EllipseStyle);
    activationAction()->setShortcut(QKeySequence(Qt::Key_Y));
}

EllipticSelector::~EllipticSelector() = default;

QString EllipticSelector::toolName() const
{
    return tr("Elliptic Selection");
}

QPixmap EllipticSelector::toolIcon() const
{
    return skinPicture("elliptic_selection_icon");
}

QString EllipticSelector::uuid() const
{
    return UUID;
}

QString EllipticSelector::description() const
{
    // A separate text from the tool name, which says "Elliptic": changing or translating one
    // leaves the other as it is.
    return tr("Elliptical Selection");
}

FreeSelector::FreeSelector(QObject *parent, SelectionToolSettings *settings)
    : Selector(parent, settings)
{
    setSelectionStyle(Selector::FreeStyle);
    activationAction()->setShortcut(QKeySequence(Qt::Key_L));
}

FreeSelector::~FreeSelector() = default;

QString FreeSelector::toolName() const
{
    return tr("Lasso Selection Tool");
}

QPixmap FreeSelector::toolIcon() const
{
    return skinPicture("lasso_selection_icon");
}

QString FreeSelector::uuid() const
{
    return UUID;
}

QString FreeSelector::description() const
{
    return tr("Lasso Selection Tool");
}

PolylineSelector::PolylineSelector(QObject *parent, SelectionToolSettings *settings)
    : Selector(parent, settings)
{ }

PolylineSelector::~PolylineSelector() = default;

QString PolylineSelector::toolName() const
{
    return tr("Polyline selection");
}

QPixmap PolylineSelector::toolIcon() const
{
    return skinPicture("selection_icon");
}

QString PolylineSelector::uuid() const
{
    return PolylineSelector::UUID;
}
