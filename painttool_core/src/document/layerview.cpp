/*
 * One row of the layer list: it shows a layer read through m_layer and turns the user's edits into
 * changes of that layer. In one direction update() reads the layer and hands its values to the
 * display methods, which set the widgets. In the other, initSignals connects the widgets to slots
 * that send a name, opacity or visibility to the undo stack if it differs from the layer's, while
 * a material is set on the layer directly. Mouse presses and drags leave the row as signals, and
 * the drop flags set by dragEnter are drawn in paintEvent.
 */
#include "document/layerview.h"

#include "panels/flatbutton.h"
#include "panels/layerpreviewslider.h"
#include "document/undostack.h"

#include "ltui_styleconfig.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// From left to right the row has a column of three small buttons, the thumbnail, and a column with
// the name, the opacity controls and the material box.
void Ui_AbstractLayerView::setupUi(QWidget *AbstractLayerView)
{
    if (AbstractLayerView->objectName().isEmpty())
        AbstractLayerView->setObjectName(QStringLiteral("AbstractLayerView"));
    AbstractLayerView->resize(283, 70);
    verticalLayout_2 = new QVBoxLayout(AbstractLayerView);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    verticalLayout_4 = new QVBoxLayout();
    verticalLayout_4->setSpacing(3);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    lblLock = new FlatButton(AbstractLayerView);
    lblLock->setObjectName(QStringLiteral("lblLock"));
    lblLock->setMinimumSize(QSize(18, 18));
    lblLock->setMaximumSize(QSize(18, 18));
    verticalLayout_4->addWidget(lblLock);
    btnVisiblility = new FlatButton(AbstractLayerView);
    btnVisiblility->setObjectName(QStringLiteral("btnVisiblility"));
    btnVisiblility->setMinimumSize(QSize(18, 18));
    btnVisiblility->setMaximumSize(QSize(18, 18));
    verticalLayout_4->addWidget(btnVisiblility);
    lblVectorVisibility = new FlatButton(AbstractLayerView);
    lblVectorVisibility->setObjectName(QStringLiteral("lblVectorVisibility"));
    lblVectorVisibility->setMinimumSize(QSize(18, 18));
    lblVectorVisibility->setMaximumSize(QSize(18, 18));
    verticalLayout_4->addWidget(lblVectorVisibility);
    horizontalLayout_2->addLayout(verticalLayout_4);
    lblThumbnail = new QLabel(AbstractLayerView);
    lblThumbnail->setObjectName(QStringLiteral("lblThumbnail"));
    // This is a starting size; previewUpdated resizes the label to fit the preview it is given.
    lblThumbnail->setMinimumSize(QSize(64, 64));
    lblThumbnail->setMaximumSize(QSize(64, 64));
    lblThumbnail->setFrameShape(QFrame::NoFrame);
    lblThumbnail->setText(QString());
    horizontalLayout_2->addWidget(lblThumbnail);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    txtName = new QLineEdit(AbstractLayerView);
    txtName->setObjectName(QStringLiteral("txtName"));
    verticalLayout->addWidget(txtName);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(0);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    hsOpacity = new LayerPreviewSlider(AbstractLayerView);
    hsOpacity->setObjectName(QStringLiteral("hsOpacity"));
    hsOpacity->setMaximum(100);
    hsOpacity->setValue(100);
    hsOpacity->setOrientation(Qt::Horizontal);
    horizontalLayout->addWidget(hsOpacity);
    sbOpacity = new QSpinBox(AbstractLayerView);
    sbOpacity->setObjectName(QStringLiteral("sbOpacity"));
    sbOpacity->setMaximum(100);
    sbOpacity->setValue(100);
    horizontalLayout->addWidget(sbOpacity);
    verticalLayout->addLayout(horizontalLayout);
    cbMaterial = new QComboBox(AbstractLayerView);
    cbMaterial->setObjectName(QStringLiteral("cbMaterial"));
    verticalLayout->addWidget(cbMaterial);
    horizontalLayout_2->addLayout(verticalLayout);
    verticalLayout_2->addLayout(horizontalLayout_2);

    retranslateUi(AbstractLayerView);
    // The slider and the spin box drive each other. The loop ends because setValue emits nothing
    // for an unchanged value: moving the slider to 40 sets the spin box to 40, whose signal then
    // finds the slider already there.
    QObject::connect(hsOpacity, &QSlider::valueChanged, sbOpacity, &QSpinBox::setValue);
    QObject::connect(
        sbOpacity, qOverload<int>(&QSpinBox::valueChanged), hsOpacity, &QSlider::setValue);
    QMetaObject::connectSlotsByName(AbstractLayerView);
}

