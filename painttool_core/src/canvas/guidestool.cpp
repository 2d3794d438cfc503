/*
 * Implements guide editing: the cursor, a filter that pulls pointer positions onto the document
 * edges, two dialogs with their forms, and the tool that joins them to the guides, the grid and
 * the rulers. Mouse events are registered to pass through the edge filter, the grid and the guides
 * before they reach the tool, which hands them to the overlay scene while editing is on. Settings
 * travel through PositioningOption objects: their signals drive the shared guides and grid, and
 * the serialized state flows back into each of them. Document size and resolution come in through
 * resize() and setDPI() and are passed on to the ruler bars held at that time.
 */
#include "canvas/guidestool.h"

#include "ltui_styleconfig.h"
#include "base/units.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

// --- GuidesCursor ---

GuidesCursor::GuidesCursor(QObject *parent)
    : CursorBuilder(parent)
{ }

// Emits updated() even when the mode stays the same, so each pointer move outside a drag emits it
// once while guides are being edited.
void GuidesCursor::setMode(Mode mode)
{
    m_mode = mode;
    emit updated();
}

QCursor GuidesCursor::makeCursor(double)
{
    switch (m_mode) {
    // A negative hot spot makes Qt take the centre of the pixmap, so the skin's images need no hot
    // spot of their own.
    case MovingGuide:
        return QCursor(LTStyleValue<QPixmap>(QStringLiteral("move_pivot")), -1, -1);
    case OverGuide:
        return QCursor(LTStyleValue<QPixmap>(QStringLiteral("over_pivot")), -1, -1);
    default:
        break;
    }
    DefaultCursor plain;
    return plain.makeCursor(1.0);
}

// --- SnapBoundariesFilter ---

SnapBoundariesFilter::SnapBoundariesFilter(QObject *parent)
    : AbstractMouseEventFilter(parent)
{ }

// The zoom is not stored but worked out from each event. With document position (200, 100) and
// real position (400, 200) it is 2, so a distance of 10 screen pixels becomes 5 document pixels.
PaintMouseEvent SnapBoundariesFilter::filteredEvent(const PaintMouseEvent &event)
{
    // The larger coordinate gives the better ratio; at the corner there is none to take.
    const QPoint at = event.pos();
    if (at.x() == 0 && at.y() == 0)
        return event;
    const double zoom =
        at.x() > at.y() ? event.realPos().x() / at.x() : event.realPos().y() / at.y();
    // With one coordinate 0 and the other negative, the larger one is 0 and the division has no
    // usable result. Writing the test as !(zoom > 0) also catches NaN, which compares false with
    // everything.
    if (!(zoom > 0) || !std::isfinite(zoom))
        return event;
    const double d = m_offsetSnapping / zoom;

    QPointF p = event.localPos();
    const QRect &r = m_rectDocument;
    // The difference is signed, which is why points outside are pulled in from any distance: with
    // d = 5 and the left edge at 0, both x = 3 and x = -40 become 0.
    if (d > p.x() - r.left())
        p.setX(r.left());
    if (d > p.y() - r.top())
        p.setY(r.top());
    // QRect::right() is left + width - 1, so a document 800 wide snaps to 799. This test sees the
    // x that the left edge may already have changed; in a document narrower than d the right edge
    // therefore wins. The same holds for top and bottom.
    if (std::abs(p.x() - r.right()) < d)
        p.setX(r.right());
    if (std::abs(p.y() - r.bottom()) < d)
        p.setY(r.bottom());

    PaintMouseEvent snapped(event);
    snapped.setPosF(p);
    // Both positions must move together, because the grid and the guides take their zoom from the
    // ratio of the two. The same factor is used here so that the ratio is kept.
    snapped.setRealPos(p * zoom);
    return snapped;
}

// --- GuideDialog ---

