// The style's polishing: the skin palette, the font, hover tracking and the event filter that each
// kind of widget receives when Qt polishes it, and the containers it reshapes (dock title bars,
// the main window's top tool bar, left-area tool bars, scroll bars, splitters).

#include "ltui_style.h"

#include "ltui_dockwidgettitlebar.h"
#include "ltui_styleconfig.h"
#include "ltui_toolbox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDockWidget>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplashScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

namespace {

QColor skinColour(const char *key)
{
    return LTStyleValue<QColor>(QString::fromLatin1(key));
}

// Sets role in the Active, Inactive and Disabled groups at once.
void setAllGroups(QPalette &palette, QPalette::ColorRole role, const char *key)
{
    palette.setColor(role, skinColour(key));
}

void setDisabled(QPalette &palette, QPalette::ColorRole role, const char *key)
{
    palette.setColor(QPalette::Disabled, role, skinColour(key));
}

// Puts widget first in toolBar: appended when the bar has no actions yet, otherwise before its
// first action. The bar's widget action owns the widget from then on.
void putFirst(QToolBar *toolBar, QWidget *widget)
{
    const QList<QAction *> actions = toolBar->actions();
    if (actions.isEmpty())
        toolBar->addWidget(widget);
    else
        toolBar->insertWidget(actions.first(), widget);
}

} // namespace

void LTStyle::polish(QWidget *widget)
{
    if (!widget)
        return;

    // Tool tips share one application-wide palette; it is refreshed with every polish.
    QPalette toolTipPalette = QToolTip::palette();
    setAllGroups(toolTipPalette, QPalette::ToolTipText, "AppPalette.ToolTip.textColor");
    QToolTip::setPalette(toolTipPalette);

    QWidget *parent = widget->parentWidget();

    QPalette palette = widget->palette();
    setAllGroups(palette, QPalette::Dark, "AppPalette.active.darkColor");
    setAllGroups(palette, QPalette::Light, "AppPalette.active.lightColor");
    // The splash screen's picture is framed by its own window colour.
    if (!qobject_cast<QSplashScreen *>(widget))
        setAllGroups(palette, QPalette::Window, "AppPalette.active.windowColor");
    if (parent && parent->objectName() == QLatin1String("qt_scrollarea_viewport"))
        setAllGroups(palette, QPalette::Window, "AppPalette.scrollareaChild.windowColor");
    setAllGroups(palette, QPalette::Highlight, "AppPalette.active.highlightedColor");
    setAllGroups(palette, QPalette::HighlightedText, "AppPalette.active.highlightedTextColor");
    setAllGroups(palette, QPalette::ButtonText, "AppPalette.active.buttonTextColor");
    setAllGroups(palette, QPalette::WindowText, "AppPalette.active.windowTextColor");
    setDisabled(palette, QPalette::WindowText, "AppPalette.disabled.windowTextColor");
    widget->setPalette(palette);

    QFont font(QStringLiteral("Geneva"));
    font.setPixelSize(11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.33);
    font.setBold(false);

    if (auto *toolBox = qobject_cast<LTToolBox *>(parent)) {
        font.setBold(true);
        if (toolBox->widget(toolBox->indexOf(widget)) == widget)
            widget->installEventFilter(this);
    }
    if (qobject_cast<LTToolBoxButton *>(widget))
        font.setPixelSize(12);

    // The first matching kind applies; the order matters where kinds inherit from each other
    // (a header is an item view, a label and a splitter are frames, a scroll bar is a slider).
    if (qobject_cast<QMenuBar *>(widget)) {
        setAllGroups(palette, QPalette::ButtonText, "AppPalette.MenuBar.buttonTextColor");
        setAllGroups(palette, QPalette::Button, "AppPalette.MenuBar.buttonColor");
        widget->setPalette(palette);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        font.setPixelSize(12);
        widget->setAttribute(Qt::WA_NoSystemBackground);
        widget->installEventFilter(this);
        widget->setMouseTracking(true);
        // The bar paints its parent's title; a bar moved to another parent later is watched
        // there from then on (see the event filter).
        if (parent)
            parent->installEventFilter(menuBarTitleWatcher);
    } else if (qobject_cast<QMenu *>(widget)) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        widget->installEventFilter(this);
    } else if (qobject_cast<DockWidgetTitleBar *>(widget)) {
        font.setPixelSize(12);
        font.setBold(true);
    } else if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
        font.setPixelSize(12);
        font.setBold(true);
        // The dock lays the title bar out as its child and deletes it with itself.
        dock->setTitleBarWidget(new DockWidgetTitleBar);
        dock->setProperty("doubleArrowOnRightSide", true);
        widget->installEventFilter(this);
    } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
        setAllGroups(palette, QPalette::WindowText, "AppPalette.HeaderView.windowTextColor");
        setAllGroups(palette, QPalette::ButtonText, "AppPalette.HeaderView.buttonTextColor");
        widget->setPalette(palette);
        font.setBold(true);
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        header->viewport()->installEventFilter(this);
    } else if (qobject_cast<QAbstractSlider *>(widget)) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        // Scroll bars are drawn without arrow buttons.
        if (qobject_cast<QScrollBar *>(widget)) {
            const auto buttons = widget->findChildren<QAbstractButton *>();
            for (QAbstractButton *button : buttons)
                button->hide();
        }
    } else if (qobject_cast<QTabBar *>(widget)) {
        font.setPixelSize(12);
        font.setBold(true);
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    } else if (qobject_cast<QToolButton *>(widget)) {
        if (qobject_cast<QToolBar *>(parent)) {
            setAllGroups(palette, QPalette::ButtonText, "AppPalette.ToolBarButton.buttonTextColor");
            setAllGroups(palette, QPalette::WindowText, "AppPalette.ToolBarButton.windowTextColor");
        } else {
            setAllGroups(palette, QPalette::ButtonText, "AppPalette.ToolButton.buttonTextColor");
            setAllGroups(palette, QPalette::WindowText, "AppPalette.ToolButton.windowTextColor");
        }
        widget->setPalette(palette);
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        setAllGroups(palette, QPalette::Base, "AppPalette.ItemView.baseColor");
        setAllGroups(palette, QPalette::Text, "AppPalette.ItemView.textColor");
        setAllGroups(palette, QPalette::HighlightedText, "AppPalette.ItemView.highlightedTextColor");
        widget->setPalette(palette);
        widget->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    } else if (qobject_cast<QAbstractSpinBox *>(widget)) {
        setAllGroups(palette, QPalette::Text, "AppPalette.SpinBox.textColor");
        widget->setPalette(palette);
    } else if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractScrollArea *>(widget)) {
        // The edit field inside a spin box takes the spin box's colours.
        if (!qobject_cast<QAbstractSpinBox *>(parent)) {
            setAllGroups(palette, QPalette::Base, "AppPalette.ScrollArea.baseColor");
            setAllGroups(palette, QPalette::Text, "AppPalette.ScrollArea.textColor");
            widget->setPalette(palette);
        }
    } else if (qobject_cast<QAbstractButton *>(widget)) {
        widget->setPalette(palette);
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    } else if (auto *mainWindow = qobject_cast<QMainWindow *>(widget)) {
        polishMainWindow(mainWindow);
    } else if (qobject_cast<QSplitter *>(widget)) {
        connect(widget, SIGNAL(splitterMoved(int,int)), this, SLOT(updateParentWidget()));
    } else if (qobject_cast<QStatusBar *>(widget)) {
        setAllGroups(palette, QPalette::WindowText, "AppPalette.StatusBar.windowTextColor");
        setDisabled(palette, QPalette::WindowText, "AppPalette.StatusBar.disabled.windowTextColor");
        widget->setPalette(palette);
    } else if (qobject_cast<QLabel *>(widget)) {
        setAllGroups(palette, QPalette::WindowText, "AppPalette.Label.windowTextColor");
        setDisabled(palette, QPalette::WindowText, "AppPalette.Label.disabled.windowTextColor");
        widget->setPalette(palette);
    } else if (qobject_cast<QFrame *>(widget)) {
        setAllGroups(palette, QPalette::WindowText, "AppPalette.Frame.windowTextColor");
        widget->setPalette(palette);
    } else if (auto *toolBar = qobject_cast<QToolBar *>(widget)) {
        polishLeftToolBar(toolBar);
    }

    widget->setFont(font);
    QProxyStyle::polish(widget);
}