void Ui_AbstractLayerView::retranslateUi(QWidget *AbstractLayerView)
{
    // Translations are looked up under this context, so renaming it would lose those stored for
    // it.
    const char *const context = "AbstractLayerView";
    AbstractLayerView->setWindowTitle(QCoreApplication::translate(context, "Form"));
    AbstractLayerView->setToolTip(QCoreApplication::translate(context, "Layer"));
    AbstractLayerView->setStatusTip(QCoreApplication::translate(context, "Layer"));
    const QString visibility = QCoreApplication::translate(context, "Show/Hide Layer");
    btnVisiblility->setToolTip(visibility);
    btnVisiblility->setStatusTip(visibility);
    const QString preview = QCoreApplication::translate(context, "Layer Preview");
    lblThumbnail->setToolTip(preview);
    lblThumbnail->setStatusTip(preview);
    const QString name = QCoreApplication::translate(context, "Layer Name");
    txtName->setToolTip(name);
    txtName->setStatusTip(name);
    const QString opacity = QCoreApplication::translate(context, "Opacity");
    hsOpacity->setToolTip(opacity);
    hsOpacity->setStatusTip(opacity);
    sbOpacity->setToolTip(opacity);
    sbOpacity->setStatusTip(opacity);
    const QString material = QCoreApplication::translate(context, "Material");
    cbMaterial->setToolTip(material);
    cbMaterial->setStatusTip(material);
}

namespace {

QImage skinImage(const char *key)
{
    return LTStyleConfig::instance()->value<QImage>(QString::fromLatin1(key));
}

int percent(double opacity)
{
    return int(opacity * 100);
}

} // namespace

const QColor LayerView::DropBarColour(254, 162, 22, 255);

LayerView::LayerView(const LayerAdapter &layer, const QList<Material> &materials, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_AbstractLayerView)
    , m_layer(layer)
{
    ui->setupUi(this);
    // The material box is offered for layers of type 1 alone; update() applies the same test
    // again, so both places must agree.
    ui->cbMaterial->setVisible(m_layer.type() == 1);
    ui->btnVisiblility->setFixedSize(18, 18);

    previewUpdated(m_layer.preview());
    nameChanged(m_layer.name());
    opacityChanged(percent(m_layer.opacity()));
    visibilityChanged(m_layer.isVisible());
    // The list has to be set before the next line, since material() searches m_materials, which is
    // filled here.
    materialListChanged(materials);
    materialChanged(material(m_layer.materialUuid()));
    vectorVisibilityChanged(m_layer.isVisibleVector());

    // Connected after the widgets have their first values, so filling them cannot reach the slots
    // that change the layer.
    initSignals();

    ui->lblLock->setIconSize(QSize(11, 16));
    ui->lblLock->setCheckeble(false);
    ui->btnVisiblility->setIcon(skinImage("visibility_hover"));
    ui->btnVisiblility->setOpacity(1);
    ui->lblVectorVisibility->setCheckeble(false);
    ui->lblVectorVisibility->setOpacity(1);
}

LayerView::~LayerView()
{
    delete ui;
}

// The name and the spin box commit on editingFinished, which comes with Return or the loss of
// focus, so typing makes no undo step per key and setting them from code makes none at all. The
// material box is different: currentIndexChanged also fires for changes made in code, which is why
// the methods that fill or set the box block its signals.
void LayerView::initSignals()
{
    connect(ui->txtName, &QLineEdit::editingFinished, this, &LayerView::controlNameChanged);
    connect(ui->sbOpacity, &QSpinBox::editingFinished, this, &LayerView::controlOpacityChanged);
    connect(ui->hsOpacity, &LayerPreviewSlider::endChange, this, &LayerView::controlOpacityChanged);
    connect(ui->btnVisiblility, &FlatButton::clicked, this, &LayerView::controlVisibilityChanged);
    connect(ui->cbMaterial, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &LayerView::controlMaterilalChange);
}

// Another index means another layer, so everything the row shows is read again.
void LayerView::setId(int id)
{
    m_layer.setIndex(id);
    update();
}

