/*
 * Binds the metadata of one template to a form, field by field. setSelectedObject loads the
 * fields; after that the edit slots fetch the template through shownTemplate, store the new value
 * and end in markAndAnnounce. Loading does not write back, because Qt sends activated and
 * editingFinished for user actions, not for setCurrentIndex or setText. saveTemplate hands the
 * template to the store and announces it again, so that a listener can report the new state to
 * templateHasBeenAddedOrUpdatedSlot, which switches the save button.
 */
#include "ovtemplateedit.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovtemplatecontainer.h"
#include "ovtemplatefields.h"
#include "ovutilities.h"
#include "ovwebutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUuid>

// The form has two sources: the designed part, whose on_ slots setupUi connects by object name,
// and the title bar widgets, which do not exist yet at that point and so need the connections
// written out below.
OVTemplateEdit::OVTemplateEdit(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_ui(new Ui::OVTemplateEdit)
    , m_core(core)
{
    m_ui->setupUi(this);

    // The title bar: name, version and the save button, made here rather than by the form.
    LTTitleBar *titleBar = m_ui->titleBar;
    titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    titleBar->addWidget(new QLabel(tr("Name:"), titleBar));
    m_nameEdit = new QLineEdit(titleBar);
    m_nameEdit->setObjectName(QStringLiteral("descriptionNameEdit"));
    m_nameEdit->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    titleBar->addWidget(m_nameEdit);
    titleBar->addWidget(new QLabel(tr("Version:"), titleBar));
    m_versionEdit = new QLineEdit(titleBar);
    m_versionEdit->setObjectName(QStringLiteral("descriptionVersionEdit"));
    m_versionEdit->setMaximumWidth(80);
    titleBar->addWidget(m_versionEdit);
    titleBar->addSeparator();
    m_saveButton = new QToolButton(titleBar);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setToolTip(QStringLiteral("Save Template"));
    // The icon is optional: without a style configuration, or with a null pixmap under "save", the
    // button keeps its tool tip and works without a picture.
    if (LTStyleConfig *style = LTStyleConfig::instance()) {
        const QPixmap pixmap = style->value<QPixmap>(QStringLiteral("save"));
        if (!pixmap.isNull())
            m_saveButton->setIcon(QIcon(pixmap));
    }
    m_saveButton->setIconSize(QSize(24, 24));
    m_saveButton->setEnabled(false);
    titleBar->addToolButton(m_saveButton);
    titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));

    connect(m_nameEdit, &QLineEdit::editingFinished, this,
        &OVTemplateEdit::descriptionNameEdit_editingFinished);
    connect(m_versionEdit, &QLineEdit::editingFinished, this,
        &OVTemplateEdit::descriptionVersionEdit_editingFinished);
    connect(m_saveButton, &QToolButton::clicked, this, &OVTemplateEdit::saveTemplate);
    if (m_core && m_core->webUtilities()) {
        connect(m_core->webUtilities(),
            QOverload<LTNGObject *>::of(&OVWebUtilities::templateUploadedSuccessfully), this,
            &OVTemplateEdit::templateUploadedSuccessfully);
    }
}

OVTemplateEdit::~OVTemplateEdit()
{
    // Cut first, so that the shown object's destroyed signal cannot call setEnabled on an editor
    // being torn down. Deleting m_ui frees the record of pointers; the widgets themselves go with
    // the QWidget base.
    disconnect(m_destroyedConnection);
    delete m_ui;
}

LTNGObject *OVTemplateEdit::selectedObject() const
{
    return m_object.data();
}

LTTemplate *OVTemplateEdit::shownTemplate() const
{
    LTNGObject *object = m_object.data();
    return object ? object->getValidTemplate() : nullptr;
}

// Without a core nothing is blocked. QLineEdit sends editingFinished on lost focus as well as on
// Return, which is why the commit functions ask here before they take a value.
bool OVTemplateEdit::focusBlocked() const
{
    return m_core && m_core->blockFocusOutEvents();
}

// The flag is set before the signal, because a listener may read hasUnsavedChanges at once, as
// templateHasBeenAddedOrUpdatedSlot does.
void OVTemplateEdit::markAndAnnounce(LTTemplate *t)
{
    t->setHasUnsavedChanges(true);
    emit templateHasBeenAddedOrUpdated(t);
}

