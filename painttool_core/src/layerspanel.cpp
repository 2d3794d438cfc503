#include "layerspanel.h"

#include "document.h"
#include "layergroup.h"
#include "materialhandler.h"
#include "tablewidget.h"
#include "undostack.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStackedLayout>
#include <QUndoStack>
#include <QVBoxLayout>

// Layer row.

const QColor LayerView::DropBarColour(254, 162, 22);

LayerView::LayerView(const LayerAdapter &layer, QWidget *parent)
    : QWidget(parent)
    , m_layer(layer)
    , m_name(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_name);
    m_name->setText(layer.name());
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (layer.isChecked())
        setBackgroundRole(QPalette::Highlight);
    setAutoFillBackground(true);
}

QString LayerView::name() const
{
    return m_name->text();
}

QSize LayerView::sizeHint() const
{
    return QSize(160, 28);
}

void LayerView::dragEnter(int sourceLayerId)
{
    m_mark = layerId() < sourceLayerId ? BottomMark : TopMark;
    update();
}

void LayerView::dragLeave(int sourceLayerId)
{
    (void)sourceLayerId;
    m_mark = NoMark;
    update();
}

void LayerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // A click selects the layer alone.
        LayerGroup *entry = m_layer.item();
        if (auto *owner = qobject_cast<KHDocument *>(entry ? entry->parent() : nullptr)) {
            for (const LayerAdapter &other : owner->layers()) {
                if (other.index() != m_layer.index())
                    other.item()->setChecked(false);
            }
        }
        m_layer.setChecked(true);
    }
    event->accept();
}

void LayerView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton) && !m_dragging) {
        m_dragging = true;
        emit startDraggin(layerId(), event->pos());
    }
    // The table follows the pointer.
    event->ignore();
}

void LayerView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    if (wasDragging)
        emit stopDraggin();
    event->accept();
}

void LayerView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_mark == NoMark)
        return;
    QPainter painter(this);
    const int y = m_mark == BottomMark ? height() - 2 : 0;
    painter.fillRect(QRect(0, y, width(), 2), DropBarColour);
}

// Document view.

DocumentView::DocumentView(KHDocument *document, MaterialHandler *materials, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_materials(materials)
    , m_table(new TableWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    connect(m_table, &TableWidget::swapLayers, this, &DocumentView::swapLayers);
    connect(this, &DocumentView::needDeleteDocument, document, &KHDocument::needDeleted);
    connect(this, &DocumentView::changeCompositionMode, document,
        &KHDocument::setCompositionModeToLayer);
    // Rows are made again on every change of the list (replaced rows are deleted later, so a
    // row may cause its own rebuild).
    connect(document, &KHDocument::addedLayer, this, &DocumentView::rebuild);
    connect(document, &KHDocument::removedLayer, this, &DocumentView::rebuild);
    connect(document, &KHDocument::updateLayer, this, &DocumentView::rebuild);
    rebuild();
}

void DocumentView::rebuild()
{
    // A row in the middle of a drag stays until the drag ends.
    if (m_table->isDragging())
        return;
    const int count = m_document->layersCount();
    m_table->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        auto *view = new LayerView(m_document->layer(count - 1 - row));
        m_table->setCellWidget(row, 0, view);
        m_table->setRowHeight(row, view->sizeHint().height());
        connect(view, &LayerView::startDraggin, m_table, &TableWidget::startDraggin);
        connect(view, &LayerView::stopDraggin, m_table, &TableWidget::stopDraggin);
    }
}

LayerView *DocumentView::rowOf(int layerId) const
{
    const int row = m_table->rowCount() - 1 - layerId;
    return qobject_cast<LayerView *>(m_table->cellWidget(row, 0));
}

QList<int> DocumentView::checkedIndices() const
{
    QList<int> indices;
    for (const LayerAdapter &layer : m_document->layers()) {
        if (layer.isChecked())
            indices << layer.index();
    }
    return indices;
}

void DocumentView::swapLayers(int first, int second)
{
    if (first != second)
        UndoStack::instance()->swapLayers(m_document->id(), first, second);
}

void DocumentView::addLayer()
{
    // A plain layer on top; material layers come from the material chooser.
    UndoStack::instance()->addLayer(
        m_document->id(), m_document->layersCount(), QImage(), QString());
}

void DocumentView::removeSelected()
{
    const QList<int> indices = checkedIndices();
    if (indices.isEmpty())
        return;
    QUndoStack *stack = UndoStack::instance()->stack();
    stack->beginMacro(tr("Remove Layer"));
    for (int i = indices.size() - 1; i >= 0; --i)
        UndoStack::instance()->removeLayer(m_document->layer(indices.at(i)));
    stack->endMacro();
}

void DocumentView::mergeSelected()
{
    m_document->mergeLayers(checkedIndices());
}

