// The workspace of the main window: the panes in the central splitter, the pools of content
// widgets they share, the layouts for any number of panes, the workspaces of one to four panes
// with the type recorded per position, the eye views stored per position, and the UV Paint pane
// that a texture allocation asks for.

#include "ovmainwindow.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltparamcontrols.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovscenerender.h"
#include "ovsceneview.h"
#include "ovscriptshellwidget.h"
#include "ovtextureview.h"

#include "ltf_ngobject.h"
#include "ltui_document.h"
#include "ltui_splittersynchronizer.h"

#include "painttool.h"

#include <QBuffer>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QVector>

#include <cmath>

namespace {

// The range check below rests on the order of the enum: pane types run from 0 without a gap and
// Raytracing has the highest value. A type placed after it would count as no pane type until this
// constant follows.
const int kLastPaneType = OVDocument::Raytracing;

// An index of -1, as an empty combo box reports, is no pane type. typeChangeRequested leaves a
// pane's content alone when this is false, and adjustWorkspaceWindows uses it to replace bad
// records.
bool isPaneType(int type)
{
    return type >= 0 && type <= kLastPaneType;
}

// All types from Front to Camera share one widget class, OVSceneView, and one pool. A pane going
// from Front to Camera therefore keeps its widget and gets a new view type instead of new content.
bool isViewPaneType(int type)
{
    return type >= OVDocument::Front && type <= OVDocument::Camera;
}

// The type a position falls back to when its record names no pane type: the start-up layout's
// types for the first four positions (Top, Front, Camera, Right), "View: Front" beyond them.
int defaultTypeForPosition(int position)
{
    static const int startTypes[4]
        = {OVDocument::Top, OVDocument::Front, OVDocument::Camera, OVDocument::Right};
    return position >= 0 && position < 4 ? startTypes[position] : int(OVDocument::Front);
}

// True when widget is of the kind that panes of the type show.
bool widgetFitsType(QWidget *widget, int type)
{
    // A pane that has never held content fits no type, which sends typeChangeRequested on to fetch
    // a widget for it.
    if (!widget)
        return false;
    if (isViewPaneType(type))
        return qobject_cast<OVSceneView *>(widget) != nullptr;
    switch (type) {
    case OVDocument::NodeGraph:
        return qobject_cast<LTNGNodeGraphView *>(widget) != nullptr;
    case OVDocument::ScriptShell:
        return qobject_cast<OVScriptShellWidget *>(widget) != nullptr;
    case OVDocument::UvPaint:
        return qobject_cast<OVTextureView *>(widget) != nullptr;
    case OVDocument::Raytracing:
        return qobject_cast<OVSceneRender *>(widget) != nullptr;
    default:
        return false;
    }
}

// The four view buttons of a view pane drive its scene view. Made and removed by signature, so
// that the scene view's zoomSelected with its defaulted argument can be reached.
void connectViewButtons(OVDocument *document, OVSceneView *view)
{
    // The compiler does not check these signatures. A renamed signal or slot shows up only as a
    // runtime warning and a dead button, so the names here and in disconnectViewButtons have to
    // change together.
    QObject::connect(document, SIGNAL(oglDrawModeFlagsChanged(int, int)), view,
        SLOT(drawModeFlagsChanged(int, int)));
    QObject::connect(document, SIGNAL(zoomAll()), view, SLOT(zoomAll()));
    QObject::connect(document, SIGNAL(zoomSelected()), view, SLOT(zoomSelected()));
    QObject::connect(document, SIGNAL(renderViewport()), view, SLOT(renderViewport()));
}

// Mirrors connectViewButtons pair by pair. A connection added there but not here would outlive the
// pane's hold on the view, and the old pane's button would go on driving it from the pool.
void disconnectViewButtons(OVDocument *document, OVSceneView *view)
{
    QObject::disconnect(document, SIGNAL(oglDrawModeFlagsChanged(int, int)), view,
        SLOT(drawModeFlagsChanged(int, int)));
    QObject::disconnect(document, SIGNAL(zoomAll()), view, SLOT(zoomAll()));
    QObject::disconnect(document, SIGNAL(zoomSelected()), view, SLOT(zoomSelected()));
    QObject::disconnect(document, SIGNAL(renderViewport()), view, SLOT(renderViewport()));
}

// Null for a null editor and for a document that is not an OVDocument, so callers test the result
// before they use it.
OVDocument *documentOf(LTDocumentEditor *editor)
{
    return editor ? qobject_cast<OVDocument *>(editor->document()) : nullptr;
}

} // namespace