void Ui_GuideDialog::setupUi(QDialog *dialog)
{
    // A name that the caller has already given to the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("GuideDialog"));
    dialog->resize(204, 201);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Created without a parent; addLayout() below hands it to the outer layout, which belongs to
    // the dialog.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    hRadioButton = new QRadioButton(dialog);
    hRadioButton->setObjectName(QStringLiteral("hRadioButton"));
    horizontalLayout->addWidget(hRadioButton);
    vRadioButton = new QRadioButton(dialog);
    vRadioButton->setObjectName(QStringLiteral("vRadioButton"));
    horizontalLayout->addWidget(vRadioButton);
    verticalLayout->addLayout(horizontalLayout);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    spinBox = new QSpinBox(dialog);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    horizontalLayout_2->addWidget(spinBox);
    comboBox = new QComboBox(dialog);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    horizontalLayout_2->addWidget(comboBox);
    verticalLayout->addLayout(horizontalLayout_2);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    // Must come after the widgets are created, since it writes through their pointers.
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_GuideDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("GuideDialog", "Dialog"));
    hRadioButton->setText(QCoreApplication::translate("GuideDialog", "Horizontal"));
    vRadioButton->setText(QCoreApplication::translate("GuideDialog", "Vertical"));
}

// The defaults are set before the signals are connected, so configureSpinBoxMax() does not run
// here. The real range comes only with setMaxSpinBoxValues(), so call that before showing the
// dialog.
GuideDialog::GuideDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_GuideDialog)
{
    ui->setupUi(this);
    ui->hRadioButton->setChecked(true);
    // Every unit once, "Pixels" chosen.
    ui->comboBox->addItems(UnitsOperation::allUnits());
    ui->comboBox->setCurrentIndex(ui->comboBox->findText(UnitsOperation::defaultUnits()));
    // The two radio buttons share a parent and so exclude each other. Choosing either one toggles
    // this button, and one connection covers both directions.
    connect(ui->hRadioButton, &QRadioButton::toggled, this, &GuideDialog::configureSpinBoxMax);
    connect(ui->comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        [this] { configureSpinBoxMax(true); });
    connect(this, &QDialog::accepted, this, &GuideDialog::addingGuideFromDialog);
}

GuideDialog::~GuideDialog()
{
    // Frees only the struct of pointers. The widgets are children of the dialog and go with it.
    delete ui;
}

Qt::Orientation GuideDialog::guideOrientation() const
{
    return ui->hRadioButton->isChecked() ? Qt::Horizontal : Qt::Vertical;
}

int GuideDialog::position() const
{
    return ui->spinBox->value();
}

// Not rounded; the caller decides how to reach a whole pixel.
double GuideDialog::positionInPixels() const
{
    return UnitsOperation::convertValueToPixels(position(), units(), m_dpi);
}

QString GuideDialog::units() const
{
    return ui->comboBox->currentText();
}

// Must be given the size in pixels whatever unit is chosen, as the conversion is done in
// configureSpinBoxMax().
void GuideDialog::setMaxSpinBoxValues(int width, int height)
{
    maxWidth = width;
    maxHeight = height;
    configureSpinBoxMax(true);
}

// A value of 0 or less keeps the previous resolution. GuidesTool passes 0 until a canvas has
// reported its own, and the dialog then goes on with its default.
void GuideDialog::setDpi(int dpi)
{
    if (dpi > 0)
        m_dpi = dpi;
    configureSpinBoxMax(true);
}

// The argument is ignored; it is there to match toggled(bool). The current state is read from the
// widgets, so any caller may pass either value.
void GuideDialog::configureSpinBoxMax(bool)
{
    // A horizontal guide's position is a y.
    const int pixels = ui->hRadioButton->isChecked() ? maxHeight : maxWidth;
    const double inUnit = UnitsOperation::convertValueFromPixels(pixels, units(), m_dpi);
    // Rounding down keeps the largest entry inside the document: 1010 pixels in a unit of 40
    // pixels give 25.25, so the maximum is 25. Changing the unit does not convert the number
    // already entered; QSpinBox only lowers it when it exceeds the new maximum.
    ui->spinBox->setMaximum(int(inUnit));
}

// --- DialogContainer ---

void Ui_DialogContainer::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("DialogContainer"));
    dialog->resize(400, 300);
    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    // Stays empty until setInnerWidget() fills it; it sits above the button row because it is
    // added first.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout_2->addLayout(verticalLayout);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout_2->addWidget(buttonBox);
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_DialogContainer::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("DialogContainer", "Dialog"));
}

DialogContainer::DialogContainer(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_DialogContainer)
{
    ui->setupUi(this);
}

DialogContainer::~DialogContainer()
{
    delete ui;
}

