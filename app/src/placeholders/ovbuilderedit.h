#pragma once

// NOT THERE YET: the house builder tab of the main window (template mode). This stand-in
// remembers its core and the template object it was told to follow and says plainly that the
// house builder is not there yet; it builds nothing and never emits.

#include <QWidget>

class LTNGObject;
class LTTemplate;
class OVCore;

// The house builder editor, bound to a core it borrows. Interface thread only.
class OVBuilderEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OVBuilderEdit(QWidget *parent = nullptr);

    void setCore(OVCore *core) { m_core = core; }
    OVCore *core() const { return m_core; }
    // The template object to follow (null clears).
    void adjustUI(LTNGObject *object) { m_object = object; }
    LTNGObject *object() const { return m_object; }

signals:
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

private:
    OVCore *m_core = nullptr;
    LTNGObject *m_object = nullptr;
};
