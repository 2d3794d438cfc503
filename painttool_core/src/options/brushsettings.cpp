/*
 * Builds the popup panel with a brush's sliders and shape pickers, and the button that opens it.
 * The panel's options are joined to a tool's value models by role, and binding a role also reveals
 * its control. Changes of falloff, falloff shape, brush shape or angle come back as signals that
 * redraw the two preview icons from the options' current values. The button owns the panel as a
 * child, places it under itself on a click and repaints when the panel's visibility changes, so
 * that both are drawn as one outlined shape.
 */
#include "options/brushsettings.h"

#include "options/gradientbuilder.h"
#include "ltui_styleconfig.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTransform>
#include <QVBoxLayout>

namespace {

// The panel's and the open button's fill.
const QColor PanelColour(46, 46, 46);
// The side of the shape preview and of the falloff mask it is cut from.
const int ShapePreviewSide = 90;

// The 90 pixel icon leaves a margin in the fixed 100 pixel button and equals ShapePreviewSide, so
// the shape preview is shown unscaled.
QPushButton *previewButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(QSize(100, 100));
    button->setMaximumSize(QSize(100, 100));
    button->setIconSize(QSize(90, 90));
    return button;
}

} // namespace

// --- Ui_BrushSettings ---

void Ui_BrushSettings::setupUi(QWidget *BrushSettings)
{
    if (BrushSettings->objectName().isEmpty())
        BrushSettings->setObjectName(QStringLiteral("BrushSettings"));
    BrushSettings->resize(240, 288);
    BrushSettings->setMinimumSize(QSize(240, 0));
    BrushSettings->setMaximumSize(QSize(16777215, 16777215));
    // Constructed on the widget, this becomes its top-level layout; the layouts created without a
    // parent get theirs through addLayout().
    horizontalLayout_3 = new QHBoxLayout(BrushSettings);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    Container = new QHBoxLayout();
    Container->setObjectName(QStringLiteral("Container"));
    MainLayout = new QVBoxLayout();
    MainLayout->setObjectName(QStringLiteral("MainLayout"));
    ButtonLayout = new QHBoxLayout();
    ButtonLayout->setObjectName(QStringLiteral("ButtonLayout"));
    btnFalloff = previewButton(BrushSettings, "btnFalloff");
    ButtonLayout->addWidget(btnFalloff);
    btnShape = previewButton(BrushSettings, "btnShape");
    ButtonLayout->addWidget(btnShape);
    MainLayout->addLayout(ButtonLayout);
    // The constructor appends the sliders after this expanding spacer, so spare height collects
    // between the preview buttons and the sliders.
    verticalSpacer = new QSpacerItem(20, 162, QSizePolicy::Minimum, QSizePolicy::Expanding);
    MainLayout->addItem(verticalSpacer);
    Container->addLayout(MainLayout);
    SFLayout = new QVBoxLayout();
    SFLayout->setObjectName(QStringLiteral("SFLayout"));
    ShapeLayout = new QVBoxLayout();
    ShapeLayout->setObjectName(QStringLiteral("ShapeLayout"));
    SFLayout->addLayout(ShapeLayout);
    FalloffLayout = new QVBoxLayout();
    FalloffLayout->setObjectName(QStringLiteral("FalloffLayout"));
    SFLayout->addLayout(FalloffLayout);
    Container->addLayout(SFLayout);
    horizontalLayout_3->addLayout(Container);
    retranslateUi(BrushSettings);
}

void Ui_BrushSettings::retranslateUi(QWidget *BrushSettings)
{
    BrushSettings->setWindowTitle(QCoreApplication::translate("BrushSettings", "Dialog"));
    btnFalloff->setText(QString());
    btnShape->setText(QString());
}

// --- BrushSettings ---

