#include "ovsrmcontainerwidget.h"

#include "ltnodedescriptiontitle.h"
#include "ltparamatom.h"
#include "ovcore.h"

#include "ltu_params_base.h"

#include <QVBoxLayout>

OVSRMContainerWidget::OVSRMContainerWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);

    auto *title = new LTNodeDescriptionTitle(this);
    title->setFixedHeight(19);
    title->setTitle(tr("Transform Tools Parameter"));
    outerLayout->addWidget(title);

    m_paramLayout = new QVBoxLayout();
    m_paramLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addLayout(m_paramLayout);

    hide();
}

OVSRMContainerWidget::~OVSRMContainerWidget()
{
    unregisterCallback();
    m_container = nullptr;
    deleteAtom();
    // Widgets whose deferred deletion has not come yet go with the panel.
    for (const QPointer<LTParamAtom> &atom : qAsConst(m_retiredAtoms))
        delete atom.data();
}

void OVSRMContainerWidget::unregisterCallback()
{
    if (!m_container)
        return;
    QList<VAZevir::ParameterCallback> &callbacks = m_container->paramCallbacks();
    for (int i = 0; i < callbacks.size(); ++i) {
        if (callbacks.at(i).userData == this) {
            callbacks.removeAt(i);
            return;
        }
    }
}

void OVSRMContainerWidget::deleteAtom()
{
    if (m_atom) {
        // The widget may be the sender of the edit that brought the panel here (an edit of its
        // parameter that switched the container's active list): it stops reacting at once, leaves
        // the panel and goes once its handler has returned.
        m_atom->setInDestruction(true);
        m_atom->hide();
        m_paramLayout->removeWidget(m_atom);
        m_atom->setParent(nullptr);
        m_atom->deleteLater();
        m_retiredAtoms.removeAll(QPointer<LTParamAtom>());
        m_retiredAtoms.append(m_atom);
    }
    m_atom = nullptr;
    m_atomShown = false;
}

void OVSRMContainerWidget::forgetContainer(const VAZevir::IParameterContainer *container)
{
    if (container && container == m_container)
        displayContainer(nullptr);
}

void OVSRMContainerWidget::displayContainer(VAZevir::IParameterContainer *container)
{
    if (container && container->name() == QLatin1String("cameratool"))
        return;

    if (m_container && m_container != container)
        unregisterCallback();
    if (container && container != m_container) {
        container->paramCallbacks().append(
            {&VAZevir::paramChangeCallback<OVSRMContainerWidget>, this});
        m_container = container;
    } else if (!container) {
        m_container = nullptr;
    }

    // The last parameter of the last active list, with the index of its list.
    VAZevir::Parameter *chosen = nullptr;
    int chosenList = -1;
    if (container) {
        const QList<VAZevir::ParameterList> &lists = container->paramLists();
        for (int listIndex = 0; listIndex < lists.size(); ++listIndex) {
            if (!lists.at(listIndex).active)
                continue;
            for (VAZevir::Parameter *parameter : lists.at(listIndex).parameters) {
                chosen = parameter;
                chosenList = listIndex;
            }
        }
    }

    const bool manipulatorSettings
        = container && container->name().startsWith(QLatin1String("SRM"), Qt::CaseSensitive);

    // A widget whose parameter is no longer the chosen one goes; so does any widget once the
    // container is not one of manipulator settings (the panel shows nothing for those).
    if (m_atom && (m_atom->parameter() != chosen || !chosen || !manipulatorSettings)) {
        deleteAtom();
        hide();
    }

    if (!manipulatorSettings)
        return;
    if (!m_atom && chosen) {
        m_atom = new LTParamAtom(chosen, this);
        m_atom->setOwnsParameter(false);
        m_atom->setParameterListOffset(chosenList);
        m_atom->createUI();
        m_paramLayout->addWidget(m_atom);
        if (m_widgetEnabled)
            show();
        m_atomShown = true;
    } else if (m_atom) {
        m_atom->paramChanged(m_atom->parameter());
    }
}

void OVSRMContainerWidget::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    if (!m_container)
        return;
    if (m_core && m_core->blockFocusOutEvents())
        return;
    displayContainer(m_container);
}

void OVSRMContainerWidget::setWidgetEnabled(bool enabled)
{
    m_widgetEnabled = enabled;
    setVisible(m_widgetEnabled && m_atomShown);
}

void OVSRMContainerWidget::setInDestruction(bool inDestruction)
{
    if (m_atom)
        m_atom->setInDestruction(inDestruction);
}
