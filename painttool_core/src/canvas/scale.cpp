/*
 * Zooms and pans the canvas as a tool of the paint editor, and keeps the navigator thumbnail, the
 * slider and the combo box in step through one shared number model. Mouse, wheel, shortcut and
 * navigator input ends in a request to the viewport for a percentage or a visible area. The
 * notifications scaleChanged, visibleAreaChanged and sizeChanged bring the result back, and the
 * navigator is redrawn from them, so a request by itself stores no zoom here. A mode (idle, hand,
 * zoom or a temporary form of either) decides what each mouse event means; events it does not
 * claim go on to the base event link. After a zoom step the visible area is placed anew, which
 * needs the new zoom to be in force already.
 */
#include "canvas/scale.h"

#include "base/cursorbuilder.h"
#include "vector/genericrectitem.h"
#include "ltui_styleconfig.h"
#include "options/navigatorwidget.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/toolhandler.h"
#include "canvas/viewportgeometrysubsystem.h"

#include <QAction>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

const QString CORE_TOOL_CATEGORY = QStringLiteral("Core tools");

namespace {

QPixmap skinPixmap(const QString &key)
{
    return LTStyleConfig::instance()->value<QPixmap>(key);
}

// A shortcut-only action: no text, icon or tips; shortcuts as a list.
QAction *keyAction(QObject *parent, const QKeySequence &keys, bool autoRepeat)
{
    // The parent owns the action. With autoRepeat off a key held down triggers it once; with it
    // on, holding the key goes on triggering.
    auto *action = new QAction(parent);
    action->setShortcuts(QList<QKeySequence>{keys});
    action->setAutoRepeat(autoRepeat);
    return action;
}

} // namespace

Scale::Scale(QObject *parent)
    : Tool(parent)
    , m_scaleOption(QString(), nullptr)
    , m_zoomSlider(50, QString(), nullptr)
    , m_zoomCombo(QString(), nullptr)
    , m_comboPanel(nullptr)
    , m_zoomModel(0)
    , m_cursor(new DefaultCursor(skinPixmap(QStringLiteral("open_hand_cursor")), this))
    , m_cursorKey(QStringLiteral("open_hand_cursor"))
    , m_captureLayer(nullptr)
    , m_captureItem(new GenericRectItem(QRectF(), nullptr))
{
    // The order decides which value each control starts with: the model holds 100 before the
    // slider and the navigator are bound, so each of them takes 100.
    m_zoomModel.setValue(ScaleOption::DEFAULT_MIDDLE, nullptr);
    m_zoomModel.addItem(&m_zoomSlider);
    m_zoomModel.addItem(&m_scaleOption);
    m_zoomSlider.setMiddle(ScaleOption::DEFAULT_MIDDLE);
    m_zoomSlider.setMaximum(ScaleOption::DEFAULT_MAX);
    m_zoomSlider.setMinimum(ScaleOption::DEFAULT_MIN);
    // Must run before initMenuComboBox, which builds its list from m_zoomSteps; with the steps
    // still empty the list would hold no value below 200.
    initSteps();
    initMenuComboBox(&m_zoomCombo);
    m_zoomCombo.setName(tr("Zoom"));
    m_comboPanel.addSuboption(&m_zoomCombo, nullptr, true);
    m_zoomModel.addItem(&m_zoomCombo);

    // What the user does in the navigator comes in here: a new percentage goes to setScale, a
    // dragged rectangle, in thumbnail pixels, to slotSetVisibleArea.
    connect(&m_scaleOption, &ScaleOption::changedScale, this, &Scale::setScale);
    connect(&m_scaleOption, &ScaleOption::visibleRectChanged, this, &Scale::slotSetVisibleArea);

    createActions();
    // The layer and m_captureItem stay paired from here on, so drawing the zoom rectangle needs
    // just a new rectangle in the item and a fresh serialization of the layer.
    m_captureLayer.addGenericItem(m_captureItem);
}

// The model goes first (it is declared after the options) and unbinds them as it goes.
Scale::~Scale() = default;

