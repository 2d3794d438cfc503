/*
 * Builds the widget tree of the icon editor form and stores a pointer to each part in the record.
 * setupUi makes the widgets with the form as parent, hangs them into two columns, then has
 * retranslateUi fill in the visible texts, and finally connects the form's slots by object name.
 * The texts live in retranslateUi alone, so a language change can renew them without rebuilding
 * anything, but it reads the stored pointers and therefore needs setupUi to have run.
 */
#include "ui_ovtemplateiconedit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSizePolicy>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Returns the object it was given, so creating, naming and storing fit in one expression. The name
// must equal the member's name: connectSlotsByName looks for slots of the form on_<object
// name>_<signal>, and a mistyped name leaves its handler unconnected.
template<typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// The coordinate boxes stay narrow: three of them share a row of the right column.
constexpr int coordinateBoxWidth = 60;

} // namespace

// Call once, on a form that has no layout yet, because a widget accepts only one top-level layout.
void Ui_OVTemplateIconEdit::setupUi(QWidget *form)
{
    // A name the caller has already given the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVTemplateIconEdit"));
    form->resize(807, 445);
    form->setMinimumHeight(300);

    editorLayout = named(new QHBoxLayout(form), "editorLayout");

    // Made without a parent: addLayout below puts it under editorLayout, and so under the form.
    // The row layouts get their owner the same way.
    viewColumn = named(new QVBoxLayout(), "viewColumn");
    iconCameraViewLabel = named(new QLabel(form), "iconCameraViewLabel");
    viewColumn->addWidget(iconCameraViewLabel);
    iconCameraWidget = named(new QWidget(form), "iconCameraWidget");
    iconCameraWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewColumn->addWidget(iconCameraWidget, 1);
    textRow = named(new QHBoxLayout(), "textRow");
    iconTextLabel = named(new QLabel(form), "iconTextLabel");
    textRow->addWidget(iconTextLabel);
    iconLineEdit = named(new QLineEdit(form), "iconLineEdit");
    textRow->addWidget(iconLineEdit, 1);
    viewColumn->addLayout(textRow);
    // Stretch 1 here against 0 for the settings column gives extra width to the camera view.
    editorLayout->addLayout(viewColumn, 1);

    settingsColumn = named(new QVBoxLayout(), "settingsColumn");
    // The row must exist before the call, since the box is added at its end; the order of calls is
    // thus the order X, Y, Z on screen.
    const auto coordinateBox = [&](const char *name, QHBoxLayout *row) {
        auto *box = named(new QLineEdit(form), name);
        box->setMaximumWidth(coordinateBoxWidth);
        row->addWidget(box);
        return box;
    };

    positionLabel = named(new QLabel(form), "positionLabel");
    settingsColumn->addWidget(positionLabel);
    positionRow = named(new QHBoxLayout(), "positionRow");
    iconPosXBox = coordinateBox("iconPosXBox", positionRow);
    iconPosYBox = coordinateBox("iconPosYBox", positionRow);
    iconPosZBox = coordinateBox("iconPosZBox", positionRow);
    settingsColumn->addLayout(positionRow);

    viewAngleRow = named(new QHBoxLayout(), "viewAngleRow");
    viewAngleLabel = named(new QLabel(form), "viewAngleLabel");
    viewAngleRow->addWidget(viewAngleLabel);
    iconViewAngleBox = named(new QDoubleSpinBox(form), "iconViewAngleBox");
    iconViewAngleBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Keeps the angle strictly between 0 and 180 degrees. The maximum has to be set, as a
    // QDoubleSpinBox otherwise stops at 99.99 and would cut an angle of 120 down to that.
    iconViewAngleBox->setMinimum(0.1);
    iconViewAngleBox->setMaximum(179.9);
    viewAngleRow->addWidget(iconViewAngleBox);
    settingsColumn->addLayout(viewAngleRow);

    looksAtLabel = named(new QLabel(form), "looksAtLabel");
    settingsColumn->addWidget(looksAtLabel);
    looksAtRow = named(new QHBoxLayout(), "looksAtRow");
    iconLooksAtXBox = coordinateBox("iconLooksAtXBox", looksAtRow);
    iconLooksAtYBox = coordinateBox("iconLooksAtYBox", looksAtRow);
    iconLooksAtZBox = coordinateBox("iconLooksAtZBox", looksAtRow);
    settingsColumn->addLayout(looksAtRow);

    upDirectionLabel = named(new QLabel(form), "upDirectionLabel");
    settingsColumn->addWidget(upDirectionLabel);
    upDirectionRow = named(new QHBoxLayout(), "upDirectionRow");
    iconUpDirectionXBox = coordinateBox("iconUpDirectionXBox", upDirectionRow);
    iconUpDirectionYBox = coordinateBox("iconUpDirectionYBox", upDirectionRow);
    iconUpDirectionZBox = coordinateBox("iconUpDirectionZBox", upDirectionRow);
    settingsColumn->addLayout(upDirectionRow);

    qualityRow = named(new QHBoxLayout(), "qualityRow");
    qualityLabel = named(new QLabel(form), "qualityLabel");
    qualityRow->addWidget(qualityLabel);
    iconQualityComboBox = named(new QComboBox(form), "iconQualityComboBox");
    qualityRow->addWidget(iconQualityComboBox, 1);
    settingsColumn->addLayout(qualityRow);

    iconPreviewLabel = named(new QLabel(form), "iconPreviewLabel");
    // The fixed size holds the space open while the label has neither text nor picture.
    iconPreviewLabel->setFixedSize(180, 120);
    iconPreviewLabel->setFrameShape(QFrame::NoFrame);
    settingsColumn->addWidget(iconPreviewLabel);

    storeIconSettingsButton = named(new QPushButton(form), "storeIconSettingsButton");
    settingsColumn->addWidget(storeIconSettingsButton);
    // Takes up the spare height below the button, so the rows above stay together at the top.
    settingsColumn->addStretch(1);
    editorLayout->addLayout(settingsColumn);

    // Runs before the slots are connected, so filling the quality box does not call a handler
    // connected by name.
    retranslateUi(form);

    // Must come last: it finds only children that already exist and bear their names.
    QMetaObject::connectSlotsByName(form);
}

void Ui_OVTemplateIconEdit::retranslateUi(QWidget *form)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVTemplateIconEdit", text); };
    form->setWindowTitle(tr("Form"));
    iconCameraViewLabel->setText(tr("Icon Camera View"));
    iconTextLabel->setText(tr("Create Object with Text:"));
    positionLabel->setText(tr("Camera Position:"));
    viewAngleLabel->setText(tr("View Angle:"));
    looksAtLabel->setText(tr("Looks At:"));
    upDirectionLabel->setText(tr("Up Direction:"));
    qualityLabel->setText(tr(" Quality:"));
    // Emptied first so that a repeated call does not double the entries. Refilling puts the
    // selection back to index 0, "Preview", and emits the index change, which by then reaches
    // connected handlers. The order carries meaning for code that uses the index: 0 is "Preview",
    // 4 is "Highest".
    iconQualityComboBox->clear();
    iconQualityComboBox->insertItems(0,
        QStringList() << tr("Preview") << tr("Fast") << tr("Normal") << tr("High")
                      << tr("Highest"));
    iconPreviewLabel->setText(QString());
    storeIconSettingsButton->setText(tr("Store Icon Settings"));
    storeIconSettingsButton->setToolTip(tr("Store Icon Settings"));
}
