/*
 * Lays out the template description form as a grid of labelled fields and fills in its texts and
 * category list. setupUi creates each field and hands it to a local helper that adds the label and
 * advances a shared row counter, so the order of the calls is the order of the rows. retranslateUi
 * then sets the captions and rebuilds the categories. The form connects no signals, so its user
 * has to connect the button and the fields explicitly.
 */
#include "ui_ovtemplatedescription.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

template<typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace

// Call it once per form: it installs a new layout on the form, which must not have one yet.
void Ui::OVTemplateDescription::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVTemplateDescription"));
    formLayout = named(new QVBoxLayout(form), "formLayout");
    formLayout->setContentsMargins(0, 0, 0, 0);
    descriptionPage = named(new QWidget(form), "descriptionPage");
    formLayout->addWidget(descriptionPage);
    fieldsLayout = named(new QGridLayout(descriptionPage), "fieldsLayout");

    int row = 0;
    // Takes the label member by reference and assigns it, while the field must already exist. It
    // captures row by reference, so after each call row is the index of the next free row: the
    // name field lands in row 0 and leaves row at 1.
    const auto addRow = [&](QLabel *&label, const char *labelName, QWidget *field) {
        label = named(new QLabel(descriptionPage), labelName);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fieldsLayout->addWidget(label, row, 0);
        fieldsLayout->addWidget(field, row, 1);
        ++row;
    };
    descriptionNameEdit = named(new QLineEdit(descriptionPage), "descriptionNameEdit");
    addRow(descriptionNameLabel, "descriptionNameLabel", descriptionNameEdit);
    descriptionCategoryComboBox
        = named(new QComboBox(descriptionPage), "descriptionCategoryComboBox");
    addRow(descriptionCategoryLabel, "descriptionCategoryLabel", descriptionCategoryComboBox);
    // Gets no entries in this form, unlike the category box, which retranslateUi fills.
    descriptionSubCategoryComboBox
        = named(new QComboBox(descriptionPage), "descriptionSubCategoryComboBox");
    addRow(
        descriptionSubCategoryLabel, "descriptionSubCategoryLabel", descriptionSubCategoryComboBox);
    descriptionAlternativeNamesEdit
        = named(new QLineEdit(descriptionPage), "descriptionAlternativeNamesEdit");
    addRow(descriptionAlternativeNamesLabel, "descriptionAlternativeNamesLabel",
        descriptionAlternativeNamesEdit);
    descriptionStyleEdit = named(new QLineEdit(descriptionPage), "descriptionStyleEdit");
    addRow(descriptionStyleLabel, "descriptionStyleLabel", descriptionStyleEdit);
    descriptionTagsEdit = named(new QLineEdit(descriptionPage), "descriptionTagsEdit");
    addRow(descriptionTagsLabel, "descriptionTagsLabel", descriptionTagsEdit);
    descriptionTimeFromEdit = named(new QLineEdit(descriptionPage), "descriptionTimeFromEdit");
    // The start time's label is descriptionTimeLabel, without the "From" that its field carries.
    addRow(descriptionTimeLabel, "descriptionTimeLabel", descriptionTimeFromEdit);
    descriptionTimeToEdit = named(new QLineEdit(descriptionPage), "descriptionTimeToEdit");
    addRow(descriptionTimeToLabel, "descriptionTimeToLabel", descriptionTimeToEdit);
    descriptionVersionEdit = named(new QLineEdit(descriptionPage), "descriptionVersionEdit");
    addRow(descriptionVersionLabel, "descriptionVersionLabel", descriptionVersionEdit);
    descriptionCreatedByEdit = named(new QLineEdit(descriptionPage), "descriptionCreatedByEdit");
    addRow(descriptionCreatedByLabel, "descriptionCreatedByLabel", descriptionCreatedByEdit);
    descriptionUUIDEdit = named(new QLineEdit(descriptionPage), "descriptionUUIDEdit");
    addRow(descriptionUUIDLabel, "descriptionUUIDLabel", descriptionUUIDEdit);
    descriptionUUIDButton = named(new QPushButton(descriptionPage), "descriptionUUIDButton");
    // addRow has already moved on, so row - 1 is the UUID row: the field went into row 10, row is
    // now 11, and the button joins the field in column 2. A row inserted between the two calls
    // would separate them.
    fieldsLayout->addWidget(descriptionUUIDButton, row - 1, 2);
    descriptionEdit = named(new QPlainTextEdit(descriptionPage), "descriptionEdit");
    addRow(descriptionLabel, "descriptionLabel", descriptionEdit);
    // Only the field column takes spare width; labels and button keep their natural width.
    fieldsLayout->setColumnStretch(1, 1);
    // The description is the last row added: row is 12 here, so row 11 gets the spare height and
    // the multi-line editor grows with the form. A new row added after it would take over this
    // stretch.
    fieldsLayout->setRowStretch(row - 1, 1);

    retranslateUi(form);
}

void Ui::OVTemplateDescription::retranslateUi(QWidget *form)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("OVTemplateDescription", text);
    };
    form->setWindowTitle(tr("Description"));
    descriptionNameLabel->setText(tr("Name:"));
    descriptionCategoryLabel->setText(tr("Category:"));
    descriptionSubCategoryLabel->setText(tr("Sub-Category:"));
    descriptionAlternativeNamesLabel->setText(tr("Alternative Names:"));
    descriptionStyleLabel->setText(tr("Style:"));
    descriptionTagsLabel->setText(tr("Tags:"));
    descriptionTimeLabel->setText(tr("Time From:"));
    descriptionTimeToLabel->setText(tr("Time To:"));
    descriptionVersionLabel->setText(tr("Version:"));
    descriptionCreatedByLabel->setText(tr("Created By:"));
    descriptionUUIDLabel->setText(tr("UUID:"));
    descriptionUUIDButton->setText(tr("New UUID"));
    descriptionLabel->setText(tr("Description:"));
    // Emptied first, because a second call would otherwise append to the eight entries already
    // there. Clearing also drops the current choice, so whoever retranslates a form in use has to
    // restore the selection.
    descriptionCategoryComboBox->clear();
    // The entries are translated, so their text changes with the language while their position
    // does not: "Terrain" is at index 5 in every language.
    descriptionCategoryComboBox->insertItems(0,
        {tr("Primitive"), tr("Component"), tr("Light"), tr("House"), tr("Plant"), tr("Terrain"),
            tr("Individual Part"), tr("Scene Description")});
}