QString Scale::toolName() const
{
    return tr("Navigation");
}

QPixmap Scale::toolIcon() const
{
    return skinPixmap(QStringLiteral("scale_icon"));
}

QString Scale::category() const
{
    return CORE_TOOL_CATEGORY;
}

// places is a set of bits, tested one by one for 1, 4 and 64. Each bit present makes a new widget,
// returned with that same bit; for example 5 answers the navigator panel and a slider, and 0 an
// empty list.
QList<QPair<unsigned int, QWidget *>> Scale::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 1) {
        QWidget *panel = m_scaleOption.makeWidget();
        panel->setWindowFlags(Qt::WindowMinimizeButtonHint);
        panel->setMinimumWidth(288);
        panel->setFixedHeight(110);
        panel->hide();
        // The new thumbnail shows the present document and view at once, not its defaults.
        const QList<QPointer<NavigatorWidget>> navigators = m_scaleOption.navigators();
        // The navigator just made is taken to be the last in the list. The entries are guarded
        // pointers, so one whose widget has been deleted reads as null and is skipped.
        if (!navigators.isEmpty() && navigators.last()) {
            NavigatorWidget *navigator = navigators.last();
            navigator->resize(m_scaleOption.thumbnailSize());
            if (!m_preview.isNull())
                navigator->setImage(m_preview);
            navigator->setNavigationRect(m_scaleOption.currentRect());
            navigator->setVisibleNavigationRect(m_scaleOption.isVisibleNavigationRect());
        }
        widgets.append({1, panel});
    }
    if (places & 4) {
        QWidget *slider = m_zoomSlider.makeWidget();
        // Remembered so that activateHand can hide the sliders and activateZoom show them again.
        // Both loops test each pointer first, since a widget may have been destroyed in the
        // meantime.
        m_sliderWidgets.append(slider);
        widgets.append({4, slider});
    }
    if (places & 64)
        widgets.append({64, m_comboPanel.makeWidget()});
    return widgets;
}

void Scale::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    // The slot is named through the SLOT macro, as text matched at run time: renaming
    // onCanvasImageChanged or changing its parameter would still compile but break the link.
    handler->registerCanvasImageListener(this, SLOT(onCanvasImageChanged(QImage)));
    handler->registerOption(&m_scaleOption);
    handler->registerEventLink(UUID, this);
    // This one cursor object stays registered; setCursorPixmap later changes its picture rather
    // than registering another.
    handler->registerCursor(UUID, m_cursor);
    handler->wantVisualizeOnTop(UUID, this);
    handler->registerViewportModifier(UUID, this, true);
    handler->registerViewportListener(this);
}

void Scale::onActivate() { }

// Leaves no trace of the hand or zoom mode: both buttons come up and the mode is idle, so that
// later mouse events pass to the base link unless a modifier claims them.
void Scale::onDeactivate()
{
    m_mode = Idle;
    m_inStack = false;
    m_handAction->setChecked(false);
    m_zoomAction->setChecked(false);
}

void Scale::initSteps()
{
    // Must stay in descending order and begin with 100: incZoom and decZoom search it on that
    // assumption and hand over to steps of 100 from there. The smallest entry is repeated as the
    // lower bound of fitToVisible, so the two change together.
    m_zoomSteps = {100, 66, 50, 33, 25, 16, 12};
    m_minimumStep = 12;
}

// Ascending, unlike m_zoomSteps: 12, 16, 25, 33, 50, 66, 100, and then 200, 300 and so on up to
// the maximum.
QList<int> Scale::comboValues() const
{
    QList<int> values;
    for (auto step = m_zoomSteps.crbegin(); step != m_zoomSteps.crend(); ++step)
        values.append(*step);
    for (int value = 200; value <= ScaleOption::DEFAULT_MAX; value += 100)
        values.append(value);
    return values;
}

void Scale::initMenuComboBox(DiscretValueComboBoxOption *combo)
{
    combo->setDiscretValues(comboValues(), ScaleOption::DEFAULT_MIDDLE);
}

