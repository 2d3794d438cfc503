#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class LTNGObject;
class QPaintEvent;
class QPushButton;
class QResizeEvent;

// The strip of the node-graph editor dock that names the selected scene object: a title-bar
// background from the document editors' skin keys ("LTDocumentEditorTitleBar.borderTopPen",
// ".backgroundGradient", ".borderBottomPen") with one push button bearing the object's name,
// centred horizontally 10 pixels below the top. Without an object only the background shows.
//
// Ownership: the object is borrowed and not watched; whoever deletes it first sets another
// object (or null) here. The buttons are children of the strip, made anew at every rebuild.
// Interface thread only.
class LTNGDiagram : public QWidget
{
    Q_OBJECT

public:
    explicit LTNGDiagram(QWidget *parent = nullptr);
    ~LTNGDiagram() override;

    // Shows object (null: none) and rebuilds the strip.
    void setGraph(LTNGObject *object);

    // Deletes the shown buttons, makes the button of the object when one is set and repaints.
    void createDiagram();
    // Deletes every shown button.
    void clearList();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Rebuilds, so that the button stays centred.
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<LTNGObject> m_object;
    QList<QPushButton *> m_buttons;
};
