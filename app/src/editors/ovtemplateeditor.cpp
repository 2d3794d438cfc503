/*
 * Runs a paged template editor for either objects or materials, with the description fields in a
 * separate form that is handed in. The calls have an order: setCore fixes the mode,
 * setTemplateDescription attaches the form and adapts it to that mode, and adjustUI, which does
 * nothing without the form, then shows an object. Edit slots write into the current template and
 * go through markAndAnnounce, whose signal also says whether this is the object or the material
 * editor. Camera, preview and icon work is passed to OVTemplateIconScene, whose render must be
 * stopped before anything it may use goes away.
 */
#include "ovtemplateeditor.h"

#include "ovtemplateiconscene.h"
#include "ui_ovtemplatedescription.h"

#include "ovattributeswidget.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"
#include "ovtemplatefields.h"
#include "ovtemplaterender.h"
#include "ovutilities.h"
#include "ovwebutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_scripteditor.h"
#include "ltui_titlebar.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <Qsci/qsciscintilla.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUuid>

namespace {

// These values index m_buttons and must follow the order of the pages table in the constructor:
// HouseButton is 4 because "House" is the fifth row there.
enum PageButton {
    AdjectivesButton = 0,
    InterfacesButton = 1,
    NaturalLanguageButton = 2,
    ScriptButton = 3,
    HouseButton = 4,
    IconButton = 5,
};

// Added to the front wall variable names when houseFrontFloorComboBox is not at index 0, so one
// set of three text fields serves two sets of variables: "houseFrontDoor" and
// "houseFrontDoor_floors".
const QString frontWallSuffix = QStringLiteral("_floors");

} // namespace

OVTemplateEditor::OVTemplateEditor(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    ui.stackedWidget->setCurrentWidget(ui.adjectivesWidget);

    // The adjective editor's own interface list bears the same object name as this editor's
    // page: the connection by name may have reached it. Only the page's list is this editor's.
    const char *itemChanged = SIGNAL(itemChanged(QTreeWidgetItem *, int));
    const char *interfaceSlot = SLOT(on_interface_treeWidget_itemChanged(QTreeWidgetItem *, int));
    disconnect(ui.adjectivesWidget->ui.interface_treeWidget, itemChanged, this, interfaceSlot);
    // The page's own list is disconnected too before it is connected again, since a second
    // connection would run the slot twice for one tick.
    disconnect(ui.interface_treeWidget, itemChanged, this, interfaceSlot);
    connect(ui.interface_treeWidget, &QTreeWidget::itemChanged, this,
        &OVTemplateEditor::on_interface_treeWidget_itemChanged);

    // The page buttons in the title bar.
    LTTitleBar *titleBar = ui.titleBar;
    titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    // A QButtonGroup is exclusive by default, so checking one page button releases the one checked
    // before; the page slots need not do it.
    m_pageButtons = new QButtonGroup(this);
    struct Page
    {
        const char *text;
        void (OVTemplateEditor::*slot)();
    };
    // QT_TR_NOOP only marks the texts for translation; tr translates them when the buttons are
    // made. A new page needs a row here, a matching PageButton value and a larger count in the
    // loop and in pageButton.
    const Page pages[6] = {
        {QT_TR_NOOP("Adjectives"), &OVTemplateEditor::showAdjectivesButton_clicked},
        {QT_TR_NOOP("Interfaces"), &OVTemplateEditor::showInterfacesButton_clicked},
        {QT_TR_NOOP("Natural Language"), &OVTemplateEditor::showNaturalLanguageButton_clicked},
        {QT_TR_NOOP("Script"), &OVTemplateEditor::showScriptButton_clicked},
        {QT_TR_NOOP("House"), &OVTemplateEditor::showHouseButton_clicked},
        {QT_TR_NOOP("Preview / Icon"), &OVTemplateEditor::showIconButton_clicked},
    };
    for (int i = 0; i < 6; ++i) {
        auto *button = new QToolButton(titleBar);
        button->setText(tr(pages[i].text));
        button->setCheckable(true);
        m_pageButtons->addButton(button);
        titleBar->addToolButton(button);
        connect(button, &QToolButton::clicked, this, pages[i].slot);
        m_buttons[i] = button;
    }
    m_buttons[AdjectivesButton]->setChecked(true);
    titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Fixed));
    // Hidden until adjustUI or a category choice meets a template of the house type.
    m_buttons[HouseButton]->hide();

    OVUtilities::setupQsciScintilla(ui.instanceScriptEdit, true);
    ui.interface_treeWidget->setColumnWidth(1, 100);
    ui.interface_treeWidget->setColumnWidth(2, 300);
    ui.houseTabWidget->setCurrentIndex(0);

    // The icon scene works directly on these widgets. The three entries of position, looksAt and
    // upDirection are X, Y and Z in that order, so swapping two would swap the axes.
    OVTemplateIconFields fields;
    fields.position[0] = ui.iconPosXBox;
    fields.position[1] = ui.iconPosYBox;
    fields.position[2] = ui.iconPosZBox;
    fields.looksAt[0] = ui.iconLooksAtXBox;
    fields.looksAt[1] = ui.iconLooksAtYBox;
    fields.looksAt[2] = ui.iconLooksAtZBox;
    fields.upDirection[0] = ui.iconUpDirectionXBox;
    fields.upDirection[1] = ui.iconUpDirectionYBox;
    fields.upDirection[2] = ui.iconUpDirectionZBox;
    fields.viewAngle = ui.iconViewAngleBox;
    fields.text = ui.iconLineEdit;
    fields.preview = ui.iconPreviewLabel;
    fields.storeButton = ui.storeIconSettingsButton;
    m_iconScene = std::make_unique<OVTemplateIconScene>(fields);
    m_iconScene->installFieldDecorations();
    // The scene does not know which template is shown, so its request for a preview comes back
    // here, where the current template is added to it.
    connect(m_iconScene.get(), &OVTemplateIconScene::previewDue, this,
        &OVTemplateEditor::iconPreviewButton_pressed);
}

