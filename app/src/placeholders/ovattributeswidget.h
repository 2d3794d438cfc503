#pragma once

// NOT THERE YET: the template adjectives tab of the main window (template mode). This stand-in
// remembers its core and the template object it was told to follow and says plainly that the
// adjectives editor is not there yet; it edits no template and never emits.

#include <QPointer>
#include <QWidget>

class LTNGObject;
class LTTemplate;
class OVCore;

// The adjectives editor of a template object, bound to a core it borrows. Interface thread only.
class OVAttributesWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OVAttributesWidget(QWidget *parent = nullptr);

    void setCore(OVCore *core) { m_core = core; }
    OVCore *core() const { return m_core; }
    // The template object to follow (null clears).
    void adjustUI(LTNGObject *object);
    LTNGObject *object() const;

signals:
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

private:
    OVCore *m_core = nullptr;
    QPointer<LTNGObject> m_object;
};
