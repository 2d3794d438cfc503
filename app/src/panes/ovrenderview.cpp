/*
 * Shows one image fitted into the widget and turns mouse positions on it into render pixels.
 * updateImage stores the image, computeDimensions derives the drawn size from image and widget,
 * and paintEvent centres the result and records its top-left corner. calculatePixelPos reads both
 * back, so a mapping is right only after a paint with the current fitting. Hover positions leave
 * as a signal, and the object that setObject then stores feeds the tool tip, the context menu and
 * the left click. A render area is armed from the menu, dragged with the left button and written
 * to the camera on release.
 */
#include "ovrenderview.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include "lton_ovnode.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// The render area that stands for the whole image.
const int WholeImage[4] = {0, 0, 4096, 4096};

} // namespace

OVRenderView::OVRenderView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OVRenderView"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent would
    // have no hover positions to report.
    setMouseTracking(true);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void OVRenderView::updateImage(QImage *image)
{
    if (!image)
        return;
    // Compared before the switch overwrites m_image; afterwards the old size is gone.
    const bool sizeChanged = image->size() != m_image.size();
    switch (m_viewMode) {
    case ImageRgb:
        m_image = image->convertToFormat(QImage::Format_RGB32);
        break;
    case ImageRgba:
        m_image = *image;
        break;
    case AlphaChannel: {
        // An image without alpha gives white.
        m_image = OVUtilities::alphaChannelImage(*image);
        break;
    }
    }
    if (sizeChanged)
        computeDimensions();
    update();
}

// Works in double and stores floats. A 1000 x 1000 image in an 800 x 600 widget has ratio 1, and
// 800 * 1 > 600, so the height limits: shown width 600, shown height 600. A 200 x 100 image in the
// same widget keeps 200 x 100, because std::min caps the width at the image's own.
void OVRenderView::computeDimensions()
{
    // Without an image there is no aspect ratio: the previous fitting stays.
    if (m_image.isNull() || m_image.width() <= 0 || m_image.height() <= 0)
        return;
    const double imageWidth = m_image.width();
    const double imageHeight = m_image.height();
    m_widgetWidth = float(width());
    m_widgetHeight = float(height());
    const double ratio = imageHeight / imageWidth;
    double shownWidth;
    if (double(m_widgetWidth) * ratio > double(m_widgetHeight)) {
        // Relatively taller than the widget: the height limits. widgetHeight / ratio, written
        // so that an exact width stays exact.
        shownWidth = std::min(imageWidth, double(m_widgetHeight) * imageWidth / imageHeight);
    } else {
        shownWidth = std::min(imageWidth, double(m_widgetWidth));
    }
    m_shownWidth = float(shownWidth);
    m_shownHeight = float(shownWidth * imageHeight / imageWidth);
}

void OVRenderView::resetRenderRect()
{
    // Equal drag points also keep paintEvent from drawing a selection band left from an earlier
    // drag.
    m_dragStart = QPoint(0, 0);
    m_dragEnd = QPoint(0, 0);
    std::copy(WholeImage, WholeImage + 4, m_renderRect);
    writeCropRect();
}

// Takes the offset from the drawn corner, scales it from shown to render size and rounds to the
// nearest integer. With the image drawn at left 100, shown width 600 and render width 1000, x =
// 400 gives 300 * 1000 / 600 + 0.5 = 500.5, so pixel 500. The right edge, x = 700, gives 1000 and
// is clamped to 999; positions in the margins land on the nearest border pixel instead of failing.
bool OVRenderView::calculatePixelPos(const QMouseEvent *event, int &x, int &y) const
{
    if (!event || m_image.isNull() || m_image.width() <= 0 || m_image.height() <= 0)
        return false;
    // Written as negated comparisons so that a NaN is refused along with zero and negative sizes;
    // both values are divisors below.
    if (!(m_shownWidth > 0.0f) || !(m_shownHeight > 0.0f))
        return false;
    const int renderWidth = m_core ? m_core->width() : m_image.width();
    const int renderHeight = m_core ? m_core->height() : m_image.height();
    if (renderWidth <= 0 || renderHeight <= 0)
        return false;
    const QPoint position = event->pos();
    int px = int(float(position.x() - m_imageLeft) * float(renderWidth) / m_shownWidth + 0.5f);
    int py = int(float(position.y() - m_imageTop) * float(renderHeight) / m_shownHeight + 0.5f);
    x = std::clamp(px, 0, renderWidth - 1);
    y = std::clamp(py, 0, renderHeight - 1);
    return true;
}

void OVRenderView::writeCropRect()
{
    if (!m_core)
        return;
    LTOVNodes::OVNode *camera = m_core->camera();
    if (!camera)
        return;
    camera->paramContainer()->setIntGroupParam(QStringLiteral("cropRect"), m_renderRect);
}

