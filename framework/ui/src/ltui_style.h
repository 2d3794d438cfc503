#pragma once

// The application's widget style: a proxy over Qt's "windows" style that paints the standard
// widgets from the values of the loaded skin, and the geometry of a tab bar's add-tab button that
// the painting and the event handling share.

#include <QPixmap>
#include <QPoint>
#include <QProxyStyle>
#include <QRect>

class QMainWindow;
class QMenuBar;
class QStyleOptionComboBox;
class QStyleOptionHeader;
class QStyleOptionMenuItem;
class QStyleOptionSlider;
class QStyleOptionSpinBox;
class QStyleOptionToolBar;
class QStyleOptionToolButton;
class QStyleOptionViewItem;
class QToolBar;
class QToolButton;

// The application's one widget style. It owns its base style (created with
// QStyleFactory::create("windows") and handed to QProxyStyle, which deletes it); after
// QApplication::setStyle the application owns the style. Every element reads its skin keys
// afresh at each paint through LTStyleConfig; a missing key paints with the type's default.
//
// Primitive elements: the entry rule sets the painter's opacity (0.5 for a disabled element
// unless the widget is a QMenu, else 1.0) and leaves it on the painter; a dispatch table then
// hands each element to its group (frames and separators, buttons and indicators, tab widgets
// and tab bars, item-view items) or to the base style.
//
// Polishing gives each widget the skin's palette, the "Geneva" font, hover tracking and this
// style as event filter by kind, and reshapes docks (a DockWidgetTitleBar), the main window's
// top tool bar and left-area tool bars; everything it decides is stored on the widgets, and
// un-polishing leaves it there.
//
// Complex controls: spin boxes, combo boxes, slider grooves and handles and tool buttons are
// painted from the skin after the same opacity rule; an option of another type, a tool button
// without its widget, scroll bars and every other complex control go to the base style.
//
// Event filter: paints the icon-mode list band, tool-box page tops and dock borders, runs the
// column menu of horizontal headers, turns clicks on a tab bar's add-tab button into the tab
// widget's addTabRequested, repaints on pointer changes, drops roll-out menus from their arrow
// strip, and lets the menu bar move, minimize, maximize and close its window. The menu bar paints
// its window's title: a watcher on the bar's parent repaints it when the title changes.
//
// Measures (metrics, hints, sizes from contents, sub-control and sub-element rectangles) come
// from fixed values, skin picture sizes, the corner picture and the widget's parent; scroll bars
// are laid out without arrow buttons. An option of another type, or a missing widget where a
// rule reads one, goes to the base style; nothing is cached.
//
// Control elements: the same opacity rule, then a dispatch table hands each element to its group
// (item views, headers and tool bars; tool-box and tab-bar tabs; scroll bars, buttons and
// splitters; menus and the menu bar); the focus frame is not drawn, and every other element goes
// to the base style. A header section or tool bar without its widget gets only the steps that
// need no widget.
//
// The title watcher is a child of the style. The other pointer members are not owned; they are
// set and cleared by the event filter as mouse buttons go down and up, and the painting only
// reads them. Interface thread only; no locks.
class LTStyle : public QProxyStyle
{
    Q_OBJECT
    Q_PROPERTY(QPixmap cornerPixmap READ cornerPixmap WRITE setCornerPixmap)

public:
    // cornerPixmapKey: the skin key of the picture painted at the left end of the menu bar (the
    // application passes "ovaldraMenubar"); a key the skin lacks leaves a null picture.
    explicit LTStyle(const QString &cornerPixmapKey);
    ~LTStyle() override;

    // The menu bar's corner picture; setting it repaints nothing.
    QPixmap cornerPixmap() const;
    void setCornerPixmap(const QPixmap &pixmap);

    bool eventFilter(QObject *watched, QEvent *event) override;

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void polish(QApplication *application) override;
    void unpolish(QApplication *application) override;
    void polish(QPalette &palette) override;

    QRect itemTextRect(const QFontMetrics &metrics, const QRect &rect, int alignment, bool enabled,
                       const QString &text) const override;
    QRect itemPixmapRect(const QRect &rect, int alignment, const QPixmap &pixmap) const override;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                      bool enabled, const QString &text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawItemPixmap(QPainter *painter, const QRect &rect, int alignment,
                        const QPixmap &pixmap) const override;
    QPalette standardPalette() const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     const QPoint &position,
                                     const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption *option,
                           const QWidget *widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap &pixmap,
                                const QStyleOption *option) const override;

private slots:
    // Connected to a splitter's splitterMoved(int, int): repaints the sending widget's parent (if
    // any) and then its window, so the splitter joins painted over dock separators follow.
    void updateParentWidget();