// The combo gets the same values as the tool's own, but is not added to m_zoomModel here, so it
// does not follow this tool's zoom by itself.
DiscretValueComboBoxOption *Scale::createScaleComboBox()
{
    // Its name stays as it stands: the texture view shows it behind a label of its own.
    auto *combo = new DiscretValueComboBoxOption(QStringLiteral("Zoom"), this);
    initMenuComboBox(combo);
    return combo;
}

void Scale::createActions()
{
    auto *navigationSwitch = new QAction(QStringLiteral("Navigation"), this);
    navigationSwitch->setIcon(skinPixmap(QStringLiteral("navigation_switch")));
    navigationSwitch->setCheckable(true);
    navigationSwitch->setChecked(true);
    navigationSwitch->setToolTip(tr("Navigation"));
    navigationSwitch->setStatusTip(tr("Navigation"));

    m_zoomAction = new QAction(tr("Zoom Tool"), this);
    m_zoomAction->setIcon(skinPixmap(QStringLiteral("zoom_icon")));
    m_zoomAction->setShortcut(ZOOM_KEY);
    m_zoomAction->setCheckable(true);
    const QString zoomTip = tr("Zoom Tool (%1)").arg(ZOOM_KEY.toString());
    m_zoomAction->setToolTip(zoomTip);
    m_zoomAction->setStatusTip(zoomTip);
    // Connected to triggered and not to toggled: the setChecked calls in the activate methods emit
    // toggled alone, so marking a button from code does not start the tool a second time.
    connect(m_zoomAction, &QAction::triggered, this, &Scale::activateZoom);

    m_handAction = new QAction(tr("Hand Tool"), this);
    m_handAction->setIcon(skinPixmap(QStringLiteral("hand_icon")));
    m_handAction->setShortcut(HAND_KEY);
    m_handAction->setCheckable(true);
    const QString handTip = tr("Hand Tool (%1)").arg(HAND_KEY.toString());
    m_handAction->setToolTip(handTip);
    m_handAction->setStatusTip(handTip);
    connect(m_handAction, &QAction::triggered, this, &Scale::activateHand);

    // The two zoom steps repeat while the key is held; the three temporary modes below do not, so
    // holding their key enters the mode once.
    QAction *zoomOut = keyAction(this, CTRL_MINUS, true);
    connect(zoomOut, &QAction::triggered, this, &Scale::decZoom);
    QAction *zoomIn = keyAction(this, CTRL_PLUS, true);
    connect(zoomIn, &QAction::triggered, this, &Scale::incZoom);
    QAction *temporaryHand = keyAction(this, TEMPORALLY_HAND_KEY, false);
    connect(temporaryHand, &QAction::triggered, this, &Scale::activateTemporallyHand);
    QAction *temporaryIn = keyAction(this, TEMPORALLY_IN_ZOOM_KEY, false);
    connect(temporaryIn, &QAction::triggered, this, &Scale::activateTemporallyInZoom);
    QAction *temporaryOut = keyAction(this, TEMPORALLY_OUT_ZOOM_KEY, false);
    connect(temporaryOut, &QAction::triggered, this, &Scale::activateTemporallyOutZoom);

    m_actions.append({4096, navigationSwitch});
    m_actions.append({2081, m_zoomAction});
    m_actions.append({2081, m_handAction});
    m_actions.append({2048, zoomOut});
    m_actions.append({2048, zoomIn});
    m_actions.append({2048, temporaryHand});
    m_actions.append({2048, temporaryIn});
    m_actions.append({2048, temporaryOut});
}

void Scale::setCursorPixmap(const QString &key)
{
    m_cursorKey = key;
    m_cursor->setPixmap(skinPixmap(key));
}