LTTemplate *OVRenderView::objectTemplate() const
{
    if (!m_core || !m_object)
        return nullptr;
    LTTemplateContainer *store = m_core->baseTemplateContainer();
    if (!store)
        return nullptr;
    return store->getObjectTemplateFromUuid(m_object->basedOnTemplateUuid());
}

void OVRenderView::startRenderAreaSelection()
{
    m_selectingRenderArea = true;
    // Forgets an earlier press, so a release that arrives before a new press ends the selection
    // without an area.
    m_renderAreaPressMapped = false;
    const QPixmap cursor = LTStyleValue<QPixmap>(QStringLiteral("sceneViewCursorRenderRect"));
    if (cursor.isNull())
        setCursor(Qt::CrossCursor);
    else
        setCursor(QCursor(cursor, 0, 0));
}

QMenu *OVRenderView::createContextMenu()
{
    if (m_blockInteractive)
        return nullptr;
    auto *menu = new QMenu(this);
    if (m_object) {
        QMenu *adjectives = menu->addMenu(tr("Adjectives"));
        connect(adjectives, &QMenu::triggered, this, &OVRenderView::adjectiveTriggered);
        if (LTTemplate *templ = objectTemplate()) {
            // The name becomes the action's text, which is the only key adjectiveTriggered has for
            // finding the adjective again.
            for (const LTAdjective *adjective : templ->adjectives())
                adjectives->addAction(adjective->name());
        }
        menu->addSeparator();
    }
    menu->addAction(tr("Select Render Area"));
    QAction *reset = menu->addAction(tr("Reset Selection"));
    // Tests for the untouched default. A selection dragged across a whole 1000 x 800 render gives
    // 0, 0, 999, 799, so the reset stays available after it.
    if (m_renderRect[0] <= 0 && m_renderRect[1] <= 0 && m_renderRect[2] >= 4096
        && m_renderRect[3] >= 4096)
        reset->setEnabled(false);
    // A choice in the submenu makes this menu emit triggered as well, so selectionTriggered also
    // receives adjective actions and must ignore texts it doesn't know.
    connect(menu, &QMenu::triggered, this, &OVRenderView::selectionTriggered);
    return menu;
}

void OVRenderView::adjectiveTriggered(QAction *action)
{
    if (!action || !m_object)
        return;
    LTTemplate *templ = objectTemplate();
    if (!templ)
        return;
    // Until the text-to-scene library registers how adjectives are applied, choosing one does
    // nothing.
    const LTAdjective::Applier apply = LTAdjective::applier();
    if (!apply)
        return;
    LTNGObject *object = m_object;
    // The template is looked up again here, not remembered from the menu, so the names are matched
    // against its present adjectives. Several adjectives with the same name are applied one after
    // another.
    const QList<LTAdjective *> adjectives = templ->adjectives();
    for (LTAdjective *adjective : adjectives) {
        if (adjective->name() == action->text())
            apply(object->nodeGraph(), adjective, nullptr);
    }
}

void OVRenderView::selectionTriggered(QAction *action)
{
    if (!action)
        return;
    // Actions are told apart by translated text, so these strings must stay identical to those in
    // createContextMenu.
    if (action->text() == tr("Reset Selection"))
        resetRenderRect();
    else if (action->text() == tr("Select Render Area"))
        startRenderAreaSelection();
}

bool OVRenderView::event(QEvent *event)
{
    // The text is set just before QWidget::event shows it, so the tip names the object current at
    // that moment. An empty text shows no tip.
    if (event->type() == QEvent::ToolTip && !m_blockInteractive)
        setToolTip(m_object ? m_object->name() : QString());
    return QWidget::event(event);
}

