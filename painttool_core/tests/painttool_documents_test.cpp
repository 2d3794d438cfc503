// The editor facade's documents: the empty document made at construction, one stored state of
// every option and the current tool per document, blank texture allocations, new documents, the
// further views made on the same documents (their place in the chains, their tabs, what happens
// when the host destroys them), the end of a stroke, loading a file and what follows a drop.
// The layer manager is an in-memory stand-in keeping documents by id.

#include "facadestandins.h"

#include "canvas/canvasmateriallayer.h"
#include "canvas/canvasvisualisationlayer.h"
#include "canvas/guidestool.h"
#include "document/importtool.h"
#include "effects/zeffilterdialog.h"
#include "effects/zeffiltertool.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/paintcanvas.h"
#include "painttool.h"
#include "options/positioningoption.h"
#include "canvas/scrollcanvas.h"
#include "options/valueoptions.h"
#include "canvas/visiblesizelayer.h"

#include "scriptedprompts.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One document of the stand-in manager.
struct StandInDocument
{
    QString name;
    // Taken from the first layer when the layers are set. A document without layers keeps whatever
    // size was stored here before, starting from an invalid QSize().
    QSize size;
    QList<QImage> layers;
    bool changed = false;
};

// The layer manager keeping documents in memory: ids from a counter starting at 0, a current id,
// the document signals, and what the facade asked of it.
class DocumentsStandIn : public LayerManagerStandIn
{
public:
    explicit DocumentsStandIn(QObject *parent)
        : LayerManagerStandIn(parent)
    { }

    // QMap hands out its keys in ascending order, so the tab and next-document tests can expect -2
    // first, then the other ids by number, whatever order they were allocated in.
    QList<int> documentIds() const override { return documents.keys(); }
    bool hasDocuments() const override { return !documents.isEmpty(); }
    int nextDocumentId() const override
    {
        const QList<int> ids = documents.keys();
        // A current id that is not in the map gives -1 here, and so does an empty map, which keeps
        // the modulo below from dividing by zero. With ids -2, 3, 5 and 5 current, the position is
        // 2 and (2 + 1) % 3 = 0 leads back to -2.
        const int at = ids.indexOf(currentId);
        return at < 0 ? -1 : ids.at((at + 1) % ids.size());
    }
    // An unknown id reads as a default document: empty name, no layers, not changed. value()
    // inserts nothing, so asking does not create an entry, and the other getters built on it
    // behave alike.
    QString documentName(int id) const override { return documents.value(id).name; }
    QSize documentSize(int id) const override
    {
        return documents.contains(id) ? documents.value(id).size : QSize();
    }
    void setDocumentSize(int id, const QSize &size) override
    {
        // operator[] would add an empty document for an unknown id, so the id is checked first and
        // a size for a missing document is dropped.
        if (documents.contains(id))
            documents[id].size = size;
    }
    bool isDocumentChanged(int id) const override { return documents.value(id).changed; }
    void setDocumentChanged(int id, bool changed) override
    {
        if (documents.contains(id))
            documents[id].changed = changed;
    }
    int layersCount(int id) const override { return documents.value(id).layers.size(); }
    void setSelectedLayerChecked(int id, bool checked) override
    {
        // Entries read "id:selected:0" or "id:index:1", with the flag as a digit. Both kinds go
        // into one list, so a test can also compare their order.
        checks.append(QStringLiteral("%1:selected:%2").arg(id).arg(checked));
    }
    void setLayerChecked(int id, int index, bool checked) override
    {
        checks.append(QStringLiteral("%1:%2:%3").arg(id).arg(index).arg(checked));
    }
    // A new document is named and announced; the layers are replaced and mark it changed.
    void slotSetImageList(int id, const LayerList &list) override
    {
        // Listeners of documentAdded run while the document still has no layers and before the
        // current id moves. An id that already exists is refilled without being announced again.
        if (!documents.contains(id)) {
            documents.insert(id, StandInDocument{QStringLiteral("Texture %1").arg(id), QSize(), {}});
            emit documentAdded(id, documents.value(id).name);
        }
        StandInDocument &document = documents[id];
        document.layers.clear();
        for (const LayerTemplate &layer : list.layers)
            document.layers.append(layer.image);
        // An empty list leaves the stored size alone, so a document made without layers can still
        // report the size given to it through setDocumentSize().
        if (!document.layers.isEmpty())
            document.size = document.layers.first().size();
        // Set on each call, even for a new blank document. A test that then finds the flag cleared
        // knows that the facade reset it afterwards.
        document.changed = true;
        // The current id moves before sizeChanged goes out, so listeners asking for the current
        // document already get this one.
        currentId = id;
        emit sizeChanged(document.size);
    }
    void slotSetImageList(int id, const LayerList &list, const QImage &mask) override
    {
        // Stored before the layers are set, so the mask can already be read while the signals of
        // the other overload are being handled.
        masks.insert(id, mask);
        slotSetImageList(id, list);
    }
    void editImage(int id) override
    {
        // -1 means no current document. It is taken silently, without sizeChanged.
        if (id == -1) {
            currentId = -1;
            return;
        }
        // Once the current id is -1, asking for a document by id does nothing; it takes
        // slotSetImageList() to make one current again. Choosing the document already current is
        // also silent here, so what happens on such a choice is the facade's own doing.
        if (currentId == -1 || id == currentId)
            return;
        // An id never seen before is created on the spot with no layers and an invalid size, and
        // announced before it becomes current.
        if (!documents.contains(id)) {
            documents.insert(id, StandInDocument{QStringLiteral("Texture %1").arg(id), QSize(), {}});
            emit documentAdded(id, documents.value(id).name);
        }
        currentId = id;
        emit sizeChanged(documents.value(id).size);
    }
    void deleteDocument(int id) override
    {
        // Runs while the document is still in the map, so the hook sees the state just before
        // deletion. It is called for unknown ids too, because the check comes after it.
        if (beforeDeletion)
            beforeDeletion(id);
        if (!documents.remove(id))
            return;
        // The lowest remaining id takes over: with -2, 3, 7 and 3 current, removing 3 leaves -2
        // current. That is settled before documentRemoved is sent, and no sizeChanged accompanies
        // it.
        if (id == currentId)
            currentId = documents.isEmpty() ? -1 : documents.firstKey();
        emit documentRemoved(id);
    }
    void paintVisualization() override { ++visualisations; }
    QList<QImage> images(int id) const override { return documents.value(id).layers; }
    bool loadFromFile(const QString &fileName) override
    {
        auto *facade = qobject_cast<PaintTool *>(parent());
        toolWhileLoading.append(facade ? facade->currentToolUuid() : QStringLiteral("?"));
        return fileName.endsWith(QLatin1String(".khd"));
    }
    // Saves into "kept" folders fail with a reason.
    bool saveToFile(const QString &fileName) override
    {
        // Rewritten on each save, so a success wipes out the reason left by an earlier failure.
        saveError = fileName.startsWith(QLatin1String("kept/"))
            ? QStringLiteral("\"%1\" was not saved: the disk is full.").arg(fileName)
            : QString();
        return saveError.isEmpty();
    }
    QString saveErrorText() const override { return saveError; }