// Hides QWidget::layout(), which is not virtual. A call through a QWidget or QDialog pointer
// returns the outer layout, with the buttons, instead of this one.
QVBoxLayout *DialogContainer::layout() const
{
    return ui->verticalLayout;
}

// The dialog becomes the parent of the widget and deletes it with itself. Adding the same widget
// again only moves it within the layout, while a different widget is added below the earlier ones.
void DialogContainer::setInnerWidget(QWidget *w)
{
    ui->verticalLayout->addWidget(w);
}

// --- GuidesTool ---

#include "vector/guideitem.h"
#include "canvas/rulerbar.h"
#include "base/toolhandler.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QLabel>

const QString GuidesTool::UUID = QStringLiteral("{a45cfd79-f666-7c45-3742-456229226cfd}");
const QString GuidesTool::NAME = QObject::tr("Edit Guides");
const int GuidesTool::DEFAULT_OFFSET_SNAPPING = 10;
const bool GuidesTool::STATE_SHOW_RULERS = true;

// The guides and the grid start without a scene because sceneTarget is declared after them and
// does not exist yet; the body attaches it. On destruction the scene goes first, which their
// QPointer to it allows for.
GuidesTool::GuidesTool(QObject *parent)
    : Tool(parent)
    , option(new PositioningOption(QString(), this))
    , m_offsetSnapping(DEFAULT_OFFSET_SNAPPING)
    , guides(nullptr)
    , grid(nullptr)
    , settingsDialog(new DialogContainer)
{
    settingsDialog->setWindowTitle(tr("Rulers/Grid/Guides Settings"));

    editAction = new QAction(QIcon(toolIcon()), toolName(), this);
    editAction->setCheckable(true);
    editAction->setToolTip(tr("Edit Guides"));
    editAction->setStatusTip(editAction->toolTip());
    // Uses triggered and not toggled: setChecked() in onActivate() and onDeactivate() does not
    // emit triggered, so updating the button cannot start another activation.
    connect(editAction, &QAction::triggered, this, &GuidesTool::setToolState);
    actions.append(qMakePair(0x10000u, editAction));

    guides.setOffsetSnapping(DEFAULT_OFFSET_SNAPPING);
    grid.setOffsetSnapping(DEFAULT_OFFSET_SNAPPING);
    grid.setCountSubdivisions(3);
    grid.setDistanceBetweenDivisions(50);
    guides.setSceneTarget(&sceneTarget);
    grid.setSceneTarget(&sceneTarget);
    snapBoundaries.setOffsetSnapping(DEFAULT_OFFSET_SNAPPING);
    // setState() switches snapping, separately from setVisible(), which switches the display.
    // Guides start with both on, the grid with both off.
    guides.setState(true);
    grid.setState(false);

    // The option receives the complete starting state directly, before connectSignals() lets
    // changes flow in either direction.
    option->saveGrid(grid.serialize());
    option->saveGuides(guides.serialize());

    // Mode 2 means that guides are not being edited and mode 1 that they are; the mouse handlers
    // return at once unless it is 1.
    mode = 2;
    connectSignals(option);
    guides.setVisible(true);
    grid.setVisible(false);

    auto *rulersAction = new QAction(
        QIcon(LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("rulers_on"))),
        QStringLiteral("Show Rulers"), this);
    rulersAction->setToolTip(tr("Show/Hide Rulers"));
    rulersAction->setStatusTip(tr("Show/Hide Rulers"));
    rulersAction->setCheckable(true);
    actions.append(qMakePair(0x10004u, rulersAction));
    rulersAction->setChecked(STATE_SHOW_RULERS);
    connect(rulersAction, &QAction::toggled, this, &GuidesTool::showRulers);

    const QList<QAction *> optionActions = option->actions();
    // Two passes fix the order: the guides switch follows the rulers switch under the same key,
    // then come the remaining actions. The match is on the visible text, so a change of that text
    // in PositioningOption moves the action to the second group.
    for (QAction *action : optionActions) {
        if (action->text() == QLatin1String("Show/Hide Guides"))
            actions.append(qMakePair(0x10004u, action));
    }
    for (QAction *action : optionActions) {
        if (action->text() != QLatin1String("Show/Hide Guides"))
            actions.append(qMakePair(0x10000u, action));
    }

    optionWidget = option->makeWidget();
}

