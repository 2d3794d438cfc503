#pragma once

// The richer form of a left-tool-bar entry: a tool button with a narrow popup button beside it
// that opens a window of sub-tools. No command of the application makes one yet; the tool bar's
// entries are plain actions (QActionFactory).

#include <QList>
#include <QWidget>
#include <QWidgetAction>

class OVPopupActionWindow;
class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QToolButton;

namespace LTOVNodes {
class OVNodeGraph;
struct ToolDescriptor;
} // namespace LTOVNodes

// The entry's form: the tool button btAction (text under icon) and the popup button btPopup
// (at most 12 pixels wide) side by side without spacing. setupUi() makes the widgets as children
// of the form widget, which owns them.
class Ui_OVLeftToolbarWidget
{
public:
    QHBoxLayout *horizontalLayout = nullptr;
    QToolButton *btAction = nullptr;
    QPushButton *btPopup = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

// The widget of one rich tool-bar entry. Owns its form object. Interface thread.
class OVLeftToolbarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OVLeftToolbarWidget(QWidget *parent);
    ~OVLeftToolbarWidget() override;

    OVLeftToolbarWidget(const OVLeftToolbarWidget &) = delete;
    OVLeftToolbarWidget &operator=(const OVLeftToolbarWidget &) = delete;

    QAbstractButton *actionButton() const;
    QWidget *popupButton() const;

private:
    Ui_OVLeftToolbarWidget *ui;
};

// A widget action that shows an OVLeftToolbarWidget in every tool bar it is added to: the tool
// button triggers the action, the popup button (shown once child tools are set) opens the
// sub-tool popup beside it. Owns the popup window, which has no parent. Interface thread.
class OVLeftToolbarToolAction : public QWidgetAction
{
    Q_OBJECT

public:
    OVLeftToolbarToolAction(const QString &text, QObject *parent);
    ~OVLeftToolbarToolAction() override;

    OVLeftToolbarToolAction(const OVLeftToolbarToolAction &) = delete;
    OVLeftToolbarToolAction &operator=(const OVLeftToolbarToolAction &) = delete;

    // Marks the entry as having child tools and shows the popup button in every widget made for
    // the action so far; returns what the popup's setSubtools() returns for the same lists.
    bool setChildTools(const QList<const LTOVNodes::ToolDescriptor *> &tools,
        const QList<const LTOVNodes::OVNodeGraph *> &graphs);

    bool hasChildTools() const { return m_hasChildTools; }
    OVPopupActionWindow *popup() const { return m_popup; }

protected:
    // A new OVLeftToolbarWidget with the action's icon and text; in a tool bar the tool button
    // takes the bar's icon size.
    QWidget *createWidget(QWidget *parent) override;

private slots:
    // Opens the popup at the top-right corner of the button that sent the signal.
    void onPopup();

private:
    OVPopupActionWindow *m_popup;
    bool m_hasChildTools = false;
};