private:
    // One painter per element group; each is called by drawPrimitive after the entry rule.
    // Frames, menus' frame and panel, line edits, status bar, dock and tool-bar separators.
    void drawFramePrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const;
    // Tool button panel, check box and radio indicators, arrows, tree branches, header arrow.
    void drawButtonPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const;
    // Tab widget frame, tab bar base, tab tear and tab close indicator.
    void drawTabPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                          const QWidget *widget) const;
    // Item-view item panel.
    void drawItemViewPrimitive(PrimitiveElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const;

    // One painter per control-element group; each is called by drawControl after the entry rule
    // and receives the caller's arguments unchanged (the option not yet cast).
    // Item-view items, header sections and tool bars.
    void drawItemControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                         const QWidget *widget) const;
    // Tool-box tabs and tab-bar tab shapes and labels, with the add-tab button.
    void drawTabControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                        const QWidget *widget) const;
    // Scroll-bar pages, line buttons and slider, push-button bevel, tool-button label, splitter.
    void drawScrollButtonControl(ControlElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const;
    // Menu items, menu-bar items and the menu bar's empty area.
    void drawMenuControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                         const QWidget *widget) const;

    // The elements of drawItemControl, the option already cast and the opacity already set.
    void drawItemViewItem(const QStyleOptionViewItem &option, QPainter *painter,
                          const QWidget *widget) const;
    // Without a widget: background and outline only (no drop-down hint).
    void drawHeaderSection(const QStyleOptionHeader &option, QPainter *painter,
                           const QWidget *widget) const;
    // Left-area tool bars get the title band, resize handle and body; others are painted as the
    // menu bar's empty area. Painting a left tool bar centres its direct children and sets its
    // layout spacing to 6.
    void drawToolBar(const QStyleOptionToolBar &option, QPainter *painter,
                     const QWidget *widget) const;

    // Parts of the menu group (the opacity already set): a pop-up or combo-list entry, a menu-bar
    // title, and what the menu bar's background carries besides the gradient and lines (corner
    // picture; on a menu bar also the window buttons and the window title; widget not null).
    void drawMenuItem(const QStyleOptionMenuItem &option, QPainter *painter,
                      const QWidget *widget) const;
    void drawMenuBarItem(const QStyleOptionMenuItem &option, QPainter *painter,
                         const QWidget *widget) const;
    void drawMenuBarDecorations(const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const;

    // Complex controls painted from the skin (the option already cast, the opacity already set).
    void drawSpinBoxControl(const QStyleOptionSpinBox *spin, QPainter *painter,
                            const QWidget *widget) const;
    void drawComboBoxControl(const QStyleOptionComboBox *combo, QPainter *painter,
                             const QWidget *widget) const;
    void drawSliderControl(const QStyleOptionSlider *slider, QPainter *painter,
                           const QWidget *widget) const;
    // widget is not null: its parent widget chooses between the flat, roll-out and base looks.
    void drawToolButtonControl(const QStyleOptionToolButton *button, QPainter *painter,
                               const QWidget *widget) const;

    // Polishing of containers: the main window's top tool bar gets icons only, a fixed height
    // and a leading spacer sized for the corner picture; a tool bar in a main window's left area
    // gets margins and a leading spacer.
    void polishMainWindow(QMainWindow *mainWindow) const;
    void polishLeftToolBar(QToolBar *toolBar) const;

    // Measuring: a menu-bar item, a roll-out item ("{" text "}") as wide as the widest entry of
    // its menu plus the arrow area; and the scroll-bar sub-controls laid out without arrow
    // buttons (the option rectangle's own origin is not added).
    QSize menuBarItemSize(const QStyleOptionMenuItem &option, const QSize &size,
                          const QWidget *widget) const;
    QRect scrollBarRect(const QStyleOptionSlider &option, SubControl subControl,
                        const QWidget *widget) const;

    // The tab bar whose add-tab button is held down with the left button; null when none.
    QWidget *pressedAddTabBar;
    // The menu bar on which the left button went down over a title-bar button or its empty area.
    QMenuBar *pressedMenuBar;
    // The press position inside pressedMenuBar, for moving the window while the bar is dragged.
    QPoint menuBarPressPos;
    // The title-bar button of pressedMenuBar held down, as its window-hint flag; 0 when none.
    int pressedTitleBarButton;
    // The tool button with braced text ("{" ... "}") that last received a press or double click.
    QToolButton *pressedBraceToolButton;
    // The corner picture at the left end of the menu bar; the property cornerPixmap.
    QPixmap menuBarPixmap;
    // Installed on the parent of every polished menu bar: repaints the bar when the title it
    // shows changes (newMenuBarTitleWatcher). A child of the style.
    QObject *menuBarTitleWatcher;
};

// The width of a tab bar's add-tab button; the size computation widens the last tab by as much
// while the button is shown.
constexpr int AddTabButtonWidth = 24;

// True when widget is a QTabBar with a parent widget whose dynamic property
// "addTabButtonVisible" reads true.
bool addTabButtonShown(const QWidget *widget);

// The rectangle of the add-tab button of a tab bar, in the tab bar's coordinates: the right-most
// 24 pixels of the last tab, moved left of the scroll buttons (or 2 pixels right) when something
// covers it. A null QRect when widget is not a QTabBar, has no parent widget, or the parent's
// dynamic property "addTabButtonVisible" does not read true; an empty one (zero height) when the
// bar has no tabs.
QRect addTabButtonRect(const QWidget *widget);