// The two buttons are kept exclusive by hand, here and in the other activate methods. Setting the
// check also matters for a click on a button already down: Qt has just toggled it off, and this
// puts it back.
void Scale::activateHand()
{
    m_zoomAction->setChecked(false);
    m_handAction->setChecked(true);
    setCursorPixmap(QStringLiteral("open_hand_cursor"));
    m_mode = Hand;
    activate();
    for (const QPointer<QWidget> &widget : qAsConst(m_sliderWidgets)) {
        if (widget)
            widget->hide();
    }
}

void Scale::activateZoom()
{
    m_handAction->setChecked(false);
    m_zoomAction->setChecked(true);
    m_mode = Zoom;
    // Each activation begins by zooming in, even if the last use ended while zooming out.
    m_zoomOut = false;
    setCursorPixmap(QStringLiteral("zoom_in_cursor"));
    for (const QPointer<QWidget> &widget : qAsConst(m_sliderWidgets)) {
        if (widget)
            widget->show();
    }
    activate();
}

void Scale::activateTemporallyHand()
{
    m_zoomAction->setChecked(false);
    m_handAction->setChecked(true);
    setCursorPixmap(QStringLiteral("open_hand_cursor"));
    m_mode = TemporaryHand;
    // Set first: the facade deactivates the tool it interrupts before this one's onActivate.
    m_inStack = true;
    activateInStack();
}

void Scale::activateTemporallyInZoom()
{
    m_zoomAction->setChecked(true);
    m_handAction->setChecked(false);
    setCursorPixmap(QStringLiteral("zoom_in_cursor"));
    m_mode = TemporaryZoom;
    m_zoomOut = false;
    m_inStack = true;
    activateInStack();
}

void Scale::activateTemporallyOutZoom()
{
    m_zoomAction->setChecked(true);
    m_handAction->setChecked(false);
    setCursorPixmap(QStringLiteral("zoom_out_cursor"));
    m_mode = TemporaryZoom;
    // Both temporary zooms share one mode; this flag alone tells the direction, for clicks as well
    // as for the wheel.
    m_zoomOut = true;
    m_inStack = true;
    activateInStack();
}

bool Scale::isLimitScale() const
{
    const int value = zoom();
    return value == ScaleOption::DEFAULT_MIN || value == ScaleOption::DEFAULT_MAX;
}

// Passes the request on and keeps nothing; without a viewport it has no effect. Callers bound the
// value themselves.
void Scale::setScale(int percent)
{
    if (m_viewport)
        m_viewport->setScale(percent);
}

// From 100 up the zoom goes to the next full hundred: 130 gives 200, and 200 gives 300. Below 100
// it goes to the next entry of m_zoomSteps.
void Scale::incZoom()
{
    const int value = zoom();
    int next = value;
    if (value >= 100) {
        const int rest = value % 100;
        next = rest != 0 ? value - rest + 100 : value + 100;
    } else {
        next = m_zoomSteps.first();
        // The steps descend, so the last one still above value is the nearest: for 40 the loop
        // passes 100 and 66 and ends with 50.
        for (int step : qAsConst(m_zoomSteps)) {
            if (step > value)
                next = step;
        }
    }
    if (next >= ScaleOption::DEFAULT_MAX)
        next = ScaleOption::DEFAULT_MAX;
    setScale(next);
}

void Scale::decZoom()
{
    const int value = zoom();
    int next = value;
    // Strictly above 100, where incZoom includes it: 100 itself steps down through the table, to
    // 66. Above it, 250 gives 200 and 200 gives 100.
    if (value > 100) {
        const int rest = value % 100;
        next = rest != 0 ? value - rest : value - 100;
    } else {
        // The smallest step at least value; the steps descend, so it is the last such one.
        int index = -1;
        for (int i = 0; i < m_zoomSteps.size(); ++i) {
            if (m_zoomSteps.at(i) >= value)
                index = i;
        }
        // One entry further is the next smaller step: for 40 the index is that of 50, so 33
        // follows. At 12, the last entry, the index is held and the value stays. A negative index
        // cannot occur while the table begins with 100, since value is at most 100 here.
        next = index < 0 ? m_zoomSteps.first()
                         : m_zoomSteps.at(std::min(index + 1, int(m_zoomSteps.size()) - 1));
    }
    if (next <= ScaleOption::DEFAULT_MIN)
        next = ScaleOption::DEFAULT_MIN;
    setScale(next);
}