// The panes come in position order, the order the layouts use. Closed panes waiting for reuse are
// not among them.
QList<IWorkspacePane *> OVMainWindow::workspacePanes() const
{
    QList<IWorkspacePane *> panes;
    for (LTDocumentEditor *editor : documentEditorList) {
        if (OVDocument *document = documentOf(editor))
            panes.append(document);
    }
    return panes;
}

// Takes the first widget of the type's pool that no pane holds, and makes one when all are taken.
// With three scene views pooled and the first and third in use, the second is returned. The widget
// is not marked as used here: the caller must add it to widgetsInUse, or the next call hands out
// the same one.
QWidget *OVMainWindow::getAvailableDocumentWidget(int type)
{
    const QList<QWidget *> *pool = nullptr;
    if (isViewPaneType(type))
        pool = &sceneViewPool;
    else if (type == OVDocument::NodeGraph)
        pool = &nodeGraphPool;
    else if (type == OVDocument::ScriptShell)
        pool = &scriptShellPool;
    else if (type == OVDocument::UvPaint)
        pool = &uvPaintPool;
    else if (type == OVDocument::Raytracing)
        pool = &raytracingPool;

    if (pool) {
        for (QWidget *widget : *pool) {
            if (!widgetsInUse.contains(widget))
                return widget;
        }
    }
    // A type without a pool also ends here and gets null from the default branch.
    return createNewDocumentWidget(type);
}

// Each widget made is appended to its pool, which is how getAvailableDocumentWidget finds it again
// once a pane lets it go. The core is used unchecked and must exist by now.
QWidget *OVMainWindow::createNewDocumentWidget(int type)
{
    if (isViewPaneType(type)) {
        auto *view = new OVSceneView(core, core->getGlFormat(), sharedGLWidget);
        view->setObjectsAccessor(core);
        // Tool mode changes made before this view existed never reached it, so it starts from the
        // core's present mode.
        view->setToolMode(core->toolMode());
        sceneViewPool.append(view);
        return view;
    }
    switch (type) {
    case OVDocument::NodeGraph: {
        auto *view = new LTNGNodeGraphView(nullptr);
        view->setType(LTNGNodeGraphView::ObjectGraph);
        // With nothing selected the graph view starts on a null graph.
        LTNGObject *selected = core->selectedObject();
        view->setObject(selected ? selected->nodeGraph() : nullptr);
        connect(view, &LTNGNodeGraphView::selectedNodeChanged, this,
            &OVMainWindow::selectedNodeChanged);
        connect(
            view, &LTNGNodeGraphView::objectGraphChanged, this, &OVMainWindow::objectGraphChanged);
        applyGraphViewConnections(view);
        nodeGraphPool.append(view);
        return view;
    }
    case OVDocument::ScriptShell: {
        auto *shell = new OVScriptShellWidget(nullptr);
        shell->setCore(core);
        connect(
            shell, &OVScriptShellWidget::scriptExecuted, this, &OVMainWindow::shellScriptExecuted);
        scriptShellPool.append(shell);
        return shell;
    }
    case OVDocument::UvPaint: {
        auto *textureView = new OVTextureView(nullptr, core);
        uvPaintPool.append(textureView);
        return textureView;
    }
    case OVDocument::Raytracing: {
        auto *imageView = new OVSceneRender(nullptr, core);
        connect(imageView, &OVSceneRender::executeIncrementalNLPText, this,
            &OVMainWindow::executeIncrementalNLPText);
        connect(imageView, &OVSceneRender::appendToTextLog, this, &OVMainWindow::appendToTextLog);
        raytracingPool.append(imageView);
        return imageView;
    }
    default:
        return nullptr;
    }
}

