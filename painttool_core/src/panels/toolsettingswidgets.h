#pragma once

// The widgets that hold the active tool's settings: a container that shows one registered tool
// widget at a time with its title, a 32 x 32 "Settings" button that opens that container in a
// popup under itself or, undocked, in a floating window that follows the availability of a
// settings widget, and the settings bar along the top of the editor with the button between its
// two groups of widgets. Ownership through Qt parents, as each class says. GUI thread only.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

class DockWidgetTitleBar;
class TitleToolBar;

// Shows the settings widget of one tool at a time. The widgets live in the placeholder, which
// the container never makes its own widget: the host sets it as the scroll area's widget or
// places it in a layout of its own. A placeholder still without parent goes with the container.
class ToolWidgetsContainer : public QScrollArea
{
    Q_OBJECT

public:
    explicit ToolWidgetsContainer(QWidget *parent = nullptr);
    ~ToolWidgetsContainer() override;

    // Registers the widget under the uuid (replacing an earlier entry), moves it into the
    // placeholder and hides it.
    void addWidget(const QString &uuid, QWidget *widget);
    void addTitle(const QString &uuid, const QString &title);
    QWidget *placeHolder() const { return m_placeholder; }
    QString currentUuid() const { return m_currentUuid; }

signals:
    // Whether a widget is shown now.
    void widgetShown(bool bShow);
    void titleChanged(QString title);

public slots:
    // Showing a registered uuid makes it current, lifts the height limit, shows its widget alone
    // and announces its title. Showing an unregistered one hides every widget and announces its
    // title (or an empty one), keeping the current uuid and height. Hiding the current uuid
    // collapses the container to height 0 with no widget and an empty title; hiding another
    // changes nothing.
    void showWidget(QString uuid, bool bShow);
    void showWidget(QString uuid);

private:
    // Shows the widget (or none) and hides every other registered one.
    void showOnly(QWidget *widget);

    QPointer<QWidget> m_placeholder;
    QVBoxLayout *m_placeholderLayout;
    QHash<QString, QWidget *> m_widgets;
    QHash<QString, QString> m_titles;
    QString m_currentUuid;
};

// The window that holds the tool settings container: a popup under the settings button, or,
// undocked with its dock action, a frameless floating window on top with its own title bar.
// A child of the settings button; the title bar, header and dock action are its children.
class SettingsWindowPopup : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindowPopup(QWidget *parent = nullptr);

    bool isPopup() const { return m_popup; }
    // Appends the widget (the container's placeholder) under the header.
    void setPlaceHolder(QWidget *widget);
    QAction *dockAction() const { return m_dockAction; }
    DockWidgetTitleBar *titleBar() const { return m_titleBar; }
    QLabel *titleLabel() const { return m_titleLabel; }
    TitleToolBar *toolBar() const { return m_toolBar; }

signals:
    // Popup mode came back: the settings button reopens the popup.
    void nowPopup();

public slots:
    // false: floating window with its title bar; true: popup again, then nowPopup().
    void switchHint(bool bPopup);
    void onTitleChange(QString title);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setDockTexts(const QString &iconKey, const QString &text);

    QVBoxLayout *m_layout;
    DockWidgetTitleBar *m_titleBar;
    TitleToolBar *m_toolBar;
    QAction *m_dockAction;
    QLabel *m_titleLabel;
    bool m_popup = true;
};

// The "Settings" button: disabled while no settings widget is shown, opens the popup under
// itself when clicked. Owns its container; the popup is its child and holds the container's
// placeholder.
class ToolSettingsContainer : public QToolButton
{
    Q_OBJECT

public:
    explicit ToolSettingsContainer(QWidget *parent = nullptr);
    ~ToolSettingsContainer() override;

    ToolWidgetsContainer *container() const { return m_container.get(); }
    SettingsWindowPopup *popup() const { return m_popup; }

private slots:
    // In popup mode moves the popup under the button's bottom-left corner; then shows it.
    void onClick();
    // A floating window follows the availability of a settings widget; a popup only closes.
    void onWidgetShow(bool bShow);

private:
    std::unique_ptr<ToolWidgetsContainer> m_container;
    SettingsWindowPopup *m_popup;
};

// The settings bar along the top of the editor: widgets at position 1, the settings button,
// widgets at position 2, then a stretch. The widgets and separators become its children.
class TopSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    enum Position { BeforeSettings = 1, AfterSettings = 2 };

    explicit TopSettingsWidget(QWidget *parent = nullptr);

    // Appends the widget to the position's list (other positions add nothing) and rebuilds.
    void addWidget(QWidget *widget, int position);
    // A sunken vertical line named "line", added at the position.
    QFrame *addSeparator(int position);
    void rebuildLayout();
    ToolWidgetsContainer *settingsContainer() const { return m_settings->container(); }
    ToolSettingsContainer *settingsButton() const { return m_settings; }

private:
    QHBoxLayout *m_layout;
    QList<QWidget *> m_before;
    QList<QWidget *> m_after;
    ToolSettingsContainer *m_settings;
};
