#pragma once

// The application's widget style: a proxy over Qt's "windows" style that paints the standard
// widgets from the values of the loaded skin, and the geometry of a tab bar's add-tab button that
// the painting and the event handling share.

#include <QPixmap>
#include <QPoint>
#include <QProxyStyle>
#include <QRect>

class QMenuBar;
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
// Polishing, the event filter, complex controls, metrics, sizes, hints, sub-element and
// sub-control rectangles and control elements are not painted by this style yet: those overrides
// hand the call to QProxyStyle unchanged.
//
// The pointer members are not owned; they are set and cleared by the event filter as mouse
// buttons go down and up, and the painting only reads them. Interface thread only; no locks.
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
};

// The rectangle of the add-tab button of a tab bar, in the tab bar's coordinates: the right-most
// 24 pixels of the last tab, moved left of the scroll buttons (or 2 pixels right) when something
// covers it. A null QRect when widget is not a QTabBar, has no parent widget, or the parent's
// dynamic property "addTabButtonVisible" does not read true; an empty one (zero height) when the
// bar has no tabs.
QRect addTabButtonRect(const QWidget *widget);
