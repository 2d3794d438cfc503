/*
 * Asks for a pixel size and a resolution, and in canvas mode for the anchor that places the old
 * picture in the new canvas. The caller first puts in the current size, which fixes the aspect
 * ratio, and after acceptance reads newSize(), newResolution() and alignRect(). The width and
 * height boxes hold numbers in the chosen unit and drive each other while the proportional box is
 * checked; pixels are computed only when newSize() is called. Presets fill the same boxes, and the
 * entry "Custom" stands for values typed by hand.
 */
#include "transform/imagesizetoolgui.h"

#include "document/drawingpayload.h"
#include "base/units.h"

#include "ltu_picture.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <iterator>

// A spin box silently clips a value above its maximum, so a smaller limit would make
// setCurrentSize() show a large drawing with the wrong size.
static_assert(ImageSizeToolGui::MaximumBoxValue == VAZevir::MaxPictureSide,
    "a size box holds every side a drawing can have");

namespace {

// Both the first entry of the preset list and the marker that activateSizeTemplate() ignores and
// resetTemplate() looks up, so the three must use the same text.
const QString CustomEntry = QStringLiteral("Custom");
const int MaximumResolution = 1000;

// A coupled side: the computed value clipped to the box's bounds; 0 for a value that is not a
// number (a current size with a zero side has no aspect ratio).
int coupledValue(double value, const QSpinBox *box)
{
    if (!std::isfinite(value))
        return 0;
    // Clipped before the cast, because converting a double outside the range of int is undefined.
    // The fraction is then dropped: 67.33 becomes 67.
    const double bounded = qBound(double(box->minimum()), value, double(box->maximum()));
    return int(std::trunc(bounded));
}

// The arrow of cell against the anchor's cell: the skin key of the direction from the anchor
// towards it, empty for the anchor itself and for cells further away.
QString arrowKey(int anchor, int cell)
{
    // Cells are numbered row by row from 0 to 8. Anchor 4 and cell 2 give row -1 and column 1,
    // which is "arrow_tr".
    const int rows = cell / 3 - anchor / 3;
    const int columns = cell % 3 - anchor % 3;
    // Only direct neighbours get an arrow: with anchor 0 these are cells 1, 3 and 4, and the other
    // cells stay blank.
    if (std::abs(rows) > 1 || std::abs(columns) > 1 || (rows == 0 && columns == 0))
        return QString();
    if (rows == 0)
        return columns > 0 ? QStringLiteral("arrow_lr") : QStringLiteral("arrow_rl");
    if (columns == 0)
        return rows > 0 ? QStringLiteral("arrow_tb") : QStringLiteral("arrow_bt");
    if (rows < 0)
        return columns < 0 ? QStringLiteral("arrow_tl") : QStringLiteral("arrow_tr");
    return columns < 0 ? QStringLiteral("arrow_bl") : QStringLiteral("arrow_br");
}

} // namespace