    QMap<int, StandInDocument> documents;
    QString saveError;
    QMap<int, QImage> masks;
    // Calls to check layers, in the order they arrived. Tests empty the list before the step they
    // look at.
    QStringList checks;
    QStringList toolWhileLoading;
    // Number of paintVisualization() calls since construction. Tests compare it with an earlier
    // reading, because building the facade may already add to it.
    int visualisations = 0;
    // Called with the id of each document about to be deleted, if set.
    std::function<void(int)> beforeDeletion;
};

// A tool with a group of two numbers as its settings, stored per document.
class SettingsTool : public RoleTool
{
public:
    SettingsTool(QObject *parent, const QString &uuid)
        : RoleTool(parent, uuid, {EventEndPoint})
        , width(5, QStringLiteral("Width"))
        , height(7, QStringLiteral("Height"))
    {
        // Only the group is registered with the handler in setup(). The two numbers hang below it,
        // so their values have to travel with the group when a document's state is stored.
        group.addSuboption(&width);
        group.addSuboption(&height);
    }
    void setup(ToolHandler *handler) override
    {
        RoleTool::setup(handler);
        handler->registerOption(&group);
    }

    Option group;
    IntOption width;
    IntOption height;
};

// A type of its own because createTool<T>() is called without arguments: the uuid has to come from
// the class, not from the row that makes it.
class PenSettings : public SettingsTool
{
public:
    explicit PenSettings(QObject *parent)
        : SettingsTool(parent, PaintToolUuid::Pen)
    { }
};

// Has the same two options as the pen under another uuid, so a test can change one number in each
// tool and see that neither tool's state lands in the other.
class CurveSettings : public SettingsTool
{
public:
    explicit CurveSettings(QObject *parent)
        : SettingsTool(parent, PaintToolUuid::Curve)
    { }
};

// What the facade announces and what the links of the event chain receive, in order.
QStringList &eventLog()
{
    // One list for the whole test process, which outlives each facade. Entries of earlier tests
    // stay in it, so a test that reads the log clears it first.
    static QStringList log;
    return log;
}

// A link that notes every generated event by its type.
class RecordingLink : public AbstractMouseEventLink
{
public:
    void generatedEvent(QEvent &event) override
    {
        // Noted before the base class handles the event, so the entry stands ahead of anything the
        // base call sets off.
        eventLog().append(QStringLiteral("event %1").arg(int(event.type())));
        AbstractMouseEventLink::generatedEvent(event);
    }
};

// A tool whose link stays in the event chain (as the layer manager's and atlas editor's do).
class LinkTool : public RoleTool
{
public:
    explicit LinkTool(QObject *parent)
        : RoleTool(parent, PaintToolUuid::UvAtlasEditor, {})
    { }
    void setup(ToolHandler *handler) override
    {
        RoleTool::setup(handler);
        // Registered during setup, under the tool's own uuid; the link is a member and lives
        // exactly as long as the tool.
        handler->registerEventLink(uuid(), &recorder);
    }

    RecordingLink recorder;
};

// Wraps the member template in a plain function, whose address can be put into a tool row next to
// its number.
template<class T>
Tool *make(PaintTool &facade)
{
    return facade.createTool<T>();
}

// The manager's row, which first notes the facade's allocation signals from construction on.
Tool *makeNotedManager(PaintTool &facade)
{
    // Connected before the manager exists, so allocations made while the facade is still being
    // constructed are logged as well. The lambdas capture nothing and write to the static log, and
    // the connections end with the facade.
    QObject::connect(&facade, &PaintTool::textureAllocatedByUser,
        [] { eventLog().append(QStringLiteral("allocated")); });
    QObject::connect(&facade, &PaintTool::textureCreated,
        [](int id) { eventLog().append(QStringLiteral("created %1").arg(id)); });
    return facade.createTool<DocumentsStandIn>();
}

// Gives null both for a uuid without a tool and for a tool of another type, so callers assert the
// result before using it.
template<class T>
T *toolOf(const PaintTool &facade, const QString &uuid)
{
    return dynamic_cast<T *>(facade.toolsMap().value(uuid));
}

