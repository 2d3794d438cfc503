/*
 * Gathers the grid, guide, snapping and ruler settings into one panel and one menu, and stores
 * them in an option stream. A changed value travels from its value option through a signal of its
 * group to a signal of PositioningOption, where listeners pick it up. The sub-menus for snapping
 * and units work on the same value options as the panel and follow them back. Loading restores the
 * sub-options, then the ruler, guide and grid states, then the check marks, and announces the
 * results last, so listeners have to be connected before deserialize runs.
 */
#include "options/positioningoption.h"

#include "options/coloroption.h"
#include "options/comboboxoption.h"
#include "options/groupboxoption.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "base/units.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QActionGroup>
#include <QDataStream>
#include <QMenu>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>

// --- GridOption ---

GridOption::GridOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_color(new ColorOption(QStringLiteral("Grid Color")))
    , m_distance(new IntOption(50, QStringLiteral("Gridline Every")))
    , m_subdivisions(new IntOption(5, QStringLiteral("Subdivisions")))
    , m_offsetSnapping(new IntOption(5, QStringLiteral("Snapping Distance")))
    , m_units(new ComboBoxOption(QStringLiteral("Units")))
{
    // The order of these calls is the order of the rows in the panel and of the values in the
    // stream; changing it makes states stored earlier read back into the wrong options.
    addSuboption(m_color);
    addSuboption(m_distance);
    addSuboption(m_subdivisions);
    addSuboption(m_offsetSnapping);
    addSuboption(m_units);
    for (const QString &unit : UnitsOperation::allUnits())
        m_units->addValue(unit);
    m_distance->setMaximum(200);
    m_subdivisions->setMaximum(100);
    connect(m_color, &ColorOption::changed, this, &GridOption::colorChanged);
    connect(m_distance, &IntOption::changed, this, &GridOption::distanceChanged);
    connect(m_subdivisions, &IntOption::changed, this, &GridOption::subdivisionsChanged);
    // valueChanged is overloaded, and the variant with the text is chosen here, so units are
    // passed on by name.
    connect(m_units, qOverload<QString>(&ComboBoxOption::valueChanged), this,
        &GridOption::unitsChanged);
    connect(m_offsetSnapping, &IntOption::changed, this, &GridOption::offsetSnappingChanged);
}

// The parts were made without a parent, so they are deleted here. Their widgets go with them,
// before ~Option deletes the panels around these; ~Option does not look at the list of
// sub-options, whose pointers are stale by then.
GridOption::~GridOption()
{
    delete m_units;
    delete m_offsetSnapping;
    delete m_subdivisions;
    delete m_distance;
    delete m_color;
}

QColor GridOption::color() const { return m_color->color(); }
int GridOption::distance() const { return m_distance->value(); }
int GridOption::subdivisions() const { return m_subdivisions->value(); }
int GridOption::offsetSnapping() const { return m_offsetSnapping->value(); }
QString GridOption::units() const { return m_units->currentValue(); }

// Adds to the units the constructor put in; nothing is removed from the box here.
void GridOption::setUnitsList(const QStringList &units)
{
    for (const QString &unit : units)
        m_units->addValue(unit);
}

// --- GuidesOption ---

const QColor GuidesOption::COLOR(1, 210, 247, 255);

GuidesOption::GuidesOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_color(new ColorOption(name))
    , m_offsetSnapping(new IntOption(5, QStringLiteral("Snapping Distance")))
{
    // The colour option bears the group's own name, so a group called "Guides" labels its colour
    // row "Guides" as well.
    addSuboption(m_color);
    addSuboption(m_offsetSnapping);
    connect(m_color, &ColorOption::changed, this, &GuidesOption::colorChanged);
    connect(m_offsetSnapping, &IntOption::changed, this, &GuidesOption::offsetSnappingChanged);
    // Nobody outside can be connected to this object yet, so listeners learn the initial colour by
    // asking color() or from the signals of a later deserialize.
    m_color->setColor(COLOR);
}