void OVMainWindow::openNewDocument()
{
    openNewDocument(OVDocument::Front, true);
}

// Puts a pane at the end of the list. A closed pane is taken up again before a new one is made; it
// still has its combo entries and connections, so those are set up just for new panes. Several
// panes can be opened with relayOut false and laid out once at the end, as adjustWorkspaceWindows
// does.
void OVMainWindow::openNewDocument(int type, bool relayOut)
{
    LTDocumentEditor *editor = nullptr;
    if (!closedEditors.isEmpty()) {
        editor = closedEditors.takeFirst();
    } else {
        auto *document = new OVDocument(core);
        editor = new LTDocumentEditor(document);
        // Closed panes have no parent to delete them, so this list of all panes ever made is what
        // deleteWorkspacePanes frees them by.
        workspacePanesMade.append(editor);
        QComboBox *combo = editor->titleBar()->comboBox();
        combo->clear();
        // The entry's index is used directly as the type number, both when a type is shown and
        // when the user picks one. The name list must therefore keep the order of the enum.
        combo->addItems(OVDocument::docTypeNamelist());
        // The activated signal comes from a user's choice, not from setCurrentIndex, so showing a
        // type from code does not come back as a request.
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
            &OVMainWindow::documentComboBoxChanged);
        connect(editor, &LTDocumentEditor::helpRequested, this,
            &OVMainWindow::helpRequestedFromSendingEditor);
        connect(editor, &LTDocumentEditor::maximizeRequested, this,
            &OVMainWindow::maximizeSendingEditor);
        connect(editor, &LTDocumentEditor::closeRequested, this, &OVMainWindow::closeSendingEditor);
    }

    // The editor is not in documentEditorList yet, so the type change finds no position and
    // records nothing, although logging is asked for. A caller that wants the type recorded does
    // it itself, as textureHasBeenAllocated does.
    typeChangeRequested(editor, type, false);
    documentEditorList.append(editor);
    // While one pane is maximized just that pane is laid out, so a new pane takes over the
    // maximized state; otherwise it would open out of sight.
    if (maximizedEditor)
        maximizedEditor = editor;
    if (relayOut)
        relayoutEditors();
}

