// The six paint systems over one table: which chain class and target methods each uses, which
// handler setter, and whether handlers are connected for good; then the main chain shared by
// the vector and main systems, the string-based tool connections and the image listener.

#include "facadedouble.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Plays every painting role and records the chain each setter was last given.
class AllRoles : public CanvasTool,
                 public Visualiser,
                 public VisualiserOnTop,
                 public VectorHandler,
                 public VisibleSizeVisualiser,
                 public MaterialPainter
{
    Q_OBJECT

public:
    QString toolName() const override { return QStringLiteral("Roles"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return QStringLiteral("{roles}"); }
    void setup(ToolHandler *) override { }

    void setCanvas(PaintChain *chain) override { record(chain); }
    void setVisualisationCanvas(PaintChain *chain) override { record(chain); }
    void setTopVisualisationCanvas(VectorPaintChain *chain) override { record(chain); }
    void setVectorCanvas(VectorPaintChain *chain) override { record(chain); }
    void setVisibleSizeCanvas(PaintChain *chain) override { record(chain); }
    void setMaterialCanvas(PaintChain *chain) override { record(chain); }

    int calls = 0;
    PaintChain *chain = nullptr;

private:
    void record(PaintChain *given)
    {
        ++calls;
        chain = given;
    }
};

const QString Tool1 = QStringLiteral("{one}");
const QString Tool2 = QStringLiteral("{two}");
const QString Permanent1 = QStringLiteral("{permanent-one}");
const QString Permanent2 = QStringLiteral("{permanent-two}");

// Runs the edge cases of one system. Target is the concrete target class it takes.
template<class System, class Chain, class Target, class Handler>
void checkSystem(bool permanentHandlers)
{
    System system;
    AllRoles handler;
    Target early;
    // Without a chain nothing is called on one.
    system.registerTargetTool(Permanent1, &early, true);
    system.activateTool(Permanent1);
    system.deactivateTool(Permanent1);
    system.setRootTarget(&early);
    EXPECT_EQ(early.paintChain(), nullptr);

    Chain chain;
    system.setCanvas(&chain);
    Target root;
    Target permanent1;
    Target permanent2;
    Target tool1;
    Target tool2;
    system.setRootTarget(&root);
    system.registerTargetTool(Permanent1, &permanent1, true);
    system.registerTargetTool(Tool1, &tool1, false);
    system.registerTargetTool(Permanent2, &permanent2, true);
    system.registerTargetTool(Tool2, &tool2, false);
    const QList<PaintTarget *> withPermanents{&root, &permanent1, &permanent2};
    EXPECT_EQ(chain.targets(), withPermanents);

    // Permanent targets stay where they are whatever is switched.
    system.activateTool(Permanent1);
    system.deactivateTool(Permanent1);
    EXPECT_EQ(chain.targets(), withPermanents);

    // The active tool's target lands on top, once, and leaves with it.
    system.activateTool(Tool1);
    system.activateTool(Tool1);
    EXPECT_EQ(chain.targets(), withPermanents + QList<PaintTarget *>{&tool1});
    system.deactivateTool(Tool1);
    EXPECT_EQ(chain.targets(), withPermanents);
    system.activateTool(Tool2);
    EXPECT_EQ(chain.targets(), withPermanents + QList<PaintTarget *>{&tool2});
    system.deactivateTool(Tool2);

    // A target already there (added by hand) is not added again.
    chain.addTarget(&tool1);
    system.activateTool(Tool1);
    EXPECT_EQ(chain.targets(), withPermanents + QList<PaintTarget *>{&tool1});
    system.deactivateTool(Tool1);

    // Unknown uuids change nothing.
    system.activateTool(QStringLiteral("{unknown}"));
    system.deactivateTool(QStringLiteral("{unknown}"));
    EXPECT_EQ(chain.targets(), withPermanents);

    // Handlers.
    system.registerPaintTool(Tool1, static_cast<Handler *>(&handler));
    if (permanentHandlers) {
        EXPECT_EQ(handler.calls, 1);
        EXPECT_EQ(handler.chain, &chain);
        system.activateTool(Tool1);
        system.deactivateTool(Tool1);
        EXPECT_EQ(handler.calls, 1);
        EXPECT_EQ(handler.chain, &chain);
    } else {
        EXPECT_EQ(handler.calls, 0);
        system.activateTool(Tool1);
        EXPECT_EQ(handler.chain, &chain);
        system.deactivateTool(Tool1);
        EXPECT_EQ(handler.calls, 2);
        EXPECT_EQ(handler.chain, nullptr);
    }

    // A prepended target goes below the root; a removed one leaves.
    Target below;
    system.prependTarget(&below);
    EXPECT_EQ(chain.targets().first(), &below);
    system.removeTarget(&below);
    EXPECT_EQ(chain.targets(), withPermanents);
}

TEST(PaintSystems, EachSystemWiresItsRoleToItsChain)
{
    struct Row
    {
        const char *name;
        void (*check)();
    };
    // system, chain class, target class, handler role, handlers connected for good
    const Row rows[] = {
        {"VectorPaintSystem",
            [] { checkSystem<VectorPaintSystem, VectorPaintChain, QueueVectorTarget, VectorHandler>(false); }},
        {"MainPaintSystem",
            [] { checkSystem<MainPaintSystem, PaintChain, PaintTarget, CanvasTool>(false); }},
        {"VisualisationSystem",
            [] { checkSystem<VisualisationSystem, PaintChain, PaintTarget, Visualiser>(false); }},
        {"VisualisationOnTopSystem",
            [] {
                checkSystem<VisualisationOnTopSystem, VectorPaintChain, QueueVectorTarget,
                    VisualiserOnTop>(true);
            }},
        {"VisibleSizeVisualisationSystem",
            [] {
                checkSystem<VisibleSizeVisualisationSystem, PaintChain, PaintTarget,
                    VisibleSizeVisualiser>(false);
            }},
        {"MaterialPaintSystem",
            [] { checkSystem<MaterialPaintSystem, PaintChain, PaintTarget, MaterialPainter>(true); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.check();
    }
}

TEST(PaintSystems, VectorTargetsAreVectorTargetsOfTheirChain)
{
    // The vector systems add through the vector methods: data committed reaches the target.
    VectorPaintSystem system;
    VectorPaintChain chain;
    system.setCanvas(&chain);
    DisplayTarget root;
    system.setRootTarget(&root);
    chain.commitVector(QByteArray("blob"), QRect(0, 0, 1, 1));
    EXPECT_EQ(root.vectorData, QList<QByteArray>({"blob"}));
}

TEST(PaintSystems, VectorAndMainSystemsOrderTheSharedMainChainTogether)
{
    FacadeDouble facade;
    QueueVectorTarget vectorPermanent;
    PaintTarget mainPermanent;
    PaintTarget brushTarget;
    facade.registerVectorTarget(Tool1, &vectorPermanent);
    facade.registerPaintTarget(Permanent1, &mainPermanent, true);
    facade.registerPaintTarget(Tool2, &brushTarget, false);
    facade.mainSystem->activateTool(Tool2);
    EXPECT_EQ(facade.mainChain.targets(),
        QList<PaintTarget *>({&facade.canvasRoot, &vectorPermanent, &mainPermanent, &brushTarget}));
    // The roots of the other chains as the facade sets them.
    EXPECT_EQ(facade.visualisationChain.targets(), QList<PaintTarget *>({&facade.canvasRoot}));
    EXPECT_EQ(facade.onTopChain.targets(),
        QList<PaintTarget *>({&facade.scrollLayer, &facade.canvasLayer}));
    EXPECT_EQ(facade.visibleSizeChain.targets(), QList<PaintTarget *>({&facade.visibleSizeRoot}));
    EXPECT_TRUE(facade.materialChain->targets().isEmpty());
}

TEST(MainPaintSystem, PaintSignalsReachTheReceiverOnlyWhileTheToolIsActive)
{
    FacadeDouble facade;
    BrushLikeTool *brush = facade.createTool<BrushLikeTool>();
    brush->beginPainting();
    brush->finishPainting();
    EXPECT_EQ(facade.paintBegins, 0);
    EXPECT_EQ(facade.paintFinishes, 0);

    facade.mainSystem->activateTool(BrushLikeTool::UUID);
    brush->beginPainting();
    EXPECT_EQ(facade.paintBegins, 1);
    brush->finishPainting();
    EXPECT_EQ(facade.paintFinishes, 1);

    facade.mainSystem->deactivateTool(BrushLikeTool::UUID);
    brush->finishPainting();
    brush->finishPainting();
    EXPECT_EQ(facade.paintBegins, 1);
    EXPECT_EQ(facade.paintFinishes, 1);
}

// Receives the announced canvas image through a slot named by string.
class ImageListener : public QObject
{
    Q_OBJECT

public slots:
    void onImage(QImage image) { images.append(image); }

public:
    QList<QImage> images;
};

TEST(MainPaintSystem, CanvasImageListenersHearTheMainChain)
{
    FacadeDouble facade;
    ImageListener listener;
    facade.registerCanvasImageListener(&listener, SLOT(onImage(QImage)));
    facade.mainChain.updateChain();
    ASSERT_EQ(listener.images.size(), 1);
    EXPECT_EQ(listener.images.at(0), facade.canvasRoot.image);

    // Without a chain nothing is connected (and nothing fails).
    MainPaintSystem detached;
    detached.addCanvasImageListener("2imageChanged(QImage)", &listener, SLOT(onImage(QImage)));
    EXPECT_EQ(listener.images.size(), 1);
}

TEST(MainPaintSystem, EachStoredConnectionPairReachesItsSlot)
{
    // Connections are made with the stored string forms, so any receiver with those slots works.
    MainPaintSystem system;
    PaintChain chain;
    system.setCanvas(&chain);
    FacadeDouble receiver;
    system.addToolConnection(&receiver, "1slotPaintBegin()", "2paintBegin()");
    system.addToolConnection(&receiver, "1slotPaintFinished()", "2paintFinished()");
    BrushLikeTool tool;
    system.registerPaintTool(BrushLikeTool::UUID, &tool);
    system.activateTool(BrushLikeTool::UUID);
    EXPECT_EQ(tool.canvas, &chain);
    tool.beginPainting();
    EXPECT_EQ(receiver.paintBegins, 1);
    EXPECT_EQ(receiver.paintFinishes, 0);
    tool.finishPainting();
    EXPECT_EQ(receiver.paintBegins, 1);
    EXPECT_EQ(receiver.paintFinishes, 1);
    system.deactivateTool(BrushLikeTool::UUID);
    EXPECT_EQ(tool.canvas, nullptr);
    tool.beginPainting();
    tool.finishPainting();
    EXPECT_EQ(receiver.paintBegins, 1);
    EXPECT_EQ(receiver.paintFinishes, 1);
}

} // namespace

#include "paintsystems_test.moc"
