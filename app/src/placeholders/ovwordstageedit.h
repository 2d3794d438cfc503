#pragma once

// NOT THERE YET: the text-to-scene editor tab of the main window. This stand-in remembers its core
// and script browser and says plainly that the editor is not there yet; it has no parser, creates
// no objects and never emits. A text line handed to it is refused at once with a message that
// text-to-scene is not there yet.

#include <QWidget>

class LTNGObject;
class LTTemplate;
class OVCore;
class OVSceneRender;
class OVScriptBrowser;

// The text-to-scene editor, bound to a core and a script browser it borrows. Interface thread
// only.
class OVWordstageEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OVWordstageEdit(QWidget *parent = nullptr);

    void setCore(OVCore *core, OVScriptBrowser *scriptBrowser)
    {
        m_core = core;
        m_scriptBrowser = scriptBrowser;
    }
    OVCore *core() const { return m_core; }
    OVScriptBrowser *scriptBrowser() const { return m_scriptBrowser; }

    // No object can be made from a template's sentence without the parser: always null.
    LTNGObject *createNLPObject(LTTemplate *templ)
    {
        (void)templ;
        return nullptr;
    }
    // There is no parser object to delete.
    void deleteNLP() { }
    // The line is not applied (there is no parser): the pane (null allowed) is answered at once
    // with a message saying so, which enables its text line again and keeps the line's text.
    void processIncrementalLanguage(OVSceneRender *pane, QString &text);

signals:
    // Asks the window to show an interface item (0: the script browser).
    void activateUIItem(int item);

private:
    OVCore *m_core = nullptr;
    OVScriptBrowser *m_scriptBrowser = nullptr;
};
