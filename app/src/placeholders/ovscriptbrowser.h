#pragma once

// NOT THERE YET: the script browser, the lists of scripts, template scripts and language
// extensions. This stand-in keeps the calls the main window makes on it, so that the window can
// be built and checked before the browser exists; it lists nothing and emits its signal only
// when told to.

#include <QStringList>
#include <QWidget>

class LTTemplate;
class OVCore;

// The browser of one window; the core is borrowed. Interface thread only.
class OVScriptBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit OVScriptBrowser(QWidget *parent = nullptr);

    void setCore(OVCore *core);
    OVCore *core() const { return m_core; }
    // Would refill the Templates page from the template store.
    void updateTemplateList();

    // Every call above, in order, by name.
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

signals:
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

private:
    OVCore *m_core = nullptr;
    QStringList m_calls;
};
