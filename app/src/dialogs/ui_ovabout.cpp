#include "ui_ovabout.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The copyright line and the link of the About tab: 12 pt, centred at the bottom.
QLabel *makeFooterLabel(QWidget *parent, const char *name)
{
    QLabel *label = makeLabel(parent, name);
    QFont font;
    font.setPointSize(12);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return label;
}

} // namespace

void Ui_OVAbout::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVAbout"));
    dialog->resize(401, 431);
    dialog->setWindowModality(Qt::NonModal);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    // About: logo beside name and version, then the copyright line and the web-site link.
    aboutTab = new QWidget();
    aboutTab->setObjectName(QStringLiteral("aboutTab"));
    verticalLayout_2 = new QVBoxLayout(aboutTab);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    logoLabel = makeLabel(aboutTab, "logoLabel");
    logoLabel->setMaximumSize(QSize(256, 256));
    logoLabel->setScaledContents(false);
    horizontalLayout->addWidget(logoLabel);
    versionLabel = makeLabel(aboutTab, "versionLabel");
    QFont versionFont;
    versionFont.setFamily(QStringLiteral("Lucida Grande"));
    versionFont.setPointSize(16);
    versionLabel->setFont(versionFont);
    versionLabel->setStyleSheet(QStringLiteral("font: 75 16pt \"Lucida Grande\";"));
    versionLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    horizontalLayout->addWidget(versionLabel);
    verticalLayout_2->addLayout(horizontalLayout);
    label_2 = makeFooterLabel(aboutTab, "label_2");
    verticalLayout_2->addWidget(label_2);
    label_4 = makeFooterLabel(aboutTab, "label_4");
    label_4->setOpenExternalLinks(true);
    label_4->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    verticalLayout_2->addWidget(label_4);
    tabWidget->addTab(aboutTab, QString());

    // Credits: a grid of role and who filled it, held at the top centre by spacers.
    creditsTab = new QWidget();
    creditsTab->setObjectName(QStringLiteral("creditsTab"));
    verticalLayout_5 = new QVBoxLayout(creditsTab);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->addItem(
        new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(12);
    QLabel **credits[] = {&label, &label_3, &label_5, &label_6, &label_7, &label_8, &label_9,
        &label_10, &label_11, &label_12, &label_13, &label_14, &label_15, &label_16, &label_17,
        &label_18, &label_19, &label_20};
    const char *creditNames[] = {"label", "label_3", "label_5", "label_6", "label_7", "label_8",
        "label_9", "label_10", "label_11", "label_12", "label_13", "label_14", "label_15",
        "label_16", "label_17", "label_18", "label_19", "label_20"};
    for (int i = 0; i < 18; ++i) {
        QLabel *credit = makeLabel(creditsTab, creditNames[i]);
        const bool role = i % 2 == 0;
        if (role) {
            QFont bold;
            bold.setBold(true);
            credit->setFont(bold);
        }
        credit->setAlignment(
            role ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        gridLayout->addWidget(credit, i / 2, i % 2);
        *credits[i] = credit;
    }
    horizontalLayout_2->addLayout(gridLayout);
    horizontalLayout_2->addItem(
        new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_5->addLayout(horizontalLayout_2);
    verticalLayout_5->addItem(
        new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    tabWidget->addTab(creditsTab, QString());

    // Copyright: the program's line, a sunken rule, the notices of the linked libraries.
    copyrightTab = new QWidget();
    copyrightTab->setObjectName(QStringLiteral("copyrightTab"));
    verticalLayout_6 = new QVBoxLayout(copyrightTab);
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    label_21 = makeLabel(copyrightTab, "label_21");
    label_21->setAlignment(Qt::AlignCenter);
    verticalLayout_6->addWidget(label_21);
    line = new QFrame(copyrightTab);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout_6->addWidget(line);
    label_22 = makeLabel(copyrightTab, "label_22");
    label_22->setWordWrap(true);
    label_22->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    verticalLayout_6->addWidget(label_22, 1);
    tabWidget->addTab(copyrightTab, QString());

    verticalLayout->addWidget(tabWidget);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    buttonBox->setCenterButtons(true);
    verticalLayout->addWidget(buttonBox);

    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    tabWidget->setCurrentIndex(0);
}

void Ui_OVAbout::retranslateUi(QDialog *dialog)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("OVAbout", text); };
    dialog->setWindowTitle(tr("About Ovaldra"));
    versionLabel->setText(tr("Ovaldra 3D v"));
    label_2->setText(tr("Copyright \u00a9 2026 Lathmere. All rights reserved."));
    label_4->setText(tr("<a href=\"https://www.lathmere.com/\">www.lathmere.com</a>"));

    label->setText(tr("Product design"));
    label_3->setText(tr("The Lathmere design team"));
    label_5->setText(tr("Programming"));
    label_6->setText(tr("The Ovaldra development team"));
    label_7->setText(tr("Ray tracer"));
    label_8->setText(tr("The Lathmere rendering group"));
    label_9->setText(tr("Modelling tools"));
    label_10->setText(tr("The Lathmere geometry group"));
    label_11->setText(tr("Interface and skins"));
    label_12->setText(tr("The Lathmere interface group"));
    label_13->setText(tr("Templates and materials"));
    label_14->setText(tr("The Lathmere art team"));
    label_15->setText(tr("Documentation"));
    label_16->setText(tr("The Lathmere documentation team"));
    label_17->setText(tr("Testing"));
    label_18->setText(tr("The Lathmere quality team"));
    label_19->setText(tr("Published by"));
    label_20->setText(tr("Lathmere"));

    label_21->setText(tr("Ovaldra 3D, copyright \u00a9 2026 Lathmere. All rights reserved."));
    label_22->setText(tr(
        "This program uses the following libraries, each under its own licence:\n\n"
        "Qt 5, copyright \u00a9 The Qt Company Ltd. and other contributors, under the GNU Lesser "
        "General Public License version 3.\n\n"
        "OpenMesh, copyright \u00a9 Computer Graphics Group, RWTH Aachen, under the BSD "
        "3-Clause License.\n\n"
        "Eigen, under the Mozilla Public License 2.0.\n\n"
        "Embree, copyright \u00a9 Intel Corporation, under the Apache License 2.0.\n\n"
        "freeglut, under the X Consortium (MIT) License.\n\n"
        "zlib, under the zlib License."));

    tabWidget->setTabText(tabWidget->indexOf(aboutTab), tr("About"));
    tabWidget->setTabText(tabWidget->indexOf(creditsTab), tr("Credits"));
    tabWidget->setTabText(tabWidget->indexOf(copyrightTab), tr("Copyright"));
}
