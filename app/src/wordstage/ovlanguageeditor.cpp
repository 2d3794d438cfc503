/*
 * Builds the language editor and ties its text field, graph and tools panel to one OVNLPProcessing
 * object, which does the language work. The constructor gives that object the core, sets up the
 * form, then adds the title bars, the browser and the extensions. processLanguage runs from the
 * process button and may go on to start a rendering, while the incremental and object-creating
 * calls are passed straight to the same processing object. The tools panel comes from the caller,
 * so the destructor has to cut its connections and empty its extension list by hand.
 */
#include "ovlanguageeditor.h"

#include "ovnlpinstancegraph.h"
#include "ovnlpprocessing.h"
#include "ui_ovlanguageeditor.h"
#include "ui_ovlanguagetools.h"

#include "apiinteractor.h"
#include "nlpextensionrequests.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovicorehost.h"
#include "oviworkspacepane.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovutilities.h"
#include "ovwordstage.h"
#include "webconfig.h"

#include "ltui_scripteditor.h"
#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Stores the opposite of the check box, so settings without this key read as false and auto
// rendering starts switched on.
const char *const AutoRenderingDeactivatedKey = "AutoRenderingDeactivated";

// The language editor's processing: at least ten extensions, the graph after the report, the
// debug and error lines reported and the responses not, the paint editor's loading mode left
// alone for single lines.
OVNLPProcessing::Options languageEditorOptions()
{
    OVNLPProcessing::Options options;
    options.minimumExtensions = 10;
    // A free function has no tr() of its own; going through the class keeps these texts in the
    // editor's translation context.
    options.tooFewTitle = OVLanguageEditor::tr("Not Enough Language Extensions Installed");
    options.tooFewText = OVLanguageEditor::tr(
        "There are currently not enough Language (NLP) Extensions Installed.\n\nPlease install "
        "the currently available Extensions before using Wordstage.");
    options.graphAfterReport = true;
    options.reportDebugAndErrors = true;
    options.reportResponses = false;
    options.lineUsesPaintLoadingMode = false;
    return options;
}

// The returned button has no parent, so the caller must place it in a bar or delete it. The icon
// key is a style name passed to LTStyleIcon and must be Latin-1.
QToolButton *makeToolButton(const QString &text, const QString &toolTip, const char *iconKey)
{
    auto *button = new QToolButton();
    button->setText(text);
    button->setToolTip(toolTip);
    button->setIcon(LTStyleIcon(QLatin1String(iconKey)));
    return button;
}

} // namespace