// Gives a copy, which stays valid when the list is replaced. The first entry with the uuid wins,
// and an unknown uuid gives a default Material.
Material LayerView::material(const QString &uuid) const
{
    for (const Material &candidate : m_materials) {
        if (candidate.uuid == uuid)
            return candidate;
    }
    return Material();
}

// dragEnter sets exactly one of the two flags, so the order of these tests does not matter.
LayerView::DropMark LayerView::dropMark() const
{
    if (m_dropAbove)
        return TopMark;
    if (m_dropBelow)
        return BottomMark;
    return NoMark;
}

QString LayerView::name() const
{
    return ui->txtName->text();
}

// Hides QWidget::update(), which is not virtual: a plain update() in this class reads the whole
// layer again, while a call through a QWidget pointer just schedules a repaint. The material list
// is not refreshed here; materialListChanged brings a new one.
void LayerView::update()
{
    nameChanged(m_layer.name());
    opacityChanged(percent(m_layer.opacity()));
    visibilityChanged(m_layer.isVisible());
    previewUpdated(m_layer.preview());
    ui->cbMaterial->setVisible(m_layer.type() == 1);
    materialChanged(material(m_layer.materialUuid()));
    lockUpdated();
    vectorVisibilityChanged(m_layer.isVisibleVector());
    // The background depends on whether the layer is checked, which no child widget shows, so the
    // row itself needs a repaint too.
    QWidget::update();
}

void LayerView::nameChanged(QString name)
{
    ui->txtName->setText(name);
}

// Both controls clamp to 0 to 100. As they follow each other, the second call normally finds its
// value in place.
void LayerView::opacityChanged(int op)
{
    ui->sbOpacity->setValue(op);
    ui->hsOpacity->setValue(op);
}

void LayerView::visibilityChanged(bool b)
{
    ui->btnVisiblility->setIcon(skinImage(b ? "visibility_lm" : "invisible"));
    ui->btnVisiblility->setChecked(b);
}