void Ui_ImageSizeToolGui::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("ImageSizeToolGui"));
    dialog->resize(265, 272);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 0, 1, 4);

    label_2 = new QLabel(dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    gridLayout->addWidget(label_2, 1, 0);
    cbPreset = new QComboBox(dialog);
    cbPreset->setObjectName(QStringLiteral("cbPreset"));
    gridLayout->addWidget(cbPreset, 1, 1);
    btnSavePresets = new QPushButton(dialog);
    btnSavePresets->setObjectName(QStringLiteral("btnSavePresets"));
    gridLayout->addWidget(btnSavePresets, 1, 3);

    label_7 = new QLabel(dialog);
    label_7->setObjectName(QStringLiteral("label_7"));
    gridLayout->addWidget(label_7, 2, 0);
    units = new QComboBox(dialog);
    units->setObjectName(QStringLiteral("units"));
    units->setEditable(false);
    gridLayout->addWidget(units, 2, 1);

    label_3 = new QLabel(dialog);
    label_3->setObjectName(QStringLiteral("label_3"));
    gridLayout->addWidget(label_3, 3, 0);
    sbWidth = new QSpinBox(dialog);
    sbWidth->setObjectName(QStringLiteral("sbWidth"));
    // The range must be set before a value is put in, as a spin box stops at 99 by default. 0 is
    // allowed here because the coupling can produce it; accept() refuses it.
    sbWidth->setRange(0, ImageSizeToolGui::MaximumBoxValue);
    gridLayout->addWidget(sbWidth, 3, 1);
    lblWUnits = new QLabel(dialog);
    lblWUnits->setObjectName(QStringLiteral("lblWUnits"));
    gridLayout->addWidget(lblWUnits, 3, 3);

    label_4 = new QLabel(dialog);
    label_4->setObjectName(QStringLiteral("label_4"));
    gridLayout->addWidget(label_4, 4, 0);
    sbHeight = new QSpinBox(dialog);
    sbHeight->setObjectName(QStringLiteral("sbHeight"));
    sbHeight->setRange(0, ImageSizeToolGui::MaximumBoxValue);
    gridLayout->addWidget(sbHeight, 4, 1);
    lblHUnits = new QLabel(dialog);
    lblHUnits->setObjectName(QStringLiteral("lblHUnits"));
    gridLayout->addWidget(lblHUnits, 4, 3);

    label_5 = new QLabel(dialog);
    label_5->setObjectName(QStringLiteral("label_5"));
    gridLayout->addWidget(label_5, 5, 0);
    sbResolution = new QSpinBox(dialog);
    sbResolution->setObjectName(QStringLiteral("sbResolution"));
    sbResolution->setRange(0, MaximumResolution);
    gridLayout->addWidget(sbResolution, 5, 1);
    label_6 = new QLabel(dialog);
    label_6->setObjectName(QStringLiteral("label_6"));
    gridLayout->addWidget(label_6, 5, 3);

    cbProportional = new QCheckBox(dialog);
    cbProportional->setObjectName(QStringLiteral("cbProportional"));
    // Checked before the slots are connected, so coupling is on from the start without a handler
    // having run.
    cbProportional->setChecked(true);
    gridLayout->addWidget(cbProportional, 6, 0, 1, 4);

    alignBox = new QGroupBox(dialog);
    alignBox->setObjectName(QStringLiteral("alignBox"));
    alignBox->setAlignment(Qt::AlignCenter);
    alignBox->setCheckable(false);
    gridLayout_5 = new QGridLayout(alignBox);
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    gridLayout_5->setSpacing(0);
    gridLayout_5->setContentsMargins(0, 0, 0, 0);
    // Left empty here; initAlignControls() fills it with the nine anchor buttons in canvas mode.
    alignBoxLayout = new QGridLayout();
    alignBoxLayout->setObjectName(QStringLiteral("alignBoxLayout"));
    alignBoxLayout->setSpacing(0);
    gridLayout_5->addLayout(alignBoxLayout, 0, 0);
    gridLayout->addWidget(alignBox, 8, 0);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    gridLayout->addWidget(buttonBox, 11, 1, 1, 3);

    retranslateUi(dialog);
    // accept() is virtual, so OK reaches ImageSizeToolGui::accept() and its range check although
    // the base class is named here.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Connects on_sbWidth_valueChanged() and on_sbHeight_valueChanged() by matching their names
    // with the object names set above. It must come after the boxes exist, and renaming a box or a
    // slot on one side only breaks the coupling without a compile error.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_ImageSizeToolGui::retranslateUi(QDialog *)
{
    // The context has to stay equal to the dialog's class name, so that these texts are found
    // beside those the dialog translates with its own tr().
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("ImageSizeToolGui", text); };
    label_2->setText(tr("Template"));
    btnSavePresets->setText(tr("Save Preset"));
    label_7->setText(tr("Units"));
    label_3->setText(tr("Width"));
    label_4->setText(tr("Height"));
    label_5->setText(tr("Resolution"));
    label_6->setText(tr("Pixels/Inch"));
    cbProportional->setText(tr("Resize Proportionally"));
    alignBox->setTitle(QString());
}

