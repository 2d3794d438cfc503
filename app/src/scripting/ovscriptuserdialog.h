#pragma once

// The modal dialog that runs one script with its parameters: the script's parameter panel with an
// "Execute" button on the left; on the right the script engine's output (Generic scripts) or a
// live preview of the object a Component script builds, in a private scene of its own. The
// caller runs exec(), deletes the dialog and then brings the main scene up to date
// (OVCore::updateAfterChangingGraph).

#include <QDialog>
#include <QMetaObject>

#include <memory>

class LTParam;
class OVBuilder;
class OVComponent;
class OVComponentPreview;
class OVCore;
class OVScript;
class OVScriptEngine;

class QPushButton;

namespace VEDoriro {
class ScriptConsentGrant;
}

class Ui_OVScriptUserDialog;

namespace VAZevir {
class IParameterContainer;
class ParameterContainer;
} // namespace VAZevir

// Owns its form, the parameter panel and, for a Generic script, the panel's container; for a
// Component script the builder (and with it the component and its container) and the preview
// with its private core and scene view. The core and its script engine are borrowed and must
// outlive the dialog; the script is borrowed too, and when the engine deletes it meanwhile
// (scriptAboutToBeDeleted) the dialog drops it (script() null) and Execute stays disabled. The
// engine's messages reach the dialog from setCore until it is destroyed. Interface thread only; a
// run blocks the dialog until the script has finished.
class OVScriptUserDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OVScriptUserDialog(QWidget *parent);
    ~OVScriptUserDialog() override;

    // Prepares the dialog for the script, once, before exec(). Generic and Component scripts are
    // run; any other type gets no container, one line saying so and a disabled Execute.
    void setCore(OVCore *core, OVScript *script);
    OVCore *core() const { return m_core; }
    OVScript *script() const { return m_script; }

    Ui_OVScriptUserDialog *form() const { return ui; }
    LTParam *parameterPanel() const { return m_panel; }
    QPushButton *executeButton() const { return m_executeButton; }
    VAZevir::IParameterContainer *container() const { return m_container; }
    // Component scripts only (null otherwise).
    OVComponentPreview *preview() const { return m_preview; }
    OVComponent *component() const { return m_component; }

public slots:
    // Runs the script once: a Generic script's onExecute on the main scene, or a Component
    // script's build into the preview scene in place of the previous build.
    void executeScript();

    void textMessagedAdded(QString message);
    void errorMessagedAdded(QString message);
    // Drops the script when it is the dialog's.
    void scriptAboutToBeDeleted(OVScript *script);

private:
    void setUpComponent();
    void buildComponent();

    Ui_OVScriptUserDialog *ui;
    OVCore *m_core = nullptr;
    OVScriptEngine *m_engine = nullptr;
    OVScript *m_script = nullptr;
    // The user's yes to a downloaded script, for as long as this dialog is open.
    std::unique_ptr<VEDoriro::ScriptConsentGrant> m_consent;
    VAZevir::IParameterContainer *m_container = nullptr;
    VAZevir::ParameterContainer *m_ownContainer = nullptr;
    LTParam *m_panel = nullptr;
    QPushButton *m_executeButton = nullptr;
    OVBuilder *m_builder = nullptr;
    OVComponent *m_component = nullptr;
    OVComponentPreview *m_preview = nullptr;
    QMetaObject::Connection m_textConnection;
    QMetaObject::Connection m_errorConnection;
    QMetaObject::Connection m_deletedConnection;
};