// destroyed is sent from the QObject base destructor, when the LTNGObject part is already gone, so
// the argument must not be cast back and used.
void OVTemplateEdit::shownObjectDestroyed(QObject *object)
{
    // The guarded pointer is already null here; only the widgets are touched.
    (void)object;
    m_object = nullptr;
    disconnect(m_destroyedConnection);
    setEnabled(false);
}

void OVTemplateEdit::setSelectedObject(LTNGObject *object)
{
    // The old link goes before a new object is taken; otherwise destroying the object shown
    // earlier would disable the editor while it shows another one.
    disconnect(m_destroyedConnection);
    m_object = object;
    LTTemplate *t = shownTemplate();
    if (!t) {
        m_object = nullptr;
        setEnabled(false);
        return;
    }
    m_destroyedConnection = connect(
        object, &QObject::destroyed, this, [this](QObject *gone) { shownObjectDestroyed(gone); });
    setEnabled(true);

    {
        const QSignalBlocker blocker(m_nameEdit);
        m_nameEdit->setText(t->name());
    }

    // An unknown type gives -1 from findText, which leaves the box with no selection. The
    // sub-category list depends on the category, so it is refilled before the sub-type is looked
    // up in it.
    m_ui->descriptionCategoryComboBox->setCurrentIndex(m_ui->descriptionCategoryComboBox->findText(
        t->type(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    showSubCategoriesForCategory(t->type());
    const int subIndex = m_ui->descriptionSubCategoryComboBox->findText(
        t->subType(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (subIndex >= 0)
        m_ui->descriptionSubCategoryComboBox->setCurrentIndex(subIndex);

    {
        const QSignalBlocker positionBlocker(m_ui->descriptionPositionComboBox);
        const QSignalBlocker instantiationBlocker(m_ui->descriptionInstantiationComboBox);
        m_ui->descriptionPositionComboBox->setCurrentIndex(t->positionModifier());
        m_ui->descriptionInstantiationComboBox->setCurrentIndex(
            OVTemplateFields::instantiationIndex(t));
    }

    m_ui->descriptionAlternativeNamesEdit->setText(t->alternativeNames());
    m_ui->descriptionScientificNamesEdit->setText(t->scientificNames());
    m_ui->descriptionWikipediaLinkEdit->setText(t->wikipediaLink());
    m_ui->descriptionStyleEdit->setText(t->style());
    m_ui->descriptionTagsEdit->setText(t->tags());
    m_ui->descriptionTimeFromEdit->setText(t->timeFrom());
    m_ui->descriptionTimeToEdit->setText(t->timeTo());
    m_versionEdit->setText(t->version());
    m_ui->descriptionUUIDEdit->setText(t->uuid());
    m_ui->descriptionCreatedByEdit->setText(t->createdBy());
    m_ui->descriptionSponsoredByEdit->setText(t->sponsoredBy());
    // Runs the text slot, which finds the value equal.
    m_ui->descriptionEdit->setPlainText(t->description());
}

void OVTemplateEdit::templateHasBeenAddedOrUpdatedSlot(LTTemplate *t)
{
    LTTemplate *shown = shownTemplate();
    m_saveButton->setEnabled(t && shown == t && t->hasUnsavedChanges());
}

void OVTemplateEdit::showSubCategoriesForCategory(const QString &category)
{
    QComboBox *box = m_ui->descriptionSubCategoryComboBox;
    // Clearing and refilling do not send activated, so the template's sub-type is not written from
    // here.
    box->clear();
    const QStringList subCategories = OVUtilities::getSubCategoriesForCategory(category);
    if (subCategories.isEmpty()) {
        box->setEnabled(false);
        return;
    }
    box->setEnabled(true);
    box->addItems(subCategories);
}

// The comparison is exact: "modern" typed over "Modern" is stored and announced, while leaving a
// field unchanged does neither. The getter and setter must belong to the same property, or the
// comparison tests the wrong value.
void OVTemplateEdit::commitText(const QLineEdit *edit, QString (LTTemplate::*getter)() const,
    void (LTTemplate::*setter)(const QString &))
{
    LTTemplate *t = shownTemplate();
    if (!t || focusBlocked())
        return;
    const QString text = edit->text();
    if (text == (t->*getter)())
        return;
    (t->*setter)(text);
    markAndAnnounce(t);
}

void OVTemplateEdit::commitTime(QLineEdit *edit, const QString &completed,
    QString (LTTemplate::*getter)() const, void (LTTemplate::*setter)(const QString &))
{
    // The caller has already completed the typed text, so the completed form is what gets
    // compared, stored and put back into the field.
    LTTemplate *t = shownTemplate();
    if (!t || focusBlocked() || completed == (t->*getter)())
        return;
    (t->*setter)(completed);
    {
        const QSignalBlocker blocker(edit);
        edit->setText(completed);
    }
    markAndAnnounce(t);
}

void OVTemplateEdit::descriptionNameEdit_editingFinished()
{
    LTTemplate *t = shownTemplate();
    if (!t || focusBlocked())
        return;
    const QString text = m_nameEdit->text();
    if (text == t->name())
        return;
    // The name is held by the template, by its object and material instances and by the
    // project-browser rows of those two. They are changed together so that they agree; an instance
    // or row that is null is passed over.
    if (LTNGObject *instance = t->objectInstance()) {
        if (QTreeWidgetItem *row = instance->projectBrowserTreeWidgetItem())
            row->setText(0, text);
        instance->setName(text);
    }
    if (LTNGObject *material = t->materialInstance()) {
        if (QTreeWidgetItem *row = material->projectBrowserMaterialTreeWidgetItem())
            row->setText(0, text);
        material->setName(text);
    }
    t->setName(text);
    markAndAnnounce(t);
}

void OVTemplateEdit::descriptionVersionEdit_editingFinished()
{
    commitText(m_versionEdit, &LTTemplate::version, &LTTemplate::setVersion);
}

void OVTemplateEdit::saveTemplate()
{
    LTNGObject *object = m_object.data();
    LTTemplate *shown = shownTemplate();
    if (!shown || focusBlocked() || !shown->hasUnsavedChanges())
        return;
    OVUtilities::checkForValidTemplateNodeGraph(m_core, object);
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    if (!store)
        return;
    // The store may show a message (an event loop); the template is followed meanwhile.
    QPointer<LTTemplate> t = shown;
    // Worked out before the store is called, since shown may be destroyed while the store runs. A
    // template with no material instance counts as an object template.
    const bool isObject = !shown->materialInstance();
    const bool saved = store->saveTemplate(object->getValidTemplateObject(), isObject, false);
    // The guarded pointer is null if the template was destroyed during the save; nothing is then
    // left to unmark or announce.
    if (!t)
        return;
    // Only a written file clears the flag: after a refusal or a failed write the edits are still
    // nowhere but in memory, and the button stays on through the notification.
    if (saved) {
        OVLocalChanges::mark(t->uuid());
        t->setHasUnsavedChanges(false);
    }
    emit templateHasBeenAddedOrUpdated(t);
}

// The object comes with the signal and need not be the shown one, so an upload that ends after the
// user has moved on still clears the flag of the template that was sent.
void OVTemplateEdit::templateUploadedSuccessfully(LTNGObject *object)
{
    LTTemplate *t = object ? object->getValidTemplate() : nullptr;
    if (!t)
        return;
    OVLocalChanges::forget(t->uuid());
    t->setHasUnsavedChanges(false);
    emit templateHasBeenAddedOrUpdated(t);
}

void OVTemplateEdit::on_descriptionPositionComboBox_activated(int position)
{
    LTTemplate *t = shownTemplate();
    if (!t)
        return;
    // There is no comparison with the old value: activated is also sent when the user picks the
    // current entry again, and that marks the template too.
    t->setPositionModifier(position);
    markAndAnnounce(t);
}

void OVTemplateEdit::writeCategoryText(LTTemplate *t)
{
    if (!t->objectInstance())
        return;
    LTNGObject *object = m_object.data();
    QTreeWidgetItem *row = object ? object->projectBrowserTreeWidgetItem() : nullptr;
    if (!row)
        return;
    // Changing the text would make the tree send itemChanged, so its signals are blocked while the
    // row is written.
    const QSignalBlocker blocker(row->treeWidget());
    row->setText(1, OVUtilities::createCategoryText(t));
}

void OVTemplateEdit::on_descriptionCategoryComboBox_activated(const QString &text)
{
    showSubCategoriesForCategory(text);
    LTTemplate *t = shownTemplate();
    if (!t || text == t->type())
        return;
    t->setType(text);
    // Comes after setType, because the category text is built from the template's current values.
    writeCategoryText(t);
    markAndAnnounce(t);
}

void OVTemplateEdit::on_descriptionSubCategoryComboBox_activated(const QString &text)
{
    LTTemplate *t = shownTemplate();
    if (!t || text == t->subType())
        return;
    t->setSubType(text);
    writeCategoryText(t);
    markAndAnnounce(t);
}

void OVTemplateEdit::on_descriptionInstantiationComboBox_activated(int position)
{
    LTTemplate *t = shownTemplate();
    if (!t || !OVTemplateFields::setInstantiationIndex(t, position))
        return;
    markAndAnnounce(t);
}

void OVTemplateEdit::on_descriptionStyleEdit_editingFinished()
{
    commitText(m_ui->descriptionStyleEdit, &LTTemplate::style, &LTTemplate::setStyle);
}

void OVTemplateEdit::on_descriptionTagsEdit_editingFinished()
{
    commitText(m_ui->descriptionTagsEdit, &LTTemplate::tags, &LTTemplate::setTags);
}

void OVTemplateEdit::on_descriptionTimeFromEdit_editingFinished()
{
    QLineEdit *edit = m_ui->descriptionTimeFromEdit;
    commitTime(edit, OVTemplateFields::completeEraStart(edit->text()), &LTTemplate::timeFrom,
        &LTTemplate::setTimeFrom);
}

void OVTemplateEdit::on_descriptionTimeToEdit_editingFinished()
{
    QLineEdit *edit = m_ui->descriptionTimeToEdit;
    commitTime(edit, OVTemplateFields::completeEraEnd(edit->text()), &LTTemplate::timeTo,
        &LTTemplate::setTimeTo);
}

void OVTemplateEdit::on_descriptionAlternativeNamesEdit_editingFinished()
{
    commitText(m_ui->descriptionAlternativeNamesEdit, &LTTemplate::alternativeNames,
        &LTTemplate::setAlternativeNames);
}

void OVTemplateEdit::on_descriptionScientificNamesEdit_editingFinished()
{
    commitText(m_ui->descriptionScientificNamesEdit, &LTTemplate::scientificNames,
        &LTTemplate::setScientificNames);
}

void OVTemplateEdit::on_descriptionWikipediaLinkEdit_editingFinished()
{
    commitText(m_ui->descriptionWikipediaLinkEdit, &LTTemplate::wikipediaLink,
        &LTTemplate::setWikipediaLink);
}

void OVTemplateEdit::on_descriptionUUIDEdit_editingFinished()
{
    commitText(m_ui->descriptionUUIDEdit, &LTTemplate::uuid, &LTTemplate::setUuid);
}

void OVTemplateEdit::on_descriptionCreatedByEdit_editingFinished()
{
    commitText(m_ui->descriptionCreatedByEdit, &LTTemplate::createdBy, &LTTemplate::setCreatedBy);
}

void OVTemplateEdit::on_descriptionSponsoredByEdit_editingFinished()
{
    commitText(
        m_ui->descriptionSponsoredByEdit, &LTTemplate::sponsoredBy, &LTTemplate::setSponsoredBy);
}

void OVTemplateEdit::on_descriptionUUIDButton_pressed()
{
    LTTemplate *t = shownTemplate();
    if (!t)
        return;
    // The braced, lower-case form the store gives new templates; files under the old uuid stay.
    const QString uuid = QUuid::createUuid().toString();
    t->setUuid(uuid);
    // setText does not send editingFinished, so the new uuid is stored directly above and
    // announced once below.
    m_ui->descriptionUUIDEdit->setText(uuid);
    markAndAnnounce(t);
}

void OVTemplateEdit::on_descriptionEdit_textChanged()
{
    LTTemplate *t = shownTemplate();
    if (!t)
        return;
    const QString text = m_ui->descriptionEdit->toPlainText();
    // Loading a template sends textChanged as well; without this comparison, merely showing a
    // template would mark it as changed.
    if (text == t->description())
        return;
    t->setDescription(text);
    markAndAnnounce(t);
}