GuidesTool::~GuidesTool()
{
    // The dialog was created without a parent, so nothing else deletes it. Once showSettings() has
    // run, the settings panel is its child and goes with it.
    delete settingsDialog;
}

QString GuidesTool::toolName() const { return NAME; }
QPixmap GuidesTool::toolIcon() const { return QPixmap(); }
QString GuidesTool::category() const { return QStringLiteral("Transform tools"); }

// Registers pointers to members of this object, so the tool has to live as long as the handler
// uses them. The handler is kept because createRulers() registers further options later.
void GuidesTool::setup(ToolHandler *h)
{
    const QString id = uuid();
    h->registerTool(id, this, true);
    // The edge filter comes first, so that grid and then guides have the last word.
    h->registerEventLink(id, &snapBoundaries);
    h->registerEventLink(id, &grid);
    h->registerEventLink(id, &guides);
    h->registerEventEndPoint(id, this);
    h->registerTopVisualisationTarget(&sceneTarget);
    h->registerOption(option);
    h->registerCursor(id, &cursor);
    h->registerCanvasModificationListener(id, this);
    handler = h;
}

void GuidesTool::onActivate()
{
    active = true;
    mode = 1;
    editAction->setChecked(true);
    // Clears a drag that was cut short by a change of tool; otherwise the cursor would stay in its
    // moving state.
    dragging = false;
}

void GuidesTool::onDeactivate()
{
    active = false;
    mode = 2;
    editAction->setChecked(false);
}

void GuidesTool::setToolState(bool b)
{
    if (b)
        Tool::activate();
    else
        Tool::deactivate();
}

// Called for the tool's own option and once more for every ruler pair. All these options act on
// the same guides and grid, and each one receives every serialized blob, so their saved states
// stay in step.
void GuidesTool::connectSignals(PositioningOption *opt)
{
    connect(opt, &PositioningOption::gridColorChanged, &grid, &Grid::setColor);
    connect(opt, &PositioningOption::guidesColorChanged, &guides, &Guides::setColor);
    connect(opt, &PositioningOption::gridGeometryChanged, this, &GuidesTool::updateGrid);
    connect(opt, &PositioningOption::snapToGrid, &grid, &Grid::setState);
    connect(opt, &PositioningOption::snapToGuides, &guides, &Guides::setState);
    connect(opt, &PositioningOption::snapToBoundaries, &snapBoundaries,
        &SnapBoundariesFilter::setState);
    connect(opt, &PositioningOption::gridOffsetSnappingChanged, &grid, &Grid::setOffsetSnapping);
    connect(opt, &PositioningOption::guidesOffsetSnappingChanged, &guides,
        &Guides::setOffsetSnapping);
    connect(opt, &PositioningOption::clearGuides, &guides, &Guides::clear);
    connect(opt, &PositioningOption::showDialogNewGuide, this, &GuidesTool::showDialogNewGuide);
    connect(opt, &PositioningOption::showGrid, &grid, &Grid::setVisible);
    connect(opt, &PositioningOption::showGuides, &guides, &Guides::setVisible);
    connect(opt, &PositioningOption::showSettings, this, &GuidesTool::showSettings);
    connect(opt, &PositioningOption::deserializeGuides, &guides, &Guides::deserialize);
    connect(&guides, &Guides::serialized, opt, &PositioningOption::saveGuides);
    connect(opt, &PositioningOption::deserializeGrid, &grid, &Grid::deserialize);
    connect(&grid, &Grid::serialized, opt, &PositioningOption::saveGrid);
}

