/*
 * Connects three parts: the script list, the preview and the attributes editor. A chosen row is
 * resolved to its script, the preview builds a component from it, and the editor then shows that
 * component; edits come back through componentAttributeChanged(), which makes the preview rebuild.
 * The preview's builder owns the component and the editor only links to it, so the editor is
 * always emptied before the component can go.
 */
#include "ovcomponentbrowser.h"

#include "ovbuildertreewidget.h"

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
    // Later calls are ignored, as the preview also binds only once.
    if (!core || m_core)
        return;
    m_core = core;
    // The null builder makes the preview create one of its own, so trying out components touches
    // no other builder.
    ui->previewWidget->setCore(core, nullptr);
    updateComponentList();
}

void OVComponentBrowser::updateComponentList()
{
    if (!m_core)
        return;
    OVComponentRows::fillScriptRows(ui->componentsTreeWidget, m_core->scriptEngine());
}

void OVComponentBrowser::on_componentsTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    OVScript *script
        = OVComponentRows::scriptOfRow(item, m_core ? m_core->scriptEngine() : nullptr);
    // Without a row or its script, the component shown so far stays in both the preview and the
    // editor.
    if (!script)
        return;
    // The editor lets go of the shown component first: the new one replaces it in the preview.
    ui->attributesEdit->setComponent(nullptr);
    ui->previewWidget->setComponent(script->className(), script->code());
    // Has to be read after the preview's setComponent(), which creates the component that
    // component() returns.
    ui->attributesEdit->setComponent(ui->previewWidget->component());
}

void OVComponentBrowser::componentAttributeChanged()
{
    ui->previewWidget->attributeChanged();
}