BrushSettings::BrushSettings(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui_BrushSettings)
    , m_size(50, QString())
    , m_falloff(50, QString())
    , m_opacity(50, QString())
    , m_previewCursor(0, 0.0)
    , m_angle(50, QString())
    , m_falloffShapes(5, QString())
    , m_gradient(GradientPoint::AlphaOnly, tr("Gradient"))
    , m_brushShapes(5, QString())
{
    m_ui->setupUi(this);
    // A popup is a window of its own despite having a parent, so its geometry is in screen
    // coordinates and a click outside closes it.
    setWindowFlags(Qt::Popup);

    m_size.setMinimum(1);
    m_size.setMaximum(500);
    m_size.setName(tr("Size"));
    m_opacity.setMinimum(0);
    m_opacity.setMaximum(100);
    m_opacity.setName(tr("Opacity"));
    m_falloff.setMinimum(1);
    m_falloff.setMaximum(100);
    m_falloff.setName(tr("Falloff"));
    m_angle.setMinimum(0);
    m_angle.setMaximum(180);
    m_angle.setName(tr("Angle"));

    // The labels start hidden like their sliders; setModel() shows the two together once the role
    // is bound.
    m_sizeLabel = new QLabel(m_size.name(), this);
    m_opacityLabel = new QLabel(m_opacity.name(), this);
    m_falloffLabel = new QLabel(m_falloff.name(), this);
    m_angleLabel = new QLabel(m_angle.name(), this);
    for (QLabel *label : {m_sizeLabel, m_opacityLabel, m_falloffLabel, m_angleLabel})
        label->hide();

    m_sizeWidget = m_size.makeWidget();
    m_opacityWidget = m_opacity.makeWidget();
    m_falloffWidget = m_falloff.makeWidget();
    m_angleWidget = m_angle.makeWidget();
    m_ui->MainLayout->addWidget(m_sizeLabel);
    m_ui->MainLayout->addWidget(m_sizeWidget);
    m_ui->MainLayout->addWidget(m_opacityLabel);
    m_ui->MainLayout->addWidget(m_opacityWidget);
    m_ui->MainLayout->addWidget(m_falloffLabel);
    m_ui->MainLayout->addWidget(m_falloffWidget);
    m_ui->MainLayout->addWidget(m_angleLabel);
    m_ui->MainLayout->addWidget(m_angleWidget);

    connect(m_ui->btnFalloff, &QPushButton::clicked, this, &BrushSettings::onBtnShowFalloffClicked);
    connect(m_ui->btnShape, &QPushButton::clicked, this, &BrushSettings::onBtnShowShapeClicked);
    // The cursor was constructed with size 0, at which it renders nothing, so it needs a size
    // before the first redraw.
    m_previewCursor.setSize(100);
    // Size and opacity get no such connection, since neither preview reads them.
    connect(&m_falloff, &IntOption::changed, this, &BrushSettings::changeFalloffIndex);
    connect(&m_falloffShapes, &ImagesOption::currentIndexChanged, this,
        &BrushSettings::changeFalloffIndex);
    connect(&m_brushShapes, &ImagesOption::currentIndexChanged, this,
        &BrushSettings::changeShapeAngel);
    connect(&m_angle, &IntOption::changed, this, &BrushSettings::changeShapeAngel);

    LTStyleConfig *skin = LTStyleConfig::instance();
    m_falloffShapes.loadImages(
        skin->value<QString>(QStringLiteral("brushes_shapemask_folder")), QStringList());
    m_brushShapes.loadImages(
        skin->value<QString>(QStringLiteral("brushes_shapes_folder")), QStringList());

    m_falloffShapesView = m_falloffShapes.makeWidget();
    m_gradientWidget = m_gradient.makeWidget();
    m_brushShapesView = m_brushShapes.makeWidget();
    m_falloffShapes.setCurrentCell(0, 0);
    m_brushShapes.setCurrentCell(0, 0);

    m_ui->FalloffLayout->addWidget(m_gradientWidget);
    m_ui->FalloffLayout->addWidget(m_falloffShapesView);
    m_ui->ShapeLayout->addWidget(m_brushShapesView);

    // Everything starts hidden: setModel() reveals the controls of bound roles, and the preview
    // buttons reveal the tables and the gradient editor.
    m_gradientWidget->hide();
    m_angleWidget->hide();
    m_sizeWidget->hide();
    m_falloffWidget->hide();
    m_opacityWidget->hide();
    m_falloffShapesView->hide();
    m_brushShapesView->hide();
    m_ui->btnFalloff->hide();
    m_ui->btnShape->hide();
}