// The bars are returned without a parent, so the caller has to place them in a view. The tool
// keeps plain pointers and relies on destroyed() to drop them. The option is a child of the tool
// and outlives its bars; Qt cuts the connections when a bar goes.
QPair<HorizontalRulerBar *, VerticalRulerBar *> GuidesTool::createRulers()
{
    auto *horizontal = new HorizontalRulerBar;
    auto *vertical = new VerticalRulerBar;
    horizontalRulers.append(horizontal);
    verticalRulers.append(vertical);

    auto *opt = new PositioningOption(QStringLiteral("rulers"), this);
    // The new option is filled from the current state before it is connected and registered, so a
    // view added later starts with the guides and grid already in use.
    opt->saveRulerH(horizontal->serialize());
    opt->saveRulerV(vertical->serialize());
    opt->saveGrid(grid.serialize());
    opt->saveGuides(guides.serialize());
    connectSignals(opt);
    if (handler)
        handler->registerOption(opt);

    connect(opt, &PositioningOption::deserializeRulerH, horizontal, &RulerBar::deserialize);
    connect(horizontal, &RulerBar::serialized, opt, &PositioningOption::saveRulerH);
    connect(opt, &PositioningOption::deserializeRulerV, vertical, &RulerBar::deserialize);
    connect(vertical, &RulerBar::serialized, opt, &PositioningOption::saveRulerV);
    connect(opt, &PositioningOption::rulersUnitsChanged, horizontal, &RulerBar::setUnits);
    connect(opt, &PositioningOption::rulersUnitsChanged, vertical, &RulerBar::setUnits);
    connect(horizontal, &RulerBar::rightMouseClicked, opt, &PositioningOption::showMenu);
    connect(vertical, &RulerBar::rightMouseClicked, opt, &PositioningOption::showMenu);
    connect(horizontal, &QObject::destroyed, this, &GuidesTool::onHorizontalRulerDestroy);
    connect(vertical, &QObject::destroyed, this, &GuidesTool::onVerticalRulerDestroy);
    return qMakePair(horizontal, vertical);
}

// Ownership is as for the rulers: the caller places the label, and the tool forgets it when it is
// destroyed.
QLabel *GuidesTool::createPos0Changer()
{
    auto *label = new QLabel;
    pos0Changers.append(label);
    connect(label, &QObject::destroyed, this, &GuidesTool::onPos0ChangerDestroy);
    label->setFixedSize(16, 16);
    label->setPixmap(LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("rulers_point")));
    return label;
}

namespace {

// A destroyed widget is only a QObject by now: compare through the QObject side, never cast down.
template<typename W>
void dropDestroyed(QList<W *> &list, QObject *gone)
{
    // Runs backwards so that removing an entry does not shift those still to be checked.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (static_cast<QObject *>(list.at(i)) == gone)
            list.removeAt(i);
    }
}

} // namespace

void GuidesTool::onHorizontalRulerDestroy(QObject *bar)
{
    dropDestroyed(horizontalRulers, bar);
}

void GuidesTool::onVerticalRulerDestroy(QObject *bar)
{
    dropDestroyed(verticalRulers, bar);
}

void GuidesTool::onPos0ChangerDestroy(QObject *label)
{
    dropDestroyed(pos0Changers, label);
}

void GuidesTool::showRulers(bool b)
{
    // qAsConst keeps the range loop from detaching, and so copying, the shared list.
    for (QLabel *label : qAsConst(pos0Changers))
        label->setVisible(b);
    for (HorizontalRulerBar *bar : qAsConst(horizontalRulers))
        bar->setVisible(b);
    for (VerticalRulerBar *bar : qAsConst(verticalRulers))
        bar->setVisible(b);
}

// The scene rectangle set here is also where showDialogNewGuide() reads the document size. For 800
// by 600 the scene spans the full 800, while the edge filter, using QRect::right(), snaps to 799.
void GuidesTool::resize(QSize size)
{
    const QRect r(QPoint(0, 0), size);
    sceneTarget.setSceneRect(r);
    grid.resize(size);
    snapBoundaries.setRectDocument(r);
    for (HorizontalRulerBar *bar : qAsConst(horizontalRulers))
        bar->setDocumentSize(size);
    for (VerticalRulerBar *bar : qAsConst(verticalRulers))
        bar->setDocumentSize(size);
}

void GuidesTool::setDPI(int value)
{
    dpi = value;
    for (HorizontalRulerBar *bar : qAsConst(horizontalRulers))
        bar->setDPI(value);
    for (VerticalRulerBar *bar : qAsConst(verticalRulers))
        bar->setDPI(value);
}

void GuidesTool::onCanvasModified(MutableCanvas *canvas)
{
    setDPI(canvas->dpi());
}

void GuidesTool::updateGrid()
{
    grid.setCountSubdivisions(option->gridSubdivisions());
    grid.setDistanceBetweenDivisions(option->gridDistance());
}