// A null core leaves the engine null, and the destructor tests both the engine and the wordstage
// before using them. The tools have no such test: their widgets must already exist here and stay
// alive until the destructor body has finished.
OVLanguageEditor::OVLanguageEditor(
    QWidget *parent, OVCore *core, Ui::OVLanguageTools *tools, OVWordstage *wordstage)
    : QWidget(parent)
    , m_form(new Ui_OVLanguageEditor)
    , m_tools(tools)
    , m_core(core)
    , m_engine(core ? core->nlpExtensionEngine() : nullptr)
    , m_processing(std::make_unique<OVNLPProcessing>(languageEditorOptions()))
    , m_wordstage(wordstage)
    , m_apiInteractor(std::make_unique<ApiInteractor>(webApiBaseAddress()))
    , m_downloadRequest(std::make_unique<DownloadNLPXmlContentMethod>())
{
    m_processing->setCore(core);

    m_form->setupUi(this);
    m_form->tabWidget->setCurrentIndex(0);
    // setCurrentIndex signals only a real change, so a form that already opens on tab 0 would not
    // switch the tools page. The direct call brings it in step either way.
    on_tabWidget_currentChanged(0);

    m_form->languageGraph->setInfoEdit(m_form->itemInfoEdit);
    OVUtilities::setupQsciScintilla(m_form->extensionEdit, true);
    m_tools->extensionTreeWidget->setColumnWidth(0, 140);
    m_tools->extensionTreeWidget->setColumnWidth(1, 110);
    m_tools->extensionTreeWidget->setColumnWidth(2, 50);

    // The six extension tool buttons.
    m_addExtensionButton = makeToolButton(tr("Add Extension"), tr("Add Extension"), "add");
    m_removeExtensionButton
        = makeToolButton(tr("Remove Extension"), tr("Remove Extension"), "delete");
    m_saveExtensionButton = makeToolButton(tr("Save"), tr("Save Extension"), "save");
    m_uploadExtensionButton = makeToolButton(tr("Upload"), tr("Upload Extension"), "upload");
    m_diffExtensionButton
        = makeToolButton(tr("Compare"), tr("Compare with Database Version"), "info");
    m_revertExtensionButton
        = makeToolButton(tr("Revert"), tr("Revert to Database Version"), "ResetTransformsIcon");
    LTTitleBar *extensionBar = m_tools->extensionEditTitleBar;
    extensionBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    extensionBar->addToolButton(m_addExtensionButton);
    extensionBar->addToolButton(m_removeExtensionButton);
    extensionBar->addSeparator();
    extensionBar->addToolButton(m_saveExtensionButton);
    extensionBar->addToolButton(m_uploadExtensionButton);
    extensionBar->addSeparator();
    extensionBar->addToolButton(m_diffExtensionButton);
    extensionBar->addToolButton(m_revertExtensionButton);
    // The expanding spacer at the end takes the spare width, so the buttons stay together at the
    // left.
    extensionBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The language title bar.
    m_titleEdit = new QLineEdit();
    m_processButton = new QToolButton(this);
    m_processButton->setToolTip(tr("Process Language"));
    m_processButton->setIcon(LTStyleIcon(QStringLiteral("processtext")));
    m_processButton->setIconSize(QSize(40, 18));
    m_processButton->setMaximumHeight(22);
    connect(m_processButton, &QToolButton::clicked, this, &OVLanguageEditor::processLanguage);
    m_autoRenderBox = new QCheckBox(tr("Auto Render"), this);
    m_autoRenderBox->setToolTip(tr("Auto-Start Rendering after Text Processing"));
    // Example: closing with the box unchecked writes true, and the next editor reads true and
    // negates it, so the box starts unchecked again.
    m_autoRenderBox->setChecked(
        !QSettings().value(QLatin1String(AutoRenderingDeactivatedKey), false).toBool());
    m_uploadToWordstageButton = new QToolButton(this);
    m_uploadToWordstageButton->setText(tr("Upload to Wordstage"));
    m_uploadToWordstageButton->setToolTip(tr("Uploads the text to Wordstage"));
    connect(m_uploadToWordstageButton, &QToolButton::clicked, this,
        &OVLanguageEditor::uploadToWordstage);
    m_addToBrowserButton = new QToolButton(this);
    m_addToBrowserButton->setText(tr("Add to Browser"));
    m_addToBrowserButton->setToolTip(tr("Add to Local Browser"));
    connect(m_addToBrowserButton, &QToolButton::clicked, this, &OVLanguageEditor::addToBrowser);
    m_replaceInBrowserButton = new QToolButton(this);
    m_replaceInBrowserButton->setText(tr("Replace in Browser"));
    connect(m_replaceInBrowserButton, &QToolButton::clicked, this,
        &OVLanguageEditor::replaceInBrowser);

    LTTitleBar *bar = m_form->titleBar;
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addWidget(new QLabel(tr("Title:")));
    bar->addWidget(m_titleEdit);
    bar->addSeparator();
    bar->addToolButton(m_processButton);
    bar->addSeparator();
    bar->addWidget(m_autoRenderBox);
    bar->addSeparator();
    bar->addHelpButton(QStringLiteral("Wordstage How to"));
    connect(bar, &LTTitleBar::activeHelpTag, this, &OVLanguageEditor::activateHelpTag);
    bar->addToolButton(m_uploadToWordstageButton);
    bar->addSeparator();
    bar->addToolButton(m_addToBrowserButton);
    bar->addToolButton(m_replaceInBrowserButton);
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));

    setupBrowser();
    // Each call continues from the widget the previous one ended on, giving the chain info field,
    // title, auto render box, language text. Changing the order of the calls can break the chain.
    setTabOrder(m_form->itemInfoEdit, m_titleEdit);
    setTabOrder(m_titleEdit, m_autoRenderBox);
    setTabOrder(m_autoRenderBox, m_form->languageEdit);

    m_form->languageTreeWidget->setColumnWidth(0, 200);
    OVNLPInstanceGraph::setupLegend(m_form->nounColorField, m_form->adjectiveColorField,
        m_form->materialColorField, m_form->extensionColorField);
    // QSplitter treats sizes as relative weights when they do not match the space it has: 1000 and
    // 1000 give equal halves, while 1000 and 250 below give the first part four fifths.
    m_form->languageEditorSplitter->setSizes({1000, 1000});
    m_tools->toolsSplitter->setSizes({1000, 250});
    connect(m_tools->addCategoryButton, &QToolButton::clicked, this,
        &OVLanguageEditor::addCategoryToBrowser);
    connect(m_tools->removeItemButton, &QToolButton::clicked, this,
        &OVLanguageEditor::removeItemFromBrowser);
    m_tools->removeItemButton->setEnabled(false);

    setupExtensions();
}