DocumentsStandIn *managerOf(const PaintTool &facade)
{
    return toolOf<DocumentsStandIn>(facade, LayerMgr::UUID);
}

void allocate(PaintTool &facade, QSize size, int docId, bool load = false)
{
    // Calls the slot by name. The argument types must match its signature, otherwise invokeMethod
    // returns false and the assertion fails. A failed ASSERT leaves only this helper; the calling
    // test runs on.
    ASSERT_TRUE(QMetaObject::invokeMethod(&facade, "onAllocateRequest", Q_ARG(QSize, size),
        Q_ARG(int, docId), Q_ARG(bool, load)));
}

// Document ids in tab order, read from the data attached to each tab instead of its visible text.
QList<int> tabIds(const PaintCanvas *canvas)
{
    QList<int> ids;
    for (int i = 0; i < canvas->tabBar()->count(); ++i)
        ids.append(canvas->tabBar()->tabData(i).toInt());
    return ids;
}

// Two settings tools and the import tool (never brought back by a document) over the manager.
QList<PaintTool::ToolRow> settingsRows()
{
    // Keep the import row last: the test that loads a texture from a file replaces rows.last()
    // with the real import tool.
    return {{5, &makeNotedManager}, {8, &make<PenSettings>}, {9, &make<CurveSettings>},
        {26, &make<ImportStandIn>}};
}

} // namespace

TEST(PaintToolDocuments, ConstructionShowsTheEmptyDocumentWithoutAnnouncingAnAllocation)
{
    // The log is shared between tests, and the manager's row connects to it during construction,
    // so it has to be emptied before the facade is built.
    eventLog().clear();
    PaintTool facade(nullptr, settingsRows());
    DocumentsStandIn *manager = managerOf(facade);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(facade.currentDocumentId(), -2);
    EXPECT_TRUE(facade.hasDocuments());
    const QList<QImage> layers = facade.images(-2);
    // The empty document holds one layer whose image is null, which is not the same as having no
    // layers.
    ASSERT_EQ(layers.size(), 1);
    EXPECT_TRUE(layers.first().isNull());
    EXPECT_TRUE(eventLog().isEmpty()) << eventLog().join(QLatin1Char(',')).toStdString();
    // The empty document has its tab too.
    EXPECT_EQ(tabIds(facade.viewport()), QList<int>({-2}));
    EXPECT_TRUE(facade.currentToolUuid().isEmpty());
}

// Each document gets different numbers and a different tool: 11, 12 and the pen in the first, 22,
// the untouched 7 and the curve in the second. A value leaking from one to the other would show in
// either direction.
TEST(PaintToolDocuments, EachDocumentKeepsItsSettingsAndItsTool)
{
    PaintTool facade(nullptr, settingsRows());
    auto *pen = toolOf<PenSettings>(facade, PaintToolUuid::Pen);
    auto *curve = toolOf<CurveSettings>(facade, PaintToolUuid::Curve);
    ASSERT_TRUE(pen && curve);

    facade.createNewDocument(QSize(8, 8));
    const int first = facade.currentDocumentId();
    pen->width.setValue(11);
    curve->height.setValue(12);
    pen->activate();

    // Entered for the first time: the default settings, no tool.
    facade.createNewDocument(QSize(8, 8));
    const int second = facade.currentDocumentId();
    ASSERT_NE(first, second);
    EXPECT_EQ(pen->width.value(), 5);
    // The 12 set for the first document must not remain in the live option: entering a document
    // for the first time writes the defaults over it.
    EXPECT_EQ(curve->height.value(), 7);
    EXPECT_TRUE(facade.currentToolUuid().isEmpty());
    pen->width.setValue(22);
    curve->activate();

    facade.editImage(first);
    EXPECT_EQ(facade.currentDocumentId(), first);
    EXPECT_EQ(pen->width.value(), 11);
    EXPECT_EQ(curve->height.value(), 12);
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::Pen);

    // Left with no tool current: the pen stays the tool of this document.
    facade.deactivateCurrentTool();
    facade.editImage(second);
    EXPECT_EQ(pen->width.value(), 22);
    // Never changed in this document, so 7 shows that the first document's 12, live a moment ago,
    // was replaced on the way back.
    EXPECT_EQ(curve->height.value(), 7);
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::Curve);
    facade.editImage(first);
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::Pen);
}

// Here the tool is still active when its document is left, unlike a tool switched off by hand. On
// return the document comes up with no current tool, and the import tool stays inactive.
TEST(PaintToolDocuments, AToolOutsideAutomaticActivationIsNotBroughtBack)
{
    PaintTool facade(nullptr, settingsRows());
    Tool *import = facade.toolsMap().value(PaintToolUuid::Import);
    ASSERT_NE(import, nullptr);
    facade.createNewDocument(QSize(4, 4));
    const int first = facade.currentDocumentId();
    import->activate();
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::Import);
    facade.createNewDocument(QSize(4, 4));
    facade.editImage(first);
    EXPECT_TRUE(facade.currentToolUuid().isEmpty());
    EXPECT_FALSE(import->isActive());
}