GuidesOption::~GuidesOption()
{
    delete m_offsetSnapping;
    delete m_color;
}

QColor GuidesOption::color() const { return m_color->color(); }
// The value is a whole number widened to double, so the int cast in PositioningOption::deserialize
// loses nothing.
double GuidesOption::offsetSnapping() const { return m_offsetSnapping->value(); }

// --- RulersOption ---

RulersOption::RulersOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_units(new ComboBoxOption(name, this))
    , m_menu(new QMenu)
    , m_group(new QActionGroup(this))
{
    addSuboption(m_units);
    const QString pixels = UnitsOperation::fromEnumToString(Units::UnitsType(0));
    // The entries share the same user data, 0, so a unit can be told from another by its text
    // alone. The last argument is true just for the unit whose name belongs to enum value 0.
    for (const QString &unit : UnitsOperation::allUnits())
        m_units->addValue(unit, QVariant(int(0)), unit == pixels);
    connect(m_units, qOverload<QString>(&ComboBoxOption::valueChanged), this,
        &RulersOption::unitsChanged);

    m_menu->setTitle(QStringLiteral("Rulers Units"));
    m_menu->menuAction()->setToolTip(tr("Rulers Units"));
    m_menu->menuAction()->setStatusTip(tr("Rulers Units"));
    // The menu offers exactly the units of the units box, so that the two always agree.
    for (const QString &unit : UnitsOperation::allUnits())
        m_group->addAction(unit);
    m_menu->addActions(m_group->actions());
    for (QAction *action : m_menu->actions())
        action->setCheckable(true);
    m_group->setExclusive(true);

    // These two connections form a circle that ends by itself: a click triggers setCurrentUnits,
    // the box reports its new value, and setCurrentAction checks the matching action. setChecked
    // emits toggled but not triggered, so setCurrentUnits is not called again.
    connect(m_group, &QActionGroup::triggered, this, &RulersOption::setCurrentUnits);
    connect(m_units, qOverload<QString>(&ComboBoxOption::valueChanged), this,
        &RulersOption::setCurrentAction);
}

// The units box and the action group are children of this object and go with it. A QMenu takes
// only a widget as its parent, so it has to be deleted by hand; the unit actions belong to the
// group, not to the menu.
RulersOption::~RulersOption()
{
    delete m_menu;
}

QString RulersOption::units() const { return m_units->currentValue(); }

void RulersOption::addValue(const QString &text)
{
    m_units->addValue(text);
}

void RulersOption::setCurrentUnits(QAction *acc)
{
    // Box and menu are matched by text, so an action's text must stay equal to the box entry;
    // translating one of them alone would break the link.
    m_units->setCurrentValue(acc->text());
}

void RulersOption::setCurrentAction(QString s)
{
    // A text that no action carries leaves the check marks as they were.
    for (QAction *action : m_menu->actions()) {
        if (action->text() == s)
            action->setChecked(true);
    }
}

// --- SnappingOption ---

