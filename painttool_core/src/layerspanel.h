#pragma once

// The widgets of the layers panel that the layer manager owns: the panel (LayerMgrSettings) with
// one document view per open document, of which one is shown; the document view with its layers
// table of layer rows; the floating picture of a dragged row; the chooser of a new document's
// background; the label of the document size; and the container of the layer-panel actions.
// Rows show each layer's name. Every change a user makes here goes through the undo facade.
// Widgets are owned through Qt parents (the panel, tab bar and size label have none until the
// editor places them). GUI thread only.

#include "layeradapter.h"
#include "tool.h"

#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QAction;
class QRadioButton;
class QStackedLayout;
QT_END_NAMESPACE

class KHDocument;
class MaterialHandler;
class TableWidget;

// The row of one layer: its name. A left press followed by a move with the left button held
// starts a drag (no minimum distance); the release ends it. Moves during a drag are left to the
// table below the row.
class LayerView : public QWidget
{
    Q_OBJECT

public:
    // Where the drop bar stands.
    enum DropMark { NoMark = 0, TopMark = 1, BottomMark = 2 };
    static const QColor DropBarColour;

    LayerView(const LayerAdapter &layer, QWidget *parent = nullptr);

    int layerId() const { return m_layer.index(); }
    DropMark dropMark() const { return m_mark; }
    QString name() const;
    // Marks the row as drop target: a 2-pixel bar at the bottom when this layer is below the
    // source (the dragged layer lands below it), else at the top.
    void dragEnter(int sourceLayerId);
    void dragLeave(int sourceLayerId);
    QSize sizeHint() const override;

signals:
    void startDraggin(int layerId, QPoint pressPoint);
    void stopDraggin();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    LayerAdapter m_layer;
    QLabel *m_name = nullptr;
    DropMark m_mark = NoMark;
    bool m_pressed = false;
    bool m_dragging = false;
};

// One document's layers panel.
class DocumentView : public QWidget
{
    Q_OBJECT

public:
    DocumentView(KHDocument *document, MaterialHandler *materials, QWidget *parent = nullptr);

    KHDocument *document() const { return m_document; }
    TableWidget *table() const { return m_table; }
    // The row of the layer at a position; null when there is none.
    LayerView *rowOf(int layerId) const;
    // The checked positions, ascending.
    QList<int> checkedIndices() const;

signals:
    void needDeleteDocument(int id);
    void changeCompositionMode(int mode);

public slots:
    // Moves layer second to position first as one undoable step.
    void swapLayers(int first, int second);
    void rebuild();
    void addLayer();
    void removeSelected();
    void mergeSelected();
    // A selected group is ungrouped; several selected layers are grouped in one "Group" step.
    void groupSelected();

private:
    KHDocument *m_document;
    MaterialHandler *m_materials;
    TableWidget *m_table;
};

// The floating picture of a dragged row, drawn at its top-left corner at opacity 0.9; it lets
// every mouse event through.
class DragPreview : public QWidget
{
    Q_OBJECT

public:
    explicit DragPreview(QWidget *parent = nullptr);
    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};

// The chooser of what the first layer of a new document holds: 0 transparent, 1 white, 2 black.
class TabLMWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TabLMWidget(QWidget *parent = nullptr);
    int background() const { return m_background; }
    void setBackground(int background);

signals:
    void backgroundChanged(int b);

private:
    void setPrivateBackground(int background);

    int m_background = 0;
    QRadioButton *m_transparent = nullptr;
    QRadioButton *m_white = nullptr;
    QRadioButton *m_black = nullptr;
};

// The label of the current document's size.
class ImageSizeIndicator : public QLabel
{
    Q_OBJECT

public:
    explicit ImageSizeIndicator(QWidget *parent = nullptr);

public slots:
    // "Width: %1 Height: %2" for a valid size; empty otherwise.
    void showSize(QSize size);
};

// The layers panel: one document view per document, the shown one in front; its actions act on
// the shown view.
class LayerMgrSettings : public QWidget
{
    Q_OBJECT

public:
    LayerMgrSettings(MaterialHandler *materials, QWidget *parent = nullptr);

    void addDocument(KHDocument *document);
    void showDocument(KHDocument *document);
    void removeDocument(KHDocument *document);
    DocumentView *view(KHDocument *document) const { return m_views.value(document, nullptr); }
    DocumentView *shownView() const { return m_shown; }
    ActionList actionList() const { return m_actions; }

private:
    MaterialHandler *m_materials;
    QStackedLayout *m_stack;
    QMap<KHDocument *, DocumentView *> m_views;
    DocumentView *m_shown = nullptr;
    ActionList m_actions;
};

// The container of the layer-panel actions, owned by the layer manager. The working actions
// are the panel's; these stay unread by the editor.
class LayerManagerViewContainer : public QObject
{
    Q_OBJECT

public:
    explicit LayerManagerViewContainer(QObject *parent = nullptr);
    ActionList actions() const { return m_actions; }

private:
    ActionList m_actions;
};
