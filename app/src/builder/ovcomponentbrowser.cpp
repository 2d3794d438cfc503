#include "ovcomponentbrowser.h"

#include "ui_ovcomponentbrowser.h"

#include "ovcomponentattributesedit.h"
#include "ovcomponentpreview.h"
#include "ovcore.h"
#include "ovscript.h"
#include "ovscriptengine.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The drag data of a row: the kind in the first user role, the key in the next.
const int KindRole = Qt::UserRole;
const int KeyRole = Qt::UserRole + 1;
const QString InsertComponentKind = QStringLiteral("Insert:Component");

} // namespace

OVComponentBrowser::OVComponentBrowser(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::OVComponentBrowser)
{
    ui->setupUi(this);
    m_reloadButton = new QToolButton;
    m_reloadButton->setObjectName(QStringLiteral("reloadButton"));
    m_reloadButton->setIcon(LTStyleIcon(QStringLiteral("ResetTransformsIcon")));
    m_reloadButton->setToolTip(tr("Reload Components"));
    ui->titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    ui->titleBar->addToolButton(m_reloadButton);
    ui->titleBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(m_reloadButton, &QToolButton::clicked, this,
        &OVComponentBrowser::updateComponentList);
    ui->tabWidget->setCurrentIndex(0);
    connect(ui->attributesEdit, &OVComponentAttributesEdit::attributeChanged, this,
        &OVComponentBrowser::componentAttributeChanged);
}

OVComponentBrowser::~OVComponentBrowser()
{
    // The editor lets go of the component before the preview's builder deletes it.
    ui->attributesEdit->setComponent(nullptr);
    delete ui;
}

void OVComponentBrowser::setCore(OVCore *core)
{
    if (!core || m_core)
        return;
    m_core = core;
    ui->previewWidget->setCore(core, nullptr);
    updateComponentList();
}

void OVComponentBrowser::updateComponentList()
{
    if (!m_core)
        return;
    ui->componentsTreeWidget->clear();
    OVScriptEngine *engine = m_core->scriptEngine();
    if (!engine)
        return;
    const QList<OVScript *> scripts = engine->getScriptListOfType(OVScript::Component);
    for (OVScript *script : scripts) {
        auto *item = new QTreeWidgetItem(ui->componentsTreeWidget);
        item->setText(0, script->name());
        item->setData(0, KindRole, InsertComponentKind);
        item->setData(0, KeyRole, script->uuid());
    }
}

void OVComponentBrowser::on_componentsTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    if (!item || !m_core || !m_core->scriptEngine())
        return;
    OVScript *script
        = m_core->scriptEngine()->getScriptFromUuid(item->data(0, KeyRole).toString());
    if (!script)
        return;
    // The editor lets go of the shown component first: the new one replaces it in the preview.
    ui->attributesEdit->setComponent(nullptr);
    ui->previewWidget->setComponent(script->className(), script->code());
    ui->attributesEdit->setComponent(ui->previewWidget->component());
}

void OVComponentBrowser::componentAttributeChanged()
{
    ui->previewWidget->attributeChanged();
}