SnappingOption::SnappingOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_grid(new BoolOption(false, QStringLiteral("Grid")))
    , m_guides(new BoolOption(false, QStringLiteral("Guides")))
    , m_boundaries(new BoolOption(false, QStringLiteral("Boundaries")))
    , m_menu(new QMenu)
    , m_heading(new Option(QStringLiteral("Snap To"), this))
{
    // An option without sub-options makes an empty panel, so this row shows just its name as a
    // heading over the three flags. It adds nothing to the stream.
    addSuboption(m_heading);
    addSuboption(m_guides);
    addSuboption(m_grid);
    addSuboption(m_boundaries);
    connect(m_grid, &BoolOption::changed, this, &SnappingOption::snapToGrid);
    connect(m_guides, &BoolOption::changed, this, &SnappingOption::snapToGuides);
    connect(m_boundaries, &BoolOption::changed, this, &SnappingOption::snapToBoundaries);

    m_menu->setTitle(QStringLiteral("Snap To"));
    m_menu->menuAction()->setToolTip(tr("Snapping Type"));
    m_menu->menuAction()->setStatusTip(tr("Snapping Type"));
    for (BoolOption *flag : {m_grid, m_guides, m_boundaries}) {
        QAction *entry = m_menu->addAction(flag->name());
        entry->setCheckable(true);
        // A click sets the flag, and the flag's changed signal is what reaches the panel and the
        // listeners; the menu announces nothing on its own.
        connect(entry, &QAction::toggled, flag, &BoolOption::setValue);
        // The check mark follows the flag without answering back, so that one change of the
        // flag announces it once.
        connect(flag, &BoolOption::changed, entry, [entry](bool b) {
            const QSignalBlocker block(entry);
            entry->setChecked(b);
        });
    }
    // Set after the menu is wired, so that the check mark of the guides entry follows; set
    // earlier, the flag would be on with its entry unchecked.
    m_guides->setValue(true);
}

// The menu owns its three entries, and deleting it first also drops their connections to the
// flags.
SnappingOption::~SnappingOption()
{
    delete m_menu;
    delete m_boundaries;
    delete m_guides;
    delete m_grid;
}

bool SnappingOption::isSnapToGrid() const { return m_grid->value(); }
bool SnappingOption::isSnapToGuides() const { return m_guides->value(); }
bool SnappingOption::isSnapToBoundaries() const { return m_boundaries->value(); }

// Goes through the flag, so the check box, the menu entry and the snapToGuides signal follow as
// they do after a click by the user.
void SnappingOption::setSnapToGuides(bool b)
{
    m_guides->setValue(b);
}

void SnappingOption::setSnapToGrid(bool b)
{
    m_grid->setValue(b);
}

// --- PositioningOption ---

PositioningOption::PositioningOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_grid(new GridOption(QStringLiteral("Grid")))
    , m_snapping(new SnappingOption(QString()))
    , m_rulers(new RulersOption(QStringLiteral("Units")))
    , m_guides(new GuidesOption(QStringLiteral("Guides")))
    , m_gridBox(nullptr)
    , m_snappingBox(nullptr)
    , m_rulersBox(nullptr)
    , m_guidesBox(nullptr)
    , m_menu(nullptr)
{
    m_menu = new QMenu;
    m_gridBox = new GroupBoxOption(m_grid, QStringLiteral("Grid"));
    m_snappingBox = new GroupBoxOption(m_snapping, QStringLiteral("Snapping"));
    m_rulersBox = new GroupBoxOption(m_rulers, QStringLiteral("Rulers"));
    m_guidesBox = new GroupBoxOption(m_guides, QStringLiteral("Guides"));
    // This list, not the order of creation above, sets the order in the panel and in the stream:
    // grid, guides, snapping, rulers.
    for (GroupBoxOption *box : {m_gridBox, m_guidesBox, m_snappingBox, m_rulersBox}) {
        box->setMulticolumn(true);
        addSuboption(box);
    }

    // Needs m_menu as well as the rulers and snapping options, since it hangs their menus into
    // this one.
    buildMenu();

    connect(m_grid, &GridOption::colorChanged, this, &PositioningOption::gridColorChanged);
    connect(m_snapping, &SnappingOption::snapToBoundaries, this,
        &PositioningOption::snapToBoundaries);
    connect(m_snapping, &SnappingOption::snapToGrid, this, &PositioningOption::snapToGrid);
    connect(m_snapping, &SnappingOption::snapToGuides, this, &PositioningOption::snapToGuides);
    connect(m_guides, &GuidesOption::colorChanged, this, &PositioningOption::guidesColorChanged);
    connect(m_rulers, &RulersOption::unitsChanged, this, &PositioningOption::rulersUnitsChanged);
    // Distance, subdivisions and units end in one signal without a value. A listener reads the
    // current figures back through gridDistance, gridSubdivisions and gridUnits.
    connect(m_grid, &GridOption::distanceChanged, this,
        qOverload<int>(&PositioningOption::emitGridGeometryChanged));
    connect(m_grid, &GridOption::subdivisionsChanged, this,
        qOverload<int>(&PositioningOption::emitGridGeometryChanged));
    connect(m_grid, &GridOption::unitsChanged, this,
        qOverload<QString>(&PositioningOption::emitGridGeometryChanged));
    connect(m_grid, &GridOption::offsetSnappingChanged, this,
        &PositioningOption::gridOffsetSnappingChanged);
    connect(m_guides, &GuidesOption::offsetSnappingChanged, this,
        &PositioningOption::guidesOffsetSnappingChanged);
}

