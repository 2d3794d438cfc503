#pragma once

// The content of one workspace pane: its type (one of twelve: eight 3D views, the node graph, the
// script shell, UV painting and the ray-traced image), the widget that shows that type (given by
// the workspace) and the tools the pane's title bar offers for the type. The pane turns clicks on
// its tools into signals; the workspace wires them to the main window and the hosted view.

#include "ltui_document.h"

#include "oviworkspacepane.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class OVCore;
class OVUvQuickSettingsContainer;
class Tool;

QT_BEGIN_NAMESPACE
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpacerItem;
class QToolButton;
class QWidget;
QT_END_NAMESPACE

// One workspace pane's document. Owned by its LTDocumentEditor (a QObject child), which the
// workspace makes right after the document. Every tool of every type is made once by the
// constructor without a parent; the first setType with an editor puts them into the title bar's
// layout, which then owns them; afterwards setType only shows, hides, inserts and removes them.
// Tools that never reached the title bar are deleted with the document. The core is borrowed.
// Interface thread only.
class OVDocument : public LTDocument, public IWorkspacePane
{
    Q_OBJECT

public:
    // The pane types; the values are stored in settings and layouts, so they are fixed. The
    // first eight are the view panes, whose scene view has the same view type.
    enum Type {
        Front = 0,
        Back = 1,
        Top = 2,
        Bottom = 3,
        Left = 4,
        Right = 5,
        Isometric = 6,
        Camera = 7,
        NodeGraph = 8,
        ScriptShell = 9,
        UvPaint = 10,
        Raytracing = 11
    };
    Q_ENUM(Type)

    // The draw-mode bits sent to a view pane's scene view, and the mask they are sent with.
    enum DrawModeFlag {
        SceneLightsFlag = 0x001,
        GridFlag = 0x002,
        BackgroundFlag = 0x004,
        FlatShadedWireframeFlag = 0x008,
        FlatShadedFlag = 0x010,
        SmoothShadedWireframeFlag = 0x020,
        SmoothShadedColorFlag = 0x040,
        TexturePreviewFlag = 0x080,
        WireframeFlag = 0x100,
        BackfaceCullingFlag = 0x200
    };
    static constexpr int DrawModeMask = 0x3FF;

    // A pane of type Front (until the workspace calls setType) with no editor yet.
    explicit OVDocument(OVCore *core);
    ~OVDocument() override;

    // The twelve display names, translated, in type order (so a combo index is a type).
    static QStringList docTypeNamelist();

    OVCore *core() const { return m_core; }

    // IWorkspacePane. type() is the pane type (an OVDocument::Type).
    int type() const override;
    // The hosted scene view of a view pane, else null.
    ISceneView *sceneView() override;
    // The hosted image view of a Raytracing pane, else null.
    IRaytracingView *raytracingView() override;
    // A Node Graph pane rebuilds its graph view; nothing for other types.
    void updateGraph() override;
    // The render viewport button shows the cancel state (icon "cancelrender", tip "Cancel
    // Render") or the idle state (icon "render", tip "Render Viewport"). A click emits
    // renderViewport() in both states.
    void viewportRenderingStarts() override;
    void viewportRenderingEnds() override;
    // Repaints the hosted widget and the pane.
    void update() override;

    // The quality combo's index (0 Preview ... 5 Ultra); 1 (Fast) at first.
    int renderMode() const;
    void setRenderMode(int mode);

    // The core's final render started: the pane-type combo is disabled; a Raytracing pane's
    // render button turns into its cancel state and quality and saving are disabled.
    void renderingStarts();
    // Undoes renderingStarts.
    void renderingEnds();

    // Hands the paint tools to the UV quick settings, once for the pane's life; later calls do
    // nothing.
    void setupUvTools(const QList<Tool *> &tools);
    bool uvToolsSetUp() const { return m_uvToolsSetUp; }
    // Sets the shell bar's current graph field to the name of the script engine's current graph
    // (empty without a script engine).
    void updateScriptCurrentDir();

