/*
 * Gives guide editing a cursor that follows its mode, a mouse filter that moves positions onto the
 * document's edges, a dialog that asks for a new guide, and an OK/Cancel frame around a widget
 * supplied from outside. In the guide dialog, a change of orientation, unit, document size or
 * resolution leads to configureSpinBoxMax, which recomputes the highest position. Accepting emits
 * addingGuideFromDialog, which carries no data: the receiver reads orientation and position from
 * the dialog.
 */
#include "guidestool.h"

#include "ltui_styleconfig.h"
#include "units.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

// --- GuidesCursor ---

GuidesCursor::GuidesCursor(QObject *parent)
    : CursorBuilder(parent)
{ }

void GuidesCursor::setMode(Mode mode)
{
    // Stored before the signal, so a listener that calls makeCursor at once gets the new shape.
    // The signal is sent even when the mode stays the same.
    m_mode = mode;
    emit updated();
}

QCursor GuidesCursor::makeCursor(double)
{
    switch (m_mode) {
    case MovingGuide:
        return QCursor(LTStyleValue<QPixmap>(QStringLiteral("move_pivot")), -1, -1);
    case OverGuide:
        return QCursor(LTStyleValue<QPixmap>(QStringLiteral("over_pivot")), -1, -1);
    default:
        break;
    }
    DefaultCursor plain;
    return plain.makeCursor(1.0);
}

// --- SnapBoundariesFilter ---

SnapBoundariesFilter::SnapBoundariesFilter(QObject *parent)
    : AbstractMouseEventFilter(parent)
{ }

PaintMouseEvent SnapBoundariesFilter::filteredEvent(const PaintMouseEvent &event)
{
    // The larger coordinate gives the better ratio; at the corner there is none to take.
    const QPoint at = event.pos();
    if (at.x() == 0 && at.y() == 0)
        return event;
    // The event carries no zoom, so it is derived from the two positions: image x 200 at real x
    // 400 gives 2, and a snapping offset of 10 screen pixels then becomes 5 image pixels.
    const double zoom =
        at.x() > at.y() ? event.realPos().x() / at.x() : event.realPos().y() / at.y();
    // Catches what the corner test lets through: at (0, -3) the larger coordinate is 0 and the
    // division gives no usable zoom.
    if (!(zoom > 0) || !std::isfinite(zoom))
        return event;
    const double d = m_offsetSnapping / zoom;

    QPointF p = event.localPos();
    const QRect &r = m_rectDocument;
    // The difference is signed, so with left 0 and d 5 both x = 4 and x = -50 become 0.
    if (d > p.x() - r.left())
        p.setX(r.left());
    if (d > p.y() - r.top())
        p.setY(r.top());
    // QRect::right() is the last column inside: for left 0 and width 800 it is 799. With d 5, x =
    // 795 snaps and 794 does not. This tests the x already pulled to the left, so in a document
    // narrower than d the right edge wins.
    if (std::abs(p.x() - r.right()) < d)
        p.setX(r.right());
    if (std::abs(p.y() - r.bottom()) < d)
        p.setY(r.bottom());

    PaintMouseEvent snapped(event);
    snapped.setPosF(p);
    // Both positions are rewritten with the same zoom, so a later reader of the event derives the
    // same ratio. This takes real positions as image positions times zoom, with no scroll offset.
    snapped.setRealPos(p * zoom);
    return snapped;
}

// --- GuideDialog ---

void Ui_GuideDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("GuideDialog"));
    dialog->resize(204, 201);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    hRadioButton = new QRadioButton(dialog);
    hRadioButton->setObjectName(QStringLiteral("hRadioButton"));
    horizontalLayout->addWidget(hRadioButton);
    // Both radio buttons have the dialog as parent, which makes them exclude each other.
    vRadioButton = new QRadioButton(dialog);
    vRadioButton->setObjectName(QStringLiteral("vRadioButton"));
    horizontalLayout->addWidget(vRadioButton);
    verticalLayout->addLayout(horizontalLayout);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    spinBox = new QSpinBox(dialog);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    horizontalLayout_2->addWidget(spinBox);
    comboBox = new QComboBox(dialog);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    horizontalLayout_2->addWidget(comboBox);
    verticalLayout->addLayout(horizontalLayout_2);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    // Runs after the widgets exist, since it writes to them through the members.
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_GuideDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("GuideDialog", "Dialog"));
    hRadioButton->setText(QCoreApplication::translate("GuideDialog", "Horizontal"));
    vRadioButton->setText(QCoreApplication::translate("GuideDialog", "Vertical"));
}

