/*
 * Freezes the desktop into a picture, shows it full screen and turns a mouse release over it into
 * a pen or brush colour. FullPicker samples the picture on presses and moves and reports by
 * signal; ColorPicker opens it on activation, stores the colour it reports and closes it through
 * cancel(), where picks end too. A non-null m_window means that a picker window is open.
 */
#include "brush/colorpicker.h"

#include "ltui_styleconfig.h"
#include "base/toolglobalsettings.h"
#include "base/toolhandler.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

const QSize FullPicker::SIZE = QSize(120, 90);
const QString ColorPicker::UUID = QStringLiteral("{36376bdc-2af2-4ca9-870e-61e678c0ce57}");
const QKeySequence ColorPicker::ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_I);

namespace {

// The static inside the function is built on first use, so it does not depend on the order in
// which other globals are initialised. The reference lets the setter replace it in place.
DesktopSnapshotFunction &snapshotFunction()
{
    static DesktopSnapshotFunction function = grabDesktop;
    return function;
}

} // namespace

DesktopSnapshot grabDesktop()
{
    DesktopSnapshot snapshot;
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen both members stay null, and the window then has nothing to sample or draw.
    if (!screen)
        return snapshot;
    // The root window spans every screen; its coordinates are the global ones.
    snapshot.geometry = screen->virtualGeometry();
    const QRect &area = snapshot.geometry;
    snapshot.picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                           .toImage();
    return snapshot;
}

void setDesktopSnapshotFunction(const DesktopSnapshotFunction &function)
{
    // Calling an empty std::function throws, so the default takes its place and updateDesktop()
    // can call the result unchecked.
    snapshotFunction() = function ? function : DesktopSnapshotFunction(grabDesktop);
}

DesktopSnapshotFunction desktopSnapshotFunction()
{
    return snapshotFunction();
}

FullPicker::FullPicker(QWidget *parent)
    : QWidget(parent)
{
    // Comes first: the picture is taken before the window can appear in it, and the box and the
    // window's geometry below depend on m_geometry.
    updateDesktop();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_box = QRect(QPoint(0, 0), SIZE);
    m_box.moveCenter(m_geometry.center());
    setGeometry(m_geometry);
}

void FullPicker::updateDesktop()
{
    const DesktopSnapshot snapshot = snapshotFunction()();
    m_desktop = snapshot.picture;
    m_geometry = snapshot.geometry;
    // A snapshot function may supply only a picture; the desktop is then taken to start at (0, 0)
    // with one point per pixel.
    if (!m_geometry.isValid())
        m_geometry = QRect(QPoint(0, 0), m_desktop.size());
}

QString FullPicker::label() const
{
    return QString::asprintf("#%02x%02x%02x", m_color.red(), m_color.green(), m_color.blue());
}

// Places the box up and to the right of the pointer, flipping each axis on its own. On a
// 1920-point-wide desktop at (0, 0), a pointer at x 1800 would need 1830 + 120 > 1919, so the box
// starts at 1650. At y 50 its top would be cut off, so its bottom goes to 160, below the pointer.
// Outside the desktop the last colour stays.
void FullPicker::track(const QPoint &global)
{
    QPoint corner = global + QPoint(30, -20);
    if (m_geometry.right() < corner.x() + m_box.width())
        corner.setX(global.x() - m_box.width() - 30);
    if (corner.y() - m_box.height() < m_geometry.top())
        corner.setY(global.y() + m_box.height() + 20);
    m_box.moveBottomLeft(corner);

    // The picture may hold more pixels than the desktop has points (a scaled screen).
    if (m_geometry.contains(global) && !m_desktop.isNull()) {
        const QPoint offset = global - m_geometry.topLeft();
        // Multiplies before dividing to keep the precision, in 64 bits so that the product cannot
        // overflow. With 3840 pixels over 1920 points, offset 100 reads pixel 200.
        const int x = int(qint64(offset.x()) * m_desktop.width() / m_geometry.width());
        const int y = int(qint64(offset.y()) * m_desktop.height() / m_geometry.height());
        if (m_desktop.rect().contains(x, y)) {
            QColor colour = m_desktop.pixelColor(x, y);
            // A pick is opaque whatever alpha the snapshot's pixel carries.
            colour.setAlpha(255);
            m_color = colour.toRgb();
        }
    }
    update();
}

void FullPicker::mouseMoveEvent(QMouseEvent *event)
{
    track(event->globalPos());
}

void FullPicker::mousePressEvent(QMouseEvent *event)
{
    track(event->globalPos());
}

void FullPicker::mouseReleaseEvent(QMouseEvent *event)
{
    // The release takes no sample of its own; it hands on what the last press or move found.
    if (!m_color.isValid()) {
        emit canceled();
        return;
    }
    const ColorRole role
        = event->button() == Qt::RightButton ? BackgroundColorRole : ForegroundColorRole;
    emit picked(m_color, role);
}

void FullPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit canceled();
        event->accept();
        return;
    }
    event->ignore();
}

void FullPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The part of the snapshot under the window (full screen on one screen of several, the
    // picture possibly of more pixels than the desktop has points).
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    if (!m_desktop.isNull() && !m_geometry.isEmpty()) {
        // Converts the window's place on the desktop into picture pixels. With 7680 pixels over
        // 3840 points the factor is 2, so a 1920-point-wide window at x 1920 shows the 3840 pixels
        // from 3840 on.
        const double sx = double(m_desktop.width()) / m_geometry.width();
        const double sy = double(m_desktop.height()) / m_geometry.height();
        const QPoint offset = origin - m_geometry.topLeft();
        const QRectF source(offset.x() * sx, offset.y() * sy, width() * sx, height() * sy);
        painter.drawImage(QRectF(rect()), m_desktop, source);
    }

    // The box in window coordinates.
    const QRect box = m_box.translated(-origin);
    const QPen pen(QColor(128, 128, 128, 128));
    painter.setPen(pen);
    painter.setBrush(QColor(255, 255, 255, 180));
    // Growing by 10 and shifting by 10 cancel out at the top left: the frame starts at the box's
    // own corner and is 140 x 110, with the swatch 10 inside it.
    painter.drawRoundedRect(box.adjusted(-10, -10, 10, 10).translated(10, 10), 15, 15);
    const QRect swatch = box.translated(10, 10);
    painter.setBrush(m_color.isValid() ? m_color : QColor(Qt::black));
    painter.drawRoundedRect(swatch, 15, 15);

    const QString text = label();
    const QSize size = QApplication::fontMetrics().size(Qt::TextShowMnemonic, text);
    QRect textRect(QPoint(0, 0), size);
    textRect.moveCenter(swatch.center());
    // The inverse of the swatch colour. An invalid colour has zero channels, which gives white
    // text on the black fallback.
    painter.setPen(QColor(255 - m_color.red(), 255 - m_color.green(), 255 - m_color.blue()));
    painter.drawText(QRectF(textRect), text, QTextOption());
}

PickerCursorBuilder::PickerCursorBuilder(QObject *parent)
    : CursorBuilder(parent)
{ }

void PickerCursorBuilder::setPixmap(const QPixmap &pixmap)
{
    m_cursor = QCursor(pixmap, 0, pixmap.height() - 1);
    update();
}

QCursor PickerCursorBuilder::makeCursor(double)
{
    return m_cursor;
}

ColorPicker::ColorPicker(QObject *parent)
    : Tool(parent)
    , m_cursorBuilder(new PickerCursorBuilder(this))
    , m_action(new QAction(this))
{
    m_action->setText(tr("Color picker"));
    m_action->setIcon(toolIcon());
    const QString tip = QStringLiteral("Color Picker (%1)")
                            .arg(ACTIVATE_SHORTCUT.toString(QKeySequence::PortableText));
    // The translation is looked up by the finished text, "Color Picker (I)", so a catalogue entry
    // must include the shortcut.
    m_action->setToolTip(tr(tip.toUtf8().constData()));
    m_action->setStatusTip(m_action->toolTip());
    m_action->setCheckable(true);
    m_action->setChecked(false);
    m_action->setShortcut(ACTIVATE_SHORTCUT);
    connect(m_action, &QAction::triggered, this, &Tool::activateInStack);
}

ColorPicker::~ColorPicker()
{
    // No pending deletion is left behind: an open window goes now.
    if (FullPicker *window = m_window.data()) {
        // Forgotten and disconnected before the delete, so nothing the window does while dying
        // comes back here. The action is a child object and still exists during this body, so
        // deactivation can use it.
        m_window = nullptr;
        window->disconnect(this);
        delete window;
        deactivate();
    }
}

QString ColorPicker::toolName() const
{
    return tr("Color Picker");
}

QPixmap ColorPicker::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("color_picker_icon"));
}

QString ColorPicker::uuid() const
{
    return UUID;
}

void ColorPicker::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerEventEndPoint(UUID, this);
}

ActionList ColorPicker::toolActions()
{
    ActionList actions;
    actions.append({1, m_action});
    return actions;
}

void ColorPicker::onActivate()
{
    m_action->setChecked(true);
    if (m_window) {
        // Activated again while open: the open window stays the one.
        m_window->activateWindow();
        return;
    }
    // Has no parent to delete it, so cancel() or the destructor must. The constructor takes the
    // snapshot, before the window is shown.
    auto *window = new FullPicker(nullptr);
    m_window = window;
    window->showFullScreen();
    m_cursorBuilder->setPixmap(LTStyleValue<QPixmap>(QStringLiteral("colorPicker_cursor")));
    window->setCursor(m_cursorBuilder->cursor());
    connect(window, &FullPicker::picked, this, &ColorPicker::pickedColor);
    connect(window, &FullPicker::canceled, this, &ColorPicker::cancel);
    // Without tracking, moves arrive only while a button is held and the box would not follow the
    // pointer.
    window->setMouseTracking(true);
    window->setFocus();
}

void ColorPicker::onDeactivate()
{
    // Leaves the window alone; cancel() and the destructor deal with it before they call
    // deactivate().
    m_action->setChecked(false);
}

void ColorPicker::pickedColor(QColor colour, ColorRole role)
{
    if (m_globalSettings && colour.isValid()) {
        if (role == ForegroundColorRole)
            m_globalSettings->setColorPen(colour);
        else if (role == BackgroundColorRole)
            m_globalSettings->setColorBrush(colour);
    }
    cancel();
}

void ColorPicker::cancel()
{
    if (FullPicker *window = m_window.data()) {
        // Cleared first, so a repeated call finds no window and only deactivates.
        m_window = nullptr;
        window->disconnect(this);
        window->close();
        // This runs inside the window's own mouse or key handler, through its signal; an immediate
        // delete would destroy the object while that handler is still running.
        window->deleteLater();
    }
    deactivate();
}
