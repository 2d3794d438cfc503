#include "ovscriptcommandbar.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>

void setSkinIcon(QToolButton *button, const char *key)
{
    const QPixmap pixmap = LTStyleConfig::instance()->value<QPixmap>(QLatin1String(key));
    if (!pixmap.isNull())
        button->setIcon(QIcon(pixmap));
}

OVScriptCommandButtons addScriptCommandButtons(LTTitleBar *bar, const QString &uploadTip)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVScriptCommandBar", text); };
    const auto makeButton
        = [bar](const QString &text, const QString &tip, const char *icon, const char *name) {
              auto *button = new QToolButton(bar);
              button->setObjectName(QLatin1String(name));
              button->setText(text);
              button->setToolTip(tip);
              button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
              setSkinIcon(button, icon);
              return button;
          };
    OVScriptCommandButtons b;
    b.execute = makeButton(tr("Execute Script"), tr("Execute Script (Meta + R)"),
        "timelinePlayForward", "executeScriptButton");
    b.add = makeButton(tr("Add Script"), tr("Add Script"), "add", "addScriptButton");
    b.remove = makeButton(tr("Remove Script"), tr("Remove Script"), "delete", "removeScriptButton");
    b.save = makeButton(tr("Save"), tr("Save Script (Meta + S)"), "save", "saveButton");
    b.upload = makeButton(tr("Upload"), uploadTip, "upload", "uploadButton");
    b.compare
        = makeButton(tr("Compare"), tr("Compare with Database Version"), "info", "compareButton");
    b.revert = makeButton(
        tr("Revert"), tr("Revert to Database Version"), "ResetTransformsIcon", "revertButton");
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addToolButton(b.execute);
    bar->addSeparator();
    bar->addToolButton(b.add);
    bar->addToolButton(b.remove);
    bar->addSeparator();
    bar->addToolButton(b.save);
    bar->addToolButton(b.upload);
    bar->addSeparator();
    bar->addToolButton(b.compare);
    bar->addToolButton(b.revert);
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return b;
}