// Gives a pane its type and the content that goes with it. Content of the right kind stays;
// otherwise the old widget returns to its pool, another is fetched, wired up, placed and marked as
// in use. With dontLogTypeChanges true the record in viewTypes stays untouched, which lets
// adjustWorkspaceWindows apply records without rewriting them.
void OVMainWindow::typeChangeRequested(LTDocumentEditor *editor, int type, bool dontLogTypeChanges)
{
    OVDocument *document = documentOf(editor);
    if (!document)
        return;

    if (QComboBox *combo = editor->titleBar()->comboBox()) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(type);
    }

    // A reopened pane still holds the widget it had when it was closed, so it may need no new
    // content at all.
    QWidget *current = document->widget();
    if (isPaneType(type)) {
        if (widgetFitsType(current, type)) {
            if (isViewPaneType(type))
                static_cast<OVSceneView *>(current)->setViewType(type);
        } else {
            if (current) {
                // From here on getAvailableDocumentWidget may give this widget to another pane. It
                // is not deleted, hence the hide.
                widgetsInUse.removeAll(current);
                current->hide();
                // The view goes back to the pool; the buttons of this pane must not drive it
                // once another pane takes it.
                if (auto *oldView = qobject_cast<OVSceneView *>(current))
                    disconnectViewButtons(document, oldView);
            }
            QWidget *next = getAvailableDocumentWidget(type);
            if (isViewPaneType(type)) {
                auto *view = static_cast<OVSceneView *>(next);
                // Disconnecting first keeps each connection single. Connected twice, one press of
                // a button would run its slot twice.
                disconnectViewButtons(document, view);
                connectViewButtons(document, view);
            } else if (type == OVDocument::NodeGraph) {
                static_cast<LTNGNodeGraphView *>(next)->updateGraph();
            } else if (type == OVDocument::ScriptShell) {
                static_cast<OVScriptShellWidget *>(next)->resetShell();
            } else if (type == OVDocument::Raytracing) {
                auto *imageView = static_cast<OVSceneRender *>(next);
                // Images and log text produced before this pane opened are handed over now, so it
                // does not start empty.
                imageView->updateImage(core->image());
                imageView->setTextLog(textLog);
                // These connections belong to the pane's document and stay when the pane changes
                // to another type. A pane that goes Raytracing, Front, Raytracing passes here
                // twice, and without the disconnects one save request would then call saveImage
                // twice.
                disconnect(document, &OVDocument::saveImage, this, &OVMainWindow::saveImage);
                connect(document, &OVDocument::saveImage, this, &OVMainWindow::saveImage);
                disconnect(document, &OVDocument::imageLayerSelected, this,
                    &OVMainWindow::imageLayerSelected);
                connect(document, &OVDocument::imageLayerSelected, this,
                    &OVMainWindow::imageLayerSelected);
                disconnect(document, &OVDocument::alphaLayerSelected, this,
                    &OVMainWindow::alphaLayerSelected);
                connect(document, &OVDocument::alphaLayerSelected, this,
                    &OVMainWindow::alphaLayerSelected);
                disconnect(document, &OVDocument::render, this,
                    &OVMainWindow::renderTriggeredFromDocumentWindow);
                connect(document, &OVDocument::render, this,
                    &OVMainWindow::renderTriggeredFromDocumentWindow);
                disconnect(document, &OVDocument::cancelRender, this, &OVMainWindow::cancelRender);
                connect(document, &OVDocument::cancelRender, this, &OVMainWindow::cancelRender);
            }

            document->setWidget(next);
            // Marked only after getAvailableDocumentWidget has picked it; closing the pane does
            // not undo this, a change to another kind of content does.
            widgetsInUse.append(next);
            if (isViewPaneType(type)) {
                static_cast<OVSceneView *>(next)->setViewType(type);
            } else if (type == OVDocument::UvPaint) {
                // The UV tools go to the pane once it holds its texture view.
                if (PaintTool *paintTool = core->paintTool())
                    document->setupUvTools(paintTool->toolPlainList());
                static_cast<OVTextureView *>(next)->adjustUI(core->selectedObject());
            }
        }
    }

    document->setType(OVDocument::Type(type));
    // A view a pane takes up (a new one, one of the pool, or that of a pane closed before) has
    // not followed the modes switched meanwhile.
    if (isViewPaneType(type))
        showViewModesIn(qobject_cast<LTSceneView *>(document->widget()));

    if (!dontLogTypeChanges) {
        // The record goes by position, not by pane: retyping the third pane writes key 2. An
        // editor that is not in the list gives -1 and leaves no record.
        const int position = documentEditorList.indexOf(editor);
        if (position >= 0) {
            viewTypes.remove(position);
            viewTypes.insert(position, type);
        }
    }
}

// Works only as a slot, because sender() is what tells which pane's combo box was used. The index
// passed on is the new type.
void OVMainWindow::documentComboBoxChanged(int index)
{
    QObject *combo = sender();
    for (LTDocumentEditor *editor : documentEditorList) {
        if (editor->titleBar() && editor->titleBar()->comboBox() == combo) {
            typeChangeRequested(editor, index, false);
            return;
        }
    }
}

