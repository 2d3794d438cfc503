#pragma once

// NOT THERE YET: the template icon tab of the main window (template mode). This stand-in
// remembers its core and the template object it was told to show and says plainly that the icon
// editor is not there yet; it renders no icon and never emits.

#include <QPointer>
#include <QWidget>

class LTNGObject;
class LTTemplate;
class OVCore;

// The icon editor of a template object, bound to a core it borrows. Interface thread only.
class OVTemplateIconEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OVTemplateIconEdit(QWidget *parent = nullptr);

    void setCore(OVCore *core) { m_core = core; }
    OVCore *core() const { return m_core; }
    // The template object whose icon camera settings would be shown (null clears).
    void adjustUI(LTNGObject *object);
    LTNGObject *object() const;

signals:
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

private:
    OVCore *m_core = nullptr;
    QPointer<LTNGObject> m_object;
};
