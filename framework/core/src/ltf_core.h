#pragma once

// The core interface: what scene views, node-graph panels, tools and the template and
// text-to-scene code ask of the object that owns a scene. Every operation but the objects
// accessor's has a default that does nothing (or answers null, 0 or false), so that a partial
// core, such as a test double, overrides only what it serves.

#include "ltf_ngobjectsaccessor.h"
#include "ltf_timelineowner.h"

#include "lton_tool.h"
#include "lton_visibilityflags.h"

#include "ltu_vector.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QThread>

QT_BEGIN_NAMESPACE
class QImage;
class QMouseEvent;
class QPoint;
class QUndoStack;
class QWheelEvent;
QT_END_NAMESPACE

class ISceneView;
class LTNGObject;
class LTTemplate;
class LTTemplateContainer;
class LTTracerCallback;
class OVNLPStatus;

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace LTOVNodes {
class OVNode;
class UvPainterFactory;
} // namespace LTOVNodes

namespace LTTracer {
class ITracer;
} // namespace LTTracer

// The owner of one scene as the framework code sees it: an objects accessor (the scene's objects
// and selection), the timeline's owner and a thread whose one run is one render. It holds no data;
// the application core implements it. The QThread base comes first because Qt's meta-object code
// requires the QObject base to be the first one. Interface thread only, except the thread's run.
class LTCore : public QThread, public LTNGObjectsAccessor, public LTTimelineOwner
{
    Q_OBJECT

public:
    // How a selection drag picks objects.
    enum SelectMode { Brush = 0, Rectangle = 1, Lasso = 2 };

    // The placement of one background reference picture in the views.
    struct BackgroundRefParams
    {
        float scale = 1.0f;
        float aspect = 1.0f;
        float horizontalOffset = 0.0f;
        float verticalOffset = 0.0f;
        // Pixel size of the loaded picture; written when the picture is loaded.
        int width = 0;
        int height = 0;
    };

    explicit LTCore(QObject *parent = nullptr);
    ~LTCore() override;

    // Objects accessor: the list and selection operations stay pure; adding and removing do
    // nothing here.
    void addObject(LTNGObject *object) override;
    void removeObject(LTNGObject *object) override;

    // The scene object whose graph is node itself (when node is a graph) or node's parent graph;
    // null for a null node, a node without graph, or a graph without scene object.
    LTNGObject *findObjectOfNode(LTNodes::Node *node);

    virtual LTTracer::ITracer *tracer() { return nullptr; }
    // The scene camera node; null when the scene has none.
    virtual LTOVNodes::OVNode *camera() { return nullptr; }
    // The render image.
    virtual QImage *image() const { return nullptr; }
    virtual LTTracerCallback *callback() { return nullptr; }
    virtual LTTemplateContainer *baseTemplateContainer() { return nullptr; }
    virtual LTTemplateContainer *templateContainer() { return nullptr; }
    // Fetching a template's object, material or include script on demand (for the text-to-scene
    // engine); none here.
    virtual void dynamicObjectFetch(LTTemplate *templ, OVNLPStatus *status);
    virtual void dynamicMaterialFetch(LTTemplate *templ, OVNLPStatus *status);
    virtual QString dynamicScriptIncludeFetch(QString name, OVNLPStatus *status);
    // Whether the include script of that name is downloaded code that the user did not allow to
    // run (its fetch then hands out nothing); false here.
    virtual bool scriptIncludeRefused(const QString &name);
    // Instantiates the template of uuid at position; null when nothing was made.
    virtual LTNGObject *addTemplateObjectAt(
        const QString &uuid, const VAZevir::Point &position, bool select);
    virtual void applyMaterialTemplateToObject(
        const QString &uuid, LTNGObject *object, bool noRefresh);
    virtual void applyMaterialDefaultAdjectiveToObject(const QString &uuid, LTNGObject *object);
    // Brings the objects in step with the scene graph after the graph changed; the objects made
    // go to createdObjects when it is not null.
    virtual void updateAfterChangingGraph(QList<LTNGObject *> *createdObjects);
    // A run of many graph changes (a text-to-scene phase that embeds object after object): while
    // one is open a core may hold back the renewals of updateAfterChangingGraph(nullptr) and make
    // the one renewal they stand for when the outermost run ends. The runs nest; a core that
    // renews at once ignores them.
    virtual void beginGraphChanges() { }
    virtual void endGraphChanges() { }
    // Opens a run of graph changes on core (which may be null) for its lifetime, so that the
    // run also ends on an early return.
    class GraphChanges
    {
    public:
        explicit GraphChanges(LTCore *core);
        ~GraphChanges();
        GraphChanges(const GraphChanges &) = delete;
        GraphChanges &operator=(const GraphChanges &) = delete;