void GuidesTool::showSettings()
{
    settingsDialog->setInnerWidget(optionWidget);
    const QPoint centre = QApplication::desktop()->rect().center();
    // Both centres are QRect centres, rounded down. On a 1920 by 1080 desktop with the dialog at
    // 400 by 300, (959, 539) minus (199, 149) puts its top left corner at (760, 390).
    settingsDialog->move(centre - settingsDialog->rect().center());
    settingsDialog->show();
}

void GuidesTool::showMenu(QPoint) { }

void GuidesTool::showDialogNewGuide()
{
    GuideDialog dialog;
    dialog.setWindowTitle(tr("New Guide"));
    dialog.setDpi(dpi);
    const QSize size = sceneTarget.sceneRect().size().toSize();
    dialog.setMaxSpinBoxValues(size.width(), size.height());
    if (OVUserPrompts::execDialog(&dialog) == QDialog::Accepted) {
        const Qt::Orientation o = dialog.guideOrientation();
        // A position in another unit rarely falls on a whole pixel, so it is rounded to the
        // nearest one: 37.8 becomes 38. A horizontal guide then passes through (0, 38), a vertical
        // one through (38, 0).
        const int p = int(std::lround(dialog.positionInPixels()));
        guides.addGuide(o == Qt::Horizontal ? QPoint(0, p) : QPoint(p, 0), o);
    }
    // Runs after a cancelled dialog too, so guide editing is requested in either case.
    Tool::activate();
}

void GuidesTool::setRulersCursor(const QCursor &c)
{
    for (HorizontalRulerBar *bar : qAsConst(horizontalRulers))
        bar->setCursor(c);
    for (VerticalRulerBar *bar : qAsConst(verticalRulers))
        bar->setCursor(c);
}

// Activation has to come before dragging is set, because onActivate() clears that flag.
void GuidesTool::processAddingGuide(QPoint pos, Qt::Orientation orient)
{
    if (!isActive())
        Tool::activate();
    dragging = true;
    cursor.setMode(GuidesCursor::MovingGuide);
    // The bars are separate widgets, so the cursor is set on every one of them; endCreatingGuide()
    // puts the arrow back.
    setRulersCursor(cursor.makeCursor(1.0));
    guides.processCreating(pos, orient);
}

void GuidesTool::endCreatingGuide(QPoint pos)
{
    guides.endCreating(pos);
    dragging = false;
    // The pointer is taken to be on the guide just placed; the next move in edit mode tests this
    // again.
    cursor.setMode(GuidesCursor::OverGuide);
    setRulersCursor(QCursor(Qt::ArrowCursor));
}

// Looks only at the topmost item. The scene also holds the grid, so the cast is needed to tell a
// guide from other items.
bool GuidesTool::guideUnder(const QPointF &pos) const
{
    QGraphicsItem *item = sceneTarget.itemAt(pos, QTransform());
    return item && dynamic_cast<GuideItem *>(item);
}

void GuidesTool::mousePressEvent(PaintMouseEvent &event)
{
    if (mode != 1)
        return;
    // The scene gets the event first, so that its items can react to the press before the hit test
    // decides whether a drag begins.
    sceneTarget.event(&event);
    if (guideUnder(event.localPos())) {
        dragging = true;
        cursor.setMode(GuidesCursor::MovingGuide);
    }
    event.accept();
}

void GuidesTool::mouseMoveEvent(PaintMouseEvent &event)
{
    if (mode != 1)
        return;
    // During a drag the moving cursor stays, even when the pointer and the guide are apart for a
    // moment, for example through snapping.
    if (!dragging)
        cursor.setMode(guideUnder(event.localPos()) ? GuidesCursor::OverGuide : GuidesCursor::Plain);
    sceneTarget.event(&event);
    event.accept();
}

// Both kinds of move event get the same treatment, so hovering and dragging share the cursor
// logic.
void GuidesTool::mouseMovedEvent(PaintMouseEvent &event)
{
    mouseMoveEvent(event);
}

void GuidesTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (mode != 1)
        return;
    // The order matters: the scene first finishes the move, then guides left outside the document
    // are removed, and only then is the cursor chosen, so that a guide just removed does not count
    // as being under the pointer.
    sceneTarget.event(&event);
    event.accept();
    guides.removeGuidesOffScene();
    dragging = false;
    cursor.setMode(guideUnder(event.localPos()) ? GuidesCursor::OverGuide : GuidesCursor::Plain);
}