// Keeps the point under the mouse in place across a zoom change. anchor is in canvas pixels at
// oldPercent, and zoom() must already answer the new percentage. With anchor (300, 200), a change
// from 100 to 200 and the mouse at (50, 40) in the viewport, the point moves to (600, 400) and the
// area's top left becomes (550, 360).
void Scale::fitVisibleArea(const QPoint &anchor, int oldPercent)
{
    if (oldPercent == 0)
        return;
    const double factor = double(zoom()) / double(oldPercent);
    // A zoom already at its limit did not change, so the view must not jump either.
    if (factor == 1.0)
        return;
    const QPoint mouse = m_viewport ? m_viewport->mousePosInViewport() : QPoint();
    QRect area = m_visibleArea;
    area.moveTopLeft(QPoint(qRound(anchor.x() * factor), qRound(anchor.y() * factor)) - mouse);
    if (m_viewport)
        m_viewport->setVisibleArea(area);
}

// Centres the view on a rectangle given in image pixels, at the zoom now in force. The centre is
// taken in floating point because QRect's own is rounded to whole pixels before the scaling: for
// 200 by 100 at the origin and 300 percent it is (300, 150).
void Scale::fitVisibleArea(const QRect &imageRect)
{
    const double factor = zoom() / 100.0;
    const QPointF centre = QRectF(imageRect).center() * factor;
    QRect area = m_visibleArea;
    area.moveCenter(QPoint(qRound(centre.x()), qRound(centre.y())));
    if (m_viewport)
        m_viewport->setVisibleArea(area);
}

void Scale::incZoomCapturedArea()
{
    // Divided as doubles, so that a zero width or height yields infinity or no number, which the
    // test below catches, instead of an integer division by zero.
    const double a = double(m_visibleArea.width()) / double(m_capturedArea.width());
    const double b = double(m_visibleArea.height()) / double(m_capturedArea.height());
    // An empty rectangle or visible area gives no ratio to zoom by.
    if (!std::isfinite(a) || !std::isfinite(b))
        return;
    // The larger ratio wins, so one side of the rectangle fills the view and the other may reach
    // beyond it: ratios of 4 and 6 at 100 percent ask for 600, before the bounds. Clamping comes
    // before the conversion to int, so the cast cannot overflow.
    const double bounded = std::clamp(zoom() * std::max(a, b), double(ScaleOption::DEFAULT_MIN),
        double(ScaleOption::DEFAULT_MAX));
    setScale(int(bounded));
}

// Shrinks to show the whole image but does not enlarge beyond 100 percent. An image of 4000 by
// 2000 in an area of 1000 by 800 gives ratios of 0.25 and 0.4, and the smaller one makes 25
// percent. An empty image gives 100.
void Scale::fitToVisible()
{
    double d = 1.0;
    if (!m_imageSize.isEmpty()) {
        const double a = double(m_visibleArea.width()) / double(m_imageSize.width());
        const double b = double(m_visibleArea.height()) / double(m_imageSize.height());
        d = std::min(a, b);
    }
    // Not below 1 also catches a ratio that is no number.
    if (!(d < 1.0) || !std::isfinite(d))
        d = 1.0;
    // The fraction is cut off, so rounding does not push the image past the edge. The lower bound
    // wins over fitting: a ratio of 0.05 still gives 12 percent, and a part of the image stays
    // outside.
    const int percent = std::max(int(d * 100.0), m_minimumStep);
    setScale(percent);
}

void Scale::scaleChanged(int scale)
{
    m_scaleOption.setValueScale(scale);
}