// Takes the pane out of the layout but keeps it, with its content, for openNewDocument to reuse.
// The types in viewTypes remain, so a later workspace with more panes can restore them.
void OVMainWindow::closeDocument(LTDocument *document, bool relayOut)
{
    LTDocumentEditor *editor = nullptr;
    for (LTDocumentEditor *open : documentEditorList) {
        if (open->document() == document) {
            editor = open;
            break;
        }
    }
    if (!editor)
        return;

    // Its content widget stays in widgetsInUse, so no other pane is given a widget that still sits
    // in this one.
    closedEditors.append(editor);
    // relayoutEditors skips its balancing whenever this pointer is set, so a closed pane left here
    // would keep the remaining panes from being evened out.
    if (maximizedEditor == editor)
        maximizedEditor = nullptr;
    documentEditorList.removeAll(editor);
    // Without a parent the pane leaves its splitter and is hidden, and deleting the old splitters
    // cannot take it along.
    editor->setParent(nullptr);
    if (relayOut)
        relayoutEditors();
}

void OVMainWindow::helpRequestedFromSendingEditor()
{
    activateHelpTag(QStringLiteral("Viewports"));
}

void OVMainWindow::maximizeSendingEditor()
{
    auto *editor = qobject_cast<LTDocumentEditor *>(sender());
    if (!editor)
        return;
    // A toggle: a second request from the maximized pane brings the full layout back, while a
    // request from another pane moves the maximized state there.
    maximizedEditor = maximizedEditor == editor ? nullptr : editor;
    relayoutEditors();
}

// The pane is put away rather than deleted, so it still exists when the signal it is just sending
// returns.
void OVMainWindow::closeSendingEditor()
{
    auto *editor = qobject_cast<LTDocumentEditor *>(sender());
    if (editor)
        closeDocument(editor->document(), true);
}

// Rebuilds the central area from documentEditorList: the panes are detached, the old splitters
// deleted, a new top widget built and inserted, and the sizes evened out last. Each call discards
// splitter positions the user has set.
void OVMainWindow::relayoutEditors()
{
    QSplitter *central = ui.centralSplitter;
    const int count = documentEditorList.size();
    int columns = 0;
    int rows = 0;
    if (count > 0) {
        // Columns and rows matter from four panes up. Five panes give ceil(2.24) = 3 columns and
        // ceil(5 / 3) = 2 rows, six cells for five panes; four give two by two.
        columns = count == 2 ? 1 : int(std::ceil(std::sqrt(double(count))));
        rows = int(std::ceil(double(count) / double(columns)));
    }

    // The panes leave the old layout first, so deleting its splitters leaves them alone.
    for (LTDocumentEditor *editor : documentEditorList)
        editor->setParent(this);
    // Deleting a splitter also deletes the central splitter's handle for it, so the children
    // are looked up again after each deletion.
    for (;;) {
        QSplitter *oldLayout = nullptr;
        for (QObject *child : central->children()) {
            if ((oldLayout = qobject_cast<QSplitter *>(child)))
                break;
        }
        if (!oldLayout)
            break;
        delete oldLayout;
    }

    centralFirstWidget->setVisible(count == 0);
    // Detached in every case, so it is not left beside the panes. With no pane it becomes the top
    // widget below and is inserted again.
    centralFirstWidget->setParent(nullptr);

    for (LTDocumentEditor *editor : documentEditorList)
        editor->setMaximized(editor == maximizedEditor);

    QWidget *top = nullptr;
    if (count == 0) {
        top = centralFirstWidget;
    } else if (maximizedEditor && documentEditorList.contains(maximizedEditor)) {
        // The other panes stay children of the window, hidden by the change of parent, until a
        // later layout takes them in.
        top = maximizedEditor;
    } else if (count == 1) {
        top = documentEditorList.first();
    } else if (count == 2) {
        auto *splitter = new QSplitter(Qt::Vertical);
        splitter->addWidget(documentEditorList.at(0));
        splitter->addWidget(documentEditorList.at(1));
        top = splitter;
    } else if (count == 3) {
        auto *vertical = new QSplitter(Qt::Vertical);
        auto *horizontal = new QSplitter(Qt::Horizontal);
        // The first pane spans the full width on top; the second and third share the row below.
        vertical->addWidget(documentEditorList.at(0));
        horizontal->addWidget(documentEditorList.at(1));
        horizontal->addWidget(documentEditorList.at(2));
        vertical->addWidget(horizontal);
        top = vertical;
    } else {
        auto *outer = new QSplitter(Qt::Horizontal);
        QList<QSplitter *> columnSplitters;
        for (int column = 0; column < columns; ++column) {
            auto *columnSplitter = new QSplitter(Qt::Vertical);
            for (int row = 0; row < rows; ++row) {
                // Cells fill column by column. In a two by two grid position 1 lies below position
                // 0, and position 2 starts the second column.
                const int index = column * rows + row;
                // Cells left over get an empty widget so that each column has the same number of
                // rows. With five panes that is index 5, the lower cell of the third column. The
                // filler is deleted with its splitter at the next layout.
                if (index < count)
                    columnSplitter->addWidget(documentEditorList.at(index));
                else
                    columnSplitter->addWidget(new QWidget);
            }
            outer->addWidget(columnSplitter);
            columnSplitters.append(columnSplitter);
        }
        new LTSplitterSynchronizer(columnSplitters);
        top = outer;
    }

    // Whatever ends up on top claims space in the central splitter just as the first widget does.
    top->setSizePolicy(centralFirstWidget->sizePolicy());
    central->insertWidget(0, top);
    top->show();

    // Sizes are evened out after the layout is inserted and shown, when the splitters have a size
    // to divide. With a maximized pane the top widget is the pane itself, so the casts to
    // QSplitter below would be wrong; hence the test in each branch.
    if (count == 2 && !maximizedEditor) {
        balanceSplitter(static_cast<QSplitter *>(top));
    } else if (count == 3 && !maximizedEditor) {
        auto *vertical = static_cast<QSplitter *>(top);
        // Index 1 is the lower splitter because the three-pane branch above adds it after the
        // first pane. The cast depends on that order.
        balanceSplitter(static_cast<QSplitter *>(vertical->widget(1)));
        balanceSplitter(vertical);
    } else if (count >= 4 && !maximizedEditor) {
        auto *outer = static_cast<QSplitter *>(top);
        QList<QSplitter *> columnSplitters;
        for (int column = 0; column < outer->count(); ++column)
            columnSplitters.append(static_cast<QSplitter *>(outer->widget(column)));
        balanceSplitters(columnSplitters);
        balanceSplitter(outer);
    }
}