OVTemplateEditor::~OVTemplateEditor()
{
    disconnect(m_objectDestroyed);
    // The wait for a running render delivers its queued finish: no slot of this half-destroyed
    // editor may receive it, so the icon scene's signals are cut before it waits and goes.
    disconnect(m_iconScene.get(), nullptr, this, nullptr);
    if (OVTemplateRender *renderer = m_iconScene->renderer())
        disconnect(renderer, nullptr, this, nullptr);
    if (OVSceneView *view = m_iconScene->view())
        disconnect(view, nullptr, this, nullptr);
    if (m_store)
        disconnect(m_store.data(), nullptr, this, nullptr);
    // The wait comes before the scene is released, and the scene goes before the widgets it points
    // to, which the QWidget base deletes after this body.
    makeSureIconRenderingIsFinished();
    m_iconScene.reset();
    delete m_progressDialog;
}

// Valid indexes are 0 to 5; -1 or 6 gives null.
QToolButton *OVTemplateEditor::pageButton(int index) const
{
    return index >= 0 && index < 6 ? m_buttons[index] : nullptr;
}

// adjustUI shows this text for a template whose script is empty, with signals blocked, so showing
// it stores nothing. The first edit stores the whole editor text, skeleton included.
QString OVTemplateEditor::instanceScriptSkeleton()
{
    return QStringLiteral(
        "void instanceScript( Instance &instance, InstanceContext &context, NodeGraph &graph )\n"
        "{\n\n}");
}

LTNGObject *OVTemplateEditor::currentObject() const
{
    return m_object.data();
}

// Asked afresh on each call instead of being kept, so a destroyed object gives null here and the
// slots return early.
LTTemplate *OVTemplateEditor::currentTemplate() const
{
    LTNGObject *object = m_object.data();
    return object ? object->getValidTemplate() : nullptr;
}

bool OVTemplateEditor::focusBlocked() const
{
    return m_core && m_core->blockFocusOutEvents();
}

// The mark is set before the signal so that a listener already finds it. The first argument is
// true for an object template and false for a material.
void OVTemplateEditor::markAndAnnounce(LTTemplate *t)
{
    t->setHasUnsavedChanges(true);
    emit templateHasBeenAddedOrUpdated(!m_materialMode, t);
}

// Takes effect once: a null core or a second call is ignored, so the mode cannot change later and
// no signal gets connected twice.
void OVTemplateEditor::setCore(OVCore *core, bool materialMode)
{
    if (!core || m_core)
        return;
    m_core = core;
    m_materialMode = materialMode;
    if (OVWebUtilities *web = core->webUtilities()) {
        connect(web, QOverload<LTNGObject *>::of(&OVWebUtilities::templateUploadedSuccessfully),
            this, &OVTemplateEditor::templateUploadedSuccessfully);
    }
    // Kept so that the destructor can cut the store's signals without asking the core for the
    // store again.
    m_store = core->templateContainer();
    if (OVTemplateContainer *store = m_store.data()) {
        connect(store, &OVTemplateContainer::templateAboutToBeDeleted, this,
            &OVTemplateEditor::templateAboutToBeDeleted);
    }
    ui.adjectivesWidget->setCore(core);
    ui.adjectivesWidget->setMaterialMode(materialMode);
    // The adjective page's edits are this editor's edits: announced with the flag.
    connect(ui.adjectivesWidget, &OVAttributesWidget::templateHasBeenAddedOrUpdated, this,
        [this](LTTemplate *t) { emit templateHasBeenAddedOrUpdated(!m_materialMode, t); });

    // In material mode these three pages are not offered. The house button is left out of the list
    // because the template's category switches it.
    for (int index : {IconButton, NaturalLanguageButton, ScriptButton})
        m_buttons[index]->setVisible(!materialMode);
    m_iconScene->clear();
    // A material editor never sets up the icon scene here, which is one reason why the view and
    // the renderer are tested for null wherever they are used.
    if (materialMode)
        return;

    m_iconScene->setup(core, ui.iconCameraWidget);
    if (OVSceneView *view = m_iconScene->view()) {
        connect(
            view, &LTSceneView::cameraAdjustStart, this, &OVTemplateEditor::iconCameraAdjustStart);
        connect(view, &LTSceneView::cameraAdjustEnd, this, &OVTemplateEditor::iconCameraAdjustEnd);
    }
    if (OVTemplateRender *renderer = m_iconScene->renderer()) {
        connect(renderer, &OVTemplateRender::rendererFinished, this,
            &OVTemplateEditor::rendererFinished);
    }
}