GuideDialog::GuideDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_GuideDialog)
{
    ui->setupUi(this);
    ui->hRadioButton->setChecked(true);
    // Every unit once, "Pixels" chosen.
    ui->comboBox->addItems(UnitsOperation::allUnits());
    // Chosen before the signals are connected, so construction does not run configureSpinBoxMax.
    // Until setMaxSpinBoxValues or setDpi is called, the spin box keeps Qt's default maximum of
    // 99.
    ui->comboBox->setCurrentIndex(ui->comboBox->findText(UnitsOperation::defaultUnits()));
    // One button is enough: choosing the vertical one unchecks this one, which emits toggled as
    // well.
    connect(ui->hRadioButton, &QRadioButton::toggled, this, &GuideDialog::configureSpinBoxMax);
    connect(ui->comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        [this] { configureSpinBoxMax(true); });
    connect(this, &QDialog::accepted, this, &GuideDialog::addingGuideFromDialog);
}

GuideDialog::~GuideDialog()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

Qt::Orientation GuideDialog::guideOrientation() const
{
    return ui->hRadioButton->isChecked() ? Qt::Horizontal : Qt::Vertical;
}

int GuideDialog::position() const
{
    return ui->spinBox->value();
}

double GuideDialog::positionInPixels() const
{
    // Uses the unit and resolution at the time of the call, the same pair that configureSpinBoxMax
    // uses in the other direction.
    return UnitsOperation::convertValueToPixels(position(), units(), m_dpi);
}

QString GuideDialog::units() const
{
    return ui->comboBox->currentText();
}

void GuideDialog::setMaxSpinBoxValues(int width, int height)
{
    maxWidth = width;
    maxHeight = height;
    configureSpinBoxMax(true);
}

void GuideDialog::setDpi(int dpi)
{
    // Zero or a negative value keeps the previous resolution, so the conversions keep a positive
    // one.
    if (dpi > 0)
        m_dpi = dpi;
    configureSpinBoxMax(true);
}

void GuideDialog::configureSpinBoxMax(bool)
{
    // A horizontal guide's position is a y.
    const int pixels = ui->hRadioButton->isChecked() ? maxHeight : maxWidth;
    const double inUnit = UnitsOperation::convertValueFromPixels(pixels, units(), m_dpi);
    // Cut down rather than rounded, so a whole number cannot pass the document's edge: a limit of
    // 8.7 units becomes 8. The spin box lowers a value above the new maximum, but a change of unit
    // does not convert the number already entered.
    ui->spinBox->setMaximum(int(inUnit));
}

// --- DialogContainer ---

void Ui_DialogContainer::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("DialogContainer"));
    dialog->resize(400, 300);
    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // The empty inner layout goes in before the buttons, so widgets added to it later still appear
    // above them.
    verticalLayout_2->addLayout(verticalLayout);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout_2->addWidget(buttonBox);
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_DialogContainer::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("DialogContainer", "Dialog"));
}

DialogContainer::DialogContainer(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_DialogContainer)
{
    ui->setupUi(this);
}

DialogContainer::~DialogContainer()
{
    delete ui;
}

// Hides QWidget::layout(), which is not virtual: a call through a QWidget or QDialog pointer gives
// the outer layout that also holds the buttons.
QVBoxLayout *DialogContainer::layout() const
{
    return ui->verticalLayout;
}

void DialogContainer::setInnerWidget(QWidget *w)
{
    // The layout makes the widget a child of the dialog, which then deletes it. A further call
    // adds below the earlier widget and does not replace it.
    ui->verticalLayout->addWidget(w);
}
