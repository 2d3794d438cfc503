/*
 * Keeps two pages, of which the project page is always a tab and the template page is one only in
 * mode 1. Calls are logged by name; those that concern the template object are also passed to the
 * description editor, whose announcements come back out as the browser's own signal. Objects are
 * held by guarded pointers, so a deleted one reads as null.
 */
#include "ovprojectbrowser.h"

#include "ovtemplateedit.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

OVProjectBrowser::OVProjectBrowser(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(m_tabWidget);

    auto *projectPage = new QWidget(m_tabWidget);
    projectPage->setObjectName(QStringLiteral("projectTabPage"));
    auto *projectLayout = new QVBoxLayout(projectPage);
    projectLayout->addWidget(
        new QLabel(tr("The project browser is not there yet."), projectPage), 0, Qt::AlignCenter);
    m_tabWidget->addTab(projectPage, tr("Project"));

    // Added as a tab only in template mode; until then a hidden child of the browser.
    m_templateTabPage = new QWidget(this);
    m_templateTabPage->setObjectName(QStringLiteral("templateTabPage"));
    m_templateTabPage->hide();
    auto *templateLayout = new QVBoxLayout(m_templateTabPage);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; adding it to the page's layout makes the page its parent and so
    // its owner.
    m_templateEditor = new OVTemplateEdit(nullptr, core);
    templateLayout->addWidget(m_templateEditor);
    connect(m_templateEditor, &OVTemplateEdit::templateHasBeenAddedOrUpdated, this,
        &OVProjectBrowser::templateHasBeenAddedOrUpdated);
}

// Adding an object twice keeps one entry. A null object is not stored, yet it still clears the
// template object and leaves the editor as it was.
void OVProjectBrowser::addObject(LTNGObject *object)
{
    m_calls.append(QStringLiteral("addObject"));
    if (object && !objects().contains(object))
        m_objects.append(object);
    m_templateObject = nullptr;
    // For a template instance the editor keeps what it shows, although the template object has
    // just been cleared.
    if (object && !object->templateInstance())
        m_templateEditor->setSelectedObject(nullptr);
}

void OVProjectBrowser::checkUpdateNodeParameters(LTNodes::Node *node)
{
    (void)node;
    m_calls.append(QStringLiteral("checkUpdateNodeParameters"));
}

void OVProjectBrowser::displayNodeSettings(LTNodes::Node *node)
{
    (void)node;
    m_calls.append(QStringLiteral("displayNodeSettings"));
}

void OVProjectBrowser::dynamicObjectSettingsFor(LTNGObject *object)
{
    (void)object;
    m_calls.append(QStringLiteral("dynamicObjectSettingsFor"));
}

void OVProjectBrowser::materialPreviewRendered(LTNGObject *object, QImage *image)
{
    (void)object;
    (void)image;
    m_calls.append(QStringLiteral("materialPreviewRendered"));
}

void OVProjectBrowser::nodeAboutToBeDeleted(LTNodes::Node *node)
{
    (void)node;
    m_calls.append(QStringLiteral("nodeAboutToBeDeleted"));
}

void OVProjectBrowser::setSelectedObject(LTNGObject *object)
{
    m_calls.append(QStringLiteral("setSelectedObject"));
    m_currentObject = object;
}

// The pointer and the editor are set together so that templateObject() matches what the editor was
// last given.
void OVProjectBrowser::setTemplateObject(LTNGObject *object)
{
    m_calls.append(QStringLiteral("setTemplateObject"));
    m_templateObject = object;
    m_templateEditor->setSelectedObject(object);
}

// Any mode other than 1 counts as project mode for the tabs, but the value is stored and logged
// unchanged: switchToMode(2) makes mode() return 2 and removes the template tab.
void OVProjectBrowser::switchToMode(int mode)
{
    m_calls.append(QStringLiteral("switchToMode(%1)").arg(mode));
    m_mode = mode;
    // The index is -1 while the page is not a tab. From the start, switchToMode(1) finds -1, adds
    // the page at index 1 and makes it current; a second switchToMode(1) finds 1 and changes
    // nothing, so the tab the user has chosen stays current.
    const int templateTab = m_tabWidget->indexOf(m_templateTabPage);
    if (mode == 1 && templateTab < 0) {
        m_tabWidget->setCurrentIndex(m_tabWidget->addTab(m_templateTabPage, tr("Template")));
    } else if (mode != 1 && templateTab >= 0) {
        // removeTab() takes the page out without deleting it, so the page and its editor survive
        // for the next switch.
        m_tabWidget->removeTab(templateTab);
        // Back to a hidden child of the browser, as at the start.
        m_templateTabPage->setParent(this);
        m_templateTabPage->hide();
    }
}

// Only hands the template to the editor; the browser's own signal is not emitted here but through
// the connection made in the constructor.
void OVProjectBrowser::templateHasBeenAddedOrUpdatedSlot(LTTemplate *templ)
{
    m_calls.append(QStringLiteral("templateHasBeenAddedOrUpdatedSlot"));
    m_templateEditor->templateHasBeenAddedOrUpdatedSlot(templ);
}

// This overload hides QObject::setObjectName for calls through this class, so naming the browser
// widget itself needs the QObject:: qualifier.
void OVProjectBrowser::setObjectName(LTNGObject *object)
{
    (void)object;
    m_calls.append(QStringLiteral("setObjectName"));
}

// Entries of deleted objects stay in the stored list as null and are skipped here, so the result
// can be shorter than that list.
QList<LTNGObject *> OVProjectBrowser::objects() const
{
    QList<LTNGObject *> objects;
    for (const QPointer<LTNGObject> &object : m_objects) {
        if (object)
            objects.append(object);
    }
    return objects;
}

LTNGObject *OVProjectBrowser::currentObject() const
{
    return m_currentObject;
}

LTNGObject *OVProjectBrowser::templateObject() const
{
    return m_templateObject;
}
