/*
 * Creates the widgets of the image sequence dialog in code and hands them to Qt ownership. The
 * upper fields, the rule and the thumbnail list get absolute rectangles, while the progress block
 * is laid out by a grid inside its own container. The visible texts come last, in a separate step
 * that can be run again without rebuilding anything. The member pointers mean nothing until the
 * build step has run.
 */
#include "ui_ovsavesequence.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QWidget>

namespace {

// Creates a child widget at a rectangle given as x, y, width and height within the parent. No
// layout manages it, so it keeps that place when the dialog is resized. The parent deletes it.
template<typename Widget>
Widget *placed(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

void Ui_OVSaveSequence::setupUi(QDialog *dialog)
{
    // A name the caller has already given to the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVSaveSequence"));
    dialog->resize(672, 454);
    dialog->setSizeGripEnabled(true);

    directoryPushButton
        = placed<QPushButton>(dialog, "directoryPushButton", QRect(428, 30, 90, 23));
    directoryEdit = placed<QLineEdit>(dialog, "directoryEdit", QRect(122, 30, 297, 22));
    label = placed<QLabel>(dialog, "label", QRect(50, 32, 62, 16));
    label_2 = placed<QLabel>(dialog, "label_2", QRect(48, 68, 67, 16));
    fileNameEdit = placed<QLineEdit>(dialog, "fileNameEdit", QRect(122, 64, 145, 22));
    label_4 = placed<QLabel>(dialog, "label_4", QRect(28, 102, 86, 16));
    // The field is only 40 pixels wide, so the arrows are taken off to leave room for the digits.
    // No range is set here: Qt's default of 0 to 99 holds until the dialog sets another.
    fromSpinBox = placed<QSpinBox>(dialog, "fromSpinBox", QRect(124, 100, 40, 22));
    fromSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    label_5 = placed<QLabel>(dialog, "label_5", QRect(174, 104, 13, 16));
    toSpinBox = placed<QSpinBox>(dialog, "toSpinBox", QRect(198, 100, 40, 22));
    toSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The list covers y 292 to 437 of the 454 pixel height, 21 pixels below the progress block,
    // which ends at 154 + 117 = 271.
    listWidget = placed<QListWidget>(dialog, "listWidget", QRect(22, 292, 623, 145));
    line = placed<QFrame>(dialog, "line", QRect(30, 134, 597, 16));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    layoutWidget = placed<QWidget>(dialog, "layoutWidget", QRect(26, 154, 605, 117));
    gridLayout = new QGridLayout(layoutWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Without margins the grid fills the whole rectangle of layoutWidget.
    gridLayout->setContentsMargins(0, 0, 0, 0);

    // Created without a parent: addLayout below gives it to the grid. Its labels are children of
    // layoutWidget, since a layout owns no widgets.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    renderingText = new QLabel(layoutWidget);
    renderingText->setObjectName(QStringLiteral("renderingText"));
    horizontalLayout->addWidget(renderingText);
    renderingLabel = new QLabel(layoutWidget);
    renderingLabel->setObjectName(QStringLiteral("renderingLabel"));
    horizontalLayout->addWidget(renderingLabel);
    gridLayout->addLayout(horizontalLayout, 0, 0);
    // The grid takes over the spacer, which takes up the spare width of the row.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, 0, 2);

    formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    label_3 = new QLabel(layoutWidget);
    label_3->setObjectName(QStringLiteral("label_3"));
    formLayout->setWidget(0, QFormLayout::LabelRole, label_3);
    frameProgressBar = new QProgressBar(layoutWidget);
    frameProgressBar->setObjectName(QStringLiteral("frameProgressBar"));
    formLayout->setWidget(0, QFormLayout::FieldRole, frameProgressBar);
    label_6 = new QLabel(layoutWidget);
    label_6->setObjectName(QStringLiteral("label_6"));
    formLayout->setWidget(1, QFormLayout::LabelRole, label_6);
    progressBar = new QProgressBar(layoutWidget);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    formLayout->setWidget(1, QFormLayout::FieldRole, progressBar);
    // One row high and three columns wide, so the two bars run across the whole block.
    gridLayout->addLayout(formLayout, 1, 0, 1, 3);

    renderButton = new QPushButton(layoutWidget);
    renderButton->setObjectName(QStringLiteral("renderButton"));
    gridLayout->addWidget(renderButton, 2, 0);
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer_2, 2, 1);

    // Must stay behind the creation of the widgets, as it writes through their pointers.
    retranslateUi(dialog);
}

void Ui_OVSaveSequence::retranslateUi(QDialog *dialog)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("OVSaveSequence", text); };
    dialog->setWindowTitle(tr("Render Image Sequence Dialog"));
    directoryPushButton->setText(tr("Locate..."));
    label->setText(tr("Directory:"));
    label_2->setText(tr("File Name:"));
    label_4->setText(tr("Frame Range:"));
    label_5->setText(tr("to"));
    // The trailing space separates this text from renderingLabel, which stands directly after it.
    renderingText->setText(tr("Rendering frame "));
    // Starts empty. Another call of retranslateUi also wipes whatever the dialog has written
    // there.
    renderingLabel->setText(QString());
    label_3->setText(tr("Frame Progress:"));
    label_6->setText(tr("Sequence Progress:"));
    renderButton->setText(tr("Render"));
}
