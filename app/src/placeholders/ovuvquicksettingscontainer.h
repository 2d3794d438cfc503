#pragma once

// NOT THERE YET: the quick-settings bar of the UV paint tools. This stand-in sits in the UV Paint
// pane's title bar until texture painting exists: it keeps the tools it was handed and says
// plainly that the quick settings are not there yet.

#include <QList>
#include <QWidget>

class Tool;

// The bar of one pane. The tools are borrowed from the paint editor. Interface thread only.
class OVUvQuickSettingsContainer : public QWidget
{
    Q_OBJECT

public:
    explicit OVUvQuickSettingsContainer(QWidget *parent = nullptr);

    // Takes the paint tools whose quick settings the bar would show; meant to be called once.
    void setupTools(const QList<Tool *> &tools) { m_tools = tools; }
    QList<Tool *> tools() const { return m_tools; }

private:
    QList<Tool *> m_tools;
};
