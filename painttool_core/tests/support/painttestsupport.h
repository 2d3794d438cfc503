#pragma once

// Small paint targets, role objects and tools for the paint editor's tests: a display target
// that paints what reaches it with Source, a queueing vector target, a cursor receiver that
// records what it is shown, a brush-like and a transform-like tool, and noise pictures. GUI
// thread only.

#include "base/cursorbuilder.h"
#include "base/eventchain.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/painttarget.h"
#include "base/tool.h"
#include "base/toolhandler.h"
#include "base/toolroles.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QRect>

// A root: keeps an image and paints every received image into it at the rectangle's corner with
// Source; vector data is queued first in, first out.
class DisplayTarget : public VectorPaintTarget
{
public:
    explicit DisplayTarget(QSize size = QSize(16, 16))
        : image(size, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
    }

    QImage input() override { return image; }
    QRect inputRect() const override { return image.rect(); }
    void chain(const QImage &source, const QRect &rect) override
    {
        received.append(rect);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect.topLeft(), source);
    }
    QImage output(const QRect &) override { return QImage(); }
    QList<QRect> affectedArea() override { return {}; }

    QByteArray vectorInput() override { return vectorData.isEmpty() ? QByteArray() : vectorData.last(); }
    void vectorChain(const QByteArray &data, const QRect &rect) override
    {
        vectorData.append(data);
        vectorRects.append(rect);
    }
    QList<QRect> vectorAffectedArea() override { return vectorRects; }
    QByteArray vectorOutput() override
    {
        if (vectorData.isEmpty())
            return QByteArray();
        vectorRects.removeFirst();
        return vectorData.takeFirst();
    }

    QImage image;
    QList<QRect> received;
    QList<QByteArray> vectorData;
    QList<QRect> vectorRects;
};

// A plain raster target that also queues vector data (the base behaviour for both).
class QueueVectorTarget : public DisplayTarget
{
public:
    QImage input() override { return PaintTarget::input(); }
    QRect inputRect() const override { return PaintTarget::inputRect(); }
    void chain(const QImage &source, const QRect &rect) override { PaintTarget::chain(source, rect); }
    QImage output(const QRect &rect) override { return PaintTarget::output(rect); }
    QList<QRect> affectedArea() override { return PaintTarget::affectedArea(); }
};

// Records every cursor it is asked to show.
class CursorRecorder : public CursorReceiver
{
public:
    void setCursorBuilder(CursorBuilder *builder) override { shown.append(builder); }
    CursorBuilder *last() const { return shown.isEmpty() ? nullptr : shown.last(); }
    QList<CursorBuilder *> shown;
};

// An end point that accepts presses and counts them.
class CountingListener : public AbstractEventListener
{
public:
    void mousePressEvent(PaintMouseEvent &event) override;
    int presses = 0;
};

// A tool with a uuid and a name and no roles.
class NamedTool : public Tool
{
    Q_OBJECT

public:
    explicit NamedTool(QString uuid, QString name = QStringLiteral("Named"))
        : m_uuid(std::move(uuid))
        , m_name(std::move(name))
    { }
    QString toolName() const override { return m_name; }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return m_uuid; }
    void setup(ToolHandler *handler) override { handler->registerTool(m_uuid, this, true); }
    QWidget *toolSettings() override { return settings; }

    QWidget *settings = nullptr;

private:
    QString m_uuid;
    QString m_name;
};

// A brush: paints through its own target into the main chain, previews in the visualisation
// chain, ends the event chain, has a cursor and may create layers.
class BrushLikeTool : public CanvasTool, public Visualiser, public LayerGenerator
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{brush}");

    BrushLikeTool()
        : cursor(Qt::CrossCursor, this)
    { }
    QString toolName() const override { return QStringLiteral("Brush"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override
    {
        handler->registerTool(UUID, this, true);
        handler->registerPaintTarget(UUID, &target, false);
        handler->wantDraw(UUID, this);
        handler->registerVisualisationTarget(UUID, &previewTarget, false);
        handler->wantVisualize(UUID, this);
        handler->registerEventEndPoint(UUID, &listener);
        handler->registerCursor(UUID, &cursor);
        handler->registerLayerGenerator(UUID, this);
    }
    void setCanvas(PaintChain *chain) override { canvas = chain; }
    void setVisualisationCanvas(PaintChain *chain) override { preview = chain; }
    void setLayerManager(LayerMgr *manager) override { layerManager = manager; }

    PaintTarget target;
    PaintTarget previewTarget;
    CountingListener listener;
    DefaultCursor cursor;
    PaintChain *canvas = nullptr;
    PaintChain *preview = nullptr;
    LayerMgr *layerManager = nullptr;
};

// A transform tool: ends the event chain and transforms what the editor chooses; no cursor.
class TransformLikeTool : public Tool, public Transformer
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{transform}");

    QString toolName() const override { return QStringLiteral("Transform"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override
    {
        handler->registerTool(UUID, this, true);
        handler->registerEventEndPoint(UUID, &listener);
        handler->registerTransformTool(UUID, this);
    }
    void setTransformReceiver(TransformReceiver *chosen) override { receiver = chosen; }

    CountingListener listener;
    TransformReceiver *receiver = nullptr;
};

// A transform receiver whose transformability the test sets.
class FixedReceiver : public TransformReceiver
{
public:
    explicit FixedReceiver(bool transformable = true)
        : transformable(transformable)
    { }
    QRect workingRect() const override { return QRect(); }
    void visualize(const QTransform &, PaintChain *) override { }
    void save(const QTransform &, VectorPaintChain *) override { }
    bool canBeTransformed() const override { return transformable; }
    bool transformable;
};

// Premultiplied noise of every alpha, each colour channel within it.
inline QImage translucentNoise(const QSize &size, QRandomGenerator &random)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = int(random.bounded(256));
            line[x] = qRgba(int(random.bounded(alpha + 1)), int(random.bounded(alpha + 1)),
                int(random.bounded(alpha + 1)), alpha);
        }
    }
    return image;
}

// Opaque noise: of its bytes only the alpha ones deflate.
inline QImage opaqueNoise(const QSize &size, QRandomGenerator &random)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xff000000;
    }
    return image;
}