TEST(PaintToolDocuments, ChoosingTheCurrentDocumentStoresReloadsAndReactivates)
{
    PaintTool facade(nullptr, settingsRows());
    auto *pen = toolOf<PenSettings>(facade, PaintToolUuid::Pen);
    ASSERT_NE(pen, nullptr);
    facade.createNewDocument(QSize(4, 4));
    const int current = facade.currentDocumentId();
    pen->width.setValue(9);
    pen->activate();
    // The counter runs for the tool's whole life, so the reading is taken after the first
    // activation and the choice below has to add exactly one.
    const int activations = pen->activations;
    QSignalSpy deactivations(pen, &Tool::deactivated);

    // Emitted on the viewport, the signal takes the same way as a choice made on its tabs.
    emit facade.viewport()->chooseDocument(current);
    EXPECT_EQ(facade.currentDocumentId(), current);
    EXPECT_EQ(deactivations.count(), 1);
    EXPECT_EQ(pen->activations, activations + 1);
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::Pen);
    // The 9 existed only in the live option until now. It survives because the state is stored
    // before it is loaded again; the other order would overwrite it.
    EXPECT_EQ(pen->width.value(), 9);

    // Leaving loading mode with the empty document current does the same for -2.
    facade.editImage(-2);
    pen->width.setValue(13);
    pen->activate();
    facade.setLoadingMode(true);
    EXPECT_TRUE(facade.loadingMode());
    // Read after loading mode is switched on, so that only the activation caused by leaving the
    // mode is counted.
    const int beforeLoading = pen->activations;
    facade.setLoadingMode(false);
    EXPECT_EQ(facade.currentDocumentId(), -2);
    EXPECT_EQ(pen->activations, beforeLoading + 1);
    EXPECT_EQ(pen->width.value(), 13);
}

TEST(PaintToolDocuments, AViewsPositioningOptionIsDefaultForNewDocumentsAndKeptForOlderStates)
{
    PaintTool facade(nullptr, {{5, &makeNotedManager}, {30, &make<GuidesTool>}});
    auto *guides = toolOf<GuidesTool>(facade, PaintToolUuid::Guides);
    ASSERT_NE(guides, nullptr);
    // The starting point for the state lengths below: two options now, three once the further view
    // has registered its own.
    ASSERT_EQ(facade.options().size(), 2);
    facade.createNewDocument(QSize(40, 30));
    const int older = facade.currentDocumentId();

    // Stored with two options, before the view exists.
    facade.editImage(-2);
    PaintCanvas *view = facade.createViewport();
    ASSERT_EQ(facade.options().size(), 3);
    auto *viewOption = qobject_cast<PositioningOption *>(facade.options().last());
    ASSERT_NE(viewOption, nullptr);
    // Read before anything changes it, so the test does not depend on the actual default. Called
    // d, the live value then goes d + 10, back to d in the new document, and d + 20 before the
    // older one is entered.
    const int defaultDistance = viewOption->gridOption()->distanceOption()->value();

    viewOption->gridOption()->distanceOption()->setValue(defaultDistance + 10);
    facade.createNewDocument(QSize(40, 30));
    EXPECT_EQ(viewOption->gridOption()->distanceOption()->value(), defaultDistance);

    viewOption->gridOption()->distanceOption()->setValue(defaultDistance + 20);
    // Created after the new document was entered, so it counts only grid states read while
    // switching to the older document, whose two stored options include none for this view.
    QSignalSpy gridStates(viewOption, &PositioningOption::deserializeGrid);
    facade.editImage(older);
    EXPECT_EQ(viewOption->gridOption()->distanceOption()->value(), defaultDistance + 20);
    EXPECT_EQ(gridStates.count(), 0);
    // The view has no parent, so the test deletes it as a host would. The facade has to forget it
    // at that point, because its destructor deletes the views still alive.
    delete view;
}

TEST(PaintToolDocuments, AnOptionPastTheEndOfAnOlderStateKeepsItsValue)
{
    PaintTool facade(nullptr, settingsRows());
    auto *pen = toolOf<PenSettings>(facade, PaintToolUuid::Pen);
    ASSERT_NE(pen, nullptr);
    facade.createNewDocument(QSize(4, 4));
    const int older = facade.currentDocumentId();
    pen->width.setValue(31);
    // Leaving the document writes its state, which at this time covers only the pen's and the
    // curve's groups. The option registered next therefore has no entry in it.
    facade.editImage(-2);

    // An option that reads a number whatever is left: an exhausted stream would give it 0.
    IntOption later(9, QStringLiteral("Later"));
    facade.registerOption(&later);
    facade.editImage(older);
    EXPECT_EQ(pen->width.value(), 31);
    // The stored state ends before this option. It has to be skipped, because reading on would
    // turn its 9 into 0.
    EXPECT_EQ(later.value(), 9);
    // A document entered first now reads the later option's default.
    later.setValue(40);
    facade.createNewDocument(QSize(4, 4));
    EXPECT_EQ(later.value(), 9);
}