// Shares the present total equally: sizes 300, 100 and 200 become 200 each.
void OVMainWindow::balanceSplitter(QSplitter *splitter)
{
    const int widgets = splitter->count();
    if (widgets == 0)
        return;
    int sum = 0;
    for (int size : splitter->sizes())
        sum += size;
    // The larger of count and sum keeps each share at 1 or more. A splitter not laid out yet may
    // report all zeros, and QSplitter hides a widget that is given size 0. Pixels lost to the
    // integer division are spread again by the splitter.
    const int each = qMax(widgets, sum) / widgets;
    splitter->setSizes(QVector<int>(widgets, each).toList());
}

void OVMainWindow::balanceSplitters(const QList<QSplitter *> &splitters)
{
    for (QSplitter *splitter : splitters)
        balanceSplitter(splitter);
}

// Hands out pointers to the window's own members, so writing through them changes the workspace
// state itself. A null argument is skipped.
void OVMainWindow::getCurrentViewAttributes(int **windows, QMap<int, int> **sceneTypes)
{
    if (windows)
        *windows = &workspaceWindowCount;
    if (sceneTypes)
        *sceneTypes = &viewTypes;
}

void OVMainWindow::switchWorkspace(int count)
{
    int *windows = nullptr;
    QMap<int, int> *sceneTypes = nullptr;
    getCurrentViewAttributes(&windows, &sceneTypes);
    *windows = count;
    adjustWorkspaceWindows(count, sceneTypes);
    // Runs once the event loop is back and half a second has passed. The timer is bound to the
    // window and does nothing if the window is gone by then.
    QTimer::singleShot(500, this, &OVMainWindow::resetWorkMode);
}