ImageSizeToolGui::ImageSizeToolGui(
    const QString &title, const QString &message, bool canvasMode, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_ImageSizeToolGui)
    , m_canvasMode(canvasMode)
{
    ui->setupUi(this);
    setWindowTitle(title);
    ui->label->setText(message);

    ui->units->addItems(UnitsOperation::allUnits());
    // findText() gives -1 for a unit that is not in the list, which leaves the combo box without a
    // selection.
    ui->units->setCurrentIndex(ui->units->findText(
        UnitsOperation::defaultUnits(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->lblWUnits->setText(UnitsOperation::defaultUnits());
    ui->lblHUnits->setText(UnitsOperation::defaultUnits());

    setPresetsList();

    // textActivated is sent for a choice by the user only, so refilling the list or going back to
    // "Custom" in code does not apply a preset.
    connect(ui->cbPreset, &QComboBox::textActivated, this, &ImageSizeToolGui::activateSizeTemplate);
    connect(ui->btnSavePresets, &QPushButton::clicked, this, &ImageSizeToolGui::addCustomPresets);
    // editingFinished comes from Enter or loss of focus, not from setValue(), so filling the boxes
    // from a preset does not cancel that preset's own entry.
    connect(ui->sbHeight, &QSpinBox::editingFinished, this, &ImageSizeToolGui::resetTemplate);
    connect(ui->sbWidth, &QSpinBox::editingFinished, this, &ImageSizeToolGui::resetTemplate);
    // A new unit changes the labels but not the numbers; newSize() then reads the same numbers in
    // the new unit.
    connect(ui->units, &QComboBox::textActivated, ui->lblHUnits, &QLabel::setText);
    connect(ui->units, &QComboBox::textActivated, ui->lblWUnits, &QLabel::setText);

    initAlignControls();
    updateAlignControls();
}

ImageSizeToolGui::~ImageSizeToolGui()
{
    // Frees only the struct of pointers; the widgets belong to the dialog's object tree and go
    // with it.
    delete ui;
}

void ImageSizeToolGui::setCurrentSize(const QSize &size)
{
    {
        // Without the blockers each setValue() would run the coupling with the previous aspect
        // ratio and overwrite the other side.
        const QSignalBlocker heightBlocker(ui->sbHeight);
        const QSignalBlocker widthBlocker(ui->sbWidth);
        ui->sbHeight->setValue(size.height());
        ui->sbWidth->setValue(size.width());
    }
    // 0 / 0 is not a number and w / 0 infinite: such a size has no ratio, coupling gives 0.
    m_aspectRatio = double(size.width()) / double(size.height());
}

void ImageSizeToolGui::setCurrentResolution(int resolution)
{
    ui->sbResolution->setValue(resolution);
}

QSize ImageSizeToolGui::newSize() const
{
    const QString unit = ui->units->currentText();
    const double resolution = ui->sbResolution->value();
    const double width
        = UnitsOperation::convertValueToPixels(ui->sbWidth->value(), unit, resolution);
    const double height
        = UnitsOperation::convertValueToPixels(ui->sbHeight->value(), unit, resolution);
    // A box holds at most MaximumBoxValue and the resolution at most 1000: both fit an int.
    return QSize(int(std::trunc(width)), int(std::trunc(height)));
}

int ImageSizeToolGui::newResolution() const
{
    return ui->sbResolution->value();
}

QRect ImageSizeToolGui::alignRect(const QRect &rect, const QSize &size) const
{
    // Starts at the origin with the new size, and the moves below never change that size. The
    // result is in the coordinates of rect: for 100 x 100 at the origin grown to 200 x 200, anchor
    // 4 puts the left edge at -50, anchor 0 at 0 and anchor 2 at -100.
    QRect placed(QPoint(0, 0), size);
    switch (m_anchor) {
    case 0:
        placed.moveTopLeft(rect.topLeft());
        break;
    case 1:
        // Centring sets both coordinates and the next call then replaces the vertical one. In the
        // other order the centring would undo the edge; cases 3, 5 and 7 depend on the same order.
        placed.moveCenter(rect.center());
        placed.moveTop(rect.top());
        break;
    case 2:
        placed.moveTopRight(rect.topRight());
        break;
    case 3:
        placed.moveCenter(rect.center());
        placed.moveLeft(rect.left());
        break;
    case 5:
        placed.moveCenter(rect.center());
        placed.moveRight(rect.right());
        break;
    case 6:
        placed.moveBottomLeft(rect.bottomLeft());
        break;
    case 7:
        placed.moveCenter(rect.center());
        placed.moveBottom(rect.bottom());
        break;
    case 8:
        placed.moveBottomRight(rect.bottomRight());
        break;
    case 4:
    default:
        placed.moveCenter(rect.center());
        break;
    }
    return placed;
}

void ImageSizeToolGui::accept()
{
    const QSize size = newSize();
    // The same limits that ImageSizeTool applies to the result, tested here while the user can
    // still correct the values.
    if (!DrawingBounds::sizeWithin(size) || newResolution() < 1) {
        OVUserPrompts::message(this, QMessageBox::Warning, windowTitle(),
            tr("Width and height must be from 1 to %1 pixels and the resolution at least 1 "
               "pixel per inch.")
                .arg(DrawingBounds::maxSide()));
        // Leaving without QDialog::accept() keeps the dialog open with the entered values.
        return;
    }
    QDialog::accept();
}

void ImageSizeToolGui::showEvent(QShowEvent *event)
{
    // Refilled on each show to pick up presets stored since; this selects "Custom" again but
    // leaves the size boxes alone.
    setPresetsList();
    QDialog::showEvent(event);
}

void ImageSizeToolGui::activateSizeTemplate(QString menuName)
{
    if (menuName == CustomEntry)
        return;
    // Lets the next finished edit of a size box return the list to "Custom" through
    // resetTemplate().
    m_templateApplied = true;
    const SizeTemplate preset = DocumentPresets::instance()->sizeTemplateAt(menuName);
    // Ordinary value changes: each put that changes a box couples the other one.
    ui->sbHeight->setValue(preset.height());
    ui->sbWidth->setValue(preset.width());
    // Set by hand, because the setCurrentIndex() below does not send textActivated, which
    // otherwise updates the labels.
    ui->lblHUnits->setText(preset.units());
    ui->lblWUnits->setText(preset.units());
    ui->units->setCurrentIndex(
        ui->units->findText(preset.units(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ImageSizeToolGui::resetTemplate()
{
    // Edits made while no preset is in force leave the list as it is.
    if (!m_templateApplied)
        return;
    ui->cbPreset->setCurrentIndex(ui->cbPreset->findText(CustomEntry));
    m_templateApplied = false;
}

void ImageSizeToolGui::addCustomPresets()
{
    // The numbers are stored as typed, together with their unit and not as pixels. 800 and 600
    // give the name "800 x 600, Custom Preset".
    const int width = ui->sbWidth->value();
    const int height = ui->sbHeight->value();
    const QString name = QStringLiteral("%1 x %2, Custom Preset").arg(width).arg(height);
    DocumentPresets *presets = DocumentPresets::instance();
    presets->addCustomPreset(name, QSize(width, height), ui->units->currentText());
    // The outcome is taken from statusOperation() right after the call, so a refused preset is
    // reported in the same way as a saved one.
    OVUserPrompts::message(this, QMessageBox::Information,
        QStringLiteral("Information about presets"), messageStatus(presets->statusOperation()),
        QMessageBox::Ok);
    // Rebuilds the list so that a new preset can be chosen at once; the selection falls back to
    // "Custom".
    setPresetsList();
}

void ImageSizeToolGui::deleteCustomPresets()
{
    DocumentPresets::instance()->removeCustomPreset(ui->cbPreset->currentText(),
        QSize(ui->sbWidth->value(), ui->sbHeight->value()), ui->units->currentText());
}

void ImageSizeToolGui::setPresetsList()
{
    ui->cbPreset->clear();
    ui->cbPreset->addItem(CustomEntry);
    // The local map keeps the iterators below valid for the whole loop. A QMap runs in key order,
    // so the categories appear sorted by name.
    const QMap<QString, QStringList> categories = DocumentPresets::instance()->allPresets();
    for (auto category = categories.cbegin(); category != categories.cend(); ++category) {
        ui->cbPreset->addItems(category.value());
        // Tests for a following category, so separators stand between categories and none ends the
        // list.
        if (std::next(category) != categories.cend())
            ui->cbPreset->insertSeparator(ui->cbPreset->count());
    }
}

void ImageSizeToolGui::onAlignControlClicked(int id)
{
    // Also covers image size mode, where the button list is empty and at() would fail.
    if (id < 0 || id >= m_alignButtons.size())
        return;
    m_alignButtons.at(m_anchor)->setChecked(false);
    // Must change before updateAlignControls(), which works out the arrows from the new anchor.
    m_anchor = id;
    m_alignButtons.at(m_anchor)->setChecked(true);
    updateAlignControls();
}

void ImageSizeToolGui::on_sbWidth_valueChanged(int width)
{
    if (!ui->cbProportional->isChecked())
        return;
    // Without the blocker the height's handler would rewrite the typed width from the truncated
    // height: at ratio 1.5 a width of 101 gives height 67, and that would turn the width into 100.
    const QSignalBlocker blocker(ui->sbHeight);
    // The ratio stays the one from setCurrentSize() and is not taken from the boxes, so truncation
    // does not add up over several edits. With a ratio of 0 the division is not finite and the
    // height becomes 0.
    ui->sbHeight->setValue(coupledValue(width / m_aspectRatio, ui->sbHeight));
}

void ImageSizeToolGui::on_sbHeight_valueChanged(int height)
{
    if (!ui->cbProportional->isChecked())
        return;
    const QSignalBlocker blocker(ui->sbWidth);
    // At ratio 1.5 a height of 200 gives a width of 300. A result above the box's maximum stops
    // there, and the pair then no longer keeps the ratio.
    ui->sbWidth->setValue(coupledValue(height * m_aspectRatio, ui->sbWidth));
}

void ImageSizeToolGui::initAlignControls()
{
    // In image size mode no buttons are made, so m_alignButtons stays empty and the anchor has no
    // use.
    if (!m_canvasMode) {
        ui->alignBox->hide();
        return;
    }
    // The centre, set before the loop because the loop checks the button with this number.
    m_anchor = 4;
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < 9; ++i) {
        auto *button = new QToolButton(ui->alignBox);
        button->setObjectName(QStringLiteral("anchor%1").arg(i));
        button->setContentsMargins(0, 0, 0, 0);
        button->setCheckable(true);
        button->setChecked(i == m_anchor);
        // Row i / 3 and column i % 3 are the numbering that arrowKey() and alignRect() rely on:
        // button 5 is the middle of the right side.
        ui->alignBoxLayout->addWidget(button, i / 3, i % 3, Qt::AlignCenter);
        group->addButton(button, i);
        m_alignButtons.append(button);
    }
    // idClicked follows a click and not setChecked(), so the handler can check buttons itself
    // without being called again.
    connect(group, &QButtonGroup::idClicked, this, &ImageSizeToolGui::onAlignControlClicked);
}

void ImageSizeToolGui::updateAlignControls()
{
    if (!m_canvasMode)
        return;
    for (int i = 0; i < m_alignButtons.size(); ++i) {
        QToolButton *button = m_alignButtons.at(i);
        const QString key = arrowKey(m_anchor, i);
        // The empty icon is needed too: it removes the arrow a cell had under the previous anchor.
        button->setIcon(key.isEmpty() ? QIcon() : QIcon(LTStyleValue<QPixmap>(key)));
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        button->setContentsMargins(0, 0, 0, 0);
    }
}

QString ImageSizeToolGui::messageStatus(DocumentPresets::Status status)
{
    switch (status) {
    case DocumentPresets::Saved:
        return QStringLiteral("New preset was successfully saved");
    case DocumentPresets::SettingsError:
        return QStringLiteral("Error saving");
    case DocumentPresets::AlreadyExists:
        return QStringLiteral("This preset already exists");
    case DocumentPresets::IncorrectInput:
        return QStringLiteral("Preset not saved. Input data incorrect");
    }
    // Reached for a status outside the four cases; the message box then has an empty text.
    return QString();
}