// The form is borrowed and accepted once. Its widgets lie outside this editor's own form, so
// setupUi could not connect them by name and the connections are written out here. Material mode
// hides the category rows, so setCore must have run before.
void OVTemplateEditor::setTemplateDescription(Ui::OVTemplateDescription *form)
{
    if (!form || m_description)
        return;
    m_description = form;
    if (m_materialMode) {
        form->descriptionCategoryComboBox->hide();
        form->descriptionSubCategoryComboBox->hide();
        form->descriptionCategoryLabel->hide();
        form->descriptionSubCategoryLabel->hide();
    }

    // Each row ties a field to the slot that reads the same field; the slots take their text from
    // m_description, not from the sender.
    const std::pair<QLineEdit *, void (OVTemplateEditor::*)()> edits[] = {
        {form->descriptionNameEdit, &OVTemplateEditor::descriptionNameEdit_editingFinished},
        {form->descriptionAlternativeNamesEdit,
            &OVTemplateEditor::descriptionAlternativeNamesEdit_editingFinished},
        {form->descriptionStyleEdit, &OVTemplateEditor::descriptionStyleEdit_editingFinished},
        {form->descriptionTagsEdit, &OVTemplateEditor::descriptionTagsEdit_editingFinished},
        {form->descriptionTimeFromEdit, &OVTemplateEditor::descriptionTimeFromEdit_editingFinished},
        {form->descriptionTimeToEdit, &OVTemplateEditor::descriptionTimeToEdit_editingFinished},
        {form->descriptionVersionEdit, &OVTemplateEditor::descriptionVersionEdit_editingFinished},
        {form->descriptionCreatedByEdit,
            &OVTemplateEditor::descriptionCreatedByEdit_editingFinished},
        {form->descriptionUUIDEdit, &OVTemplateEditor::descriptionUUIDEdit_editingFinished},
    };
    for (const auto &edit : edits)
        connect(edit.first, &QLineEdit::editingFinished, this, edit.second);
    connect(form->descriptionUUIDButton, &QPushButton::pressed, this,
        &OVTemplateEditor::descriptionUUIDButton_pressed);
    connect(form->descriptionEdit, &QPlainTextEdit::textChanged, this,
        &OVTemplateEditor::descriptionEdit_textChanged);
    // textActivated is sent for a user's choice and not for setCurrentIndex, so adjustUI can
    // select the category and sub-category without writing to the template.
    connect(form->descriptionCategoryComboBox, &QComboBox::textActivated, this,
        &OVTemplateEditor::descriptionCategoryComboBox_activated);
    connect(form->descriptionSubCategoryComboBox, &QComboBox::textActivated, this,
        &OVTemplateEditor::descriptionSubCategoryComboBox_activated);

    form->descriptionNameEdit->setToolTip(
        tr("Descriptive Template Name like \"Cube\", \"Table\", \"Stone\" ..."));
    form->descriptionCategoryComboBox->setToolTip(tr("Template Category"));
    form->descriptionAlternativeNamesEdit->setToolTip(tr("Optional Alternative Names"));
    form->descriptionStyleEdit->setToolTip(
        tr("Optional Template Style, like \"Plain\", \"Modern\", \"Victorian\" ..."));
    form->descriptionTagsEdit->setToolTip(tr("Optional Template Tags"));
    form->descriptionTimeFromEdit->setToolTip(tr("Time Range. From Year followed optionally by "
                                                 "AD or BC. An empty field is equal to 9999BC."));
    form->descriptionTimeToEdit->setToolTip(
        tr("Time Range. To Year followed optionally by AD or BC. An empty field or \"Now\" is "
           "equal to the current year."));
    form->descriptionVersionEdit->setToolTip(
        tr("Template Version in the format of \"xx.xxx\" like \"01.034\""));
    form->descriptionCreatedByEdit->setToolTip(tr("Name of the Template Creator"));
    form->descriptionUUIDEdit->setToolTip(tr("UUID. Unique Identifier"));
    form->descriptionEdit->setToolTip(tr("Optional Template Description"));

    // Accepts one to four digits with an optional era, or the word "Now": "1850", "44BC" and
    // "300ad" pass, while "12345", "1850 AD" with its space and "44Bc" do not.
    const QRegularExpression time(QStringLiteral("[0-9]{1,4}(BC|bc|ad|AD|)|Now"));
    form->descriptionTimeFromEdit->setValidator(
        new QRegularExpressionValidator(time, form->descriptionTimeFromEdit));
    form->descriptionTimeToEdit->setValidator(
        new QRegularExpressionValidator(time, form->descriptionTimeToEdit));
    // QLineEdit holds editingFinished back while the validator finds the text incomplete, so a
    // half-typed "01.0" does not reach descriptionVersionEdit_editingFinished, but "01.034" does.
    form->descriptionVersionEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\d\\d.[0-9]{3,3}$")), form->descriptionVersionEdit));
}

