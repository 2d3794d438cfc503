#pragma once

// The skin-painted tab widget: close buttons on single tabs, an add-tab button after the last
// tab, and the painting of the frame (pane) around the pages.

#include <QMap>
#include <QTabWidget>

class QPainter;
class QStyleOption;

// A QTabWidget that can give single tabs a close button (an LTTitleBarButton with the close
// glyph) instead of Qt's all-or-nothing closable tabs, and can show an add-tab button after the
// last tab. The add-tab button is no widget: the application style reads the dynamic property
// "addTabButtonVisible" of the tab bar's parent (this widget) to measure, paint and click it, and
// invokes addTabRequested by name. Close buttons are owned by the tab bar once installed.
// Interface thread only.
class LTTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit LTTabWidget(QWidget *parent = nullptr);
    ~LTTabWidget() override;

    // Sets "addTabButtonVisible" and makes the tab bar recompute its tab sizes at once (one
    // synchronous resize event to its own size); nothing happens when the value is unchanged.
    void setAddTabButtonVisible(bool visible);
    // The property as bool; false while it was never set.
    bool isAddTabButtonVisible() const;

    // Records closable for index (flags are keyed by the index of the call and are never
    // renumbered when tabs move) and puts a close button on the tab at the style's close-button
    // side, or removes the button there. For an index the tab bar does not have, or a tab without
    // a button at that side, only the flag is recorded.
    void setTabClosable(int index, bool closable);
    // True for every tab while tabsClosable() is set; otherwise the recorded flag (false when
    // none was recorded).
    bool isTabClosable(int index) const;

signals:
    // The add-tab button was clicked; emitted by the application style, never by this widget.
    void addTabRequested();

private slots:
    // A close button was clicked: emits tabCloseRequested for the first tab that carries it,
    // when that tab is closable; nothing otherwise.
    void closeTab();

private:
    QMap<int, bool> closableTabs;
};

// Painting of the frame around a tab widget's pages from the skin keys "FrameTabWidget.*". The
// north and south forms paint into the option's rectangle, read nothing else of the option, and
// leave the painter's pen changed. No state.
namespace TabBarHelper {
// Tabs on top (and, for the frame, tabs at the west or east side).
void peFrameTabWidgetNorth(QPainter *painter, const QStyleOption *option);
// Tabs below the pages: the north frame mirrored top to bottom.
void peFrameTabWidgetSouth(QPainter *painter, const QStyleOption *option);
// The frame the application style paints for PE_FrameTabWidget: the south form for the shapes
// RoundedSouth and TriangularSouth of a QStyleOptionTabWidgetFrame, the north form for every
// other shape and for an option of another kind.
void peFrameTabWidget(QPainter *painter, const QStyleOption *option);
} // namespace TabBarHelper
