#include "ovprojectbrowser.h"

#include "ltf_ngobject.h"

#include <QLabel>
#include <QVBoxLayout>

OVProjectBrowser::OVProjectBrowser(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The project browser is not there yet."), this), 0, Qt::AlignCenter);
}

void OVProjectBrowser::addObject(LTNGObject *object)
{
    m_calls.append(QStringLiteral("addObject"));
    if (object && !objects().contains(object))
        m_objects.append(object);
    m_templateObject = nullptr;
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

void OVProjectBrowser::setTemplateObject(LTNGObject *object)
{
    m_calls.append(QStringLiteral("setTemplateObject"));
    m_templateObject = object;
}

void OVProjectBrowser::switchToMode(int mode)
{
    m_calls.append(QStringLiteral("switchToMode(%1)").arg(mode));
    m_mode = mode;
}

void OVProjectBrowser::templateHasBeenAddedOrUpdatedSlot(LTTemplate *templ)
{
    (void)templ;
    m_calls.append(QStringLiteral("templateHasBeenAddedOrUpdatedSlot"));
}

void OVProjectBrowser::setObjectName(LTNGObject *object)
{
    (void)object;
    m_calls.append(QStringLiteral("setObjectName"));
}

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
