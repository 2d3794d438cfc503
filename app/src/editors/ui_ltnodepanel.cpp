/*
 * Builds a one-row strip of Qt widgets inside a panel that the caller supplies and keeps a pointer
 * to each in the form's members. setupUi creates the widgets from left to right and ends by
 * calling retranslateUi, which writes the captions and can be called again later. retranslateUi
 * works through the stored pointers, so setupUi has to run first.
 */
#include "ui_ltnodepanel.h"

#include "ltui_colorfield.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

void Ui_LTNodePanel::setupUi(QWidget *panel)
{
    // A name the caller has already given the panel is kept, so lookups by that name go on
    // working.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("LTNodePanel"));
    // Equal minimum and maximum fix the height; less the vertical margins, the row has 26 - 4 = 22
    // pixels.
    panel->setMinimumHeight(26);
    panel->setMaximumHeight(26);
    horizontalLayout = new QHBoxLayout(panel);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    const QStyle *style = panel->style();
    horizontalLayout->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin), 2,
        style->pixelMetric(QStyle::PM_LayoutRightMargin), 2);

    nodeColorField = new LTColorField(panel);
    nodeColorField->setObjectName(QStringLiteral("nodeColorField"));
    horizontalLayout->addWidget(nodeColorField);

    nodeNameEdit = new QLineEdit(panel);
    nodeNameEdit->setObjectName(QStringLiteral("nodeNameEdit"));
    nodeNameEdit->setFrame(true);
    nodeNameEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    horizontalLayout->addWidget(nodeNameEdit);

    // button is a reference to the pointer, so the assignment fills the form's member itself. The
    // order of the calls is the order on screen.
    const auto makeButton = [&](QToolButton *&button, const char *name) {
        button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(name));
        horizontalLayout->addWidget(button);
    };
    makeButton(nodeColorCloseButton, "nodeColorCloseButton");
    makeButton(nodeColor1Button, "nodeColor1Button");
    makeButton(nodeColor2Button, "nodeColor2Button");
    makeButton(nodeColor3Button, "nodeColor3Button");
    makeButton(nodeColor4Button, "nodeColor4Button");
    makeButton(nodeColor5Button, "nodeColor5Button");

    scaleLabel = new QLabel(panel);
    scaleLabel->setObjectName(QStringLiteral("scaleLabel"));
    horizontalLayout->addWidget(scaleLabel);
    scaleSlider = new QSlider(panel);
    scaleSlider->setObjectName(QStringLiteral("scaleSlider"));
    scaleSlider->setOrientation(Qt::Horizontal);
    scaleSlider->setMaximumWidth(110);
    horizontalLayout->addWidget(scaleSlider);

    retranslateUi(panel);
}

void Ui_LTNodePanel::retranslateUi(QWidget *panel)
{
    (void)panel;
    // The dots are a literal that bypasses translation.
    for (QToolButton *button : {nodeColorCloseButton, nodeColor1Button, nodeColor2Button,
             nodeColor3Button, nodeColor4Button, nodeColor5Button})
        button->setText(QStringLiteral("..."));
    scaleLabel->setText(QCoreApplication::translate("LTNodePanel", "Scale"));
}