// The menu goes first, while the sub-menus it shows still exist; these belong to the rulers and
// snapping options, which delete them. Each box goes before the option it was built around.
PositioningOption::~PositioningOption()
{
    delete m_menu;
    delete m_guidesBox;
    delete m_rulersBox;
    delete m_snappingBox;
    delete m_gridBox;
    delete m_guides;
    delete m_rulers;
    delete m_snapping;
    delete m_grid;
}

// The entries and their order are part of the stored state, because serialize writes one flag per
// entry of this menu. An entry added, removed or moved here changes what older streams mean.
void PositioningOption::buildMenu()
{
    QAction *newGuide = m_menu->addAction(tr("New Guide..."));
    newGuide->setToolTip(tr("New Guide..."));
    newGuide->setStatusTip(newGuide->toolTip());

    QAction *guides = m_menu->addAction(
        QIcon(LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("guides_on"))),
        QStringLiteral("Show/Hide Guides"));
    guides->setToolTip(tr("Show/Hide Guides"));
    guides->setStatusTip(guides->toolTip());
    guides->setCheckable(true);
    // Checked before the connections below exist, so nothing is emitted. On for guides and off for
    // the grid agrees with the flags that SnappingOption starts with.
    guides->setChecked(true);

    QAction *clear = m_menu->addAction(tr("Clear Guides"));
    clear->setToolTip(tr("Clear Guides"));
    clear->setStatusTip(clear->toolTip());

    QAction *grid = m_menu->addAction(tr("Show/Hide Grid"));
    grid->setToolTip(tr("Show/hide Grid"));
    grid->setStatusTip(tr("Show/hide Grid"));
    grid->setCheckable(true);
    grid->setChecked(false);

    QAction *settings = m_menu->addAction(tr("Rulers/Grid/Guides Settings..."));
    settings->setToolTip(settings->text());
    settings->setStatusTip(settings->text());

    m_menu->addActions(m_rulers->actions());
    // addMenu does not take ownership; the menu stays with the rulers option.
    m_menu->addMenu(m_rulers->menu());
    m_menu->addMenu(m_snapping->menu());

    connect(newGuide, &QAction::triggered, this, &PositioningOption::showDialogNewGuide);
    // toggled also fires when setChecked changes the state from code, so a check mark restored by
    // deserialize shows or hides the guides just as a click does.
    connect(guides, &QAction::toggled, this, &PositioningOption::showGuides);
    connect(clear, &QAction::triggered, this, &PositioningOption::clearGuides);
    connect(grid, &QAction::toggled, this, &PositioningOption::showGrid);
    connect(settings, &QAction::triggered, this, &PositioningOption::showSettings);
    // Showing or hiding guides or grid switches snapping to them with them.
    connect(guides, &QAction::triggered, m_snapping, &SnappingOption::setSnapToGuides);
    // A click emits toggled and then triggered with the same state, so the flag is set to the same
    // value twice; a change from code arrives through toggled alone.
    connect(guides, &QAction::toggled, m_snapping, &SnappingOption::setSnapToGuides);
    connect(grid, &QAction::triggered, m_snapping, &SnappingOption::setSnapToGrid);
    connect(grid, &QAction::toggled, m_snapping, &SnappingOption::setSnapToGrid);
    // A choice in a sub-menu closes the whole menu.
    connect(m_rulers->menu(), &QMenu::triggered, m_menu, &QMenu::close);
    connect(m_snapping->menu(), &QMenu::triggered, m_menu, &QMenu::close);
}

