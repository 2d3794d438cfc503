#pragma once

// What a builder builds, shown in a 3D view of its own apart from the main scene: a private
// window-less application core whose root scene graph is the preview scene, and a scene view of
// that core looking through its camera. The builder editor shows its whole document this way
// with its own builder; the builder editor's component list and the component browser show one
// Component script built on its own with the preview's builder.

#include <QString>
#include <QWidget>

class LTNGObject;
class OVBuilder;
class OVComponent;
class OVCore;
class OVSceneView;

namespace LTOVNodes {
class OVNodeGraph;
}

// Owns the private core, the scene view (its only child) and, unless one was supplied, the
// builder; the main core and a supplied builder are borrowed and must outlive the preview. A
// builder of its own works with the main core's template store and language extensions, and
// the private core takes that store as its own, so builds here find the templates a build in the
// main scene finds. Interface thread; the private core renders on its own thread, and every
// operation that clears or rebuilds the preview scene first stops such a render.
class OVComponentPreview : public QWidget
{
    Q_OBJECT

public:
    explicit OVComponentPreview(QWidget *parent = nullptr);
    ~OVComponentPreview() override;

    // Binds the preview to the main core, once, before anything else; builder may be null (the
    // preview then makes its own).
    void setCore(OVCore *core, OVBuilder *builder);

    // A new component of that script class and code becomes the builder's base component, built
    // alone into the preview scene and shown.
    void setComponent(const QString &className, const QString &code);
    // Deletes every object of the preview scene that may be deleted, after clearing every link
    // of the builder's components and material slots into them.
    void clear();
    // Rebuilds after an attribute edit and redraws.
    void attributeChanged();
    // Suspends (true) or resumes (false) the view's scene refreshes.
    void setDisablePreviewUpdates(bool disable);
    // The preview scene: the private core's root scene graph, into which a builder builds.
    LTOVNodes::OVNodeGraph *graph() const;
    void setSelectedObject(LTNGObject *object);

    OVSceneView *sceneView() const { return m_sceneView; }
    OVCore *customCore() const { return m_customCore; }
    // The component of the last setComponent (owned by the builder); null before.
    OVComponent *component() const { return m_component; }
    OVBuilder *builder() const { return m_builder; }

public slots:
    // Puts the built object into the preview scene, brings the scene up to date and redraws at
    // once.
    void updatePreview();

    // Aborts a render of the private core and waits for its thread.
    void stopRendering();

private:

    OVCore *m_core = nullptr;
    OVCore *m_customCore = nullptr;
    OVSceneView *m_sceneView = nullptr;
    OVBuilder *m_builder = nullptr;
    OVComponent *m_component = nullptr;
    bool m_builderSupplied = false;
};