void OVMainWindow::on_actionWorkspace1_triggered()
{
    switchWorkspace(1);
}

void OVMainWindow::on_actionWorkspace2_triggered()
{
    switchWorkspace(2);
}

void OVMainWindow::on_actionWorkspace3_triggered()
{
    switchWorkspace(3);
}

void OVMainWindow::on_actionWorkspace4_triggered()
{
    switchWorkspace(4);
}

// Brings the window to count panes of the recorded types with a single layout at the end. The
// records are read, never written. Going from four panes to two closes position 3, then 2; going
// back to four, position 2 reopens the pane that was at 3, since the oldest closed pane comes
// first, and retypes it from record 2.
void OVMainWindow::adjustWorkspaceWindows(int count, QMap<int, int> *paneTypes)
{
    // A negative count is treated as 0; compared directly it would keep the loop running on an
    // empty list.
    while (documentEditorList.size() > qMax(count, 0))
        closeDocument(documentEditorList.last()->document(), false);

    for (int position = 0; position < count; ++position) {
        // A missing record gives Front, whereas a record with a bad value gives the position's
        // default: -1 at position 2 becomes Camera.
        int type = paneTypes ? paneTypes->value(position, OVDocument::Front) : OVDocument::Front;
        // A record that names no pane type (a hand-edited setting, a damaged layout) would
        // leave the pane without content; the position's default takes its place.
        if (!isPaneType(type))
            type = defaultTypeForPosition(position);
        if (position >= documentEditorList.size())
            openNewDocument(type, false);
        else
            typeChangeRequested(documentEditorList.at(position), type, true);
    }

    setFocus();
    relayoutEditors();
}

// Saves one buffer per position into the caller's map, which owns the buffers. A buffer being
// replaced is deleted first. Positions whose pane is neither an eye view nor Raytracing keep what
// was stored before.
void OVMainWindow::storeWorkspaceEyeViews(QMap<int, QBuffer *> *views)
{
    if (!views)
        return;
    for (int position = 0; position < documentEditorList.size(); ++position) {
        OVDocument *document = documentOf(documentEditorList.at(position));
        if (!document)
            continue;
        const int type = document->type();
        // The range ends at Isometric, not at Camera as in isViewPaneType, so the two tests are
        // not interchangeable.
        if (type >= OVDocument::Front && type <= OVDocument::Isometric) {
            delete views->take(position);
            auto *view = qobject_cast<OVSceneView *>(document->widget());
            if (!view)
                continue;
            // The camera is the view's parameter state, kept as a parameter snapshot.
            views->insert(position, LTParamControls::storeParamState(view->paramContainer()));
        } else if (type == OVDocument::Raytracing) {
            delete views->take(position);
            auto *buffer = new QBuffer;
            // The render mode is kept as decimal text, mode 2 as "2", which loadWorkspaceEyeViews
            // turns back into a number.
            buffer->setData(QByteArray::number(document->renderMode()));
            views->insert(position, buffer);
        }
    }
}

// Call it after the panes have their types: the buffers carry no mark of their kind, so the pane's
// present type decides how one is read. Positions without a buffer stay as they are, and the
// buffers remain in the map for another load.
void OVMainWindow::loadWorkspaceEyeViews(QMap<int, QBuffer *> *views)
{
    if (!views)
        return;
    for (int position = 0; position < documentEditorList.size(); ++position) {
        OVDocument *document = documentOf(documentEditorList.at(position));
        QBuffer *buffer = views->value(position, nullptr);
        if (!document || !buffer)
            continue;
        const int type = document->type();
        if (type >= OVDocument::Front && type <= OVDocument::Isometric) {
            auto *view = qobject_cast<OVSceneView *>(document->widget());
            if (!view)
                continue;
            // Text that is no snapshot (a Raytracing quality stored where a view now is) is
            // reported on the message log and leaves the camera as it is.
            LTParamControls::loadParamState(view->paramContainer(), buffer);
        } else if (type == OVDocument::Raytracing) {
            // Text that is no number (a view's camera stored where a Raytracing pane now is)
            // gives 0, the first quality.
            document->setRenderMode(buffer->data().trimmed().toInt());
        }
    }
}