QColor PositioningOption::gridColor() const { return m_grid->color(); }
int PositioningOption::gridDistance() const { return m_grid->distance(); }
int PositioningOption::gridSubdivisions() const { return m_grid->subdivisions(); }
QString PositioningOption::gridUnits() const { return m_grid->units(); }

// The menu's own entries, not copies: a check mark changed on one of them shows wherever the
// action is placed, and they live no longer than this option.
QList<QAction *> PositioningOption::actions() const
{
    return m_menu->actions();
}

void PositioningOption::serialize(QDataStream *stream) const
{
    // The layout is the sub-options, four byte arrays, then one bool per menu entry. Entries that
    // cannot be checked write a false too, so the reader can walk the menu without sorting them
    // out.
    Option::serialize(stream);
    *stream << m_rulerH << m_rulerV << m_guidesState << m_gridState;
    for (QAction *action : m_menu->actions())
        *stream << action->isChecked();
}

void PositioningOption::deserialize(QDataStream *stream)
{
    // A document state stored before this option existed holds nothing for it: keep what is
    // there rather than reading defaults out of an exhausted stream.
    if (stream->atEnd() || stream->status() != QDataStream::Ok)
        return;
    Option::deserialize(stream);

    // Read into locals first, so a stream that breaks off among the four arrays leaves the states
    // held so far untouched.
    QByteArray rulerH;
    QByteArray rulerV;
    QByteArray guidesState;
    QByteArray gridState;
    *stream >> rulerH >> rulerV >> guidesState >> gridState;
    const bool statesRead = stream->status() == QDataStream::Ok;
    if (statesRead) {
        m_rulerH = rulerH;
        m_rulerV = rulerV;
        m_guidesState = guidesState;
        m_gridState = gridState;
        for (QAction *action : m_menu->actions()) {
            bool checked = false;
            *stream >> checked;
            // When the stream ends among the check marks, the remaining entries keep their state;
            // the four arrays already taken over stay valid and are still sent out below.
            if (stream->status() != QDataStream::Ok)
                break;
            action->setChecked(checked);
        }
    }

    // Sent after the check marks are restored, because toggling the guides or grid entry also
    // switches its snapping flag; the flags read here are the final ones. They are sent even when
    // the arrays could not be read, with the values the sub-options hold by then.
    emit gridColorChanged(gridColor());
    emit gridGeometryChanged();
    emit guidesColorChanged(m_guides->color());
    emit snapToGrid(m_snapping->isSnapToGrid());
    emit snapToGuides(m_snapping->isSnapToGuides());
    emit snapToBoundaries(m_snapping->isSnapToBoundaries());
    emit guidesOffsetSnappingChanged(int(m_guides->offsetSnapping()));
    emit gridOffsetSnappingChanged(m_grid->offsetSnapping());
    // Rulers, guides and grid cannot take a missing state as a valid one.
    if (!statesRead)
        return;
    emit deserializeRulerH(m_rulerH);
    emit deserializeRulerV(m_rulerV);
    emit deserializeGuides(m_guidesState);
    emit deserializeGrid(m_gridState);
}

void PositioningOption::showMenu(QPoint p)
{
    OVUserPrompts::execMenu(m_menu, p);
}

void PositioningOption::emitGridGeometryChanged(int)
{
    emit gridGeometryChanged();
}

void PositioningOption::emitGridGeometryChanged(QString)
{
    emit gridGeometryChanged();
}

void PositioningOption::closeParentMenu(QAction *)
{
    m_menu->close();
}
