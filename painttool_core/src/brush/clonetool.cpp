/*
 * Paints stamps whose pixels come from another spot of the same layer. A plain press fixes the
 * stroke origin and a Ctrl press the source; paintBrushPoint adds the stamp's distance from the
 * origin to the source, copies that part of the layer into m_sampledImage, cuts it to the brush's
 * alpha and draws it with the painter it is given. The course of a stroke is left to
 * BaseBrushTool, and m_strokeBegun decides whether a release is passed on to it.
 */
#include "brush/clonetool.h"

#include "options/brushoption.h"
#include "options/brushsettings.h"
#include "brush/brushtoolparts.h"
#include "base/imagepart.h"
#include "ltui_styleconfig.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QTransform>

const QString CloneTool::UUID = QStringLiteral("{204728bd-ad9c-48e4-b632-501d7fc6dc9c}");
const QKeySequence CloneTool::ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_S);

CloneTool::CloneTool(QObject *parent)
    : BaseBrushTool(parent)
    , m_settings(new BaseBrushOption(tr("Brush option"), this, true))
    , m_button(new ToolButton(nullptr))
{
    BrushToolParts::bindModels(*this, m_settings);

    BrushToolParts::bindModels(*this, m_button.data());
    keepWidget(m_button.data());

    m_action = BrushToolParts::makeAction(*this, "Clone", ACTIVATE_SHORTCUT, m_actions);
}

CloneTool::~CloneTool()
{
    // The guarded pointer turns null once the button has been deleted elsewhere, and deleting null
    // does nothing, so the button cannot be deleted twice.
    delete m_button.data();
}

QString CloneTool::toolName() const
{
    return tr("Clone Tool");
}

QPixmap CloneTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("clone_stamp_icon"));
}

QList<QPair<unsigned int, QWidget *>> CloneTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets
        = BrushToolParts::settingsWidgets(places, m_settings, m_button.data());
    widgets.append(BaseBrushTool::toolWidgets(places));
    return widgets;
}

void CloneTool::onActivate()
{
    m_action->setChecked(true);
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return;
    const QString tip = tr("Use ") + QKeySequence(Qt::CTRL).toString(QKeySequence::PortableText)
        + tr("Left mouse click to set the clone source");
    // sendEvent delivers before it returns, so an event on the stack lives long enough; a posted
    // event would have to be on the heap.
    QStatusTipEvent event(tip);
    QCoreApplication::sendEvent(window, &event);
}

void CloneTool::onDeactivate()
{
    // The base class goes first, while the stroke origin still holds, so that a stamp laid as the
    // stroke ends is not measured from (0, 0). Clearing the flag afterwards keeps a late release
    // from reaching the engine.
    BaseBrushTool::onDeactivate();
    m_strokeBegun = false;
    m_displacement = QPointF();
    m_strokeOrigin = QPointF();
    m_action->setChecked(false);
}

void CloneTool::keyPressEvent(QKeyEvent &event)
{
    if (event.key() != Qt::Key_Control) {
        BaseBrushTool::keyPressEvent(event);
        return;
    }
    BrushCursor *cursor = m_settings->brushCursor();
    cursor->setShowOnlyCursor(true);
    cursor->setCursorStyleName(QStringLiteral("clone_stamp_set"));
    event.accept();
}

void CloneTool::keyReleaseEvent(QKeyEvent &event)
{
    if (event.key() != Qt::Key_Control) {
        BaseBrushTool::keyReleaseEvent(event);
        return;
    }
    BrushCursor *cursor = m_settings->brushCursor();
    cursor->setShowOnlyCursor(false);
    cursor->setCursorStyleName(QStringLiteral("clone_stamp_drag"));
    event.accept();
}

void CloneTool::mousePressEvent(PaintMouseEvent &event)
{
    m_displacement = QPointF();
    if (event.modifiers() & Qt::ControlModifier) {
        m_source = event.localPos();
        m_sampledRect = QRectF();
        // A Ctrl press while a stroke is open leaves that stroke to its own release.
        if (!m_strokeBegun)
            m_strokeOrigin = QPointF();
        return;
    }
    // Set before the engine sees the press, because a stamp laid during that call already measures
    // its displacement from here.
    m_strokeOrigin = event.localPos();
    m_strokeBegun = true;
    BaseBrushTool::mousePressEvent(event);
}

void CloneTool::mouseMoveEvent(PaintMouseEvent &event)
{
    if (event.modifiers() & Qt::ControlModifier)
        m_source = event.localPos();
    event.ignore();
}

void CloneTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (m_strokeBegun) {
        m_strokeBegun = false;
        BaseBrushTool::mouseReleaseEvent(event);
    }
    // Reset only after the engine's release, for the same reason: stamps laid there still need the
    // origin.
    m_displacement = QPointF();
    m_strokeOrigin = QPointF();
}

void CloneTool::paintBrushPoint(
    const QRect &rect, QPainter *painter, PaintChain *chain, double weight)
{
    if (!chain)
        return;
    const QPoint centre = rect.center();
    // Scaling also moves the rectangle towards (0, 0), so it is centred again. A 20 x 20 stamp at
    // (100, 100) with weight 0.5 becomes 10 x 10 at (50, 50), then returns to centre (109, 109).
    QRectF target = QTransform().scale(weight, weight).mapRect(QRectF(rect));
    target.moveCenter(QPointF(centre));
    // With the source at (200, 50) and the stroke begun at (100, 100), a stamp centred at (110,
    // 100) has displacement (10, 0) and samples around (210, 50).
    m_displacement = QPointF(centre) - m_strokeOrigin;
    const QImage stamp = brush();
    m_sampledRect = QRectF(QPointF(0, 0), QSizeF(stamp.size()));
    m_sampledRect.moveCenter(m_source + m_displacement);
    const QRect sampled = m_sampledRect.toRect();
    {
        // The block drops this handle before the painter draws. QImage shares its pixels, and a
        // handle still held would force a full copy if the painter wrote to the same image.
        const QImage layer = chain->topTarget();
        // A sample inside a premultiplied layer is copied into the kept sample image (its pixels
        // are reused from stamp to stamp); any other is the layer's copy, where outside the image
        // the copy is transparent. The stamp's shape then masks the sample.
        const bool intoKept = layer.format() == QImage::Format_ARGB32_Premultiplied
            && layer.rect().contains(sampled) && !sampled.isEmpty();
        if (intoKept) {
            if (!holdsOwnPixels(m_sampledImage, sampled.size(),
                    QImage::Format_ARGB32_Premultiplied, layer.devicePixelRatio())) {
                // The new image starts with undefined pixels; the row copy below fills it, both
                // having the size of the sampled rectangle.
                m_sampledImage = QImage(sampled.size(), QImage::Format_ARGB32_Premultiplied);
                if (m_sampledImage.isNull())
                    return;
                m_sampledImage.setDevicePixelRatio(layer.devicePixelRatio());
            }
            copyImageRows(layer, sampled, m_sampledImage, QPoint(0, 0));
        } else {
            m_sampledImage = layer.copy(sampled);
            if (m_sampledImage.isNull())
                return;
            // The mask needs an alpha channel to write to, which an opaque layer format lacks.
            if (m_sampledImage.format() != QImage::Format_ARGB32_Premultiplied)
                m_sampledImage
                    = m_sampledImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
    }
    {
        QPainter mask(&m_sampledImage);
        // Keeps the sample in proportion to the stamp's alpha: sample alpha 200 under stamp alpha
        // 128 leaves about 100. The block ends this painter before the image is read below.
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(QPoint(0, 0), stamp);
    }
    painter->drawImage(target, m_sampledImage);
}
