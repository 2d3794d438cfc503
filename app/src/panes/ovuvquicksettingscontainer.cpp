/*
 * Sorts the tools' compact widgets into groups once, then rebuilds a single row whenever a tool is
 * activated or deactivated. setupTools fills two hashes keyed by tool uuid and one shared list;
 * the activation slots empty the layout through hideAll and refill it through showWidgets. Groups
 * hold guarded pointers, so a widget deleted elsewhere reads as null and is passed over.
 */
#include "ovuvquicksettingscontainer.h"

#include <QFrame>
#include <QHBoxLayout>

namespace {

// The placements of the strip: the tools are asked for 0x40016.
constexpr int StripPlaces = 0x40016;
constexpr unsigned FirstGroupPlacement = 0x2;
constexpr unsigned StripPlacement = 0x4;
constexpr unsigned ViewPlacement = 0x10;

QWidget *newSeparator()
{
    auto *separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

} // namespace

OVUvQuickSettingsContainer::OVUvQuickSettingsContainer(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

OVUvQuickSettingsContainer::~OVUvQuickSettingsContainer()
{
    // Must run here: the base destructor deletes whatever is still a child of the strip, including
    // widgets the tools keep.
    m_hosted.release(this);
}

void OVUvQuickSettingsContainer::setupTools(const QList<Tool *> &tools)
{
    Tool *lastActive = nullptr;
    for (Tool *tool : tools) {
        if (!tool)
            continue;
        connect(tool, &Tool::activated, this, &OVUvQuickSettingsContainer::onToolActivate);
        connect(tool, &Tool::deactivated, this, &OVUvQuickSettingsContainer::onToolDeactivate);
        QList<QPointer<QWidget>> first;
        QList<QPointer<QWidget>> second;
        for (const QPair<unsigned int, QWidget *> &pair : tool->toolWidgets(StripPlaces)) {
            // The 0x10 bit is tested first: 0x14 is shared, 0x12 is dropped despite its 0x2, 0x6
            // joins the first group and 0x4 the second.
            const unsigned flags = pair.first;
            QList<QPointer<QWidget>> *group = nullptr;
            if (flags & ViewPlacement)
                group = (flags & StripPlacement) ? &m_commonWidgets : nullptr;
            else if (flags & FirstGroupPlacement)
                group = &first;
            else if (flags & StripPlacement)
                group = &second;
            // A separator is only made when kept.
            if (!group) {
                ToolWidgetHost::drop(tool, pair.second);
                continue;
            }
            QWidget *widget = pair.second ? pair.second : newSeparator();
            widget->setParent(this);
            m_hosted.place(tool, widget);
            // An explicitly hidden child stays hidden when the strip itself is shown; showWidgets
            // reveals it later.
            widget->hide();
            group->append(widget);
        }
        const QString uuid = tool->uuid();
        if (!first.isEmpty())
            m_firstGroups.insert(uuid, first);
        if (!second.isEmpty())
            m_secondGroups.insert(uuid, second);
        if (tool->isActive())
            lastActive = tool;
    }
    // With several active tools the last in the list wins. Either branch fills the layout, which
    // is still empty here.
    if (lastActive)
        onToolActivate(lastActive->uuid());
    else
        onToolDeactivate(QString());
}

void OVUvQuickSettingsContainer::hideAll()
{
    auto hide = [this](const QList<QPointer<QWidget>> &widgets) {
        for (const QPointer<QWidget> &widget : widgets) {
            if (!widget)
                continue;
            widget->hide();
            // Leaves the widget a child of the strip, ready to be added again in a new position.
            m_layout->removeWidget(widget);
        }
    };
    for (const QList<QPointer<QWidget>> &group : qAsConst(m_firstGroups))
        hide(group);
    for (const QList<QPointer<QWidget>> &group : qAsConst(m_secondGroups))
        hide(group);
    hide(m_commonWidgets);
}

QList<QWidget *> OVUvQuickSettingsContainer::shownWidgets() const
{
    QList<QWidget *> shown;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *widget = m_layout->itemAt(i)->widget())
            shown.append(widget);
    }
    return shown;
}

void OVUvQuickSettingsContainer::showWidgets(const QList<QPointer<QWidget>> &widgets)
{
    for (const QPointer<QWidget> &widget : widgets) {
        if (!widget)
            continue;
        m_layout->addWidget(widget);
        widget->show();
    }
}

void OVUvQuickSettingsContainer::onToolActivate(QString uuid)
{
    hideAll();
    // An unknown uuid, or a tool without such a group, yields an empty list, leaving the shared
    // widgets alone.
    showWidgets(m_firstGroups.value(uuid));
    showWidgets(m_commonWidgets);
    showWidgets(m_secondGroups.value(uuid));
}

void OVUvQuickSettingsContainer::onToolDeactivate(QString uuid)
{
    // Whichever tool reports, its groups and any other tool's are hidden, so on a switch the old
    // tool's deactivation has to arrive before the new tool's activation.
    Q_UNUSED(uuid)
    hideAll();
    showWidgets(m_commonWidgets);
}