void Scale::visibleAreaChanged(const QRect &area)
{
    m_visibleArea = area;
    const double zoomFactor = zoom() / 100.0;
    if (zoomFactor <= 0)
        return;
    // Canvas pixels divided by the zoom are image pixels, and these times the preview ratio are
    // thumbnail pixels. With a ratio of 0.1 at 200 percent, k is 0.05 and an x of 400 becomes 20.
    // slotSetVisibleArea does the reverse, so the two must change together.
    const double k = m_scaleOption.ratioForPreview() / zoomFactor;
    m_scaleOption.setNavigationRect(QRectF(area.x() * k, area.y() * k, area.width() * k,
        area.height() * k));
}

void Scale::sizeChanged(const QSize &size)
{
    m_imageSize = size;
    // The longer side decides the ratio, so the thumbnail keeps its proportions and fits the
    // default size both ways; a smaller image is not enlarged.
    const int longest = std::max(size.width(), size.height());
    const double ratio
        = longest < NavigatorWidget::DEFAULT_SIZE ? 1.0 : double(NavigatorWidget::DEFAULT_SIZE) / longest;
    m_scaleOption.setRatioForPreview(ratio);
    const QSize thumbnail(qRound(size.width() * ratio), qRound(size.height() * ratio));
    // A transparent placeholder of the right size, shown until onCanvasImageChanged brings a
    // picture. Negative sides are raised to 0, and an empty size leaves a null image, which
    // toolWidgets tests for.
    m_preview = QImage(thumbnail.expandedTo(QSize(0, 0)), QImage::Format_ARGB32_Premultiplied);
    m_preview.fill(0);
    m_scaleOption.resize(thumbnail);
    if (size.width() <= 30 && size.height() <= 30)
        m_scaleOption.setVisibleNavigationRect(false);
    const QRectF restored = m_scaleOption.navigationRectDeserialized();
    slotSetVisibleArea(restored);
    // The canvas may take the new size only after this notification (its own connection to the
    // document comes later), so a view restored to a document larger than the one before would
    // be held inside the old canvas. Once the document switch is over, a restored rectangle is
    // set again, unless another size came in meanwhile.
    const int generation = ++m_sizeGeneration;
    if (restored.isNull())
        return;
    // Queued, so it runs when control is back in the event loop; with this object as context, Qt
    // drops the call if the tool is destroyed first. The rectangle is captured by value, so later
    // changes to the option do not affect it.
    QMetaObject::invokeMethod(
        this,
        [this, generation, restored] {
            // If two sizes arrive before the event loop runs, the first call finds 1 against 2 and
            // does nothing, and the second alone restores its view.
            if (generation == m_sizeGeneration)
                slotSetVisibleArea(restored);
        },
        Qt::QueuedConnection);
}

void Scale::slotSetVisibleArea(QRectF navigationRect)
{
    if (!m_viewport)
        return;
    const double ratio = m_scaleOption.ratioForPreview();
    // A restored state may carry any ratio; one that is no positive number maps nothing.
    if (!(ratio > 0) || !std::isfinite(ratio))
        return;
    const double zoomFactor = zoom() / 100.0;
    // From thumbnail pixels to canvas pixels at the current zoom: with a ratio of 0.1 at 200
    // percent, an x of 20 is 200 in the image and 400 on the canvas.
    const QRectF area(navigationRect.x() / ratio * zoomFactor,
        navigationRect.y() / ratio * zoomFactor, navigationRect.width() / ratio * zoomFactor,
        navigationRect.height() / ratio * zoomFactor);
    // toRect converts to int, which is undefined for infinity or no number, and a tiny ratio can
    // overflow the division.
    if (!std::isfinite(area.x()) || !std::isfinite(area.y()) || !std::isfinite(area.width())
        || !std::isfinite(area.height()))
        return;
    m_viewport->setVisibleArea(area.toRect());
}

void Scale::onCanvasImageChanged(QImage image)
{
    // Kept besides being passed on, so that a thumbnail made later by toolWidgets can start with
    // the present picture.
    m_preview = image;
    m_scaleOption.setImage(m_preview);
    emit canvasImageChanged(m_preview);
}

