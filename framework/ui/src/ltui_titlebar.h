#pragma once

// The skin-painted head of panels: the title bar strip with its optional help button, the small
// push button used on every title bar, and the stand-alone help button drawn from the program's
// compiled-in pictures.

#include <QPushButton>
#include <QString>
#include <QWidget>

class QSpacerItem;
class QToolButton;

// The push button of every title bar (panel title bars, dock title bars, tab close buttons): a
// background picture for its state ("titleBarButtonPressed" while down, "titleBarButtonHover"
// while the pointer is over it, else "titleBarButtonNormal") with the glyph picture named by its
// glyph key on top, both from the skin and both stretched over the whole button. Every point
// counts as a hit: once pressed, the button stays down while the pointer leaves it, and a release
// anywhere clicks it. Takes no keyboard focus. Interface thread only; owned by its Qt parent.
class LTTitleBarButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LTTitleBarButton(const QString &glyphKey, QWidget *parent = nullptr);
    ~LTTitleBarButton() override;

    // Replaces the skin key of the glyph picture and repaints.
    void setButton(const QString &glyphKey);

    // The size of the skin picture "titleBarButtonNormal" (empty when the skin lacks it).
    QSize sizeHint() const override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QString m_glyphKey;
};

// A stand-alone help button with the look of a title-bar button, drawn from the program's
// compiled-in pictures (":/images/title_bar_button_*.png" and ":/images/title_bar_help.png";
// initLtUiResources() must have run). Its size is the normal picture's, and a style change fixes
// it there. Every point counts as a hit, as for LTTitleBarButton. Interface thread only; owned by
// its Qt parent.
class LTHelpButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LTHelpButton(QWidget *parent = nullptr);
    ~LTHelpButton() override;

    // The size of ":/images/title_bar_button_normal.png".
    QSize sizeHint() const override;

protected:
    // Consumes a style change after fixing the size at the size hint; everything else goes to
    // the push button.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
};

// The strip above a browser, editor or tool panel: a horizontal row of tool buttons, widgets,
// spacers and separators (margins 0, 0, 0, 2), 27 pixels high whatever the skin's size hint says,
// painted from the "LTTitleBar." skin keys. An optional help button sits outside the row, 4
// pixels from the right end and vertically centred; clicking it emits activeHelpTag with the tag
// given to addHelpButton. Owns its layout, separators and help buttons through Qt parents.
// Tool buttons added with a text and an icon show both while the whole row fits the bar's width
// with their texts; in a narrower bar they show their icons alone (a squeezed button would cut
// its text to "..."), named by their tool tip and accessible name, which default to the text.
// Interface thread only.
class LTTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit LTTitleBar(QWidget *parent = nullptr);
    ~LTTitleBar() override;

    // Append to the row; the row takes the widget over as its Qt child.
    void addTitleBarButton(LTTitleBarButton *button);
    void addToolButton(QToolButton *button);
    void addWidget(QWidget *widget);
    // The row takes the item over.
    void addSpacerItem(QSpacerItem *item);
    // Appends a sunken vertical line.
    void addSeparator();
    // Makes a help button (glyph "titleBarHelp") reporting tag. A further call makes a further
    // button: the title bar then places only the newest, and every help button reports the
    // newest tag.
    void addHelpButton(const QString &tag);

    // The skin size "LTTitleBar.sizeHint" (the fixed height of 27 wins over its height).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A help button was clicked; tag is the tag of the newest addHelpButton (may be empty).
    void activeHelpTag(const QString &tag);

protected:
    // A new layout (a button's text, font or visibility changed) fits the buttons again.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void helpRequested();

private:
    // Puts the newest help button 4 pixels from the right end, vertically centred.
    void placeHelpButton();
    // Texts beside the icons when the whole row fits with them, else icons alone.
    void fitToolButtons();

    LTTitleBarButton *m_helpButton = nullptr;
    QString m_helpTag;
};

// The title bar strip painted over widget from the skin keys prefix + ".borderTopPen",
// ".backgroundGradient" (between the top line and the two bottom lines) and ".borderBottomPen"
// (the two bottom rows). Shared by the panel title bar and the pane title bar.
void ltPaintTitleBarStrip(QWidget *widget, const QString &prefix);