// There are three looks: no icon for a layer without a vector part, the full icon when that part
// is visible, and the same icon at a fifth of its opacity when it is hidden.
void LayerView::vectorVisibilityChanged(bool b)
{
    if (!m_layer.hasVector()) {
        ui->lblVectorVisibility->setIcon(QImage());
    } else if (b) {
        ui->lblVectorVisibility->setIcon(skinImage("vector_visible"));
    } else {
        const QImage icon = skinImage("vector_visible");
        QImage faded(icon.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before the faint icon is blended
        // onto it.
        faded.fill(0);
        // A missing skin image has no size and makes faded null as well; a painter cannot begin on
        // such an image, so the null image is passed on as no icon.
        if (!faded.isNull()) {
            QPainter painter(&faded);
            painter.setOpacity(0.2);
            painter.drawImage(0, 0, icon);
        }
        ui->lblVectorVisibility->setIcon(faded);
    }
    ui->lblVectorVisibility->setChecked(b);
}

void LayerView::lockUpdated()
{
    controlLockChanged(m_layer.isLocked());
}

// Shows the lock and leaves the layer alone. The row itself stays enabled, so a press on it can
// still select a locked layer.
void LayerView::controlLockChanged(bool b)
{
    ui->lblLock->setIcon(b ? skinImage("lock_hover") : QImage());
    const bool enabled = !b;
    ui->sbOpacity->setEnabled(enabled);
    ui->lblThumbnail->setEnabled(enabled);
    ui->txtName->setEnabled(enabled);
    ui->btnVisiblility->setEnabled(enabled);
    ui->cbMaterial->setEnabled(enabled);
    ui->hsOpacity->setEnabled(enabled);
    ui->lblVectorVisibility->setEnabled(enabled);
}

void LayerView::materialListChanged(QList<Material> list)
{
    // Stored before the refill, because the material() call at the end searches this list.
    m_materials = list;
    // A refill never reaches the layer: it ends on the layer's own material.
    const QSignalBlocker blocker(ui->cbMaterial);
    // With signals on, clear() would report index -1 and the first addItem index 0, and
    // controlMaterilalChange would write both to the layer.
    ui->cbMaterial->clear();
    for (const Material &template_ : m_materials) {
        ui->cbMaterial->addItem(
            QIcon(QPixmap::fromImage(template_.preview)), template_.name, template_.uuid);
    }
    // This call has a blocker of its own. A QSignalBlocker restores the state it found, so the
    // signals stay blocked until the outer one ends.
    materialChanged(material(m_layer.materialUuid()));
}

void LayerView::materialChanged(Material mat)
{
    // Showing the layer's material is no choice of the user's.
    const QSignalBlocker blocker(ui->cbMaterial);
    for (int i = 0; i < ui->cbMaterial->count(); ++i) {
        // Entries are matched by the uuid stored as item data, so two materials may share a name.
        if (ui->cbMaterial->itemData(i).toString() == mat.uuid) {
            ui->cbMaterial->setCurrentIndex(i);
            return;
        }
    }
}

// Composes the thumbnail on a transparent canvas of the preview's size: a stack of three cards for
// a group, a white sheet with a letter for a text layer, otherwise the picture over the skin's
// background. A null preview leaves the former thumbnail and label size as they are.
void LayerView::previewUpdated(QImage Img)
{
    if (Img.isNull())
        return;
    QImage canvas(Img.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const QBrush background(skinImage("background"));
    const QSize size = m_layer.size();
    double ratio = 0;
    // The ratio is the short side over the long side, so it is at most 1, and the test keeps an
    // empty layer from dividing by zero. A 200 by 100 layer gives 0.5 and an 18 point letter.
    if (size.width() > 0 && size.height() > 0) {
        const double w = size.width();
        const double h = size.height();
        ratio = std::min(w / h, h / w);
    }
    QFont font(QStringLiteral("Times"));
    const int points = int(ratio * 36);
    // Qt accepts no point size of 0, which an empty or very narrow layer would give; the font then
    // keeps its default size.
    if (points > 0)
        font.setPointSize(points);
    const QString letter = QStringLiteral("T");
    const bool text = m_layer.isTextLayer();
    // drawRect puts its right and bottom edges one pixel beyond the rectangle's own pixels.
    // Shrinking by one keeps the frame on the canvas: for a width of 64 the right edge falls on
    // column 63.
    auto outline = [](const QRect &r) { return r.adjusted(0, 0, -1, -1); };

    if (m_layer.isGroup()) {
        // Each card is 4 pixels smaller than the canvas, and the offsets (0, 4), (2, 2) and (4, 0)
        // use up that margin. On a 64 by 64 canvas the cards measure 60 by 60, and the outermost
        // ones end exactly at 64. They are painted from back to front with rising opacity.
        const QRect card = canvas.rect().adjusted(0, 0, -4, -4);
        painter.setOpacity(0.33);
        painter.fillRect(card.translated(0, 4), background);
        painter.drawRect(outline(card.translated(0, 4)));
        painter.setOpacity(0.66);
        painter.fillRect(card.translated(2, 2), background);
        painter.drawRect(outline(card.translated(2, 2)));
        painter.setOpacity(1);
        const QRect front = card.translated(4, 0);
        if (text) {
            painter.fillRect(front, QColor(255, 255, 255, 255));
            painter.setFont(font);
            painter.drawText(outline(front), Qt::AlignCenter, letter);
        } else {
            painter.fillRect(front, background);
            // Drawing into a rectangle scales the preview down to the card; the plain layer below
            // is drawn at its own size.
            painter.drawImage(outline(front), Img);
        }
        painter.drawRect(outline(front));
    } else if (text) {
        painter.fillRect(canvas.rect(), QColor(255, 255, 255, 255));
        painter.setFont(font);
        painter.drawRect(outline(canvas.rect()));
        painter.drawText(canvas.rect(), Qt::AlignCenter, letter);
    } else {
        painter.fillRect(canvas.rect(), background);
        painter.drawImage(0, 0, Img);
        painter.drawRect(outline(canvas.rect()));
    }
    // Drawing must be finished before the canvas is turned into a pixmap.
    painter.end();
    // The label gets 4 pixels more each way than the picture, so a 64 by 64 preview makes it 68 by
    // 68.
    const QSize label = Img.size() + QSize(4, 4);
    ui->lblThumbnail->setMinimumSize(label);
    ui->lblThumbnail->setMaximumSize(label);
    ui->lblThumbnail->setPixmap(QPixmap::fromImage(canvas));
    m_thumbnailFont = font;
}

// Losing focus also ends an edit, so the text is compared with the layer's name first; otherwise
// merely leaving the field would add an undo step.
void LayerView::controlNameChanged()
{
    if (!m_layer.isValid())
        return;
    const QString text = ui->txtName->text();
    if (text != m_layer.name())
        UndoStack::instance()->changeLayerName(m_layer, text);
}

void LayerView::controlOpacityChanged()
{
    if (!m_layer.isValid())
        return;
    // The slider is read whichever control fired, as the two hold the same value. Dividing by
    // 100.0 keeps the fraction, 40 becoming 0.4, where an integer division would give 0.
    const int value = ui->hsOpacity->value();
    if (value != percent(m_layer.opacity()))
        UndoStack::instance()->changeLayerOpacity(m_layer, value / 100.0);
}

// While the handle is dragged the action is SliderMove, which is passed over; key and page steps
// commit at once.
void LayerView::controlOpacityChangedByAction(int action)
{
    if (action != QAbstractSlider::SliderMove)
        controlOpacityChanged();
}

void LayerView::controlVisibilityChanged(bool b)
{
    // A state the layer already has ends here, so setting the button from the layer's own state
    // makes no undo step.
    if (!m_layer.isValid() || b == m_layer.isVisible())
        return;
    if (b)
        UndoStack::instance()->onLayer(m_layer);
    else
        UndoStack::instance()->offLayer(m_layer);
}

void LayerView::controlMaterilalChange(int i)
{
    if (!m_layer.isValid())
        return;
    // Index -1 means that no entry is selected; it becomes an empty uuid and goes through the same
    // lookup.
    const QString uuid = i < 0 ? QString() : ui->cbMaterial->itemData(i).toString();
    m_layer.setMaterial(material(uuid));
}

void LayerView::paintEvent(QPaintEvent *event)
{
    QLinearGradient gradient = LTStyleConfig::instance()->value<QLinearGradient>(m_layer.isChecked()
            ? QStringLiteral("LayerView.backgroundGradient")
            : QStringLiteral("LayerView.backgroundGradientUnChecked"));
    const QRect area = rect();
    // The gradient is stretched over the current height at each paint, so it fits the row at
    // whatever size it has.
    gradient.setStart(area.topLeft());
    gradient.setFinalStop(area.bottomLeft());
    {
        // The block ends the painter before the base class gets the event, since a widget takes
        // one active painter at a time.
        QPainter painter(this);
        painter.fillRect(area, QBrush(gradient));
        // The marks are painted over the background, 2 pixels high: in a row 70 pixels high they
        // cover rows 0 and 1, or 68 and 69.
        if (m_dropAbove)
            painter.fillRect(QRect(0, 0, area.width(), 2), DropBarColour);
        if (m_dropBelow)
            painter.fillRect(QRect(0, area.height() - 2, area.width(), 2), DropBarColour);
    }
    QWidget::paintEvent(event);
}

void LayerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressedButton = Qt::LeftButton;
        emit checked(event->buttons(), event->modifiers());
    }
    // Ignored events go on to the parent widget, so it can react to presses, moves and releases on
    // a row too.
    event->ignore();
}

void LayerView::mouseMoveEvent(QMouseEvent *event)
{
    // The first move after a left press starts the drag, with no minimum distance; m_dragging
    // keeps the moves that follow from announcing it again.
    if (m_pressedButton == Qt::LeftButton && !m_dragging) {
        m_dragging = true;
        emit startDraggin(layerId(), event->pos());
    }
    event->ignore();
}

void LayerView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release always ends the press, so a later move without a left press starts no drag.
    m_pressedButton = Qt::NoButton;
    if (m_dragging) {
        m_dropAbove = false;
        m_dropBelow = false;
        m_dragging = false;
        // Emitted after the flags are cleared, so a slot sees the drag as over; no member of the
        // row is used after it.
        emit stopDraggin();
    }
    event->ignore();
}

void LayerView::dragEnter(int sourceLayerId)
{
    // The mark depends on which side the dragged layer comes from: with source 5, row 2 is marked
    // below and row 7 above. The source row itself counts as above.
    m_dropBelow = layerId() < sourceLayerId;
    m_dropAbove = !m_dropBelow;
    QWidget::update();
}

void LayerView::dragLeave(int sourceLayerId)
{
    (void)sourceLayerId;
    m_dropAbove = false;
    m_dropBelow = false;
    QWidget::update();
}