    // The tools, for the workspace and for tests.
    QComboBox *qualityComboBox() const { return m_qualityComboBox; }
    QLabel *qualityLabel() const { return m_qualityLabel; }
    QToolButton *saveImageButton() const { return m_saveImageButton; }
    QToolButton *renderButton() const { return m_renderButton; }
    QToolButton *textHistoryButton() const { return m_textHistoryButton; }
    QToolButton *textErrorsButton() const { return m_textErrorsButton; }
    QToolButton *alphaLayerButton() const { return m_alphaLayerButton; }
    QToolButton *imageLayerButton() const { return m_imageLayerButton; }
    QToolButton *sceneLightsButton() const { return m_sceneLightsButton; }
    QToolButton *gridButton() const { return m_gridButton; }
    QToolButton *backgroundButton() const { return m_backgroundButton; }
    QToolButton *wireframeButton() const { return m_wireframeButton; }
    QToolButton *flatShadedWireframeButton() const { return m_flatShadedWireframeButton; }
    QToolButton *flatShadedButton() const { return m_flatShadedButton; }
    QToolButton *smoothShadedColorButton() const { return m_smoothShadedColorButton; }
    QToolButton *smoothShadedWireframeButton() const { return m_smoothShadedWireframeButton; }
    QToolButton *texturePreviewButton() const { return m_texturePreviewButton; }
    QToolButton *backfaceCullingButton() const { return m_backfaceCullingButton; }
    QToolButton *zoomSelectedButton() const { return m_zoomSelectedButton; }
    QToolButton *zoomAllButton() const { return m_zoomAllButton; }
    QToolButton *renderViewportButton() const { return m_renderViewportButton; }
    QWidget *shellBar() const { return m_shellBar; }
    QToolButton *resetShellButton() const { return m_resetShellButton; }
    QLineEdit *currentGraphField() const { return m_currentGraphField; }
    QToolButton *shellInfoButton() const { return m_shellInfoButton; }
    QFrame *separatorA() const { return m_separatorA; }
    QFrame *separatorB() const { return m_separatorB; }
    QFrame *separatorC() const { return m_separatorC; }
    OVUvQuickSettingsContainer *uvQuickSettings() const { return m_uvQuickSettings; }

    using LTDocument::setType;

public slots:
    // Stores the type; the first call with an editor fills the title bar; shows and hides the
    // tools for the type. Without an editor only the type is stored.
    void setType(OVDocument::Type type);
    // What a click on the render button does.
    void triggerRender();
    // Emits oglDrawModeFlagsChanged with the bits of the checked buttons and the mask 0x3FF.
    void oglDrawModeChanged();
    // Emits render(quality index) while no render runs (the quality label is enabled), else
    // cancelRender().
    void renderButtonClicked();
    // Shows the text history (errors) page of a hosted OVSceneRender; checking one unchecks the
    // other without emitting its click. Ignored for any other hosted widget.
    void showTextHistoryClicked(bool checked);
    void showTextErrorsClicked(bool checked);
    // Reset the hosted OVScriptShellWidget, or show or hide its info panel as the shell info
    // button says. Ignored for any other hosted widget.
    void resetShell();
    void shellInfo();

signals:
    void saveImage();
    // quality: 0 Preview, 1 Fast, 2 Normal, 3 High, 4 Highest, 5 Ultra. The signal hides the
    // document's drawing function of the same name on purpose: connections name it without a
    // cast, and the drawing is called through the base class.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    void render(int quality);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    void cancelRender();
    void zoomSelected();
    void zoomAll();
    void renderViewport();
    void imageLayerSelected();
    void alphaLayerSelected();
    void oglDrawModeFlagsChanged(int drawModeFlags, int mask);

private:
    QToolButton *makeButton(
        const QString &skinKey, const QString &toolTip, const QString &statusTip);
    void fillTitleBar();
    void showTools();
    // The title bar's pane-type combo; null without an editor.
    QComboBox *typeComboBox() const;

    OVCore *m_core;
    QComboBox *m_qualityComboBox = nullptr;
    QLabel *m_qualityLabel = nullptr;
    QToolButton *m_saveImageButton = nullptr;
    QToolButton *m_renderButton = nullptr;
    QToolButton *m_textHistoryButton = nullptr;
    QToolButton *m_textErrorsButton = nullptr;
    QToolButton *m_alphaLayerButton = nullptr;
    QToolButton *m_imageLayerButton = nullptr;
    QSpacerItem *m_trailingSpacer = nullptr;
    QToolButton *m_sceneLightsButton = nullptr;
    QToolButton *m_gridButton = nullptr;
    QToolButton *m_backgroundButton = nullptr;
    QToolButton *m_wireframeButton = nullptr;
    QToolButton *m_flatShadedWireframeButton = nullptr;
    QToolButton *m_flatShadedButton = nullptr;
    QToolButton *m_smoothShadedColorButton = nullptr;
    QToolButton *m_smoothShadedWireframeButton = nullptr;
    QToolButton *m_texturePreviewButton = nullptr;
    QToolButton *m_backfaceCullingButton = nullptr;
    QToolButton *m_zoomSelectedButton = nullptr;
    QToolButton *m_zoomAllButton = nullptr;
    QToolButton *m_renderViewportButton = nullptr;
    QWidget *m_shellBar = nullptr;
    QToolButton *m_resetShellButton = nullptr;
    QLineEdit *m_currentGraphField = nullptr;
    QToolButton *m_shellInfoButton = nullptr;
    QFrame *m_separatorA = nullptr;
    QFrame *m_separatorB = nullptr;
    QFrame *m_separatorC = nullptr;
    OVUvQuickSettingsContainer *m_uvQuickSettings = nullptr;
    bool m_uvToolsSetUp = false;
    // A new pane is a front view until the workspace gives it its type.
    Type m_type = Front;

    // The exclusive group of the six draw-mode buttons.
    QButtonGroup *m_drawModeGroup = nullptr;
    // Every widget made by the constructor, deleted with the document while it has no parent.
    QList<QPointer<QWidget>> m_ownWidgets;
    bool m_titleBarFilled = false;
};
