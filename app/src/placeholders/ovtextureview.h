#pragma once

// NOT THERE YET: the texture view of the UV Paint pane (texture combo, name, delete and zoom
// around the paint canvas). This stand-in is hosted by the UV Paint pane until texture painting
// exists: it remembers its core and the object it was last adjusted to, and says plainly that UV
// painting is not there yet; it lists no textures and paints nothing.

#include <QPointer>
#include <QWidget>

class LTNGObject;
class OVCore;

// The texture view of one UV Paint pane, bound to a core it borrows. Made without a parent; the
// workspace keeps it in its pool and places it in a pane. Interface thread only.
class OVTextureView : public QWidget
{
    Q_OBJECT

public:
    OVTextureView(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

    // Would fill the texture combo from the object's UV painters (null: nothing selected); the
    // stand-in only remembers the object and counts the calls.
    void adjustUI(LTNGObject *object);
    LTNGObject *adjustedObject() const;
    int adjustCount() const { return m_adjustCount; }

private:
    OVCore *m_core;
    QPointer<LTNGObject> m_object;
    int m_adjustCount = 0;
};
