#pragma once

// The icon scene of an object template, shared by the template editors that make icons: a
// private window-less core that borrows the main core's template store, its own text-to-scene
// parser, a camera view of that core and an icon renderer over both. It builds the scene from the
// template's icon text (naming the template by its uuid), keeps the icon camera per template,
// moves the camera to and from the editor's nine coordinate fields and view-angle box, starts the
// background preview and stores the finished render and the camera into the template.
//
// The unit works over the widgets of its editor's form (IconFields), which it borrows; the
// editor keeps its own slots and calls in here. The icon core, parser and renderer are owned;
// the camera view is a child widget of the editor's camera container but is deleted here, before
// the core it draws.
//
// Threading: interface thread. Renders run on the icon core's own thread; every operation that
// changes the scene or starts a render first cancels a running render and waits for its thread
// (cancelAndWait). The wait keeps the window painting but takes no user input, and it is never
// nested: a preview asked for during a wait only re-arms the preview timer.

#include "ltf_ngobject.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

QT_BEGIN_NAMESPACE
class QDoubleSpinBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
QT_END_NAMESPACE

class LTTemplate;
class OVCore;
class OVNLP;
class OVSceneView;
class OVTemplateRender;

namespace VAZevir {
class IParameterContainer;
}

// The editor's widgets that the icon scene reads and writes; all borrowed.
struct OVTemplateIconFields
{
    QLineEdit *position[3] = {nullptr, nullptr, nullptr};
    QLineEdit *looksAt[3] = {nullptr, nullptr, nullptr};
    QLineEdit *upDirection[3] = {nullptr, nullptr, nullptr};
    QDoubleSpinBox *viewAngle = nullptr;
    QLineEdit *text = nullptr;
    QLabel *preview = nullptr;
    QPushButton *storeButton = nullptr;
};

class OVTemplateIconScene : public QObject
{
    Q_OBJECT

public:
    // The icon size in pixels.
    static constexpr int IconWidth = 180;
    static constexpr int IconHeight = 120;
    // The delay between a rebuild of the scene and its preview render.
    static constexpr int PreviewDelayMs = 250;

    explicit OVTemplateIconScene(const OVTemplateIconFields &fields, QObject *parent = nullptr);
    // Cancels and waits for a running render, then deletes the renderer, the icon core, the
    // parser and the camera view.
    ~OVTemplateIconScene() override;

    // Once: makes the icon core over mainCore's template store, the parser, the camera view
    // (placed in cameraContainer, which gets a margin-less vertical layout) and the renderer, and
    // sets the icon camera to 180 x 120 pixels. A second call, or a null core, does nothing.
    void setup(OVCore *mainCore, QWidget *cameraContainer);

    OVCore *mainCore() const { return m_mainCore; }
    OVCore *iconCore() const { return m_iconCore; }
    OVNLP *parser() const { return m_parser; }
    OVSceneView *view() const { return m_view; }
    OVTemplateRender *renderer() const { return m_renderer; }
    // The uuid of the template whose icon camera was loaded last; empty before the first.
    QString iconTemplateUuid() const { return m_iconTemplateUuid; }
    // The text the parser received in the last rebuild.
    QString lastParsedText() const { return m_lastParsedText; }
    // The single-shot timer of the preview after a rebuild; its timeout emits previewDue.
    QTimer *previewTimer() { return &m_previewTimer; }
    bool isWaiting() const { return m_waiting; }
    // The object of the first noun of the last rebuild; null before one, after clear() and when
    // the parse named nothing.
    LTNGObject *iconObject() const { return m_iconObject.data(); }

    // The icon text of t: its icon creation text, or "a <name in lower case>. " when it has none.
    static QString iconText(const LTTemplate *t);
    // text with every "a <name>" and then every "the <name>" (case ignored, plain text, also
    // inside longer words) replaced by uuid. An empty name rewrites nothing.
    static QString rewrittenIconText(const QString &text, const QString &name, const QString &uuid);
    // Fixed-point with three decimals: -5 gives "-5.000".
    static QString floatToString(float value);

    // Gives each coordinate field its float validator and frame colour, once per field.
    void installFieldDecorations();

    // Rebuilds the icon scene for t: cancels a running render, deletes the scene's deletable
    // objects, shows the icon text in the text field, parses the rewritten text, selects the
    // first noun's object, loads the camera when t is another template than last time, copies
    // the camera into the fields and arms the preview timer.
    void build(LTTemplate *t);
    // Cancels a running render and deletes the scene's deletable objects; the camera, the
    // camera's template uuid and the fields stay.
    void clear();
    // Copies the icon camera into the fields, each with its signals blocked.
    void cameraToFields();
    // The field's text as a plain number (0 when it is none) becomes its camera value; the view
    // is told. Starts no render.
    void coordinateEdited(QLineEdit *field);
    void viewAngleChanged(double value);
    // Tells the camera view that the scene's paths changed.
    void pathsChanged();

    // Cancels a running render and starts a preview render of t (not to be stored). During a
    // wait the preview timer is re-armed instead and false returned.
    bool requestPreview(LTTemplate *t);
    // True when a finished render is to be shown: its return code is 0 and no newer render is
    // running.
    bool acceptsFinishedRender() const;
    // Shows image in the preview (once the render thread has finished) and enables the store
    // button; with store, t gets it as its icon and its object's tree items show it.
    void showRender(QImage *image, bool store, LTTemplate *t);
    // Waits for a running render without cancelling it and, when the last render finished
    // with return code 0, stores its image, the camera as it was when called and the text
    // field's text into t. False when nothing was stored.
    bool store(LTTemplate *t);

    // Cancels a running render (abort and return code -1) and waits for its thread to end.
    void cancelAndWait();

signals:
    void previewDue();

private:
    VAZevir::IParameterContainer *camera() const;
    void loadCamera(const LTTemplate *t);
    // Lets events other than user input through in short slices until the render thread ends;
    // with abort, the render is cancelled first. Not re-entered: a nested call waits without
    // running events.
    void waitForRenderThread(bool abort);

    OVTemplateIconFields m_fields;
    OVCore *m_mainCore = nullptr;
    OVCore *m_iconCore = nullptr;
    OVNLP *m_parser = nullptr;
    OVSceneView *m_view = nullptr;
    OVTemplateRender *m_renderer = nullptr;
    QString m_iconTemplateUuid;
    QString m_lastParsedText;
    QPointer<LTNGObject> m_iconObject;
    QTimer m_previewTimer;
    bool m_waiting = false;
};
