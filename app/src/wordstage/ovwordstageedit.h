#pragma once

// The text-to-scene tab of the main window: the user writes a scene as English text and presses
// Process Language; the tab makes a new scene from it, reports tokens, time, skipped tokens and
// responses beside the text and shows the parse as a graph. It also applies single lines from
// the Raytracing panes and builds objects from template descriptions for the core. The
// processing itself is the routine shared with the language editor.

#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QLineEdit;
class QString;
class QToolButton;
QT_END_NAMESPACE

class LTNGObject;
class LTTemplate;
class OVCore;
class OVNLPProcessing;
class OVSceneRender;
class OVScriptBrowser;
class Ui_OVWordstageEdit;

// Bound to a core and a script browser it borrows. Interface thread only.
class OVWordstageEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OVWordstageEdit(QWidget *parent = nullptr);
    ~OVWordstageEdit() override;

    // Binds the tab to the core and makes its parser. Called once, before any processing.
    void setCore(OVCore *core, OVScriptBrowser *scriptBrowser);
    OVCore *core() const;
    OVScriptBrowser *scriptBrowser() const { return m_scriptBrowser; }

    // The first object made from the template's description; null when none was made.
    LTNGObject *createNLPObject(LTTemplate *templ);
    // Deletes the parser before the core goes.
    void deleteNLP();
    // Applies the line to the current scene and answers the pane (the line is not changed).
    void processIncrementalLanguage(OVSceneRender *pane, QString &text);

    Ui_OVWordstageEdit *form() const { return m_form; }
    OVNLPProcessing *processing() const { return m_processing.get(); }
    QLineEdit *titleEdit() const { return m_titleEdit; }
    QToolButton *processButton() const { return m_processButton; }

public slots:
    // Processes the whole text of the editor into a new scene.
    void processLanguage();

signals:
    // Asks the window to show an interface item.
    void activateUIItem(int item);

private:
    Ui_OVWordstageEdit *m_form;
    OVScriptBrowser *m_scriptBrowser = nullptr;
    std::unique_ptr<OVNLPProcessing> m_processing;
    QLineEdit *m_titleEdit = nullptr;
    QToolButton *m_processButton = nullptr;
};
