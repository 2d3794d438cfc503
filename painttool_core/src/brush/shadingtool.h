#pragma once

// The paint bucket: a mouse release on the canvas flood-fills the 4-connected area of similar
// colour around the released pixel (alpha not compared) with the foreground colour (left
// button) or the background colour (any other), or with the chosen texture. As a path receiver
// it fills a path with the colour of the last release or the texture; Ctrl+Backspace and
// Alt+Backspace fill the whole layer with the background or foreground colour without leaving
// the current tool. It paints only through the main chain: a copy of the working image is
// painted and committed back. Created once by the editor's facade. GUI thread only.

#include "base/cursorbuilder.h"
#include "base/eventchain.h"
#include "options/option.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QBrush>
#include <QKeySequence>
#include <QPainterPath>
#include <QPixmap>

class IntOption;
class TexturesOption;

// The bucket's canvas cursor: one picture, hot spot at its centre, whatever the scale.
class BucketCursor : public CursorBuilder
{
    Q_OBJECT

public:
    // The skin picture "bucket_cursor".
    explicit BucketCursor(QObject *parent = nullptr);

    // Replaces the picture; announces nothing.
    void setShape(const QPixmap &shape);
    QPixmap shape() const { return m_shape; }
    QCursor makeCursor(double scale) override;

private:
    QPixmap m_shape;
};

class ShadingTool : public CanvasTool, public AbstractEventListener, public PathReceiver
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;
    static const QKeySequence FILL_BACK_SHORTCUT;
    static const QKeySequence FILL_FORE_SHORTCUT;

    // The bucket cursor's QObject parent is parent, the tool's own.
    explicit ShadingTool(QObject *parent = nullptr);
    ~ShadingTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override;
    // New widgets on every call: bit 8 (8, the panel: sensitivity and textures), then bit 4
    // (4, the tool-bar row: sensitivity and texture opacity).
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override;
    void setup(ToolHandler *handler) override;
    // (1, activation, Shift+G), (2048, fill with background), (2048, fill with foreground).
    ActionList toolActions() override;
    void onActivate() override;
    void onDeactivate() override;
    void setCanvas(PaintChain *chain) override;
    QString category() const { return QStringLiteral("Color"); }

    // The flood fill at the released pixel; nothing without a main chain.
    void mouseReleaseEvent(PaintMouseEvent &event) override;

    QString description() const override;
    // Fills the path on chain with the texture, or the colour of the last release at the
    // texture opacity.
    void receviePath(const QPainterPath &path, PaintChain *chain) override;

    // The tolerance of a sensitivity in per cent: trunc(S / 100 x 255).
    static int tolerance(int sensitivity);

    QAction *activateAction() const { return m_activateAction; }
    QAction *fillBackgroundAction() const { return m_fillBackAction; }
    QAction *fillForegroundAction() const { return m_fillForeAction; }
    IntOption *toolBarSensitivityOption() const { return m_toolBarSensitivity; }
    IntOption *panelSensitivityOption() const { return m_panelSensitivity; }
    IntOption *toolBarTextureOpacityOption() const { return m_toolBarTextureOpacity; }
    TexturesOption *texturesOption() const { return m_textures; }
    BucketCursor *bucketCursor() const { return m_cursor; }
    Option *panelOptions() const { return m_panel; }
    bool usesBackground() const { return m_useBackground; }

public slots:
    void fillWithBackground();
    void fillWithForeground();
    // Fills the path, without antialiasing, on a copy of the chain's image inside the path's
    // aligned bounding rectangle and commits that rectangle.
    void fill(const QBrush &brush, const QPainterPath &path, PaintChain *chain);

private:
    // The layer filled through a temporary activation, the tool current before it current
    // again afterwards.
    void fillLayer(const QColor &colour);

    Option *m_panel;
    TexturesOption *m_textures;
    Model<int> *m_textureOpacityModel;
    PaintChain *m_canvas = nullptr;
    bool m_useBackground = false;
    BucketCursor *m_cursor;
    QAction *m_activateAction = nullptr;
    QAction *m_fillBackAction = nullptr;
    QAction *m_fillForeAction = nullptr;
    ActionList m_actions;
    Model<int> *m_sensitivityModel;
    IntOption *m_toolBarSensitivity;
    IntOption *m_panelSensitivity;
    Option *m_toolBar;
    IntOption *m_toolBarTextureOpacity;
};
