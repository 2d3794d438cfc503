#include "ovscriptuserdialog.h"

#include "ui_ovscriptuserdialog.h"

#include "ovcomponentpreview.h"
#include "ovcore.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "scriptconsent.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "ltf_ngobject.h"
#include "ltparam.h"
#include "ltu_params.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

OVScriptUserDialog::OVScriptUserDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_OVScriptUserDialog)
{
    ui->setupUi(this);
    // Return belongs to Execute once the panel is there, never to Ok.
    for (QAbstractButton *button : ui->buttonBox->buttons()) {
        if (auto *pushButton = qobject_cast<QPushButton *>(button)) {
            pushButton->setDefault(false);
            pushButton->setAutoDefault(false);
        }
    }
    ui->splitter->setSizes({100, 200});
}

OVScriptUserDialog::~OVScriptUserDialog()
{
    disconnect(m_textConnection);
    disconnect(m_errorConnection);
    disconnect(m_deletedConnection);
    // The panel goes first: it unregisters from its container, which must still be there.
    if (m_panel) {
        m_panel->setInDestruction(true);
        delete m_panel;
        m_panel = nullptr;
    }
    if (m_preview) {
        // The builder's components keep no links into the preview scene that goes next.
        m_preview->setDisablePreviewUpdates(true);
        m_preview->clear();
        delete m_preview;
        m_preview = nullptr;
    }
    delete m_builder;
    delete m_ownContainer;
    delete ui;
}

void OVScriptUserDialog::setCore(OVCore *core, OVScript *script)
{
    if (!core || !script || m_core)
        return;
    m_core = core;
    m_engine = core->scriptEngine();
    m_script = script;
    m_textConnection = connect(m_engine, &OVScriptEngine::textMessageAdded, this,
        &OVScriptUserDialog::textMessagedAdded, Qt::DirectConnection);
    m_errorConnection = connect(m_engine, &OVScriptEngine::errorMessageAdded, this,
        &OVScriptUserDialog::errorMessagedAdded, Qt::DirectConnection);
    // The record may go while the dialog is open (a reply that replaces it arrives during exec()):
    // the dialog then has nothing left to run.
    m_deletedConnection = connect(m_engine, &OVScriptEngine::scriptAboutToBeDeleted, this,
        &OVScriptUserDialog::scriptAboutToBeDeleted, Qt::DirectConnection);

    const OVScript::ScriptType type = script->type();
    bool runnable = type == OVScript::Generic || type == OVScript::Component;
    // A downloaded script is asked about once for this opening: its parameters are built now
    // and it runs at Execute. Refused, the builds below say so (the answer holds for them) and
    // Execute stays disabled.
    if (runnable) {
        if (VEDoriro::ScriptConsent::mayRun(script->uuid(), script->name()))
            m_consent = std::make_unique<VEDoriro::ScriptConsentGrant>(script->uuid());
        else
            runnable = false;
    }
    if (type == OVScript::Generic) {
        m_ownContainer
            = new VAZevir::ParameterContainer(QStringLiteral("Script Container"), QString());
        m_ownContainer->paramLists().append(
            VAZevir::ParameterList(QStringLiteral("customContainer"), true));
        m_container = m_ownContainer;
        m_engine->onParameterContainer(script, m_ownContainer);
    } else if (type == OVScript::Component) {
        m_builder = new OVBuilder(core, core->nlpExtensionEngine(), QStringLiteral("meter"));
        m_component
            = m_builder->createComponent(script->className(), script->code(), script->uuid());
        m_container = m_component ? m_component->paramContainer() : nullptr;
    } else if (type != OVScript::Generic && type != OVScript::Component) {
        // Tool and Include scripts have no parameters to run with: nothing is built for them.
        ui->textEdit->append(
            tr("%1 scripts are not run here.").arg(OVScript::scriptTypeName(type)));
    }
    if (m_container) {
        m_container->helpItem().setTitle(script->name());
        m_container->helpItem().setBody(script->description());
    }

    m_panel = new LTParam(m_container, 0, -1, true);
    m_executeButton = new QPushButton(tr("Execute"));
    m_executeButton->setObjectName(QStringLiteral("executeButton"));
    connect(m_executeButton, &QPushButton::clicked, this, &OVScriptUserDialog::executeScript);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("executeRow"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 4, 0, 4);
    rowLayout->addWidget(m_executeButton);
    rowLayout->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The row stands between the parameter groups and the description box.
    QBoxLayout *panelLayout = m_panel->layout();
    QLayoutItem *description = panelLayout->count() > 1 ? panelLayout->takeAt(1) : nullptr;
    panelLayout->addWidget(row);
    if (description)
        panelLayout->addItem(description);
    m_executeButton->setDefault(true);
    m_executeButton->setAutoDefault(true);
    m_executeButton->setEnabled(runnable && m_container);
    ui->stackedWidget->addWidget(m_panel);
    ui->stackedWidget->setCurrentWidget(m_panel);

    if (type == OVScript::Component)
        setUpComponent();
}

void OVScriptUserDialog::setUpComponent()
{
    ui->contentStackWidget->setCurrentWidget(ui->componentPage);
    // The preview brings the private core over the main store, its scene view looking through
    // the camera and the wait for a running render; the dialog's builder builds into it.
    m_preview = new OVComponentPreview(ui->componentPage);
    m_preview->setObjectName(QStringLiteral("componentPreview"));
    auto *layout = new QVBoxLayout(ui->componentPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    m_preview->setCore(m_core, m_builder);
    // The component's container belongs to the builder.
    m_panel->setIsReference(true);
}

void OVScriptUserDialog::executeScript()
{
    if (!m_script || !m_container)
        return;
    m_executeButton->setEnabled(false);
    ui->buttonBox->setEnabled(false);
    if (m_script->type() == OVScript::Generic)
        m_engine->onExecute(m_script, m_ownContainer);
    else if (m_script->type() == OVScript::Component)
        buildComponent();
    ui->buttonBox->setEnabled(true);
    m_executeButton->setEnabled(m_script != nullptr);
}

void OVScriptUserDialog::buildComponent()
{
    if (!m_preview || !m_component)
        return;
    // The previous build's object leaves the private core with its graph, and the builder's
    // components drop their links into it, before anything is built anew.
    m_preview->clear();
    m_builder->setBaseComponent(m_component, m_preview->graph());
    m_preview->attributeChanged();
    LTNGObject *object = m_builder->baseObject();
    OVCore *privateCore = m_preview->customCore();
    if (object && privateCore->objectList().contains(object))
        privateCore->addToSelectedObjects(object);
}

void OVScriptUserDialog::scriptAboutToBeDeleted(OVScript *script)
{
    if (!script || script != m_script)
        return;
    m_script = nullptr;
    m_consent.reset();
    if (m_executeButton)
        m_executeButton->setEnabled(false);
}

void OVScriptUserDialog::textMessagedAdded(QString message)
{
    ui->textEdit->append(message);
}

void OVScriptUserDialog::errorMessagedAdded(QString message)
{
    ui->textEdit->append(message);
}