void LTStyle::polishMainWindow(QMainWindow *mainWindow) const
{
    mainWindow->setUnifiedTitleAndToolBarOnMac(false);

    QToolBar *topBar = nullptr;
    const auto toolBars = mainWindow->findChildren<QToolBar *>();
    for (QToolBar *toolBar : toolBars) {
        if (mainWindow->toolBarArea(toolBar) == Qt::TopToolBarArea) {
            topBar = toolBar;
            break;
        }
    }
    if (!topBar) {
        topBar = new QToolBar;
        mainWindow->addToolBar(Qt::TopToolBarArea, topBar);
    }

    // Keeps the room free where the control painting draws the corner picture.
    auto *spacer = new QWidget;
    putFirst(topBar, spacer);
    spacer->setMinimumSize(menuBarPixmap.width() + 10, menuBarPixmap.height() + 10);

    topBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    topBar->setMovable(false);
    topBar->setFixedHeight(44);
}

void LTStyle::polishLeftToolBar(QToolBar *toolBar) const
{
    auto *mainWindow = qobject_cast<QMainWindow *>(toolBar->window());
    if (!mainWindow || mainWindow->toolBarArea(toolBar) != Qt::LeftToolBarArea)
        return;

    if (QLayout *layout = toolBar->layout())
        layout->setContentsMargins(9, 9, 9, 9);
    auto *spacer = new QWidget;
    putFirst(toolBar, spacer);
    spacer->setMinimumSize(10, 10);
    spacer->raise();
}

// Un-polishing leaves everything polish set on the widget in place.
void LTStyle::unpolish(QWidget *widget)
{
    QProxyStyle::unpolish(widget);
}

void LTStyle::polish(QApplication *application)
{
    QProxyStyle::polish(application);
}

void LTStyle::unpolish(QApplication *application)
{
    QProxyStyle::unpolish(application);
}

void LTStyle::polish(QPalette &palette)
{
    QProxyStyle::polish(palette);
}
