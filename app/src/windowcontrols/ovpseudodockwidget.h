#pragma once

// The main window's side panels that are not Qt dock widgets: a pseudo dock is a plain widget
// with a skin-painted title strip, an optional help button and one content widget below the
// strip; the pseudo-dock area stacks such docks in a splitter.

#include "ltui_pimpl_ptr.h"
#include "ltui_titlebar.h"

#include <QSize>
#include <QString>
#include <QWidget>

class QEvent;
class QPaintEvent;

// One pseudo dock: a 20-row title strip painted from the "OVPseudoDockWidget." skin keys (with
// the arrow picture "doubleArrowRight", or "doubleArrowLeft" for right-to-left layouts, and the
// window title in bold), a help button (glyph "titleBarHelp") 4 pixels from the right end that
// reports the help tag, and the content widget filling the dock below its top 22 rows.
//
// The dock owns its help button. The content widget is the dock's Qt child while it is set; a
// replaced content is hidden and let go without parent, not deleted, and a content deleted
// elsewhere is simply forgotten. Interface thread only.
class OVPseudoDockWidget : public QWidget
{
    Q_OBJECT

public:
    // The help button is hidden while helpTag is empty (until setHelpTag).
    explicit OVPseudoDockWidget(QWidget *parent = nullptr, const QString &helpTag = QString());
    ~OVPseudoDockWidget() override;

    // Makes widget the content (null: no content). The same widget again changes nothing; a
    // previous content is hidden and loses its parent.
    void setWidget(QWidget *widget);
    // Stores the tag sent by the help button and shows the button, also for an empty tag.
    void setHelpTag(const QString &tag);
    // A pseudo dock never floats.
    bool isFloating() const;

signals:
    void activeHelpTag(const QString &tag);

public slots:
    // Switches updates of the dock's parent widget (not of the dock); nothing without a parent.
    void setUpdatesEnabled(bool enable);
    // Emits activeHelpTag with the help tag.
    void helpRequested();

protected:
    // Resizes place the content and the help button and go no further; a title change repaints.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;

    // The strip joins a tool bar or menu bar directly above the dock (the window's widget 4
    // pixels above the dock's top-left corner) by starting one row higher.
    bool belowToolBarOrMenuBar() const;
    void placeContent();

    LTTitleBarButton m_helpButton;
    QString m_helpTag;
    kdtools::pimpl_ptr<Private> d;
};

// The area that holds the pseudo docks: a splitter (horizontal unless another orientation is
// given) in a vertical layout with margins of 1 pixel. The area owns its splitter; the docks in it
// are the splitter's Qt children, and a removed dock has no parent and belongs to whoever made it.
// Interface thread only.
class OVPseudoDockWidgetArea : public QWidget
{
    Q_OBJECT

public:
    explicit OVPseudoDockWidgetArea(QWidget *parent = nullptr);
    explicit OVPseudoDockWidgetArea(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~OVPseudoDockWidgetArea() override;

    // Appends dock to the splitter and shows it; area and orientation are not used (the docks
    // follow the splitter's orientation, in the order they were added). A null dock is ignored.
    void addDockWidget(Qt::DockWidgetArea area, OVPseudoDockWidget *dock,
        Qt::Orientation orientation);
    // Takes dock out (no parent afterwards) and hides it. A null dock is ignored.
    void removeDockWidget(OVPseudoDockWidget *dock);

    QSize sizeHint() const override;

private:
    struct Private;
    kdtools::pimpl_ptr<Private> d;
};
