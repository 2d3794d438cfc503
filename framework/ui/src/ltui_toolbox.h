#pragma once

// The collapsible tool box: a column of captions, each with a page below it that any number of
// which can be open at once.

#include <QAbstractButton>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

class QStyleOptionToolBox;

// The caption of one tool-box item: a checkable button whose checked state shows or hides the
// item's page. Painted by the style as CE_ToolBoxTab with the tool box as the widget. Owned by
// the tool box (its Qt parent once inserted). Interface thread only.
class LTToolBoxButton : public QAbstractButton
{
    Q_OBJECT

public:
    // No parent, checkable.
    LTToolBoxButton();
    ~LTToolBoxButton() override;

    // Fills option from the button: state (plus State_Selected while checked, State_Sunken while
    // down), text and icon; for a tool-box option of version 2 or later also the tab position
    // within the tool box (hidden items count) and NotAdjacent as the selected position. A
    // caption outside a tool box is OnlyOneTab. Does nothing for a null option.
    void initStyleOption(QStyleOptionToolBox *option) const;

    // Text size with the mnemonic shown plus 9 in height, beside an 8 x 8 area ((e + 10) x
    // (e + 8) with an icon, e = the small icon size), at least the global strut, and at least
    // as wide as the item's page wants to be (no page, no widening).
    QSize sizeHint() const override;
    // -1 x -1 without an icon, else (e + 8) x (e + 8).
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The application's collapsible tool box. Unlike QToolBox any number of pages can be open at
// once: each item is a caption button and a page below it, and the page follows the caption's
// checked state. Items can be inserted, expanded, collapsed, hidden and renamed; there is no
// removal. Captions and pages are children of the tool box once inserted and die with it.
// Valid item indexes are 0 .. count() - 1: setters ignore others, getters give null or false.
// Interface thread only.
class LTToolBox : public QWidget
{
    Q_OBJECT

public:
    // One item: its caption (made by the constructor, without parent) and the caller's page
    // (null until set; an item may have none).
    struct Item
    {
        Item();
        LTToolBoxButton *button;
        QWidget *page;
    };

    explicit LTToolBox(QWidget *parent = nullptr);
    ~LTToolBox() override;

    int count() const;
    // The index of the first item whose page or caption is w; -1 for any other widget and for
    // null.
    int indexOf(const QWidget *w) const;
    // The item's page (null for an invalid index or an item without page).
    QWidget *widget(int index) const;

    // insertItem(count(), page, text).
    int addItem(QWidget *page, const QString &text);
    // Inserts a collapsed item (page hidden, caption unchecked) at index and returns its index;
    // an index outside 0 .. count() appends. page may be null: the item is then a caption alone.
    int insertItem(int index, QWidget *page, const QString &text);
    void setItemText(int index, const QString &text);

    // Whether the caption is checked (the page open).
    bool isExpanded(int index) const;
    bool isExpanded(QWidget *w) const;
    // Checks or unchecks the caption; the page follows.
    void setExpanded(int index, bool expanded);
    void setExpanded(QWidget *w, bool expanded);

    // Whether the item's caption is shown (within the tool box, whether or not the tool box
    // itself is on screen).
    bool isVisible(int index) const;
    bool isVisible(QWidget *w) const;
    // Shows or hides the caption; the page shows only when v and the caption is checked. The
    // checked state stays, so a hidden item comes back as it was.
    void setVisible(int index, bool v);
    void setVisible(QWidget *w, bool v);

    // The tool box's own visibility, as for every widget.
    using QWidget::isVisible;
    using QWidget::setVisible;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isValidIndex(int index) const;
    // Where item index's caption goes in the layout: after the captions and pages before it.
    int layoutPosition(int index) const;

    QVector<Item> items;
};
