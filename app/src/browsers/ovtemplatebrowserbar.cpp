/*
 * Fills a browser's title bar with template labels and buttons and then keeps them in step with
 * the template the browser passes in. build has to run first, as it sets the widget pointers that
 * the other methods use; until then adjustTo does nothing and showStatusMark writes only the row.
 * Both read the template's unsaved flag afresh at each call, so a browser calls them again
 * whenever that flag may have changed. The two text functions are static and use none of the
 * widgets.
 */
#include "ovtemplatebrowserbar.h"

#include "ovlocalchanges.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

// The title bar is the parent and deletes the button. Without a picture in the skin the button
// stays without an icon but keeps its tool tip.
QToolButton *makeButton(LTTitleBar *titleBar, const char *toolTip, const char *picture)
{
    auto *button = new QToolButton(titleBar);
    button->setToolTip(QLatin1String(toolTip));
    button->setIconSize(QSize(16, 16));
    const QPixmap pixmap = LTStyleConfig::instance()->value<QPixmap>(QLatin1String(picture));
    if (!pixmap.isNull())
        button->setIcon(QIcon(pixmap));
    return button;
}

} // namespace

// Meant for one call per object: a second one would add another set of widgets and point the
// members at the new set.
void OVTemplateBrowserBar::build(LTTitleBar *titleBar)
{
    nameLabel = new QLabel(titleBar);
    nameLabel->setObjectName(QStringLiteral("templateNameLabel"));
    versionLabel = new QLabel(titleBar);
    versionLabel->setObjectName(QStringLiteral("templateVersionLabel"));
    // The tool tips are not translated.
    infoButton = makeButton(titleBar, "Template Info", "info");
    addButton = makeButton(titleBar, "Add Empty Template", "template_add");
    copyButton = makeButton(titleBar, "Copy Template with a new UUID", "copyTemplate");
    saveButton = makeButton(titleBar, "Save Template", "template_save");
    deleteButton = makeButton(titleBar, "Delete Template", "delete");
    uploadButton = makeButton(titleBar, "Upload Template", "upload");
    // No method of this class enables it again; that is left to the browser.
    infoButton->setEnabled(false);

    titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleBar->addWidget(nameLabel);
    titleBar->addSeparator();
    titleBar->addWidget(versionLabel);
    titleBar->addSeparator();
    titleBar->addToolButton(infoButton);
    titleBar->addSeparator();
    titleBar->addToolButton(addButton);
    titleBar->addToolButton(copyButton);
    titleBar->addSeparator();
    titleBar->addToolButton(saveButton);
    titleBar->addToolButton(deleteButton);
    titleBar->addToolButton(uploadButton);
    titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void OVTemplateBrowserBar::adjustTo(const LTTemplate *t)
{
    // build sets all the pointers together, so testing one of them covers the rest.
    if (!t || !saveButton)
        return;
    // Save and copy exclude each other: a template with unsaved changes has to be saved before it
    // can be copied.
    saveButton->setEnabled(t->hasUnsavedChanges());
    copyButton->setEnabled(!t->hasUnsavedChanges());
    nameLabel->setText(t->name());
    versionLabel->setText(QStringLiteral("v") + t->version());
}

// The save button follows whichever template was passed last. After marking several rows, a
// browser gets the button right for the selected one by calling adjustTo with it.
void OVTemplateBrowserBar::showStatusMark(QTreeWidgetItem *item, int column, const LTTemplate *t)
{
    if (!item || !t)
        return;
    const bool unsaved = t->hasUnsavedChanges();
    if (saveButton)
        saveButton->setEnabled(unsaved);
    // Unsaved outranks locally changed: a template that is both shows "U", and "C" appears only
    // once it is saved.
    if (unsaved) {
        item->setIcon(column,
            QIcon(LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("templatenotsaved"))));
        item->setText(column, QCoreApplication::translate("OVTemplateBrowserBar", "U"));
        item->setToolTip(column, QCoreApplication::translate("OVTemplateBrowserBar", "Unsaved"));
        return;
    }
    // The row may still carry the picture of an earlier unsaved state; text and tool tip are
    // overwritten below for the same reason.
    item->setIcon(column, QIcon());
    if (OVLocalChanges::has(t->uuid())) {
        item->setText(column, QCoreApplication::translate("OVTemplateBrowserBar", "C"));
        item->setToolTip(column, QCoreApplication::translate("OVTemplateBrowserBar", "Changed"));
    } else {
        item->setText(column, QString());
        item->setToolTip(column, QString());
    }
}

// With an empty start, an end of "Now" gives universal, while an end of "1950" gives " - 1950". A
// start of "1900" with "Now" gives "1900 - Now". Both texts are filled in by one arg call, so a
// "%2" inside the first is not taken for a placeholder.
QString OVTemplateBrowserBar::timeRangeText(const LTTemplate *t, const QString &universal)
{
    if (!t)
        return QString();
    const QString timeFrom = t->timeFrom();
    const QString timeTo = t->timeTo();
    if (timeFrom.isEmpty() && (timeTo.isEmpty() || timeTo == QLatin1String("Now")))
        return universal;
    return QStringLiteral("%1 - %2").arg(timeFrom, timeTo);
}

// Each entry is added with a trailing separator and the last one is cut off at the end: "red, big,
// " becomes "red, big".
QString OVTemplateBrowserBar::adjectivesText(LTTemplate *t, const OVNLPExtensionEngine *engine)
{
    if (!t)
        return QString();
    const QString separator = QStringLiteral(", ");
    QString adjectives;
    for (const LTAdjective *adjective : t->adjectives()) {
        if (adjective && adjective->name() != QLatin1String("{material}"))
            adjectives += adjective->name() + separator;
    }
    for (const QString &uuid : t->interfaces()) {
        // Without an engine, or for an interface it does not know, no phrases are added and the
        // adjectives' names stand alone.
        const OVNLPExtension *extension = engine ? engine->getExtensionFromUuid(uuid) : nullptr;
        if (!extension)
            continue;
        for (const QString &phrase : extension->supportedLanguage(true))
            adjectives += phrase + separator;
    }
    // An empty result has no separator to cut, hence the test.
    if (adjectives.endsWith(separator))
        adjectives.chop(separator.size());
    return adjectives;
}