BrushSettings::~BrushSettings()
{
    // Frees only the holder of the pointers; the widgets are children of the panel and go with
    // QWidget's destructor.
    delete m_ui;
}

// Binds the option of the role and shows its control, so the panel offers just what the tool
// supports. A null model is ignored and leaves the control hidden.
void BrushSettings::setModel(Model<int> *model, ModelRole role)
{
    if (!model)
        return;
    switch (role) {
    case FalloffRole:
        model->addItem(&m_falloff);
        m_falloffWidget->show();
        m_falloffLabel->show();
        break;
    case SizeRole:
        model->addItem(&m_size);
        m_sizeWidget->show();
        m_sizeLabel->show();
        break;
    case OpacityRole:
        model->addItem(&m_opacity);
        m_opacityWidget->show();
        m_opacityLabel->show();
        break;
    // For the two shape roles the preview button appears, not the table, which stays hidden until
    // that button is clicked.
    case FalloffShapeRole:
        model->addItem(&m_falloffShapes);
        m_ui->btnFalloff->show();
        break;
    case BrushShapeRole:
        model->addItem(&m_brushShapes);
        m_ui->btnShape->show();
        break;
    case AngleRole:
        model->addItem(&m_angle);
        m_angleWidget->show();
        m_angleLabel->show();
        break;
    // OffsetRole and FalloffProfileRole end here: the panel has no offset control, and the profile
    // is bound by the overload for colour points.
    default:
        break;
    }
}

void BrushSettings::setModel(Model<QList<ColorPoint>> *model, ModelRole role)
{
    // Nothing is shown here, because the gradient editor opens together with the falloff shapes.
    if (model && role == FalloffProfileRole)
        model->addItem(&m_gradient);
}

void BrushSettings::setVisible(bool visible)
{
    // Emitted before the state changes, so a receiver that calls isVisible() directly still gets
    // the old value. ToolButton only schedules a repaint, which runs after the change.
    emit changeVisible(visible);
    QWidget::setVisible(visible);
}

void BrushSettings::redrawFalloff()
{
    m_previewCursor.setFalloff(m_falloff.value() / 100.0);
    m_previewCursor.setFallofImage(m_falloffShapes.currentImage());
    m_ui->btnFalloff->setIcon(QIcon(m_previewCursor.makeCursor(1.0).pixmap()));
}

void BrushSettings::redrawShape()
{
    const QImage falloffShape = m_falloffShapes.currentImage();
    const int falloff = m_falloff.value();
    // A missing falloff image has width 0 and would make the scale below a division by zero. On
    // any of these conditions the button keeps its previous icon.
    if (falloffShape.width() == 0 || falloff < 1 || falloff > 100
        || m_gradient.points().size() <= 1)
        return;
    GradientBuilder builder;
    builder.buildFactors(falloffShape);
    // The scale brings the shape to the preview's width: a shape 180 pixels wide gives 90 / 180 =
    // 0.5. The falloff goes in as a fraction, 50 becoming 0.5.
    const QImage mask = builder.buildGradient(
        double(ShapePreviewSide) / falloffShape.width(), falloff / 100.0, &m_gradient);

    const QRect square(0, 0, ShapePreviewSide, ShapePreviewSide);
    QImage image(square.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.drawImage(QPoint(0, 0), mask);
        // Keeps the mask only where the brush shape is opaque, in proportion to its alpha. A null
        // brush shape draws nothing and leaves the mask whole.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(square, m_brushShapes.currentImage());
    }
    // The rotated picture is painted back into the same image, so the cut mask must be copied
    // before the image is cleared. The painter's block has ended by then, which releases the
    // image.
    const QImage cut = image.copy();
    image.fill(0);
    {
        QTransform rotation;
        rotation.rotate(m_angle.value(), Qt::ZAxis);
        QPainter painter(&image);
        // transformed() returns the bounding box of the rotated picture, about 127 pixels a side
        // at 45 degrees. Drawing it into the 90 pixel square shrinks it to fit, so the corners are
        // not lost.
        painter.drawImage(square, cut.transformed(rotation, Qt::FastTransformation));
    }
    m_ui->btnShape->setIcon(QIcon(QPixmap::fromImage(image)));
}