TEST(PaintToolDocuments, AllocationsAnnounceByTheirIdAndRemovingTheCurrentShowsTheEmptyOne)
{
    eventLog().clear();
    PaintTool facade(nullptr, settingsRows());
    DocumentsStandIn *manager = managerOf(facade);
    ASSERT_NE(manager, nullptr);
    // Taken after construction, so the allocation below has to account for exactly one further
    // call.
    const int visualisations = manager->visualisations;

    // With -1 the facade picks the id itself. The test reads it back from the current document,
    // since a fresh allocation becomes current.
    allocate(facade, QSize(16, 8), -1);
    const int made = facade.currentDocumentId();
    EXPECT_EQ(eventLog(), QStringList({QStringLiteral("allocated"),
                              QStringLiteral("created %1").arg(made)}));
    ASSERT_EQ(facade.images(made).size(), 1);
    const QImage blank = facade.images(made).first();
    EXPECT_EQ(blank.size(), QSize(16, 8));
    EXPECT_EQ(blank.format(), QImage::Format_ARGB32_Premultiplied);
    // Zero is fully transparent. A QImage made from a size and a format starts with undefined
    // pixels, so this holds only if the layer was filled explicitly.
    EXPECT_EQ(blank.pixel(3, 3), 0u);
    EXPECT_EQ(manager->visualisations, visualisations + 1);

    // A given id is announced as allocated, not created; the empty document as neither.
    eventLog().clear();
    allocate(facade, QSize(4, 4), 40);
    EXPECT_EQ(eventLog(), QStringList({QStringLiteral("allocated")}));
    eventLog().clear();
    // A size of 0 by 0 gives a null image, so the empty document again holds its single null layer
    // and not a blank texture.
    allocate(facade, QSize(0, 0), -2);
    EXPECT_TRUE(eventLog().isEmpty());
    ASSERT_EQ(facade.images(-2).size(), 1);
    EXPECT_TRUE(facade.images(-2).first().isNull());

    // Without the import tool a load request ends before anything is made.
    const QList<int> before = manager->documentIds();
    // Id 41 is not in use, so a document made in spite of the missing tool would show up in the
    // list of ids.
    allocate(facade, QSize(), 41, true);
    EXPECT_EQ(manager->documentIds(), before);
    EXPECT_TRUE(eventLog().isEmpty());

    // Makes the document current again first: the allocations since then moved on to others, and
    // the step below is about removing the current one.
    facade.editImage(made);
    facade.removeDocument(made);
    EXPECT_EQ(facade.currentDocumentId(), -2);
    EXPECT_FALSE(manager->documents.contains(made));
    EXPECT_FALSE(tabIds(facade.viewport()).contains(made));
    // Removing another document leaves the current one alone.
    facade.removeDocument(40);
    EXPECT_EQ(facade.currentDocumentId(), -2);
    EXPECT_FALSE(facade.documentIsChanged(40));
}

// Runs the removal twice, once with the document still current and once after switching to the
// empty one, since the preview has to go in both cases.
TEST(PaintToolDocuments, TheFilterDialogsPreviewOfARemovedDocumentGoesBeforeTheDocument)
{
    // The document's removal gives the freed memory back to the system: what the editor kept
    // of the document must be gone by then.
    PaintTool facade(nullptr, {{5, &makeNotedManager}, {36, &make<ZefFilterTool>}});
    DocumentsStandIn *manager = managerOf(facade);
    auto *filter = toolOf<ZefFilterTool>(facade, PaintToolUuid::ZefFilter);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(filter, nullptr);
    const struct
    {
        bool current;
    } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        allocate(facade, QSize(16, 8), -1);
        const int made = facade.currentDocumentId();
        QImage reduced(16, 8, QImage::Format_ARGB32);
        reduced.fill(qRgb(200, 40, 10));
        filter->dialog()->setPreviewImage(reduced);
        if (!c.current)
            facade.editImage(-2);
        // Three outcomes are kept apart: -1 if the deletion hook never ran for this document, 0 if
        // the preview was already empty, 1 if it still held a picture. Expecting 0 makes a missing
        // deletion fail too.
        int previewAtDeletion = -1;
        manager->beforeDeletion = [&](int id) {
            if (id == made)
                previewAtDeletion = filter->dialog()->form()->previewLabel->pixmap(
                    Qt::ReturnByValue).isNull() ? 0 : 1;
        };
        facade.removeDocument(made);
        // The hook refers to variables of this loop pass. It has to go before they do, or a later
        // deletion, such as one during the facade's destruction, would use dead references.
        manager->beforeDeletion = nullptr;
        EXPECT_FALSE(manager->documents.contains(made)) << c.current;
        EXPECT_EQ(previewAtDeletion, 0) << c.current;
    }
}

TEST(PaintToolDocuments, UnallocatedDocumentsAndTheNextOneAreReachedThroughTheEmptyDocument)
{
    PaintTool facade(nullptr, settingsRows());
    DocumentsStandIn *manager = managerOf(facade);
    ASSERT_NE(manager, nullptr);
    allocate(facade, QSize(4, 4), 3);
    allocate(facade, QSize(4, 4), 5);
    ASSERT_EQ(facade.currentDocumentId(), 5);

    // No id is allocated without the texture allocator: asking for one shows the empty document.
    facade.setCurrentDocument(3);
    EXPECT_EQ(facade.currentDocumentId(), -2);
    // Goes back to a real document, so that deactivate() has something to leave; the empty one is
    // already current after the previous step.
    facade.editImage(5);
    facade.deactivate();
    EXPECT_EQ(facade.currentDocumentId(), -2);

    // The next document in ascending order, wrapping to the first.
    QSignalSpy chainImages(facade.mainChain(), &PaintChain::imageChanged);
    // The ids are -2, 3 and 5, so from -2 the three switches lead to 3, 5 and back to -2, each
    // refreshing the main chain once.
    facade.switchToNextDocument();
    EXPECT_EQ(facade.currentDocumentId(), 3);
    EXPECT_EQ(chainImages.count(), 1);
    facade.switchToNextDocument();
    facade.switchToNextDocument();
    EXPECT_EQ(facade.currentDocumentId(), -2);

    // An undo step outside a stroke refreshes the main chain.
    ASSERT_TRUE(QMetaObject::invokeMethod(&facade, "undoCommandReserve", Q_ARG(int, 4)));
    // Three refreshes came from the switches above and the fourth from this call.
    EXPECT_EQ(chainImages.count(), 4);
}

