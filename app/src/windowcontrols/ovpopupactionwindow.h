#pragma once

// The popup window of sub-tools that a rich left-tool-bar entry opens, with its form.

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QPoint;
class QToolBox;

namespace LTOVNodes {
class OVNodeGraph;
struct ToolDescriptor;
} // namespace LTOVNodes

// The popup's form: a tool box filling the window, with one empty page "Page 2". setupUi() makes
// the widgets as children of the form widget, which owns them.
class Ui_Popup_Action_Window
{
public:
    QHBoxLayout *horizontalLayout = nullptr;
    QToolBox *toolBox = nullptr;
    QWidget *page_2 = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

// A popup window (Qt::Popup) meant to list the sub-tools of a tool. What it should list is not
// settled: setSubtools() keeps nothing, so the window shows only its empty page. Owns its form
// object. Interface thread.
class OVPopupActionWindow : public QWidget
{
    Q_OBJECT

public:
    explicit OVPopupActionWindow(QWidget *parent);
    ~OVPopupActionWindow() override;

    OVPopupActionWindow(const OVPopupActionWindow &) = delete;
    OVPopupActionWindow &operator=(const OVPopupActionWindow &) = delete;

    // Moves the window to the global position and shows it.
    void showNear(const QPoint &globalPosition);

    // Keeps nothing and returns false: the popup has no sub-tool content yet.
    bool setSubtools(const QList<const LTOVNodes::ToolDescriptor *> &tools,
        const QList<const LTOVNodes::OVNodeGraph *> &graphs);

    Ui_Popup_Action_Window *form() const { return ui; }

private:
    Ui_Popup_Action_Window *ui;
};
