/*
 * Builds the template description form in code: setupUi creates the title bar and the scrolled
 * column of fields, stores each object in a member and names it after that member, has
 * retranslateUi set the texts and combo box items, and last connects the host's slots by object
 * name. That order matters: the boxes are filled before the connection is made, so the host's
 * name-connected handlers do not see the first fill. A later call of retranslateUi runs with those
 * connections in place.
 */
#include "ui_ovtemplateedit.h"

#include "ltui_titlebar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Hands the same pointer back after naming it, so that creation, naming and the assignment to a
// member fit in one expression. T is deduced from the argument, so the result keeps its concrete
// class and needs no cast.
template<typename T>
T *named(T *object, const char *name)
{
    // connectSlotsByName compares this name with the middle part of slots called on_name_signal,
    // so changing a name here silently detaches the matching handler.
    object->setObjectName(QLatin1String(name));
    return object;
}

// The gap between two groups of fields.
constexpr int groupGap = 8;

} // namespace

// Expects a form that has no layout yet, because the first layout created installs itself on the
// form and Qt accepts only one per widget. Call it once per form, before any member is used.
void Ui_OVTemplateEdit::setupUi(QWidget *form)
{
    // A name already given by the host is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVTemplateEdit"));
    // Only a starting size; a layout that holds the form overrides it.
    form->resize(320, 760);

    editorLayout = named(new QVBoxLayout(form), "editorLayout");
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);

    titleBar = named(new LTTitleBar(form), "titleBar");
    editorLayout->addWidget(titleBar);

    scrollArea = named(new QScrollArea(form), "scrollArea");
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the contents follow the size of the viewport. Without it they would stay at their size
    // hint, and the stretch given to the description field below would have no surplus height to
    // take.
    scrollArea->setWidgetResizable(true);
    // Made without a parent on purpose: setWidget below hands it to the scroll area, which then
    // owns it and all the fields inside.
    scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
    fieldsLayout = named(new QVBoxLayout(scrollAreaWidgetContents), "fieldsLayout");
    fieldsLayout->setContentsMargins(6, 6, 6, 6);
    fieldsLayout->setSpacing(2);
    QWidget *contents = scrollAreaWidgetContents;
    // Both helpers parent their widget to the scrolled contents but leave it out of any layout, so
    // each caller still has to add the result to the column or to a row.
    const auto label = [&](const char *name) {
        auto *result = named(new QLabel(contents), name);
        return result;
    };
    const auto lineEdit = [&](const char *name) { return named(new QLineEdit(contents), name); };

    // Group 1.
    positionLabel = label("positionLabel");
    fieldsLayout->addWidget(positionLabel);
    descriptionPositionComboBox = named(new QComboBox(contents), "descriptionPositionComboBox");
    fieldsLayout->addWidget(descriptionPositionComboBox);
    // A row layout starts without a parent and is adopted by addLayout. Its widgets already belong
    // to the scrolled contents, so they need no reparenting.
    categoryLabelLayout = named(new QHBoxLayout(), "categoryLabelLayout");
    descriptionCategoryLabel = label("descriptionCategoryLabel");
    descriptionSubCategoryLabel = label("descriptionSubCategoryLabel");
    categoryLabelLayout->addWidget(descriptionCategoryLabel);
    categoryLabelLayout->addWidget(descriptionSubCategoryLabel);
    fieldsLayout->addLayout(categoryLabelLayout);
    categoryLayout = named(new QHBoxLayout(), "categoryLayout");
    descriptionCategoryComboBox = named(new QComboBox(contents), "descriptionCategoryComboBox");
    // This box gets no items here, and retranslateUi does not touch it either; its content is left
    // to the code that uses the form.
    descriptionSubCategoryComboBox
        = named(new QComboBox(contents), "descriptionSubCategoryComboBox");
    categoryLayout->addWidget(descriptionCategoryComboBox);
    categoryLayout->addWidget(descriptionSubCategoryComboBox);
    fieldsLayout->addLayout(categoryLayout);
    instantiationLabel = label("instantiationLabel");
    fieldsLayout->addWidget(instantiationLabel);
    descriptionInstantiationComboBox
        = named(new QComboBox(contents), "descriptionInstantiationComboBox");
    fieldsLayout->addWidget(descriptionInstantiationComboBox);
    fieldsLayout->addSpacing(groupGap);

    // Group 2.
    styleLabel = label("styleLabel");
    fieldsLayout->addWidget(styleLabel);
    descriptionStyleEdit = lineEdit("descriptionStyleEdit");
    fieldsLayout->addWidget(descriptionStyleEdit);
    tagsLabel = label("tagsLabel");
    fieldsLayout->addWidget(tagsLabel);
    descriptionTagsEdit = lineEdit("descriptionTagsEdit");
    fieldsLayout->addWidget(descriptionTagsEdit);
    timeLabel = label("timeLabel");
    fieldsLayout->addWidget(timeLabel);
    timeLayout = named(new QHBoxLayout(), "timeLayout");
    descriptionTimeFromEdit = lineEdit("descriptionTimeFromEdit");
    descriptionTimeLabel2 = label("descriptionTimeLabel2");
    descriptionTimeToEdit = lineEdit("descriptionTimeToEdit");
    timeLayout->addWidget(descriptionTimeFromEdit);
    timeLayout->addWidget(descriptionTimeLabel2);
    timeLayout->addWidget(descriptionTimeToEdit);
    fieldsLayout->addLayout(timeLayout);
    fieldsLayout->addSpacing(groupGap);

    // Group 3.
    alternativeNamesLabel = label("alternativeNamesLabel");
    fieldsLayout->addWidget(alternativeNamesLabel);
    descriptionAlternativeNamesEdit = lineEdit("descriptionAlternativeNamesEdit");
    fieldsLayout->addWidget(descriptionAlternativeNamesEdit);
    scientificNamesLabel = label("scientificNamesLabel");
    fieldsLayout->addWidget(scientificNamesLabel);
    descriptionScientificNamesEdit = lineEdit("descriptionScientificNamesEdit");
    fieldsLayout->addWidget(descriptionScientificNamesEdit);
    wikipediaLinkLabel = label("wikipediaLinkLabel");
    fieldsLayout->addWidget(wikipediaLinkLabel);
    descriptionWikipediaLinkEdit = lineEdit("descriptionWikipediaLinkEdit");
    fieldsLayout->addWidget(descriptionWikipediaLinkEdit);
    fieldsLayout->addSpacing(groupGap);

    // Group 4: the button at the right end of the label's line.
    uuidLabelLayout = named(new QHBoxLayout(), "uuidLabelLayout");
    uuidLabel = label("uuidLabel");
    descriptionUUIDButton = named(new QPushButton(contents), "descriptionUUIDButton");
    descriptionUUIDButton->setMaximumWidth(120);
    uuidLabelLayout->addWidget(uuidLabel);
    // The stretch takes all the surplus width between label and button, which keeps the button at
    // the right edge at its own width, at most 120 pixels.
    uuidLabelLayout->addStretch(1);
    uuidLabelLayout->addWidget(descriptionUUIDButton);
    fieldsLayout->addLayout(uuidLabelLayout);
    descriptionUUIDEdit = lineEdit("descriptionUUIDEdit");
    fieldsLayout->addWidget(descriptionUUIDEdit);
    fieldsLayout->addSpacing(groupGap);

    // Group 5.
    createdByLabel = label("createdByLabel");
    fieldsLayout->addWidget(createdByLabel);
    descriptionCreatedByEdit = lineEdit("descriptionCreatedByEdit");
    fieldsLayout->addWidget(descriptionCreatedByEdit);
    sponsoredByLabel = label("sponsoredByLabel");
    fieldsLayout->addWidget(sponsoredByLabel);
    descriptionSponsoredByEdit = lineEdit("descriptionSponsoredByEdit");
    fieldsLayout->addWidget(descriptionSponsoredByEdit);
    fieldsLayout->addSpacing(groupGap);

    // Group 6.
    descriptionLabel = label("descriptionLabel");
    fieldsLayout->addWidget(descriptionLabel);
    descriptionEdit = named(new QPlainTextEdit(contents), "descriptionEdit");
    // The only item of the column with a stretch factor, so extra height goes to the free text
    // while the other rows keep their natural height.
    fieldsLayout->addWidget(descriptionEdit, 1);

    // Called after the contents have their layout, as QScrollArea requires for the widget to show.
    // It also brings the fields into the form's object tree, where connectSlotsByName will look
    // for them.
    scrollArea->setWidget(scrollAreaWidgetContents);
    editorLayout->addWidget(scrollArea, 1);

    // Tab order from top to bottom, the uuid button coming before its field as it does on screen.
    // A new field has to be entered here at its place; the title bar is not part of the chain.
    QWidget *const focusOrder[] = {descriptionPositionComboBox, descriptionCategoryComboBox,
        descriptionSubCategoryComboBox, descriptionInstantiationComboBox, descriptionStyleEdit,
        descriptionTagsEdit, descriptionTimeFromEdit, descriptionTimeToEdit,
        descriptionAlternativeNamesEdit, descriptionScientificNamesEdit,
        descriptionWikipediaLinkEdit, descriptionUUIDButton, descriptionUUIDEdit,
        descriptionCreatedByEdit, descriptionSponsoredByEdit, descriptionEdit};
    // setTabOrder links one pair at a time, so the 16 entries give 15 calls, each starting from
    // the widget that the previous call placed. The loop starts at 1 because the first entry has
    // no predecessor.
    for (size_t i = 1; i < sizeof(focusOrder) / sizeof(focusOrder[0]); ++i)
        QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);

    retranslateUi(form);

    // Searches the form's children recursively, so it has to come after every object is created,
    // named and attached to the form.
    QMetaObject::connectSlotsByName(form);
}