void OVRenderView::paintEvent(QPaintEvent *event)
{
    // The fitting is computed again here whenever the drawn size differs from the image's own,
    // which for a shrunk image means on every paint.
    Q_UNUSED(event)
    if (m_shownWidth != float(m_image.width()) || m_shownHeight != float(m_image.height()))
        computeDimensions();

    QPainter painter(this);
    painter.fillRect(0, 0, width(), height(),
        LTStyleValue<QColor>(QStringLiteral("OVSceneRender.backgroundColor")));

    if (!m_image.size().isEmpty()) {
        const int left = int((m_widgetWidth - m_shownWidth) / 2.0f);
        const int top = int((m_widgetHeight - m_shownHeight) / 2.0f);
        const int w = int(m_shownWidth);
        const int h = int(m_shownHeight);
        painter.setPen(LTStyleValue<QColor>(QStringLiteral("OVSceneRender.separatorPen")));
        // The lines lie one pixel outside the image, so they need a margin of more than 2 pixels
        // in total, one for each side.
        if (m_widgetHeight - m_shownHeight > 2.0f) {
            painter.drawLine(left - 1, top - 1, left + w, top - 1);
            painter.drawLine(left, top + h, left + w, top + h);
        }
        if (m_widgetWidth - m_shownWidth > 2.0f) {
            painter.drawLine(left - 1, top, left - 1, top + h);
            painter.drawLine(left + w, top, left + w, top + h);
        }
        // calculatePixelPos subtracts these values, so they must be the same truncated integers
        // the image is drawn at.
        m_imageLeft = left;
        m_imageTop = top;
        // A very flat image can shrink below one pixel: 4000 x 1 in a 400 pixel wide widget has a
        // shown height of 0.1, which truncates to 0 and leaves nothing to scale.
        if (w > 0 && h > 0) {
            painter.drawImage(QRect(left, top, w, h),
                m_image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }

    if (m_selectingRenderArea && m_dragStart != m_dragEnd) {
        // Both corners included, whichever way the rectangle was dragged.
        const QRect area(QPoint(std::min(m_dragStart.x(), m_dragEnd.x()),
                             std::min(m_dragStart.y(), m_dragEnd.y())),
            QPoint(std::max(m_dragStart.x(), m_dragEnd.x()),
                std::max(m_dragStart.y(), m_dragEnd.y())));
        // Drawn last and partly transparent, so the image stays visible under the band. The band
        // is in widget pixels, while m_renderRect holds render pixels.
        painter.fillRect(area, QColor(255, 237, 0, 100));
    }
}

void OVRenderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    computeDimensions();
}

void OVRenderView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) {
        QWidget::mousePressEvent(event);
        return;
    }
    // An armed selection takes the click, so no object is reported for it. The area collapses to
    // the pressed pixel, but the camera is not told before the release.
    if (m_selectingRenderArea) {
        m_dragStart = event->pos();
        m_dragEnd = event->pos();
        int x = 0;
        int y = 0;
        m_renderAreaPressMapped = calculatePixelPos(event, x, y);
        if (m_renderAreaPressMapped) {
            m_renderRect[0] = x;
            m_renderRect[1] = y;
            m_renderRect[2] = x;
            m_renderRect[3] = y;
        }
        return;
    }
    // Reported even while interaction is blocked: the object is the one last reported.
    if (m_object)
        emit objectLeftClicked(m_object);
}

void OVRenderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selectingRenderArea)
        return;
    m_dragEnd = event->pos();
    int x = 0;
    int y = 0;
    const bool write = m_renderAreaPressMapped && calculatePixelPos(event, x, y);
    // The press may have been any corner, so the sides are sorted. A press at 500, 400 and a
    // release at 200, 700 give 200, 400, 500, 700. A click without movement gives an area of one
    // pixel.
    if (write) {
        m_renderRect[2] = x;
        m_renderRect[3] = y;
        if (m_renderRect[2] < m_renderRect[0])
            std::swap(m_renderRect[0], m_renderRect[2]);
        if (m_renderRect[3] < m_renderRect[1])
            std::swap(m_renderRect[1], m_renderRect[3]);
    }
    // The selection is one-shot: it is disarmed even when no area was mapped, and the repaint then
    // removes the band.
    m_selectingRenderArea = false;
    m_renderAreaPressMapped = false;
    unsetCursor();
    update();
    if (write)
        writeCropRect();
}

void OVRenderView::mouseMoveEvent(QMouseEvent *event)
{
    // This comes before the drag branch too, so blocking also stops the band from following the
    // mouse; the release still sets the final corner.
    if (m_blockInteractive || (m_core && m_core->blockFocusOutEvents()))
        return;
    if (event->buttons() == Qt::NoButton) {
        int x = 0;
        int y = 0;
        if (calculatePixelPos(event, x, y))
            emit mouseOverImagePos(x, y);
        return;
    }
    // Exactly the left button: with a second button held the band keeps its last corner.
    if (m_selectingRenderArea && event->buttons() == Qt::LeftButton) {
        m_dragEnd = event->pos();
        update();
    }
}

void OVRenderView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    if (!menu)
        return;
    // The menu is deleted as soon as execMenu returns, so neither it nor its actions may be kept
    // beyond this handler.
    OVUserPrompts::execMenu(menu, event->globalPos());
    delete menu;
}

void OVRenderView::setObject(LTNGObject *object)
{
    // Held in a QPointer, which turns null when the object is destroyed, so users of m_object test
    // it first.
    m_object = object;
}

LTNGObject *OVRenderView::object() const
{
    return m_object;
}