TEST(PaintToolDocuments, NewDocumentsFromASizeOrAnImage)
{
    PaintTool facade(nullptr, settingsRows());
    DocumentsStandIn *manager = managerOf(facade);
    ASSERT_NE(manager, nullptr);

    facade.createNewDocument(QSize(64, 32));
    const int blank = facade.currentDocumentId();
    ASSERT_EQ(facade.images(blank).size(), 1);
    const QImage layer = facade.images(blank).first();
    EXPECT_EQ(layer.size(), QSize(64, 32));
    EXPECT_EQ(layer.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(layer.pixel(63, 31), 0u);
    EXPECT_FALSE(facade.currentDocumentIsChanged());

    facade.createNewDocument(QSize(64, 32), false);
    const int empty = facade.currentDocumentId();
    EXPECT_NE(empty, blank);
    EXPECT_EQ(manager->layersCount(empty), 0);
    // With no layer to take a size from, the size can only have been passed to the manager
    // separately.
    EXPECT_EQ(manager->documentSize(empty), QSize(64, 32));
    EXPECT_FALSE(facade.documentIsChanged(empty));

    // The image is the one layer even when no layer is asked for; the changed flag stays the
    // manager's.
    QImage picture(10, 6, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QSignalSpy chainUpdates(facade.visualisationChain(), &PaintChain::imageChanged);
    facade.createNewDocument(picture, false);
    const int fromImage = facade.currentDocumentId();
    ASSERT_EQ(facade.images(fromImage).size(), 1);
    EXPECT_EQ(facade.images(fromImage).first(), picture);
    EXPECT_TRUE(facade.currentDocumentIsChanged());
    EXPECT_EQ(chainUpdates.count(), 1);

    // Prepared documents take the id and layers given, with the mask when there is one.
    QImage mask(10, 6, QImage::Format_Grayscale8);
    mask.fill(255);
    // The size argument of 1 by 1 differs from the images on purpose: with layers present, the
    // document's size comes from the first of them, 10 by 6.
    facade.prepareDocument(QSize(1, 1), 70, LayerList(QList<QImage>{picture, picture}), mask);
    EXPECT_EQ(facade.currentDocumentId(), 70);
    EXPECT_EQ(manager->layersCount(70), 2);
    EXPECT_EQ(manager->masks.value(70), mask);
    EXPECT_EQ(manager->documentSize(70), QSize(10, 6));
    facade.resizeDocument(QSize(3, 3));
    EXPECT_EQ(manager->documentSize(70), QSize(10, 6));
}

TEST(PaintToolDocuments, AViewSitsBelowEveryChainAndShowsATabPerDocument)
{
    eventLog().clear();
    PaintTool facade(nullptr, {{5, &makeNotedManager}, {30, &make<GuidesTool>}, {38, &make<LinkTool>}});
    DocumentsStandIn *manager = managerOf(facade);
    ASSERT_NE(manager, nullptr);
    // Allocated in descending order, which lets the tab check below tell sorting by id from order
    // of creation. The last one, 3, stays current, so the view has to start with its size of 20 by
    // 10.
    allocate(facade, QSize(4, 4), 7);
    allocate(facade, QSize(20, 10), 3);
    // Copies taken before the view exists. Expected chains are then written as the view's targets
    // followed by the old list, which checks both that the view goes in front and that the rest
    // keeps its order.
    const QList<PaintTarget *> onTopBefore = facade.onTopChain()->targets();
    const QList<PaintTarget *> visibleSizeBefore = facade.visibleSizeChain()->targets();
    const QList<PaintTarget *> mainBefore = facade.mainChain()->targets();
    // Drops the two allocation entries, leaving only what creating the view causes.
    eventLog().clear();
    QObject::connect(&facade, &PaintTool::viewportAboutToBeShown,
        [] { eventLog().append(QStringLiteral("shown")); });

    PaintCanvas *view = facade.createViewport();
    ASSERT_NE(view, nullptr);
    // Without a parent the view belongs to whoever asked for it, until it is deleted or the facade
    // goes.
    EXPECT_EQ(view->parent(), nullptr);
    InnerPaintCanvas *inner = view->canvas();
    ScrollCanvas *scroll = view->scrollArea();
    EXPECT_EQ(tabIds(view), QList<int>({-2, 3, 7}));
    EXPECT_EQ(inner->documentSize(), QSize(20, 10));
    // QEvent::User is 1000, so 1106 is User + 106. The event passes through the chain before the
    // view is announced.
    EXPECT_EQ(eventLog(), QStringList({QStringLiteral("event 1106"), QStringLiteral("shown")}));

    EXPECT_EQ(facade.mainChain()->targets(), QList<PaintTarget *>{inner} + mainBefore);
    EXPECT_EQ(facade.visualisationChain()->targets().first(), static_cast<PaintTarget *>(inner));
    EXPECT_EQ(facade.onTopChain()->targets(),
        QList<PaintTarget *>({scroll->scrollCanvasVisualisation(), inner->visualisation()})
            + onTopBefore);
    EXPECT_EQ(facade.materialChain()->targets(),
        QList<PaintTarget *>({inner->materialLayer()}));
    EXPECT_EQ(facade.visibleSizeChain()->targets(), visibleSizeBefore);
    EXPECT_TRUE(facade.eventSubsystem()->chain()->eventSources().contains(inner));
    EXPECT_TRUE(facade.contextMenuSubsystem().canvases().contains(inner));
    EXPECT_TRUE(facade.viewportGeometrySubsystem().hasViewport(scroll));
    EXPECT_NE(scroll->horizontalRuler(), nullptr);

    // The view follows the documents and switches them.
    emit manager->documentAdded(9, QStringLiteral("Bark"));
    // Document 9 exists only in the signal; the manager holds no such id. The tab therefore comes
    // from the signal's arguments and not from a new look at the list.
    EXPECT_EQ(tabIds(view), QList<int>({-2, 3, 7, 9}));
    emit view->chooseDocument(7);
    EXPECT_EQ(facade.currentDocumentId(), 7);
    emit manager->sizeChanged(QSize(12, 12));
    // The size is taken from the signal as it is, although document 7 in the manager is still 4 by
    // 4.
    EXPECT_EQ(inner->documentSize(), QSize(12, 12));
    eventLog().clear();
    emit inner->aboutToBeShown();
    EXPECT_EQ(eventLog(), QStringList({QStringLiteral("shown")}));
    delete view;
}

TEST(PaintToolDocuments, AViewWhoseSurfaceIsDestroyedIsNeverTouchedAgain)
{
    PaintTool facade(nullptr, {{5, &makeNotedManager}, {11, &make<BrushStandIn>}});
    auto *brush = toolOf<BrushStandIn>(facade, PaintToolUuid::Brush);
    ASSERT_NE(brush, nullptr);
    allocate(facade, QSize(8, 8), 1);
    PaintCanvas *view = facade.createViewport();
    view->show();
    // The facade's own viewport is never shown in this test, so the answer depends on this view
    // alone.
    EXPECT_TRUE(facade.haveVisibleViewport());
    // Taken while the widgets are whole; compared by address only afterwards.
    InnerPaintCanvas *inner = view->canvas();
    ScrollCanvas *scroll = view->scrollArea();
    // The conversions to base pointers are done now because they need a living object; afterwards
    // the stored addresses are only looked up in lists.
    PaintTarget *surface = inner;
    PaintTarget *overlay = inner->visualisation();
    PaintTarget *material = inner->materialLayer();
    AbstractEventSource *source = inner;
    PaintTarget *scrollOverlay = scroll->scrollCanvasVisualisation();

    // Only the inner canvas dies; the view and its scroll area live on. The facade must drop each
    // role the canvas had: paint target, overlay, material layer, event source and menu canvas.
    delete inner;
    EXPECT_FALSE(facade.mainChain()->targets().contains(surface));
    EXPECT_FALSE(facade.visualisationChain()->targets().contains(surface));
    EXPECT_FALSE(facade.onTopChain()->targets().contains(overlay));
    EXPECT_FALSE(facade.materialChain()->targets().contains(material));
    EXPECT_FALSE(facade.eventSubsystem()->chain()->eventSources().contains(source));
    EXPECT_FALSE(facade.contextMenuSubsystem().canvases().contains(inner));
    // The scroll area stays, with its overlay.
    EXPECT_TRUE(facade.onTopChain()->targets().contains(scrollOverlay));
    // The outer widget was never hidden, so the answer has to follow the destroyed surface and not
    // the view around it.
    EXPECT_FALSE(facade.haveVisibleViewport());

    // Tool switches (cursors), a stroke and chain updates reach only living widgets
    // (AddressSanitizer reports any use of the destroyed one).
    brush->activate();
    brush->beginPainting();
    facade.mainChain()->commit(QImage(4, 4, QImage::Format_ARGB32_Premultiplied), QRect(0, 0, 4, 4));
    brush->finishPainting();
    facade.onTopChain()->updateChain();
    facade.materialChain()->updateChain();
    brush->deactivate();
    emit managerOf(facade)->sizeChanged(QSize(6, 6));
    // The same type, User + 106, that creating a view sends through the chain.
    QEvent generated(QEvent::Type(QEvent::User + 106));
    facade.eventSubsystem()->chain()->generatedEvent(generated);

    // Establishes that the scroll area is still registered, so the check after its deletion shows
    // a real removal.
    ASSERT_TRUE(facade.viewportGeometrySubsystem().hasViewport(scroll));
    delete scroll;
    EXPECT_FALSE(facade.onTopChain()->targets().contains(scrollOverlay));
    // The viewport subsystem forgets the scroll area by itself.
    EXPECT_FALSE(facade.viewportGeometrySubsystem().hasViewport(scroll));
    // One more tool switch after the scroll area is gone, since switching tools reaches out to the
    // views' widgets.
    brush->activate();
    delete view;
}

TEST(PaintToolDocuments, TheEndOfAStrokeClearsEveryLivingOverlay)
{
    // On the heap, so the test decides when the facade ends and can look at the view afterwards.
    auto *facade = new PaintTool(nullptr, {{5, &makeNotedManager}, {11, &make<BrushStandIn>}});
    auto *brush = toolOf<BrushStandIn>(*facade, PaintToolUuid::Brush);
    ASSERT_NE(brush, nullptr);
    // A QPointer turns null when its widget is destroyed, by whichever side, so it can be tested
    // after the deletion without touching freed memory.
    QPointer<PaintCanvas> gone = facade->createViewport();
    QPointer<PaintCanvas> kept = facade->createViewport();
    delete gone.data();
    ASSERT_TRUE(gone.isNull());

    QImage red(4, 4, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    // The facade's own viewport and the remaining further view: both have to be cleared, and the
    // view deleted before the stroke must not get in the way.
    const QList<InnerPaintCanvas *> canvases = {kept->canvas(), facade->viewport()->canvas()};
    for (InnerPaintCanvas *canvas : canvases) {
        canvas->visualisationLayer()->resize(QSize(8, 8));
        canvas->visualisationLayer()->chain(red, QRect(0, 0, 4, 4));
        // Proves that the overlay really holds red at a point inside the 4 by 4 area. Without it,
        // the transparent pixel after the stroke could just mean that nothing was ever drawn.
        ASSERT_EQ(canvas->visualisationLayer()->input().pixel(1, 1), QColor(Qt::red).rgba());
    }
    brush->activate();
    // Set up after the activation, so the single refresh counted below belongs to the stroke, from
    // its beginning to its end.
    QSignalSpy chainImages(facade->mainChain(), &PaintChain::imageChanged);
    brush->beginPainting();
    brush->finishPainting();
    EXPECT_EQ(chainImages.count(), 1);
    for (InnerPaintCanvas *canvas : canvases)
        EXPECT_EQ(qAlpha(canvas->visualisationLayer()->input().pixel(1, 1)), 0);
    EXPECT_EQ(managerOf(*facade)->paintingsEnded, 1);

    // The destructor deletes the view still alive, and nothing twice.
    delete facade;
    EXPECT_TRUE(kept.isNull());
}

TEST(PaintToolDocuments, LoadingLetsTheToolGoFirstAndDropsCheckTheLastLayer)
{
    PaintTool facade(nullptr, settingsRows());
    DocumentsStandIn *manager = managerOf(facade);
    auto *pen = toolOf<PenSettings>(facade, PaintToolUuid::Pen);
    ASSERT_TRUE(manager && pen);
    pen->activate();
    EXPECT_TRUE(facade.loadFile(QStringLiteral("stone.khd")));
    EXPECT_FALSE(facade.loadFile(QStringLiteral("stone.txt")));
    // One empty entry per load, including the one that failed: the pen was already let go when the
    // manager was asked, whatever the result.
    EXPECT_EQ(manager->toolWhileLoading, QStringList({QString(), QString()}));
    EXPECT_FALSE(pen->isActive());

    struct Case
    {
        int layers;
        QStringList checks;
    };
    // The selected layer is unchecked first and then the last one checked, at index count - 1:
    // three layers give index 2, one layer gives 0.
    const Case cases[] = {
        {3, {QStringLiteral("50:selected:0"), QStringLiteral("50:2:1")}},
        {1, {QStringLiteral("50:selected:0"), QStringLiteral("50:0:1")}},
        // Without a layer nothing is checked, and no index -1 is asked for.
        {0, {}},
    };
    for (const Case &c : cases) {
        QList<QImage> layers;
        for (int i = 0; i < c.layers; ++i)
            layers.append(QImage(2, 2, QImage::Format_ARGB32_Premultiplied));
        // Reuses id 50 in each case, so the layers are replaced and the expected entries differ
        // only in the index.
        facade.prepareDocument(QSize(), 50, LayerList(layers));
        // Emptied after the document is prepared, so that only the checks made in answer to the
        // drop are compared.
        manager->checks.clear();
        emit facade.viewport()->canvas()->dropFile(QStringLiteral("bark.png"));
        EXPECT_EQ(manager->checks, c.checks) << c.layers;
    }
    // Without a current document nothing is asked either.
    manager->editImage(-1);
    // The current id is now -1, so the drop has no document whose layers could be checked, though
    // document 50 is still there.
    manager->checks.clear();
    emit facade.viewport()->canvas()->dropFile(QStringLiteral("bark.png"));
    EXPECT_TRUE(manager->checks.isEmpty());
}

TEST(PaintToolDocuments, LoadingATextureFromAFilePutsAwayTheSettingsOfTheDocumentLeft)
{
    QList<PaintTool::ToolRow> rows = settingsRows();
    rows.last() = {26, &make<ImportTool>};
    PaintTool facade(nullptr, rows);
    auto *pen = toolOf<PenSettings>(facade, PaintToolUuid::Pen);
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(facade.importTool(), nullptr);
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("bark.png"));
    // Only the dimensions matter: 12 by 6 differs from the 8 by 8 of the first document, so the
    // loaded size can only come from the file. The pixels are left undefined.
    ASSERT_TRUE(QImage(12, 6, QImage::Format_ARGB32).save(file));

    facade.createNewDocument(QSize(8, 8));
    const int first = facade.currentDocumentId();
    pen->width.setValue(11);
    pen->activate();
    {
        // The file choice is scripted before the request, since the dialog opens inside that call.
        // The block limits the script to this one load.
        ScriptedPrompts prompts;
        prompts.chooseFile(file);
        allocate(facade, QSize(), -1, true);
        // Nothing left over means that the file dialog was really opened and took the scripted
        // answer.
        EXPECT_EQ(prompts.pendingAnswers(), 0);
    }
    const int loaded = facade.currentDocumentId();
    ASSERT_NE(loaded, first);
    EXPECT_EQ(managerOf(facade)->documentSize(loaded), QSize(12, 6));
    EXPECT_FALSE(pen->isActive());
    // Gives the loaded document a number of its own, so the returns below can tell the two states
    // apart: 11 for the first, 30 for this one.
    pen->width.setValue(30);

    // The document left before the load comes back with its settings and its tool.
    facade.editImage(first);
    EXPECT_EQ(pen->width.value(), 11);
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::Pen);
    facade.editImage(loaded);
    EXPECT_EQ(pen->width.value(), 30);
}

TEST(PaintToolDocuments, AFailedSaveTellsTheUserWhy)
{
    PaintTool facade(nullptr, settingsRows());
    ScriptedPrompts prompts;
    EXPECT_TRUE(facade.saveToFile(QStringLiteral("stone.khd")));
    // A successful save asks and tells nothing.
    EXPECT_TRUE(prompts.prompts().isEmpty());

    // Queued before the failing save, because the message is shown, and has to be answered, before
    // saveToFile() returns.
    prompts.pressButton(QMessageBox::Ok);
    EXPECT_FALSE(facade.saveToFile(QStringLiteral("kept/stone.khd")));
    ASSERT_EQ(prompts.prompts().size(), 1);
    const OVPrompt &shown = prompts.prompts().first();
    EXPECT_EQ(shown.kind, OVPrompt::Message);
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    // The manager's own reason reaches the user word for word, including the file name it put in
    // quotes.
    EXPECT_EQ(shown.text, QStringLiteral("\"kept/stone.khd\" was not saved: the disk is full."));
    EXPECT_EQ(prompts.pendingAnswers(), 0);
}