// Can be called again after a language change, once setupUi has created the members. The line
// edits and the free text keep their content, but the three boxes filled here go back to their
// first item.
void Ui_OVTemplateEdit::retranslateUi(QWidget *form)
{
    // The context is part of the lookup key together with the source text. Where no translation is
    // found, the English text itself is returned.
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVTemplateEdit", text); };
    form->setWindowTitle(tr("Template"));
    positionLabel->setText(tr("Wordstage Position:"));
    // insertItems adds to what is there, so without the clear a second call would leave 8
    // positions instead of 4.
    descriptionPositionComboBox->clear();
    descriptionPositionComboBox->insertItems(0,
        QStringList() << tr("On - (Chair on a Floor)") << tr("Below - (Lamp on a Ceiling)")
                      << tr("Inside - (Window on a Wall)") << tr("Surface - (Picture on a Wall)"));
    descriptionCategoryLabel->setText(tr("Category:"));
    descriptionSubCategoryLabel->setText(tr("Sub-Category:"));
    // The item order is the same in every language, so the index identifies a category where the
    // text does not: 0 is Primitive, 4 is Plant and 7 is Scene Description.
    descriptionCategoryComboBox->clear();
    descriptionCategoryComboBox->insertItems(0,
        QStringList() << tr("Primitive") << tr("Component") << tr("Light") << tr("House")
                      << tr("Plant") << tr("Terrain") << tr("Individual Part")
                      << tr("Scene Description"));
    instantiationLabel->setText(tr("Instantiation:"));
    descriptionInstantiationComboBox->clear();
    descriptionInstantiationComboBox->insertItems(0,
        QStringList() << tr("Create from NodeGraph") << tr("Create from House Builder")
                      << tr("Create from Script") << tr("Create from Text")
                      << tr("Create from NodeGraph and Modify using Script")
                      << tr("Create from NodeGraph and Modify using Text"));
    styleLabel->setText(tr("Style:"));
    tagsLabel->setText(tr("Tags:"));
    timeLabel->setText(tr("Time Range:"));
    descriptionTimeLabel2->setText(tr("-"));
    alternativeNamesLabel->setText(tr("Alternative Names:"));
    scientificNamesLabel->setText(tr("Scientific Names:"));
    wikipediaLinkLabel->setText(tr("Wikipedia Link:"));
    uuidLabel->setText(tr("UUID:"));
    descriptionUUIDButton->setText(tr("Generate"));
    createdByLabel->setText(tr("Created By:"));
    sponsoredByLabel->setText(tr("Sponsored By:"));
    descriptionLabel->setText(tr("Description:"));
}