    private:
        LTCore *m_core;
    };
    virtual void updateAndSync() { }
    virtual void sceneAboutToChange() { }
    virtual void sceneChangeFinished() { }
    virtual LTOVNodes::UvPainterFactory *painterCreator() { return nullptr; }
    virtual int selectMode() const { return Brush; }
    virtual void setSelectMode(LTCore::SelectMode mode, bool update);
    // The object hit first by ray among those with flags; the path of the hit goes to path when
    // it is not null. Null when nothing is hit.
    virtual LTNGObject *hitObject(const VAZevir::Ray &ray, QList<LTNodes::Node *> *path,
        QFlags<LTOVNodes::VisibilityFlags> flags);
    virtual void temporaryMessage(const QString &text);
    // The texture of the background picture of a view type; 0 for none.
    virtual int getBackgroundRefTextureId(int viewType);
    // The opacity of the background image (true) or of the reference pictures (false).
    virtual float getBackgroundRefAlpha(bool backgroundImage) const;
    virtual void getBackgroundRefParams(int viewType, LTCore::BackgroundRefParams &params) const;
    virtual bool gridSnapOn() const { return false; }
    virtual LTOVNodes::ToolMode toolMode() const { return LTOVNodes::SelectMode; }
    virtual bool drawSrmElements() const { return false; }
    virtual bool srmActive() const { return false; }
    virtual bool selectingTransCenter() const { return false; }
    virtual void setSelecting(bool selecting);
    virtual void rectangleSelect(const VAZevir::Ray *corners, const QPoint &start,
        const QPoint &end, ISceneView *view, LTOVNodes::SelectEvent event);
    virtual void brushSelect(ISceneView *view, QMouseEvent *event, bool start);
    virtual void brushSelectEnd(ISceneView *view, QMouseEvent *event);
    virtual void lassoSelect(const QList<VAZevir::Ray> &rays, const VAZevir::Ray *box,
        const QList<QPoint> &points, const QPoint &start, const QPoint &end, ISceneView *view,
        LTOVNodes::SelectEvent event);
    virtual void sceneViewContextMenu(QMouseEvent *event, ISceneView *view);
    virtual void sceneViewMousePress(QMouseEvent *event, ISceneView *view);
    virtual void sceneViewMouseRelease(QMouseEvent *event, ISceneView *view);
    virtual void sceneViewMouseMove(QMouseEvent *event, ISceneView *view);
    virtual void sceneViewMouseDoubleClick(QMouseEvent *event, ISceneView *view);
    // Whether the wheel event was used.
    virtual bool sceneViewWheel(QWheelEvent *event, ISceneView *view);
    virtual const LTOVNodes::SrmControlState *srmControlState() const { return nullptr; }
    virtual QUndoStack *undoStack() { return nullptr; }
    // Whether camera moves of the views go onto the undo stack.
    virtual bool storeCameraUndos() const { return true; }
    virtual void redrawScene() { }
    virtual LTOVNodes::ITool *currentTool() const { return nullptr; }
    virtual LTOVNodes::ITool *currentSubTool() const { return nullptr; }
    virtual void updateSceneViewRenderingState(ISceneView *view, bool rendering);
    virtual void setAsyncRenderSceneView(ISceneView *view);
};
