#include "ovscriptbrowser.h"

#include "ui_ovscriptbrowser.h"

#include "apiinteractor.h"
#include "nlpextensionrequests.h"
#include "ovcore.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovtemplatecontainer.h"
#include "ovwebutilities.h"
#include "scriptrequests.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

enum Tab { ScriptsTab = 0, TemplatesTab = 1, ExtensionsTab = 2 };

} // namespace

OVScriptBrowser::OVScriptBrowser(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_OVScriptBrowser)
    , m_scriptDownload(std::make_unique<DownloadOVScriptXMLContentMethod>())
    , m_extensionDownload(std::make_unique<DownloadNLPXmlContentMethod>())
{
    ui->setupUi(this);
    // A narrow side panel cuts the page titles ("WDSG Extens..."): each tab names its page in its
    // tool tip as well.
    for (int i = 0; i < ui->tabWidget->count(); ++i)
        ui->tabWidget->setTabToolTip(i, ui->tabWidget->tabText(i).remove(QLatin1Char('&')));
    // A row leaving the script list by any road leaves the map with it.
    connect(ui->scriptTreeWidget->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &parent, int first, int last) {
            if (!parent.isValid())
                forgetScriptRows(first, last);
        });
    connect(m_scriptDownload.get(), &AbstractApiMethod::finished, this,
        &OVScriptBrowser::scriptXMLDownloadReceived);
    connect(m_extensionDownload.get(), &AbstractApiMethod::finished, this,
        &OVScriptBrowser::nlpExtensionXMLDownloadReceived);
}

OVScriptBrowser::~OVScriptBrowser()
{
    // The widgets go after this body: nothing they emit on the way may reach this object.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    QObject::disconnect(ui->scriptTreeWidget->model(), nullptr, this, nullptr);
    QObject::disconnect(m_scriptDownload.get(), nullptr, this, nullptr);
    QObject::disconnect(m_extensionDownload.get(), nullptr, this, nullptr);
    if (m_engine)
        QObject::disconnect(m_engine, nullptr, this, nullptr);
    if (m_extensionEngine)
        QObject::disconnect(m_extensionEngine, nullptr, this, nullptr);
    if (m_core) {
        if (OVTemplateContainer *store = m_core->templateContainer())
            QObject::disconnect(store, nullptr, this, nullptr);
        if (OVWebUtilities *web = m_core->webUtilities())
            QObject::disconnect(web, nullptr, this, nullptr);
    }
    // The request goes before its client, which then has nothing in flight to answer.
    m_scriptDownload.reset();
    m_scriptClient.reset();
    m_extensionDownload.reset();
    m_extensionClient.reset();
    // The rows go with the lists; no listed script may keep a link to one. (Every key is a live
    // script: a script leaves the map when the engine announces it as going.) A link to another
    // list's row stays.
    for (auto it = m_scriptRows.cbegin(); it != m_scriptRows.cend(); ++it) {
        if (it.key()->treeWidgetItem() == it.value())
            it.key()->setTreeWidgetItem(nullptr);
    }
    m_scriptRows.clear();
    // The same for the extensions: each deletes its linked row when it goes, and the rows go now.
    unlinkExtensionRows();
    delete ui;
    ui = nullptr;
}

void OVScriptBrowser::setCore(OVCore *core)
{
    m_core = core;
    QTreeWidget *tree = ui->scriptTreeWidget;
    tree->setColumnWidth(0, 200);
    tree->setColumnWidth(1, 140);
    tree->setColumnWidth(2, 50);
    {
        const QSignalBlocker filterBlocker(ui->scriptFilterComboBox);
        const QSignalBlocker typeBlocker(ui->scriptTypeComboBox);
        ui->scriptFilterComboBox->clear();
        ui->scriptTypeComboBox->clear();
        ui->scriptFilterComboBox->addItem(tr("All Scripts"));
        for (int type = OVScript::Generic; type <= OVScript::Component; ++type) {
            const QString name = OVScript::scriptTypeName(OVScript::ScriptType(type));
            ui->scriptFilterComboBox->addItem(name);
            ui->scriptTypeComboBox->addItem(name);
        }
    }

    m_engine = core ? core->scriptEngine() : nullptr;
    if (m_engine) {
        connect(m_engine, &OVScriptEngine::scriptUpdated, this, &OVScriptBrowser::scriptUpdated,
            Qt::UniqueConnection);
        connect(m_engine, &OVScriptEngine::scriptAboutToBeDeleted, this,
            &OVScriptBrowser::scriptAboutToBeDeleted, Qt::UniqueConnection);
        const QSignalBlocker blocker(tree);
        for (int i = 0; i < m_engine->scriptCount(); ++i) {
            OVScript *script = m_engine->scriptAt(i);
            if (!m_scriptRows.contains(script))
                appendScriptRow(script);
        }
    }
    sortScripts();

    setUpScriptButtons();
    if (core) {
        if (OVWebUtilities *web = core->webUtilities()) {
            connect(web, qOverload<OVScript *>(&OVWebUtilities::templateUploadedSuccessfully),
                this, qOverload<OVScript *>(&OVScriptBrowser::templateUploadedSuccessfully),
                Qt::UniqueConnection);
        }
    }

    if (QTreeWidgetItem *first = tree->topLevelItem(0)) {
        tree->setCurrentItem(first);
        // The row handler ignores a choice while focus-out events are blocked, and a row that
        // was current already changes nothing: the first row's script is shown either way.
        if (m_currentScript != scriptOfRow(first))
            setCurrentScript(scriptOfRow(first), true);
    } else {
        setCurrentScript(nullptr, true);
    }

    setUpTemplatesTab();
    setUpExtensionsTab();
    activateTab(ScriptsTab);
}

void OVScriptBrowser::activateTab(int index)
{
    ui->tabWidget->setCurrentIndex(index);
}

void OVScriptBrowser::on_tabWidget_currentChanged(int)
{
}

void OVScriptBrowser::cycle()
{
    const int tab = ui->tabWidget->currentIndex();
    if (tab != ScriptsTab && tab != ExtensionsTab)
        return;
    QTreeWidget *tree = tab == ScriptsTab ? ui->scriptTreeWidget : ui->extensionTreeWidget;
    const int count = tree->topLevelItemCount();
    if (count == 0)
        return;
    QTreeWidgetItem *current = tree->currentItem();
    const int index = current ? tree->indexOfTopLevelItem(current) : -1;
    tree->setCurrentItem(tree->topLevelItem(index < 0 || index + 1 >= count ? 0 : index + 1));
}
