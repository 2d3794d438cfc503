#pragma once

// The icon of a template: a small ray-traced picture of the template's object, taken with the
// icon camera stored in the template, in a core of its own apart from the scene the user edits.

#include <QObject>
#include <QSize>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

class LTNGObject;
class LTTemplate;
class OVCore;
class OVNLP;

namespace LTOVNodes {
class OVNode;
class OVNodeGraph;
} // namespace LTOVNodes

namespace LTTracer {
class ITracer;
} // namespace LTTracer

// Two forms. Private: the renderer makes a UI-less core that shares the main core's template
// store, with a text-to-scene parser of its own; renderIconFor builds the template's object there
// by parsing a short sentence and renders it synchronously. External: the caller hands in its own
// core and parser (the icon editor); renderIconFor starts that core's render thread and the
// picture comes with rendererFinished.
//
// Ownership: the private core and parser are owned and deleted with the renderer; the caller's
// core and parser, and the main core, are borrowed. The pictures belong to the render core (valid
// until its next render).
//
// Threading: interface thread. The private form renders on the calling thread (through the
// tracer's own render threads); the external form on the render core's thread, whose finished()
// reaches renderingFinished queued on the interface thread.
class OVTemplateRender : public QObject
{
    Q_OBJECT

public:
    // Pass both renderCore and parser to work in the caller's core, or neither for a private
    // one. The render core's camera takes size as its pixel size; the tracer's ambient light is
    // switched on, white.
    OVTemplateRender(
        OVCore *mainCore, QSize size, OVCore *renderCore = nullptr, OVNLP *parser = nullptr);
    ~OVTemplateRender() override;

    // Private core: the rendered picture (owned by that core). With setIcon, and when an object
    // was built, it becomes the template's object icon. Caller's core: the render is started and
    // null is returned.
    QImage *renderIconFor(LTTemplate *t, bool setIcon);
    // Builds the template's object in the private core after removing the objects of the
    // previous icon (the camera stays): parses "a <name>. ", or the template's icon creation text
    // when it has one, and selects the first noun's object. Null when the parse made no noun.
    LTNGObject *createObject(LTTemplate *t);

    OVCore *renderCore() const { return m_renderCore; }

public slots:
    // Emits rendererFinished with the render core's image and the set-icon flag of the render.
    void renderingFinished();

signals:
    void rendererFinished(QImage *image, bool setIcon);

private:
    OVCore *m_mainCore = nullptr;
    OVCore *m_renderCore = nullptr;
    OVNLP *m_parser = nullptr;
    LTTracer::ITracer *m_tracer = nullptr;
    LTOVNodes::OVNodeGraph *m_rootGraph = nullptr;
    LTOVNodes::OVNode *m_camera = nullptr;
    QSize m_iconSize;
    bool m_setIcon = false;
    bool m_external = false;
};