void OVTemplateEditor::adjustUI(LTNGObject *object)
{
    if (!m_description)
        return;
    Ui::OVTemplateDescription *d = m_description;
    bool editable = true;
    ui.interface_treeWidget->clear();
    // Cut before another object is taken, so that the end of the object shown earlier does not
    // empty the editor.
    disconnect(m_objectDestroyed);

    if (!object) {
        editable = false;
        d->descriptionNameEdit->clear();
        m_object = nullptr;
    } else {
        m_object = object;
        m_objectDestroyed
            = connect(object, &QObject::destroyed, this, &OVTemplateEditor::shownThingGone);
        // An object that cannot be deleted is still shown, but with the title bar and the
        // adjective, description and icon pages disabled.
        if (!object->canBeDeleted())
            editable = false;
    }

    LTTemplate *t = object ? object->getValidTemplate() : nullptr;
    if (t) {
        {
            const QSignalBlocker blocker(d->descriptionNameEdit);
            d->descriptionNameEdit->setText(t->name());
        }
        d->descriptionCategoryComboBox->setCurrentIndex(d->descriptionCategoryComboBox->findText(
            t->type(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        // The sub-category box must hold the entries of this category before the sub-type can be
        // found in it. With no match, findText gives -1 and the selection is left as the refill
        // made it.
        showSubCategoriesForCategory(t->type());
        const int subIndex = d->descriptionSubCategoryComboBox->findText(
            t->subType(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (subIndex >= 0)
            d->descriptionSubCategoryComboBox->setCurrentIndex(subIndex);
        d->descriptionAlternativeNamesEdit->setText(t->alternativeNames());
        d->descriptionStyleEdit->setText(t->style());
        d->descriptionTagsEdit->setText(t->tags());
        d->descriptionTimeFromEdit->setText(t->timeFrom());
        d->descriptionTimeToEdit->setText(t->timeTo());
        d->descriptionVersionEdit->setText(t->version());
        d->descriptionUUIDEdit->setText(t->uuid());
        d->descriptionCreatedByEdit->setText(t->createdBy());
        {
            const QSignalBlocker blocker(d->descriptionEdit);
            d->descriptionEdit->setPlainText(t->description());
        }
        {
            const QSignalBlocker blocker(ui.iconQualityComboBox);
            ui.iconQualityComboBox->setCurrentIndex(t->iconQuality());
        }

        fillInterfaces(t);

        // The scene is built here only while the icon page is open, and only if it stands for
        // another uuid. Showing the same template again therefore keeps the scene; with another
        // page open, the build waits for showIconButton_clicked.
        if (ui.stackedWidget->currentWidget() == ui.iconWidget && object->canBeDeleted()) {
            LTNGObject *iconObject = m_iconScene->iconObject();
            LTTemplate *iconTemplate = iconObject ? iconObject->getValidTemplate() : nullptr;
            if (!iconTemplate || iconTemplate->uuid() != t->uuid())
                updateIconObject(t);
        }
        ui.iconQualityComboBox->setEnabled(true);

        {
            // These blockers are essential: the text and script slots store and mark without
            // comparing, so filling the fields unblocked would mark a template as changed just by
            // showing it and would write the skeleton into an empty script.
            const QSignalBlocker position(ui.positionModifierComboBox);
            const QSignalBlocker text(ui.instanceTextEdit);
            const QSignalBlocker textMode(ui.defaultTextScriptModeCB);
            const QSignalBlocker script(ui.instanceScriptEdit);
            const QSignalBlocker scriptMode(ui.instanceScriptModeCB);
            ui.positionModifierComboBox->setCurrentIndex(t->positionModifier());
            ui.instanceTextEdit->setPlainText(t->instanceText());
            // The stored mode is used as the index, and on_defaultTextScriptModeCB_activated casts
            // the index back, so the entries of the box must stand in the order of the enum
            // values. The same holds for the script mode below.
            ui.defaultTextScriptModeCB->setCurrentIndex(int(t->instanceTextMode()));
            ui.instanceScriptEdit->setText(
                t->instanceScript().isEmpty() ? instanceScriptSkeleton() : t->instanceScript());
            ui.instanceScriptModeCB->setCurrentIndex(int(t->instanceScriptMode()));
        }

        if (t->type() == tr("House"))
            adjustHouseUI(t);
        else
            m_buttons[HouseButton]->hide();
        // Any type containing "scene" in any letter case counts, so "Outdoor scene" would hide the
        // position and text mode rows as "Scene" does.
        setSceneRowsVisible(!t->type().contains(QLatin1String("Scene"), Qt::CaseInsensitive));
    }

    ui.titleBar->setEnabled(editable);
    ui.adjectivesWidget->setEnabled(editable);
    d->descriptionPage->setEnabled(editable);
    ui.iconWidget->setEnabled(editable);
    // Runs for null and for read-only objects too, so the adjective page follows each change of
    // the shown object.
    ui.adjectivesWidget->adjustUI(object);
}

void OVTemplateEditor::setSceneRowsVisible(bool visible)
{
    ui.positionModifierLabel->setVisible(visible);
    ui.positionModifierComboBox->setVisible(visible);
    ui.defaultTextScriptModeLabel->setVisible(visible);
    ui.defaultTextScriptModeCB->setVisible(visible);
}

// Reached from the shown object's destroyed signal and from templateAboutToBeDeleted, so the
// object may be gone or still alive; nothing here reads it.
void OVTemplateEditor::shownThingGone()
{
    // The icon scene may stand on what is going: its render is cancelled and waited for first.
    m_iconScene->clear();
    disconnect(m_objectDestroyed);
    m_object = nullptr;
    // With a form attached, adjustUI with null empties and disables the pages. Without one it
    // would return at once, so the same widgets are disabled and the list cleared by hand below.
    if (m_description) {
        adjustUI(nullptr);
        return;
    }
    ui.titleBar->setEnabled(false);
    ui.adjectivesWidget->setEnabled(false);
    ui.iconWidget->setEnabled(false);
    ui.interface_treeWidget->clear();
}

void OVTemplateEditor::templateAboutToBeDeleted(bool isObject, LTTemplate *t)
{
    (void)isObject;
    if (!t)
        return;
    // Two cases are told apart. If the template is the shown one, shownThingGone clears the scene
    // and the editor. If another template is shown but the icon scene was built for this uuid,
    // only the scene is cleared and the editor keeps its contents.
    const bool shown = currentTemplate() == t;
    if (!shown && t->uuid() == m_iconScene->iconTemplateUuid())
        m_iconScene->clear();
    if (shown)
        shownThingGone();
}

// Pages.

void OVTemplateEditor::showAdjectivesButton_clicked()
{
    ui.stackedWidget->setCurrentWidget(ui.adjectivesWidget);
}

void OVTemplateEditor::showInterfacesButton_clicked()
{
    ui.stackedWidget->setCurrentWidget(ui.interfaceWidget);
}

void OVTemplateEditor::showNaturalLanguageButton_clicked()
{
    ui.stackedWidget->setCurrentWidget(ui.nlpWidget);
}

void OVTemplateEditor::showScriptButton_clicked()
{
    ui.stackedWidget->setCurrentWidget(ui.scriptWidget);
}

void OVTemplateEditor::showHouseButton_clicked()
{
    ui.stackedWidget->setCurrentWidget(ui.houseWidget);
}

void OVTemplateEditor::showIconButton_clicked()
{
    LTNGObject *object = m_object.data();
    LTTemplate *t = currentTemplate();
    // Opening the page builds the scene anew, even for the same template, unlike adjustUI. The
    // build comes before the page switch. For an object that cannot be deleted the page opens
    // without a build.
    if (object && t && object->canBeDeleted())
        updateIconObject(t);
    ui.stackedWidget->setCurrentWidget(ui.iconWidget);
}

// Description form.

bool OVTemplateEditor::commitText(const QString &value, QString (LTTemplate::*getter)() const,
    void (LTTemplate::*setter)(const QString &), bool guarded)
{
    // True means that the value was stored and announced; the time slots rely on this to know when
    // to put the completed text back. Callers pass guarded as false for changes that do not come
    // from a field losing focus, such as typing in the description or picking a sub-category.
    LTTemplate *t = currentTemplate();
    if (!t || (guarded && focusBlocked()) || (t->*getter)() == value)
        return false;
    (t->*setter)(value);
    markAndAnnounce(t);
    return true;
}

void OVTemplateEditor::descriptionNameEdit_editingFinished()
{
    LTTemplate *t = currentTemplate();
    if (!t || focusBlocked() || !m_description)
        return;
    const QString text = m_description->descriptionNameEdit->text();
    if (text == t->name())
        return;
    // The new name is not set here: the signal leaves that to its receiver, and this slot then
    // marks and announces the template.
    emit changeObjectNameTo(text);
    // The receiver may have done anything: the template is fetched again.
    if (LTTemplate *renamed = currentTemplate())
        markAndAnnounce(renamed);
}

void OVTemplateEditor::descriptionAlternativeNamesEdit_editingFinished()
{
    if (m_description) {
        commitText(m_description->descriptionAlternativeNamesEdit->text(),
            &LTTemplate::alternativeNames, &LTTemplate::setAlternativeNames);
    }
}

void OVTemplateEditor::descriptionStyleEdit_editingFinished()
{
    if (m_description)
        commitText(
            m_description->descriptionStyleEdit->text(), &LTTemplate::style, &LTTemplate::setStyle);
}

void OVTemplateEditor::descriptionTagsEdit_editingFinished()
{
    if (m_description)
        commitText(
            m_description->descriptionTagsEdit->text(), &LTTemplate::tags, &LTTemplate::setTags);
}

void OVTemplateEditor::descriptionTimeFromEdit_editingFinished()
{
    if (!m_description)
        return;
    QLineEdit *edit = m_description->descriptionTimeFromEdit;
    // Both ends of the range keep a trailing "Now" here.
    const QString value = OVTemplateFields::completeEraEnd(edit->text());
    if (commitText(value, &LTTemplate::timeFrom, &LTTemplate::setTimeFrom)) {
        // The completed text replaces the typed one after it has been stored, with the field's
        // signals blocked so that listeners do not take it for another edit.
        const QSignalBlocker blocker(edit);
        edit->setText(value);
    }
}

void OVTemplateEditor::descriptionTimeToEdit_editingFinished()
{
    if (!m_description)
        return;
    QLineEdit *edit = m_description->descriptionTimeToEdit;
    const QString value = OVTemplateFields::completeEraEnd(edit->text());
    if (commitText(value, &LTTemplate::timeTo, &LTTemplate::setTimeTo)) {
        const QSignalBlocker blocker(edit);
        edit->setText(value);
    }
}

void OVTemplateEditor::descriptionVersionEdit_editingFinished()
{
    if (m_description)
        commitText(m_description->descriptionVersionEdit->text(), &LTTemplate::version,
            &LTTemplate::setVersion);
}

void OVTemplateEditor::descriptionCreatedByEdit_editingFinished()
{
    if (m_description)
        commitText(m_description->descriptionCreatedByEdit->text(), &LTTemplate::createdBy,
            &LTTemplate::setCreatedBy);
}

void OVTemplateEditor::descriptionUUIDEdit_editingFinished()
{
    if (m_description)
        commitText(
            m_description->descriptionUUIDEdit->text(), &LTTemplate::uuid, &LTTemplate::setUuid);
}

void OVTemplateEditor::descriptionEdit_textChanged()
{
    if (m_description)
        commitText(m_description->descriptionEdit->toPlainText(), &LTTemplate::description,
            &LTTemplate::setDescription, false);
}

void OVTemplateEditor::descriptionUUIDButton_pressed()
{
    LTNGObject *object = m_object.data();
    LTTemplate *t = currentTemplate();
    if (!object || !t)
        return;
    const QString uuid = QUuid::createUuid().toString();
    t->setUuid(uuid);
    // The rows hold a copy of the uuid under Qt::UserRole + 1, which must change along with the
    // template or they would still carry the old one. An object has one such row; a material has a
    // tree row and, possibly, a list entry.
    if (!m_materialMode) {
        if (QTreeWidgetItem *item = object->objectEditorTreeWidgetItem())
            item->setData(0, Qt::UserRole + 1, uuid);
    } else if (QTreeWidgetItem *item = object->materialEditorTreeWidgetItem()) {
        if (QListWidgetItem *listItem = object->materialEditorListWidgetItem())
            listItem->setData(Qt::UserRole + 1, uuid);
        item->setData(0, Qt::UserRole + 1, uuid);
    }
    if (m_description) {
        const QSignalBlocker blocker(m_description->descriptionUUIDEdit);
        m_description->descriptionUUIDEdit->setText(uuid);
    }
    markAndAnnounce(t);
}

void OVTemplateEditor::descriptionCategoryComboBox_activated(const QString &text)
{
    // Runs before the checks below, so the list fits the picked category even when the type is
    // unchanged.
    showSubCategoriesForCategory(text);
    LTNGObject *object = m_object.data();
    LTTemplate *t = currentTemplate();
    if (!object || !t || t->type() == text)
        return;
    t->setType(text);
    m_buttons[HouseButton]->setVisible(text == tr("House"));
    if (text.contains(QLatin1String("Scene"), Qt::CaseInsensitive)) {
        // The text mode row is hidden for scenes, so the mode is set to a fixed value here; the
        // user has no field left on this page to choose it.
        t->setInstanceTextMode(LTTemplate::TextModeCreate);
        setSceneRowsVisible(false);
    } else {
        setSceneRowsVisible(true);
    }
    if (!m_materialMode) {
        if (QTreeWidgetItem *row = object->projectBrowserTreeWidgetItem()) {
            // Writing the cell would make the tree send itemChanged, which its listeners could
            // take for an edit by the user.
            const QSignalBlocker blocker(row->treeWidget());
            row->setText(1, text);
        }
    }
    markAndAnnounce(t);
}

void OVTemplateEditor::descriptionSubCategoryComboBox_activated(const QString &text)
{
    commitText(text, &LTTemplate::subType, &LTTemplate::setSubType, false);
}

void OVTemplateEditor::showSubCategoriesForCategory(const QString &category)
{
    if (!m_description)
        return;
    QComboBox *box = m_description->descriptionSubCategoryComboBox;
    box->clear();
    const QStringList items = OVUtilities::getSubCategoriesForCategory(category);
    // A category without sub-categories leaves the box empty and disabled. The refill sends no
    // textActivated, so the template is not written.
    box->setEnabled(!items.isEmpty());
    box->addItems(items);
}

// Commands.

void OVTemplateEditor::saveTemplateButton()
{
    // Everything the save needs is checked before the store is called; with no object, template or
    // store, nothing happens and nothing is announced.
    LTNGObject *object = m_object.data();
    LTTemplate *shown = currentTemplate();
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    if (!object || !shown || !store)
        return;
    // The store's own object of the template is overwritten without asking; for any other the
    // store asks before it replaces an existing file.
    const bool ask = !object->templateInstance();
    // The store may show a message (an event loop): the template is followed meanwhile.
    QPointer<LTTemplate> t = shown;
    const bool saved = store->saveTemplate(object->getValidTemplateObject(), !m_materialMode, ask);
    // Null if the template was destroyed while the store ran its message; touching it or
    // announcing it would then use freed memory.
    if (!t)
        return;
    // Only a written file clears the mark: after a refusal or a failed write the edits are still
    // nowhere but in memory.
    if (saved) {
        OVLocalChanges::mark(t->uuid());
        t->setHasUnsavedChanges(false);
    }
    // Sent after a refused or failed save as well; the mark is still set then, so listeners go on
    // seeing unsaved changes.
    emit templateHasBeenAddedOrUpdated(!m_materialMode, t);
}

void OVTemplateEditor::uploadTemplateButton()
{
    LTNGObject *object = m_object.data();
    if (!object || !m_core || !m_core->webUtilities())
        return;
    // This only starts the upload. Success comes back through templateUploadedSuccessfully,
    // connected in setCore; until then the mark for unsaved changes stays as it is.
    m_core->webUtilities()->uploadTemplateToDatabase(
        object->getValidTemplateObject(), !m_materialMode);
}

void OVTemplateEditor::templateUploadedSuccessfully(LTNGObject *object)
{
    // Uses the object from the signal instead of the shown one, because the user may have selected
    // something else since the upload began.
    LTTemplate *t = object ? object->getValidTemplate() : nullptr;
    if (!t)
        return;
    OVLocalChanges::forget(t->uuid());
    t->setHasUnsavedChanges(false);
    emit templateHasBeenAddedOrUpdated(!m_materialMode, t);
}

void OVTemplateEditor::deleteProgressDialog()
{
    delete m_progressDialog;
    // Reset so that a second call, or the delete in the destructor, meets null instead of a freed
    // dialog.
    m_progressDialog = nullptr;
}

// Interfaces page.

void OVTemplateEditor::fillInterfaces(LTTemplate *t)
{
    // Adds rows without removing old ones, so adjustUI has to clear the list first. Without a core
    // or an engine the list stays empty.
    OVNLPExtensionEngine *engine = m_core ? m_core->nlpExtensionEngine() : nullptr;
    if (!engine)
        return;
    const QStringList &supported = t->interfaces();
    for (OVNLPExtension *extension : engine->getExtensionListOfType(OVNLPExtension::Interface)) {
        if (!extension)
            continue;
        auto *item = new QTreeWidgetItem();
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setText(0, OVAttributesWidget::firstCharToUpper(extension->name()));
        // Ticking a row reads this uuid back to know which interface to add or remove; the name in
        // the same column is for display.
        item->setData(0, Qt::UserRole, extension->uuid());
        item->setText(1, QStringLiteral(" "));
        item->setCheckState(1, supported.contains(extension->uuid()) ? Qt::Checked : Qt::Unchecked);
        const QString language = extension->supportedLanguage(true).join(QStringLiteral(", "));
        item->setText(2, language);
        item->setToolTip(2, language);
        item->setText(3, extension->description());
        item->setToolTip(3, extension->description());
        // Added last on purpose: a row that belongs to no tree sends no itemChanged, so setting
        // its check state above does not reach the slot and mark the template. From here the tree
        // owns the row, and clear() deletes it.
        ui.interface_treeWidget->addTopLevelItem(item);
    }
}

void OVTemplateEditor::on_interface_treeWidget_itemChanged(QTreeWidgetItem *item, int column)
{
    LTTemplate *t = currentTemplate();
    // Column 1 holds the check box; changes in other columns are ignored. The test for the owning
    // tree keeps out rows of the adjective editor's list of the same name.
    if (!t || !item || item->treeWidget() != ui.interface_treeWidget || focusBlocked()
        || column != 1)
        return;
    const QString uuid = item->data(0, Qt::UserRole).toString();
    if (item->checkState(1) == Qt::Checked)
        t->addInterface(uuid);
    else
        t->removeInterface(uuid);
    markAndAnnounce(t);
}

// Natural-language and script pages.

void OVTemplateEditor::on_positionModifierComboBox_activated(int position)
{
    // No comparison is made, so picking the entry that is already selected marks the template as
    // well.
    if (LTTemplate *t = currentTemplate()) {
        t->setPositionModifier(position);
        markAndAnnounce(t);
    }
}

void OVTemplateEditor::on_defaultTextScriptModeCB_activated(int value)
{
    if (LTTemplate *t = currentTemplate()) {
        // The index is taken as the enum value, the reverse of what adjustUI does when it shows
        // the mode.
        t->setInstanceTextMode(LTTemplate::LTInstanceTextMode(value));
        markAndAnnounce(t);
    }
}

void OVTemplateEditor::on_instanceTextEdit_textChanged()
{
    if (LTTemplate *t = currentTemplate()) {
        // Runs for each change of the text and stores all of it, without comparing it with the old
        // value; code that fills the field has to block its signals, as adjustUI does.
        t->setInstanceText(ui.instanceTextEdit->toPlainText());
        markAndAnnounce(t);
    }
}

void OVTemplateEditor::on_instanceScriptModeCB_activated(int value)
{
    if (LTTemplate *t = currentTemplate()) {
        t->setInstanceScriptMode(LTTemplate::LTInstanceScriptMode(value));
        markAndAnnounce(t);
    }
}

void OVTemplateEditor::on_instanceScriptEdit_textChanged()
{
    if (LTTemplate *t = currentTemplate()) {
        t->setInstanceScript(ui.instanceScriptEdit->text());
        markAndAnnounce(t);
    }
}

// House page.

void OVTemplateEditor::adjustHouseUI(LTTemplate *object)
{
    // Shown even for a null template; the fields are filled only when there is one.
    m_buttons[HouseButton]->show();
    if (!object)
        return;
    // Reads a variable and creates it when missing: a template without "houseGroundLevelHeight"
    // gets 3.0 stored and shown, while one that holds 4.5 keeps 4.5.
    const auto ensure = [object](const QString &name, const QVariant &fallback) {
        // Defaults fill a template that lacks them without marking it.
        if (!object->containsVariable(name))
            object->setVariableValue(name, fallback);
        return object->getVariableValue(name, fallback);
    };
    // The three helpers block the widget while filling it, because the house slots mark the
    // template for any signal they get; opening a house would otherwise count as editing it.
    const auto showDouble = [](QDoubleSpinBox *box, const QVariant &value) {
        const QSignalBlocker blocker(box);
        box->setValue(value.toDouble());
    };
    const auto showIndex = [](QComboBox *box, const QVariant &value) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(value.toInt());
    };
    const auto showText = [](QLineEdit *edit, const QVariant &value) {
        const QSignalBlocker blocker(edit);
        edit->setText(value.toString());
    };
    showDouble(
        ui.houseGroundLevelHeightEdit, ensure(QStringLiteral("houseGroundLevelHeight"), 3.0));
    showDouble(
        ui.houseOtherLevelsHeightEdit, ensure(QStringLiteral("houseOtherLevelsHeight"), 2.8));
    showIndex(ui.houseGroundLevelMaterialModeComboBox,
        ensure(QStringLiteral("houseGroundLevelMaterialMode"), 0));
    showText(ui.houseGroundLevelMaterialEdit,
        ensure(QStringLiteral("houseGroundLevelMaterial"), QString()));
    // Kept in a variable because it also decides below whether the material field is enabled. The
    // slot that normally does this is not reached, as the box is blocked while it is filled.
    const QVariant otherMode = ensure(QStringLiteral("houseOtherLevelsMaterialMode"), 0);
    showIndex(ui.houseOtherLevelsMaterialModeComboBox, otherMode);
    showText(ui.houseOtherLevelsMaterialEdit,
        ensure(QStringLiteral("houseOtherLevelsMaterial"), QString()));
    showText(ui.houseSidesMaterialEdit, ensure(QStringLiteral("houseSidesMaterial"), QString()));
    ui.houseOtherLevelsMaterialEdit->setEnabled(otherMode.toInt() != 0);
    // Called directly because the box keeps its index when another template is shown and so sends
    // no signal, yet the three front wall texts must be loaded from the new template.
    on_houseFrontFloorComboBox_currentIndexChanged(ui.houseFrontFloorComboBox->currentIndex());
}

// The house slots take the template from here, already marked, and write their variable into it.
// With nothing shown they get null and write nothing. The old value is not compared, so each
// signal that arrives counts as a change.
LTTemplate *OVTemplateEditor::getInvalidatedTemplate()
{
    LTTemplate *t = currentTemplate();
    if (t)
        markAndAnnounce(t);
    return t;
}

void OVTemplateEditor::on_houseGroundLevelHeightEdit_valueChanged(double value)
{
    if (LTTemplate *t = getInvalidatedTemplate())
        t->setVariableValue(QStringLiteral("houseGroundLevelHeight"), value);
}

void OVTemplateEditor::on_houseOtherLevelsHeightEdit_valueChanged(double value)
{
    if (LTTemplate *t = getInvalidatedTemplate())
        t->setVariableValue(QStringLiteral("houseOtherLevelsHeight"), value);
}

void OVTemplateEditor::on_houseGroundLevelMaterialModeComboBox_currentIndexChanged(int index)
{
    if (LTTemplate *t = getInvalidatedTemplate())
        t->setVariableValue(QStringLiteral("houseGroundLevelMaterialMode"), index);
}

void OVTemplateEditor::on_houseOtherLevelsMaterialModeComboBox_currentIndexChanged(int index)
{
    LTTemplate *t = getInvalidatedTemplate();
    if (!t)
        return;
    t->setVariableValue(QStringLiteral("houseOtherLevelsMaterialMode"), index);
    // Mode 0 uses no material name for the other levels, so the field is disabled for index 0 and
    // enabled for the others, as adjustHouseUI does on loading.
    ui.houseOtherLevelsMaterialEdit->setEnabled(index != 0);
}

void OVTemplateEditor::on_houseGroundLevelMaterialEdit_editingFinished()
{
    if (LTTemplate *t = getInvalidatedTemplate()) {
        // Full stops are taken out of the stored name: "brick.red" is kept as "brickred". text()
        // returns a copy, so the field itself still shows what was typed. The other two material
        // fields do the same.
        t->setVariableValue(QStringLiteral("houseGroundLevelMaterial"),
            ui.houseGroundLevelMaterialEdit->text().remove(QLatin1Char('.')));
    }
}

void OVTemplateEditor::on_houseOtherLevelsMaterialEdit_editingFinished()
{
    if (LTTemplate *t = getInvalidatedTemplate()) {
        t->setVariableValue(QStringLiteral("houseOtherLevelsMaterial"),
            ui.houseOtherLevelsMaterialEdit->text().remove(QLatin1Char('.')));
    }
}

void OVTemplateEditor::on_houseSidesMaterialEdit_editingFinished()
{
    if (LTTemplate *t = getInvalidatedTemplate()) {
        t->setVariableValue(QStringLiteral("houseSidesMaterial"),
            ui.houseSidesMaterialEdit->text().remove(QLatin1Char('.')));
    }
}

QString OVTemplateEditor::frontFloorSuffix() const
{
    // Must agree with the choice in on_houseFrontFloorComboBox_currentIndexChanged, so that an
    // edited text goes back under the variable it was loaded from.
    return ui.houseFrontFloorComboBox->currentIndex() == 0 ? QString() : frontWallSuffix;
}

void OVTemplateEditor::on_houseFrontFloorComboBox_currentIndexChanged(int index)
{
    LTTemplate *t = currentTemplate();
    if (!t)
        return;
    // Index 0 loads "houseFrontDoor" and its two companions; index 1 loads "houseFrontDoor_floors"
    // and the matching other two.
    const QString suffix = index == 0 ? QString() : frontWallSuffix;
    const std::pair<const char *, LTScriptEditor *> texts[] = {
        {"houseFrontDecoration", ui.houseFrontDecorationEdit},
        {"houseFrontDoor", ui.houseFrontDoorEdit},
        {"houseFrontWindows", ui.houseFrontWindowsEdit},
    };
    for (const auto &text : texts) {
        const QString name = QLatin1String(text.first) + suffix;
        // A missing variable is created empty without marking the template, as for the other house
        // values.
        if (!t->containsVariable(name))
            t->setVariableValue(name, QString());
        // Unblocked, loading the text would run the field's own slot, which writes the variable
        // back and marks the template.
        const QSignalBlocker blocker(text.second);
        text.second->setPlainText(t->getVariableValue(name).toString());
    }
}

void OVTemplateEditor::writeFrontWallText(const QString &name, const QString &text)
{
    // The name comes without suffix and gets the one for the wall chosen at this moment, so the
    // box must not change its index before the fields are reloaded.
    if (LTTemplate *t = getInvalidatedTemplate())
        t->setVariableValue(name + frontFloorSuffix(), text);
}

void OVTemplateEditor::on_houseFrontDecorationEdit_textChanged()
{
    writeFrontWallText(
        QStringLiteral("houseFrontDecoration"), ui.houseFrontDecorationEdit->toPlainText());
}

void OVTemplateEditor::on_houseFrontDoorEdit_textChanged()
{
    writeFrontWallText(QStringLiteral("houseFrontDoor"), ui.houseFrontDoorEdit->toPlainText());
}

void OVTemplateEditor::on_houseFrontWindowsEdit_textChanged()
{
    writeFrontWallText(
        QStringLiteral("houseFrontWindows"), ui.houseFrontWindowsEdit->toPlainText());
}

// Preview / Icon page.

void OVTemplateEditor::updateIconObject(LTTemplate *templateInfo)
{
    m_iconScene->build(templateInfo);
}

void OVTemplateEditor::iconCameraSettingsToUI()
{
    m_iconScene->cameraToFields();
}

// The nine coordinate slots differ only in the box they pass on. They are tied to the boxes by
// name through setupUi, so renaming a box or a slot breaks the link without a compile error.
void OVTemplateEditor::on_iconPosXBox_editingFinished()
{
    m_iconScene->coordinateEdited(ui.iconPosXBox);
}

void OVTemplateEditor::on_iconPosYBox_editingFinished()
{
    m_iconScene->coordinateEdited(ui.iconPosYBox);
}

void OVTemplateEditor::on_iconPosZBox_editingFinished()
{
    m_iconScene->coordinateEdited(ui.iconPosZBox);
}

void OVTemplateEditor::on_iconLooksAtXBox_editingFinished()
{
    m_iconScene->coordinateEdited(ui.iconLooksAtXBox);
}

void OVTemplateEditor::on_iconLooksAtYBox_editingFinished()
{
    m_iconScene->coordinateEdited(ui.iconLooksAtYBox);
}

void OVTemplateEditor::on_iconLooksAtZBox_editingFinished()
{
    m_iconScene->coordinateEdited(ui.iconLooksAtZBox);
}

void OVTemplateEditor::on_iconUpDirectionXBox_editingFinished()
{
    m_iconScene->coordinateEdited(ui.iconUpDirectionXBox);
}

void OVTemplateEditor::on_iconUpDirectionYBox_editingFinished()
{
    m_iconScene->coordinateEdited(ui.iconUpDirectionYBox);
}

void OVTemplateEditor::on_iconUpDirectionZBox_editingFinished()
{
    m_iconScene->coordinateEdited(ui.iconUpDirectionZBox);
}

void OVTemplateEditor::on_iconViewAngleBox_valueChanged(double value)
{
    m_iconScene->viewAngleChanged(value);
}

void OVTemplateEditor::iconCameraAdjustStart()
{
    // A render still running when the user starts to move the camera would show the old view, so
    // it is cancelled and waited for before the move goes on.
    makeSureIconRenderingIsFinished();
}

void OVTemplateEditor::iconCameraAdjustEnd()
{
    // The new preview is requested first, then the coordinate fields are brought in line with the
    // camera the user has just moved.
    iconPreviewButton_pressed();
    iconCameraSettingsToUI();
}

void OVTemplateEditor::on_iconLineEdit_editingFinished()
{
    LTTemplate *t = currentTemplate();
    if (!t || ui.iconLineEdit->text() == t->iconCreationText())
        return;
    // The text has to be in the template before the scene is rebuilt, since the build is given
    // only the template. An unchanged text returns above and spares the rebuild.
    t->setIconCreationText(ui.iconLineEdit->text());
    updateIconObject(t);
    markAndAnnounce(t);
}

void OVTemplateEditor::iconPreviewButton_pressed()
{
    // Serves camera moves, quality changes and the scene's own previewDue signal alike; the
    // template passed is null when nothing is shown.
    m_iconScene->requestPreview(currentTemplate());
}

void OVTemplateEditor::rendererFinished(QImage *image, bool store)
{
    // A finish can still arrive from a render that was cancelled meanwhile, so the scene decides
    // whether this one is still wanted before the image is used.
    if (m_iconScene->acceptsFinishedRender())
        previewTemplateIconRendered(image, store);
}

void OVTemplateEditor::previewTemplateIconRendered(QImage *image, bool store)
{
    m_iconScene->showRender(image, store, currentTemplate());
}

void OVTemplateEditor::on_iconQualityComboBox_activated(int offset)
{
    // The running render was started with the old quality, so it ends before the value changes and
    // a new preview is requested. This happens even if the checks below then return.
    makeSureIconRenderingIsFinished();
    LTTemplate *t = currentTemplate();
    if (!t || focusBlocked())
        return;
    t->setIconQuality(offset);
    markAndAnnounce(t);
    iconPreviewButton_pressed();
}

void OVTemplateEditor::on_storeIconSettingsButton_pressed()
{
    LTTemplate *t = currentTemplate();
    if (!t)
        return;
    // The template is marked only if the scene reports that it stored something.
    if (m_iconScene->store(t))
        markAndAnnounce(t);
}

QString OVTemplateEditor::floatToString(float value)
{
    return OVTemplateIconScene::floatToString(value);
}

void OVTemplateEditor::makeSureIconRenderingIsFinished()
{
    // The scene may be absent, as in the destructor once it has been released; there is then no
    // render to wait for.
    if (m_iconScene)
        m_iconScene->cancelAndWait();
}