void BrushSettings::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PanelColour);
    const QRect r = rect();
    const int buttonWidth = parentWidget() ? parentWidget()->width() : 0;
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // The top edge starts at the button's right edge, leaving the part under the button open. With
    // a button 60 pixels wide the line begins at x = 59.
    painter.drawLine(QPoint(r.left() + buttonWidth - 1, r.top()), r.topRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

void BrushSettings::hideEvent(QHideEvent *event)
{
    m_falloffShapesView->hide();
    m_gradientWidget->hide();
    m_brushShapesView->hide();
    m_collapsed = true;
    // Undoes the doubling of widenOnce(), 480 becoming 240. If the panel was never widened, the
    // minimum width of 240 from setupUi() stops it from shrinking further.
    resize(width() / 2, height());
    QWidget::hideEvent(event);
}

// Doubles the width for the picker column on the first preview click after a hide; switching
// between the pickers later leaves the width alone.
void BrushSettings::widenOnce()
{
    if (!m_collapsed)
        return;
    const QRect frame = geometry();
    setGeometry(QRect(frame.topLeft(), QSize(frame.width() * 2, frame.height())));
    m_collapsed = false;
}

void BrushSettings::onBtnShowFalloffClicked()
{
    widenOnce();
    m_falloffShapesView->show();
    m_gradientWidget->show();
    m_brushShapesView->hide();
}

void BrushSettings::onBtnShowShapeClicked()
{
    widenOnce();
    m_falloffShapesView->hide();
    m_gradientWidget->hide();
    m_brushShapesView->show();
}

// Both icons depend on the falloff, as the shape preview is cut from the falloff mask. The
// argument is unused because the redraws read the options themselves.
void BrushSettings::changeFalloffIndex(int)
{
    redrawFalloff();
    redrawShape();
}

void BrushSettings::changeShapeAngel(int)
{
    redrawShape();
}

// --- ToolButton ---

ToolButton::ToolButton(QWidget *parent)
    : QWidget(parent)
    , m_panel(new BrushSettings(this))
{
    connect(m_panel, &BrushSettings::changeVisible, this, &ToolButton::dialogChangeVisible);
    hide();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Brings both icons up to date on request, including for gradient stops, whose edits the panel's
// constructor connects to no redraw.
void ToolButton::updateDialog()
{
    m_panel->redrawFalloff();
    m_panel->redrawShape();
}

void ToolButton::setIcon(const QImage &icon)
{
    m_icon = icon;
    update();
}

void ToolButton::setText(const QString &text)
{
    m_text = text;
    update();
}

QSize ToolButton::sizeHint() const
{
    // With the fixed size policy, layouts give the button exactly this size.
    return QSize(60, 35);
}

void ToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_panel->isVisible()) {
        m_panel->hide();
    } else {
        // The panel is a window, so the button's lower left corner is mapped to screen
        // coordinates; the panel's size is kept.
        m_panel->setGeometry(QRect(mapToGlobal(QPoint(0, height())), m_panel->size()));
        m_panel->show();
    }
    event->accept();
}

void ToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    if (m_panel->isVisible()) {
        // Left, top and right edges only: the open bottom joins the gap in the panel's top edge.
        painter.fillRect(r, PanelColour);
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    // The text is a fallback, drawn only while there is no icon.
    if (m_icon.isNull()) {
        if (!m_text.isEmpty())
            painter.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, m_text);
        return;
    }
    // Shrinks the icon to fit with its proportions kept, and never enlarges it. In a 60 x 35
    // button, a 120 x 140 icon becomes 60 x 70 by width, then 30 x 35 by height.
    QRectF fitted(QPointF(0, 0), QSizeF(m_icon.size()));
    if (width() < fitted.width())
        fitted.setSize(fitted.size() * (double(width()) / fitted.width()));
    if (height() < fitted.height())
        fitted.setSize(fitted.size() * (double(height()) / fitted.height()));
    fitted.moveCenter(QRectF(r).center());
    painter.drawImage(fitted, m_icon);
}

void ToolButton::dialogChangeVisible(bool)
{
    update();
}
