/*
 * Builds the welcome dialog entirely from nested layouts: a row holds the picture and a column,
 * and the column holds the texts, the centred icon and the button box. Small helpers make the
 * centred labels and the two kinds of vertical gap. Once the widgets exist, their texts are set
 * and the button box is wired to the dialog's accept and reject.
 */
#include "ui_ovwelcomedialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// With wrap set, a long text breaks into lines instead of forcing the dialog wider. The dialog is
// the parent from the start; the caller still has to put the label into a layout.
QLabel *makeTextLabel(QDialog *dialog, const char *name, bool wrap)
{
    auto *label = new QLabel(dialog);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(wrap);
    return label;
}

// A gap that stays 10 pixels high. Each call returns a new item, because the layout it is added to
// takes ownership.
QSpacerItem *fixedSpacer()
{
    return new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// A gap that starts from 10 pixels and grows. The spare height of the column is shared among the
// gaps of this kind.
QSpacerItem *stretchingSpacer()
{
    return new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

void Ui_OVWelcomeDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVWelcomeDialog"));
    dialog->resize(666, 340);

    // Constructed on the dialog, this becomes its top layout, so everything added to it or nested
    // in it follows the dialog's size.
    horizontalLayout = new QHBoxLayout(dialog);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    leftImageLabel = new QLabel(dialog);
    leftImageLabel->setObjectName(QStringLiteral("leftImageLabel"));
    // The picture area never changes size, so a wider dialog gives its extra width to the text
    // column.
    leftImageLabel->setFixedSize(163, 314);
    horizontalLayout->addWidget(leftImageLabel);

    // Has no parent until addLayout at the end of the build nests it in the top row.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label_2 = makeTextLabel(dialog, "label_2", false);
    // Where this font family is not installed, Qt substitutes another one.
    QFont titleFont(QStringLiteral("Lucida Grande"), 18);
    titleFont.setBold(true);
    label_2->setFont(titleFont);
    verticalLayout->addWidget(label_2);
    verticalLayout->addItem(fixedSpacer());
    label_3 = makeTextLabel(dialog, "label_3", true);
    verticalLayout->addWidget(label_3);
    verticalLayout->addItem(stretchingSpacer());
    statusLabel = makeTextLabel(dialog, "statusLabel", false);
    // Starts from the label's own font, so family and size stay and only the weight is set.
    QFont statusFont = statusLabel->font();
    statusFont.setBold(false);
    statusLabel->setFont(statusFont);
    verticalLayout->addWidget(statusLabel);
    verticalLayout->addItem(stretchingSpacer());
    label_6 = makeTextLabel(dialog, "label_6", true);
    verticalLayout->addWidget(label_6);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Equal expanding spacers on both sides keep the 24 x 24 icon label in the middle of the
    // column.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    updateLabel = makeTextLabel(dialog, "updateLabel", false);
    updateLabel->setFixedSize(24, 24);
    horizontalLayout_2->addWidget(updateLabel);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout->addItem(fixedSpacer());
    label_4 = makeTextLabel(dialog, "label_4", true);
    verticalLayout->addWidget(label_4);
    verticalLayout->addItem(stretchingSpacer());
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);
    horizontalLayout->addLayout(verticalLayout);

    // The labels must all exist by now, since their texts are set through the member pointers.
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_OVWelcomeDialog::retranslateUi(QDialog *dialog)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("OVWelcomeDialog", text);
    };
    // The picture, status and icon labels get nothing here, so a repeated call leaves their
    // present contents alone.
    dialog->setWindowTitle(tr("Ovaldra"));
    label_2->setText(tr("Welcome to Ovaldra 3D"));
    label_3->setText(tr("Ovaldra will now Download and Install the most important Object and "
                        "Material Templates as well as important Script Tools."));
    label_6->setText(tr("Please install further Objects, Materials and Language Extensions by "
                        "clicking on the following Icon in the Toolbar:"));
    // The bold tag works because a QLabel detects rich text by itself; a translation has to keep
    // the tag pair intact.
    label_4->setText(tr("Additional Tools and PlugIns can be downloaded via the <b>Script</b> Menu."));
}