void Scale::mousePressEvent(PaintMouseEvent &event)
{
    // Cleared at each press, so that the release can tell a click from a drag.
    m_moved = false;
    if (!isEngaged()) {
        const bool ctrlLeft = (event.modifiers() & Qt::ControlModifier)
            && (event.buttons() & Qt::LeftButton);
        const bool altMiddle = (event.modifiers() & Qt::AltModifier)
            && (event.buttons() & Qt::MiddleButton);
        if (!ctrlLeft && !altMiddle) {
            AbstractMouseEventLink::mousePressEvent(event);
            return;
        }
        // Pans for the length of this one press without activating the tool; the release sets the
        // mode back to idle. In the temporary zoom mode a press does no more than get accepted,
        // and the release does the zooming.
        m_mode = TemporaryHand;
    }
    m_pressed = true;
    if (m_mode == Hand || m_mode == TemporaryHand) {
        m_panning = true;
        setCursorPixmap(QStringLiteral("fisted_hand_cursor"));
        // The hand works in realPos coordinates and the zoom rectangle in pos coordinates, those
        // of the image; the two must not be mixed.
        m_handStart = event.realPos().toPoint();
    } else if (m_mode == Zoom) {
        m_zoomStart = event.pos();
        if (isLimitScale())
            setCursorPixmap(QStringLiteral("zoom_impossible_cursor"));
    }
    event.accept();
}

void Scale::mouseMoveEvent(PaintMouseEvent &event)
{
    m_moved = true;
    if (!isEngaged() && m_mode == Idle) {
        AbstractMouseEventLink::mouseMoveEvent(event);
        return;
    }
    if (!m_pressed)
        return;
    if ((m_mode == Hand || m_mode == TemporaryHand) && m_panning) {
        // The canvas moves under the mouse, so the grabbed point is under it again: handStart
        // stays.
        if (m_viewport)
            m_viewport->moveVisibleArea(m_handStart - event.realPos().toPoint());
    } else if (m_mode == Zoom) {
        if (isLimitScale())
            setCursorPixmap(QStringLiteral("zoom_impossible_cursor"));
        processCaptureArea(event.pos());
    }
    event.accept();
}

void Scale::mouseMovedEvent(PaintMouseEvent &event)
{
    m_moved = true;
    if (m_mode == Idle)
        AbstractMouseEventLink::mouseMovedEvent(event);
}

void Scale::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (!isEngaged() && m_mode == Idle) {
        AbstractMouseEventLink::mouseReleaseEvent(event);
        return;
    }
    if (m_mode == Hand || m_mode == TemporaryHand) {
        m_panning = false;
        setCursorPixmap(QStringLiteral("open_hand_cursor"));
        // A modifier click that did not drag reaches the tool behind as a press.
        if (!m_moved && m_mode == TemporaryHand)
            AbstractMouseEventLink::mousePressEvent(event);
    } else if (m_mode == Zoom || m_mode == TemporaryZoom) {
        // A dragged rectangle is zoomed into; a plain click makes one step. The drawn outline is
        // cleared first, then the zoom changes, then the view is centred, because centring reads
        // the new zoom. m_capturedArea is reset last, as both steps need it.
        if (isCapturedArea()) {
            processCaptureArea(event.pos());
            clear();
            incZoomCapturedArea();
            fitVisibleArea(m_capturedArea);
            m_capturedArea = QRect();
        } else {
            // Normally the left button zooms in and the right one out; while zooming out is
            // chosen, the left button zooms out and the others in.
            const bool out = m_zoomOut ? event.button() == Qt::LeftButton
                                       : event.button() == Qt::RightButton;
            // Read before the step, since fitVisibleArea compares it with the zoom afterwards.
            const int old = zoom();
            if (out)
                decZoom();
            else
                incZoom();
            fitVisibleArea(event.realPos().toPoint(), old);
            if (isLimitScale())
                setCursorPixmap(QStringLiteral("zoom_impossible_cursor"));
        }
    }
    m_pressed = false;
    // Ends a pan begun with a modifier, so the next events reach the base link again.
    if (!isEngaged())
        m_mode = Idle;
    event.accept();
}