OVLanguageEditor::~OVLanguageEditor()
{
    // The setting is written only here, so a changed box is not saved while the editor is open. It
    // has to happen in the destructor body, because the base class deletes the child widgets
    // afterwards.
    QSettings().setValue(QLatin1String(AutoRenderingDeactivatedKey), !m_autoRenderBox->isChecked());
    // Nothing reaches the editor while it goes: deleting the list items below would otherwise
    // make each next item current and show its extension.
    disconnect(m_tools->extensionTreeWidget, nullptr, this, nullptr);
    disconnect(m_tools->browserTreeWidget, nullptr, this, nullptr);
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    // The dock outlives the browser's items and the tools' status label.
    if (m_wordstage) {
        m_wordstage->setNLPMyImagesItem(nullptr);
        m_wordstage->setNLPExamplesItem(nullptr);
        m_wordstage->setNLPStatusLabel(nullptr);
    }
    // The extensions outlive the editor in the core's engine; their list items go now, and the
    // extensions must forget them, since the items' tree may go before the extensions do. Every
    // item is taken, also that of an extension the engine keeps alive until a parse ends after it
    // left the list: an extension deletes its item when it goes, so an item still listed always
    // has its extension.
    QTreeWidget *list = m_tools->extensionTreeWidget;
    // Taking an item passes its ownership to this loop and moves the rest up, so index 0 is always
    // the next one. With three items the fourth call returns null and ends the loop.
    while (QTreeWidgetItem *item = list->takeTopLevelItem(0)) {
        // The item carries its extension as a plain void pointer. The cast back is valid only if
        // exactly an OVNLPExtension pointer was stored; an item without such data gives null and
        // is simply deleted.
        auto *ext = static_cast<OVNLPExtension *>(item->data(0, Qt::UserRole).value<void *>());
        // The extension's pointer is cleared before the item is deleted, otherwise the extension
        // would later delete the same item again. An extension that already points to another item
        // keeps that pointer.
        if (ext && ext->treeWidgetItem() == item)
            ext->setTreeWidgetItem(nullptr);
        delete item;
    }
    delete m_form;
}

LTScriptEditor *OVLanguageEditor::editor() const
{
    // The returned editor is borrowed from the form and must not be used once this widget is gone.
    return m_form->languageEdit;
}

// The name follows Qt's pattern for connecting slots by object name, so it should change only
// together with the tab widget's name. Tabs 0 and 1 select the tools page of the same index; going
// from tab 1 to tab 2 therefore leaves page 1 showing.
void OVLanguageEditor::on_tabWidget_currentChanged(int index)
{
    // "Available Language" leaves the tools as they are; it is filled when first shown, once the
    // template store and the extension engine have loaded.
    if (index == 0 || index == 1)
        m_tools->toolsStackedWidget->setCurrentIndex(index);
    else if (index == 2 && !m_availableLanguageFilled)
        initializeAvailableLanguageList();
}

void OVLanguageEditor::processLanguage()
{
    OVNLPInstance *instance = m_processing->processLanguage(
        m_form->languageEdit->toPlainText(), m_tools->languageOutput, m_form->languageGraph);
    // Rendering follows only a run that returned an instance without error text, and only with the
    // box checked. The output and graph widgets have been handed to the processing by then, so
    // stopping here skips just the rendering.
    if (!instance || !m_autoRenderBox->isChecked() || !instance->errorText().isEmpty())
        return;
    ICoreHost *host = m_core->mainWindow();
    if (!host)
        return;
    const QList<IWorkspacePane *> panes = host->workspacePanes();
    for (IWorkspacePane *pane : panes) {
        // Rendering is started on the host, not on a pane, so the first raytracing pane is enough
        // and the return prevents a second start. Two such panes still give one call; none gives
        // no rendering.
        if (pane && pane->type() == OVDocument::Raytracing) {
            host->startRendering();
            return;
        }
    }
}

void OVLanguageEditor::processIncrementalLanguage(OVSceneRender *pane, QString &text)
{
    // The text is passed on by non-const reference, so the caller's string may be changed by the
    // processing.
    m_processing->processIncrementalLanguage(pane, text);
}

LTNGObject *OVLanguageEditor::createNLPObject(LTTemplate *templ)
{
    // Uses the same processing object as the process button, and so the same core and options.
    return m_processing->createNLPObject(templ);
}
