#pragma once

// The transform tool panel of the main window: the settings of the manipulator in use, shown
// while the active tool's parameter container is one of manipulator settings (its name begins
// with "SRM").

#include <QList>
#include <QPointer>
#include <QWidget>

class LTParamAtom;
class OVCore;
class QVBoxLayout;

namespace VAZevir {
class IParameterContainer;
class Parameter;
} // namespace VAZevir

// Shows one parameter widget (LTParamAtom, owned) for the last parameter of the last active list
// of the displayed container, under the title "Transform Tools Parameter", and follows every
// change of that container through an entry (VAZevir::paramChangeCallback, this panel as user
// data) in its callback list.
//
// The displayed container and the core are borrowed. The panel keeps a raw pointer to the
// container and its entry stays in the container's callback list until the panel lets go of it
// (another container, displayContainer(nullptr), or the panel's destruction): whoever deletes a
// displayed container must call displayContainer(nullptr) first. Interface thread only.
//
// The panel is hidden unless the main window has enabled it (setWidgetEnabled(true)) and a
// parameter widget is displayed.
class OVSRMContainerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OVSRMContainerWidget(QWidget *parent);
    // Removes the panel's entry from the displayed container's callbacks, then deletes the
    // parameter widgets (also those replaced whose deferred deletion has not come yet).
    ~OVSRMContainerWidget() override;

    OVSRMContainerWidget(const OVSRMContainerWidget &) = delete;
    OVSRMContainerWidget &operator=(const OVSRMContainerWidget &) = delete;

    void setCore(OVCore *core) { m_core = core; }

    // Displays the active tool's container (null: none). A container named "cameratool" leaves
    // the panel exactly as it was. Another container replaces the displayed one (its callback
    // entry moves); the same container again keeps its entry and refreshes the parameter widget.
    // Only "SRM…" containers with an active list give a parameter widget; for all others the
    // panel hides.
    void displayContainer(VAZevir::IParameterContainer *container);
    // displayContainer(nullptr) when container is the one displayed, else nothing: for whoever is
    // about to delete a container the panel may show.
    void forgetContainer(const VAZevir::IParameterContainer *container);

    // Called for every change of the displayed container: displays it again (so that a switch of
    // the active list replaces the widget), except while the core blocks its focus-out handling.
    void paramChanged(VAZevir::Parameter *parameter);

    // Whether the panel may be shown at all; shows it at once when enabled and a parameter widget
    // is displayed, else hides it.
    void setWidgetEnabled(bool enabled);

    // Passed on to the parameter widget (shutdown: it stops reacting to its parameter).
    void setInDestruction(bool inDestruction);

private:
    // Removes this panel's entry (the first whose user data is this panel) from the callbacks of
    // m_container.
    void unregisterCallback();
    // Takes the parameter widget out of the panel and deletes it once control returns to the event
    // loop: it may be the widget whose edit led here.
    void deleteAtom();

    OVCore *m_core = nullptr;
    LTParamAtom *m_atom = nullptr;
    // Widgets taken out and waiting for their deferred deletion.
    QList<QPointer<LTParamAtom>> m_retiredAtoms;
    VAZevir::IParameterContainer *m_container = nullptr;
    QVBoxLayout *m_paramLayout = nullptr;
    bool m_atomShown = false;
    bool m_widgetEnabled = false;
};