void Scale::mouseDoubleClickEvent(PaintMouseEvent &event)
{
    if (!isEngaged()) {
        AbstractMouseEventLink::mouseDoubleClickEvent(event);
        return;
    }
    if (m_mode == Hand || m_mode == TemporaryHand)
        fitToVisible();
}

void Scale::wheelEvent(QWheelEvent &event)
{
    // In a hand mode the wheel goes to the base link; it zooms in the zoom modes and also while
    // the tool is not engaged.
    if (isEngaged() && m_mode != Zoom && m_mode != TemporaryZoom) {
        AbstractMouseEventLink::wheelEvent(event);
        return;
    }
    // A wheel turned sideways reports its movement in x alone, so x stands in when y is 0.
    const int delta = event.angleDelta().y() != 0 ? event.angleDelta().y() : event.angleDelta().x();
    const bool in = (delta > 0 && !m_zoomOut) || (delta < 0 && m_zoomOut);
    const int old = zoom();
    if (in)
        incZoom();
    else
        decZoom();
    fitVisibleArea(event.position().toPoint(), old);
    event.accept();
}

void Scale::keyPressEvent(QKeyEvent &event)
{
    if (!isEngaged()) {
        AbstractMouseEventLink::keyPressEvent(event);
        return;
    }
    if ((m_mode == Zoom || m_mode == TemporaryZoom) && event.key() == Qt::Key_Alt) {
        m_zoomOut = true;
        setCursorPixmap(QStringLiteral("zoom_out_cursor"));
        event.accept();
    }
}

void Scale::keyReleaseEvent(QKeyEvent &event)
{
    if (!isEngaged()) {
        AbstractMouseEventLink::keyReleaseEvent(event);
        return;
    }
    // A held key can send release events as it repeats; these are skipped, or the temporary tool
    // would end while the key is still down.
    if (event.key() == Qt::Key_Space && !event.isAutoRepeat()) {
        deactivateInStack();
        return;
    }
    if ((m_mode == Zoom || m_mode == TemporaryZoom) && event.key() == Qt::Key_Alt) {
        m_zoomOut = false;
        setCursorPixmap(QStringLiteral("zoom_in_cursor"));
        event.accept();
    }
}

QRect Scale::topRect()
{
    return m_topCanvas ? QRect(QPoint(0, 0), m_topCanvas->topTarget().size()) : QRect();
}

void Scale::processCaptureArea(const QPoint &imagePos)
{
    const QPoint &a = m_zoomStart;
    // Sorts the corners so that a drag in any direction gives a valid rectangle: from (50, 40) to
    // (10, 90) it spans (10, 40) to (50, 90). QRect counts both corners in, so this is 41 by 51
    // pixels, and a single point is 1 by 1.
    m_capturedArea = QRect(QPoint(std::min(a.x(), imagePos.x()), std::min(a.y(), imagePos.y())),
        QPoint(std::max(a.x(), imagePos.x()), std::max(a.y(), imagePos.y())));
    drawCapturedRect();
}

void Scale::drawCapturedRect()
{
    if (!m_topCanvas)
        return;
    m_captureLayer.setSceneRect(topRect());
    m_captureItem->setRect(m_capturedArea);
    // The changed region is rounded outwards to whole pixels, so that no edge of the outline is
    // left out of the update.
    m_topCanvas->commitVector(
        m_captureLayer.serealize(), m_captureItem->boundingRect().toAlignedRect());
    m_topCanvas->updateChain();
}

// Wipes the outline by committing an empty layer over the whole top canvas. m_capturedArea is left
// alone, since the release handler still zooms by it afterwards.
void Scale::clear()
{
    if (!m_topCanvas)
        return;
    const QRect rect = topRect();
    VectorLayer empty(nullptr);
    empty.setSceneRect(rect);
    m_topCanvas->commitVector(empty.serealize(), rect);
    m_topCanvas->updateChain();
}