void OVMainWindow::deleteWorkspaceEyeViews()
{
    deleteWorkspaceEyeViews(&workspaceEyeViews);
}

// Clearing the map after the deletion leaves no dangling pointers, so it can be filled again by
// storeWorkspaceEyeViews.
void OVMainWindow::deleteWorkspaceEyeViews(QMap<int, QBuffer *> *views)
{
    if (!views)
        return;
    qDeleteAll(*views);
    views->clear();
}

void OVMainWindow::deleteWorkspacePanes()
{
    // The members are emptied before the panes are deleted, so code that runs during the deletion
    // finds no pane that is already gone.
    const QList<LTDocumentEditor *> panes = workspacePanesMade;
    workspacePanesMade.clear();
    documentEditorList.clear();
    closedEditors.clear();
    maximizedEditor = nullptr;
    // Each content widget is a child of the pane that last held it, so it goes with that pane.
    qDeleteAll(panes);
    // The pools hold plain pointers to widgets that went with their panes. Clearing is enough;
    // deleting them here would free them twice.
    sceneViewPool.clear();
    nodeGraphPool.clear();
    uvPaintPool.clear();
    raytracingPool.clear();
    scriptShellPool.clear();
    widgetsInUse.clear();
    // It has no parent while panes fill the central area, so nothing else would delete it. With a
    // parent, that parent does. relayoutEditors uses the pointer unchecked, so no layout may
    // follow this.
    if (centralFirstWidget && !centralFirstWidget->parent()) {
        delete centralFirstWidget;
        centralFirstWidget = nullptr;
    }
}

// Numbers the splitters outer first, then its inner ones. A two by two grid gives key 0 for the
// column widths and keys 1 and 2 for the row heights of each column. A single or maximized pane
// has no splitter and leaves the map empty.
void OVMainWindow::storeDocumentSplitterSizeList(QMap<int, QList<int>> *documentSplitters)
{
    if (!documentSplitters)
        return;
    documentSplitters->clear();
    int key = 0;
    for (QObject *child : ui.centralSplitter->children()) {
        auto *splitter = qobject_cast<QSplitter *>(child);
        if (!splitter)
            continue;
        documentSplitters->insert(key++, splitter->sizes());
        // The children include the splitter's handles, which the cast filters out.
        for (QObject *grandChild : splitter->children()) {
            if (auto *inner = qobject_cast<QSplitter *>(grandChild))
                documentSplitters->insert(key++, inner->sizes());
        }
    }
}

// Refreshes each open UV Paint pane. When there is none, the last pane is turned into one, or a
// first pane is opened if the workspace is empty.
void OVMainWindow::textureHasBeenAllocated()
{
    bool uvPaneOpen = false;
    for (LTDocumentEditor *editor : documentEditorList) {
        OVDocument *document = documentOf(editor);
        if (!document || document->type() != OVDocument::UvPaint)
            continue;
        uvPaneOpen = true;
        if (auto *textureView = qobject_cast<OVTextureView *>(document->widget()))
            textureView->adjustUI(core->selectedObject());
    }
    if (uvPaneOpen)
        return;

    if (documentEditorList.isEmpty()) {
        // With no pane at all the texture would stay out of sight: a UV Paint pane opens and
        // its position records the type, as a retyped pane's would.
        openNewDocument(OVDocument::UvPaint, true);
        const int position = documentEditorList.size() - 1;
        viewTypes.remove(position);
        viewTypes.insert(position, OVDocument::UvPaint);
        return;
    }
    // Logged, unlike the retyping in adjustWorkspaceWindows, so the position stays a UV Paint pane
    // when the workspace is set up again.
    typeChangeRequested(documentEditorList.last(), OVDocument::UvPaint, false);
}