void DocumentView::groupSelected()
{
    const QList<int> indices = checkedIndices();
    if (indices.size() == 1 && m_document->layer(indices.first()).isGroup()) {
        UndoStack::instance()->ungroupLayer(m_document->id(), indices.first());
        return;
    }
    if (indices.size() < 2)
        return;
    // The selected layers are moved next to the topmost one, then grouped at their positions.
    QUndoStack *stack = UndoStack::instance()->stack();
    stack->beginMacro(tr("Group"));
    const int top = indices.last();
    int slot = top - 1;
    for (int i = indices.size() - 2; i >= 0; --i, --slot) {
        if (indices.at(i) != slot)
            UndoStack::instance()->swapLayers(m_document->id(), slot, indices.at(i));
    }
    QList<int> positions;
    for (int position = top - indices.size() + 1; position <= top; ++position)
        positions << position;
    UndoStack::instance()->groupLayers(m_document->id(), positions);
    stack->endMacro();
}

// Drag preview.

DragPreview::DragPreview(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DragPreview::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    setFixedSize(pixmap.size());
    update();
}

void DragPreview::paintEvent(QPaintEvent *event)
{
    (void)event;
    QPainter painter(this);
    painter.setOpacity(0.9);
    painter.drawPixmap(0, 0, m_pixmap);
}

// Background chooser.

TabLMWidget::TabLMWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(tr("Image"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(tr("New Image Contents"), this);
    layout->addWidget(box);
    auto *boxLayout = new QVBoxLayout(box);
    m_transparent = new QRadioButton(tr("Transparent"), box);
    m_white = new QRadioButton(tr("White"), box);
    m_black = new QRadioButton(tr("Black"), box);
    boxLayout->addWidget(m_transparent);
    boxLayout->addWidget(m_white);
    boxLayout->addWidget(m_black);
    boxLayout->addStretch();
    m_transparent->setChecked(true);
    connect(m_transparent, &QRadioButton::clicked, this, [this](bool on) {
        if (on)
            setPrivateBackground(0);
    });
    connect(m_white, &QRadioButton::clicked, this, [this](bool on) {
        if (on)
            setPrivateBackground(1);
    });
    connect(m_black, &QRadioButton::clicked, this, [this](bool on) {
        if (on)
            setPrivateBackground(2);
    });
}

void TabLMWidget::setBackground(int background)
{
    setPrivateBackground(background);
    if (background == 0)
        m_transparent->setChecked(true);
    else if (background == 1)
        m_white->setChecked(true);
    else if (background == 2)
        m_black->setChecked(true);
}

void TabLMWidget::setPrivateBackground(int background)
{
    m_background = background;
    emit backgroundChanged(background);
}

// Size label.

ImageSizeIndicator::ImageSizeIndicator(QWidget *parent)
    : QLabel(parent)
{ }

void ImageSizeIndicator::showSize(QSize size)
{
    if (size.isValid())
        setText(tr("Width: %1 Height: %2").arg(size.width()).arg(size.height()));
    else
        clear();
}

// Panel.

LayerMgrSettings::LayerMgrSettings(MaterialHandler *materials, QWidget *parent)
    : QWidget(parent)
    , m_materials(materials)
    , m_stack(new QStackedLayout(this))
{
    auto *add = new QAction(tr("Add New Layer"), this);
    auto *remove = new QAction(tr("Remove Selected Layers"), this);
    auto *group = new QAction(tr("Group/Ungroup Selected Layers"), this);
    auto *merge = new QAction(tr("Merge Selected Layers"), this);
    connect(add, &QAction::triggered, this, [this] {
        if (m_shown)
            m_shown->addLayer();
    });
    connect(remove, &QAction::triggered, this, [this] {
        if (m_shown)
            m_shown->removeSelected();
    });
    connect(group, &QAction::triggered, this, [this] {
        if (m_shown)
            m_shown->groupSelected();
    });
    connect(merge, &QAction::triggered, this, [this] {
        if (m_shown)
            m_shown->mergeSelected();
    });
    m_actions << qMakePair(8u, add) << qMakePair(8u, remove) << qMakePair(8u, group)
              << qMakePair(8u, merge);
}

void LayerMgrSettings::addDocument(KHDocument *document)
{
    if (!document || m_views.contains(document))
        return;
    auto *view = new DocumentView(document, m_materials, this);
    view->hide();
    m_views.insert(document, view);
    m_stack->addWidget(view);
}

void LayerMgrSettings::showDocument(KHDocument *document)
{
    DocumentView *view = m_views.value(document, nullptr);
    if (!view)
        return;
    if (m_shown && m_shown != view)
        m_shown->hide();
    m_shown = view;
    m_stack->setCurrentWidget(view);
    view->show();
}

void LayerMgrSettings::removeDocument(KHDocument *document)
{
    DocumentView *view = m_views.take(document);
    if (!view)
        return;
    if (m_shown == view)
        m_shown = nullptr;
    m_stack->removeWidget(view);
    delete view;
}

// Action container.

LayerManagerViewContainer::LayerManagerViewContainer(QObject *parent)
    : QObject(parent)
{
    const char *const texts[] = {"Add New Layer", "Remove Selected Layers",
        "Group/Ungroup Selected Layers", "Merge Selected Layers", "Clone Layer",
        "Add New Material Layer", "Lock Layer", "Show Layer", "Rasterize Layer"};
    for (const char *text : texts)
        m_actions << qMakePair(0u, new QAction(tr(text), this));
}
