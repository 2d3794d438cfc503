#pragma once

// The window of the language editor: the tools form on the left and the editor on the right in a
// splitter, over the main window's core and web text-to-scene dock. The main window makes one when
// "Language Editor..." is first chosen and keeps it until it closes.

#include <QWidget>

class OVCore;
class OVLanguageEditor;
class OVWordstage;

namespace Ui {
class OVLanguageTools;
} // namespace Ui

QT_BEGIN_NAMESPACE
class QSplitter;
QT_END_NAMESPACE

// Owns the tools form and the editor; borrows the core and the dock, which outlive it. Interface
// thread only.
class OVLanguageEditorWindow : public QWidget
{
    Q_OBJECT

public:
    OVLanguageEditorWindow(QWidget *parent, OVCore *core, OVWordstage *wordstage);
    // The editor goes before the tools form it listens to.
    ~OVLanguageEditorWindow() override;

    OVLanguageEditor *editor() const { return m_editor; }
    Ui::OVLanguageTools *tools() const { return m_tools; }
    QWidget *toolsWidget() const { return m_toolsWidget; }

private:
    Ui::OVLanguageTools *m_tools;
    QSplitter *m_splitter;
    QWidget *m_toolsWidget;
    OVLanguageEditor *m_editor;
};
