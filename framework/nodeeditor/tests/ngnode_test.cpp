// The node item: its registration in the node and its end with the node, the pixmap items it
// owns per scene and their fate when a scene goes, the picture's geometry and hit tests, the
// switches, what the picture shows, and the settings kept in the node's aux data (including the
// text form the node-graph reader leaves there and damaged values from a file).
#include "ltngnode.h"
#include "ngtestnodes.h"

#include "ltui_styleconfig.h"

#include <QFontDatabase>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QVariant>

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

using NGTest::TestNode;

// A node item over a node of its own, shown in a scene. The node and the item are deleted at the
// end unless a test made them go.
class NodeItemTest : public ::testing::Test
{
protected:
    ~NodeItemTest() override
    {
        delete ngNode.data();
        if (NGTest::isAlive(node))
            delete node;
    }

    // Makes the node item (after the test set up the node) and its pixmap item in the scene,
    // drawn.
    QGraphicsPixmapItem *show(QGraphicsScene &inScene)
    {
        if (!ngNode)
            ngNode = new LTNGNode(node);
        auto *item = static_cast<QGraphicsPixmapItem *>(ngNode->allocatePixmapItem(&inScene));
        inScene.addItem(item);
        ngNode->updatePixmap(item);
        return item;
    }
    QGraphicsPixmapItem *show() { return show(scene); }

    QImage picture() const
    {
        return ngNode->pixmapItem(const_cast<QGraphicsScene *>(&scene))
            ->pixmap()
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }
    QSize pictureSize() const { return picture().size(); }
    QMap<QString, QVariant> &aux() { return node->paramContainer()->auxData(); }

    QGraphicsScene scene;
    TestNode *node = new TestNode(QStringLiteral("Node"));
    QPointer<LTNGNode> ngNode;
};

QColor skinColour(const char *key)
{
    return LTStyleConfig::instance()->value<QColor>(QLatin1String(key));
}

QImage skinPicture(const char *key)
{
    return LTStyleConfig::instance()
        ->value<QPixmap>(QLatin1String(key))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// --- Registration in the node and the end with the node -----------------------------------------

TEST_F(NodeItemTest, RegistersInTheNodeAsAQObject)
{
    show();
    EXPECT_EQ(node->ngNodePtr(), static_cast<void *>(static_cast<QObject *>(ngNode.data())));
    EXPECT_EQ(LTNGNode::of(node), ngNode.data());
    EXPECT_EQ(ngNode->node(), node);
    EXPECT_EQ(ngNode->name(), QStringLiteral("Node"));
    // Every pixmap item leads back to the node item.
    EXPECT_EQ(
        ngNode->pixmapItem(&scene)->data(0).value<void *>(), static_cast<void *>(ngNode.data()));
}

TEST_F(NodeItemTest, DeletedThroughTheNodesPointerItStoresItsSettingsAndLetsGo)
{
    show()->setPos(30, 40);
    delete static_cast<QObject *>(node->ngNodePtr());
    EXPECT_TRUE(ngNode.isNull());
    EXPECT_EQ(node->ngNodePtr(), nullptr);
    EXPECT_TRUE(scene.items().isEmpty());
    EXPECT_DOUBLE_EQ(aux().value(QStringLiteral("posX")).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(aux().value(QStringLiteral("posY")).toDouble(), 40.0);
}

TEST_F(NodeItemTest, GoesWithItsNodeWithoutTouchingTheNodesContainer)
{
    // The container is a member of the node, gone when the node's last event goes out; the
    // address sanitizer reports any late access.
    show()->setPos(30, 40);
    delete node;
    EXPECT_TRUE(ngNode.isNull());
    EXPECT_TRUE(scene.items().isEmpty());
}

TEST(NodeItemInGraph, GoesWhenItsNodeIsRemovedButNotWhenANodeInsideItsGraphGoes)
{
    NGTest::TestGraph graph;
    TestNode *node = graph.add(QStringLiteral("A"));
    QPointer<LTNGNode> ngNode = new LTNGNode(node);

    auto *subGraph = new NGTest::TestGraph(&graph);
    graph.addNode(subGraph, -1);
    TestNode *inner = new TestNode(QStringLiteral("inner"));
    subGraph->addNode(inner, -1);
    QPointer<LTNGNode> graphItem = new LTNGNode(subGraph);

    // The sub-graph relays the end of its inner node; that is not the end of the sub-graph.
    ASSERT_EQ(subGraph->removeNode(inner), 0);
    EXPECT_FALSE(graphItem.isNull());
    EXPECT_EQ(subGraph->ngNodePtr(), static_cast<void *>(static_cast<QObject *>(graphItem.data())));

    ASSERT_EQ(graph.removeNode(node), 0);
    EXPECT_TRUE(ngNode.isNull());
    ASSERT_EQ(graph.removeNode(subGraph), 0);
    EXPECT_TRUE(graphItem.isNull());
}

// --- Pixmap items per scene ---------------------------------------------------------------------

TEST_F(NodeItemTest, HandingAnItemBackStoresItsPlaceAndTakesItOutOfTheScene)
{
    show()->setPos(12.5, -3);
    ngNode->deallocatePixmapItem(&scene);
    EXPECT_EQ(ngNode->pixmapItem(&scene), nullptr);
    EXPECT_TRUE(scene.items().isEmpty());
    EXPECT_TRUE(ngNode->pixmapPositionIsValid());
    EXPECT_DOUBLE_EQ(aux().value(QStringLiteral("posX")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(aux().value(QStringLiteral("posY")).toDouble(), -3.0);
    // Handing back a scene without item does nothing.
    ngNode->deallocatePixmapItem(&scene);
}

TEST_F(NodeItemTest, OneItemPerSceneAllDrawnFromOneState)
{
    QGraphicsScene second;
    QGraphicsPixmapItem *first = show(scene);
    QGraphicsPixmapItem *other = show(second);
    EXPECT_NE(first, other);
    EXPECT_EQ(ngNode->pixmapItem(&second), other);
    ngNode->setSelected(true);
    EXPECT_EQ(first->zValue(), 1.0);
    EXPECT_EQ(other->zValue(), 1.0);
    // A second item for a scene replaces the first, which hands its place on.
    first->setPos(5, 6);
    auto *again = static_cast<QGraphicsPixmapItem *>(ngNode->allocatePixmapItem(&scene));
    EXPECT_TRUE(scene.items().isEmpty());
    EXPECT_EQ(ngNode->pixmapItem(&scene), again);
    EXPECT_EQ(again->pos(), QPointF(5, 6));
    scene.addItem(again);
}

TEST_F(NodeItemTest, ItemsDeletedWithTheirSceneAreForgotten)
{
    // Items in the scene go with it, items not yet added are freed by the node item (the leak
    // checker sees any left over); neither is touched again afterwards.
    auto inside = std::make_unique<QGraphicsScene>();
    auto outside = std::make_unique<QGraphicsScene>();
    show(*inside);
    ngNode->allocatePixmapItem(outside.get());
    QGraphicsScene *goneInside = inside.get();
    QGraphicsScene *goneOutside = outside.get();
    inside.reset();
    outside.reset();
    EXPECT_EQ(ngNode->pixmapItem(goneInside), nullptr);
    EXPECT_EQ(ngNode->pixmapItem(goneOutside), nullptr);
    ngNode->setSelected(true);
    ngNode->updatePixmap();
    // A scene that empties itself takes the items with it as well.
    show();
    scene.clear();
    EXPECT_EQ(ngNode->pixmapItem(&scene), nullptr);
    EXPECT_NE(show(), nullptr);
}

// --- Geometry and hit tests ---------------------------------------------------------------------

TEST(NodeItemGeometry, PictureSizeFollowsTerminalsAndBothBlocks)
{
    struct Case
    {
        int inputs;
        int outputs;
        bool withPreview;
        bool terminalsExpanded;
        bool previewExpanded;
        int height;
    };
    const Case cases[] = {
        // 19 title + (7 + 0 + 14) empty terminal block + 19 bottom strip.
        {0, 0, false, true, false, 59},
        {0, 0, false, false, false, 38},
        // The preview block adds 118.
        {0, 0, true, true, true, 59 + 118},
        {0, 0, true, false, true, 38 + 118},
        // One row: 7 + 10 + 14 = 31; two rows: 7 + 20 + 4 + 14 = 45.
        {1, 0, false, true, false, 19 + 31 + 19},
        {0, 2, false, true, false, 19 + 45 + 19},
        // Three rows: 7 + 30 + 8 + 14 = 59.
        {3, 1, false, true, false, 19 + 59 + 19},
        {3, 1, false, false, false, 38},
    };
    for (const Case &c : cases) {
        TestNode node;
        for (int i = 0; i < c.inputs; ++i)
            node.input(QStringLiteral("in%1").arg(i));
        for (int i = 0; i < c.outputs; ++i)
            node.output(QStringLiteral("out%1").arg(i));
        if (c.withPreview)
            node.givePreview(Qt::red);
        auto &aux = node.paramContainer()->auxData();
        aux.insert(QStringLiteral("terminalsAreExpanded"), c.terminalsExpanded);
        aux.insert(QStringLiteral("previewIsExpanded"), c.previewExpanded);
        QGraphicsScene scene;
        {
            LTNGNode ngNode(&node);
            auto *item = static_cast<QGraphicsPixmapItem *>(ngNode.allocatePixmapItem(&scene));
            ngNode.updatePixmap(item);
            EXPECT_EQ(item->pixmap().size(), QSize(154, c.height))
                << c.inputs << " in, " << c.outputs << " out, terminals " << c.terminalsExpanded
                << ", preview " << c.previewExpanded;
        }
    }
}

// Three inputs and one output, the item placed at (100, 50).
class ThreeInputsOneOutput : public NodeItemTest
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            inputs[i] = node->input(QStringLiteral("in%1").arg(i));
        outputTerminal = node->output(QStringLiteral("out"));
    }
    QGraphicsPixmapItem *showAt100x50()
    {
        QGraphicsPixmapItem *item = show();
        item->setPos(100, 50);
        return item;
    }

    LTNodes::Terminal *inputs[3] = {};
    LTNodes::Terminal *outputTerminal = nullptr;
};

TEST_F(ThreeInputsOneOutput, TerminalRectanglesInTheScene)
{
    showAt100x50();
    EXPECT_EQ(ngNode->numberOfTerminals(false), 3);
    EXPECT_EQ(ngNode->numberOfTerminals(true), 1);
    // Input k at (6, 26 + 14 k); the output at (154 - 16, 26): outputs start at row 26 too.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ngNode->rectForTerminal(&scene, inputs[k]), QRectF(106, 76 + 14 * k, 10, 10));
    EXPECT_EQ(ngNode->rectForTerminal(&scene, outputTerminal), QRectF(238, 76, 10, 10));

    TestNode stranger;
    EXPECT_EQ(ngNode->rectForTerminal(&scene, stranger.input(QStringLiteral("x"))), QRectF());
    QGraphicsScene other;
    EXPECT_EQ(ngNode->rectForTerminal(&other, inputs[0]), QRectF());
}

TEST_F(ThreeInputsOneOutput, CollapsedEveryTerminalEndsAtItsSidesIndicator)
{
    aux().insert(QStringLiteral("terminalsAreExpanded"), false);
    showAt100x50();
    // Height 38: the indicators sit at (5, 38 - 16) and (154 - 15, 38 - 16).
    for (LTNodes::Terminal *input : inputs)
        EXPECT_EQ(ngNode->rectForTerminal(&scene, input), QRectF(105, 72, 10, 10));
    EXPECT_EQ(ngNode->rectForTerminal(&scene, outputTerminal), QRectF(239, 72, 10, 10));
}

TEST_F(ThreeInputsOneOutput, TerminalUnderAScenePoint)
{
    showAt100x50();
    struct Case
    {
        QPointF scenePos;
        bool outputs;
        LTNodes::Terminal *expected;
    };
    const Case cases[] = {
        {{106, 76}, false, inputs[0]},
        {{115.9, 85.9}, false, inputs[0]},
        {{110, 104}, false, inputs[2]},
        // Between two rows, and the same point asked for the other side.
        {{110, 88}, false, nullptr},
        {{110, 80}, true, nullptr},
        {{243, 80}, true, outputTerminal},
        {{243, 94}, true, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ngNode->terminalAtPos(&scene, c.scenePos, c.outputs), c.expected)
            << c.scenePos.x() << ", " << c.scenePos.y();
    EXPECT_EQ(ngNode->terminalAt(1, false), inputs[1]);
    EXPECT_EQ(ngNode->terminalAt(1, true), nullptr);
    EXPECT_EQ(ngNode->terminalAt(-1, false), nullptr);
}

TEST(NodeItemTerminals, ATerminalWithBothMasksCountsOnBothSides)
{
    TestNode node;
    LTNodes::Terminal *out = node.output(QStringLiteral("out"));
    LTNodes::Terminal *both = node.terminalWith(QStringLiteral("both"), 2, 2);
    LTNodes::Terminal *in = node.input(QStringLiteral("in"));
    LTNGNode ngNode(&node);
    EXPECT_EQ(ngNode.numberOfTerminals(false), 2);
    EXPECT_EQ(ngNode.numberOfTerminals(true), 2);
    EXPECT_EQ(ngNode.terminalAt(0, false), both);
    EXPECT_EQ(ngNode.terminalAt(1, false), in);
    EXPECT_EQ(ngNode.terminalAt(0, true), out);
    EXPECT_EQ(ngNode.terminalAt(1, true), both);

    TestNode other;
    LTNodes::Terminal *otherIn = other.input(QStringLiteral("x"));
    EXPECT_FALSE(ngNode.connected(false));
    EXPECT_FALSE(ngNode.connected(true));
    ASSERT_EQ(out->connect(otherIn), 0);
    EXPECT_FALSE(ngNode.connected(false));
    EXPECT_TRUE(ngNode.connected(true));
}

// --- Switches -----------------------------------------------------------------------------------

TEST(NodeItemSwitches, ClicksOnTheSwitches)
{
    struct Case
    {
        const char *what;
        bool withPreview;
        QPointF local;
        bool applied;
        int heightAfter;
    };
    // A node without terminals: 59 high, its bottom strip from row 40.
    const Case cases[] = {
        {"terminal switch", false, {130, 10}, true, 38},
        {"right of x 125 only", false, {125, 10}, false, 59},
        {"above row 19 only", false, {130, 19}, false, 59},
        {"preview switch", true, {25, 50}, true, 59 + 118},
        {"preview switch without preview", false, {25, 50}, false, 59},
        {"left of the preview switch", true, {16, 50}, false, 59},
        {"right of the preview switch", true, {35, 50}, false, 59},
        {"above the bottom strip", true, {25, 40}, false, 59},
    };
    for (const Case &c : cases) {
        TestNode node;
        if (c.withPreview)
            node.givePreview(Qt::red);
        QGraphicsScene scene;
        LTNGNode ngNode(&node);
        auto *item = static_cast<QGraphicsPixmapItem *>(ngNode.allocatePixmapItem(&scene));
        scene.addItem(item);
        item->setPos(-40, 300);
        ngNode.updatePixmap(item);
        EXPECT_EQ(ngNode.checkForUIActionAtPos(&scene, item->mapToScene(c.local)), c.applied)
            << c.what;
        // The item is redrawn at once.
        EXPECT_EQ(item->pixmap().height(), c.heightAfter) << c.what;
        EXPECT_EQ(ngNode.previewIsExpanded(), c.applied && c.withPreview) << c.what;
    }
}

TEST_F(NodeItemTest, PreviewSwitchIsDrawnOnlyForNodesWithAPreview)
{
    // The folded preview switch sits at (21, 40 + 2); take a pixel the switch covers.
    const QImage folded = skinPicture("nodePreviewNotExpanded");
    QPoint inSwitch(-1, -1);
    for (int y = 0; y < folded.height() && inSwitch.x() < 0; ++y) {
        for (int x = 0; x < folded.width(); ++x) {
            if (qAlpha(folded.pixel(x, y)) == 255) {
                inSwitch = QPoint(x, y);
                break;
            }
        }
    }
    ASSERT_GE(inSwitch.x(), 0);
    const QPoint atPicture = inSwitch + QPoint(21, 42);

    show();
    EXPECT_NE(picture().pixel(atPicture), folded.pixel(inSwitch));
    delete ngNode.data();
    node->givePreview(Qt::red);
    show();
    EXPECT_EQ(picture().pixel(atPicture), folded.pixel(inSwitch));
}

// --- The picture --------------------------------------------------------------------------------

TEST_F(NodeItemTest, SelectionShowsTheOutlineAndRaisesTheItem)
{
    QGraphicsPixmapItem *item = show();
    const int middle = pictureSize().height() / 2;
    // Not selected the box starts at x 2 and its outline is transparent: column 1 stays empty.
    EXPECT_EQ(qAlpha(picture().pixel(1, middle)), 0);
    EXPECT_EQ(item->zValue(), 0.0);
    ngNode->setSelected(true);
    EXPECT_TRUE(ngNode->isSelected());
    const QColor outline = LTStyleConfig::instance()->value<QPen>("LTNode.borderPen").color();
    EXPECT_EQ(picture().pixel(1, middle), outline.rgba());
    EXPECT_EQ(item->zValue(), 1.0);
    ngNode->setSelected(false);
    EXPECT_EQ(qAlpha(picture().pixel(1, middle)), 0);
    EXPECT_EQ(item->zValue(), 0.0);
}

TEST_F(NodeItemTest, CustomColourFillsTheBox)
{
    show();
    EXPECT_EQ(picture().pixel(10, 10), skinColour("LTNode.backgroundColor").rgba());
    ngNode->setCustomNodeColor(QColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(ngNode->hasCustomNodeColor());
    ngNode->updatePixmap();
    EXPECT_EQ(picture().pixel(10, 10), qRgb(0x10, 0x20, 0x30));
    ngNode->setHasCustomNodeColor(false);
    ngNode->updatePixmap();
    EXPECT_EQ(picture().pixel(10, 10), skinColour("LTNode.backgroundColor").rgba());
}

TEST_F(NodeItemTest, LabelOfAnInputThatIsAlsoAnOutputIsNarrow)
{
    if (QFontDatabase().families().isEmpty())
        GTEST_SKIP() << "no font to draw labels with";
    // Row 26 holds input 0 (label from x 18) and output 0 (label right-aligned up to x 136).
    // A pure input's label may run to x 138, one that is also an output stops at x 77: nothing
    // but the block's fill may lie in columns 80 to 125 then.
    const QString longName = QStringLiteral("A long terminal name running on");
    const QRgb fill = skinColour("LTNode.terminals.backgroundColor").rgba();
    auto drawnBetween80And125 = [&]() {
        const QImage image = picture();
        for (int y = 24; y < 36; ++y) {
            for (int x = 80; x <= 125; ++x) {
                if (image.pixel(x, y) != fill)
                    return true;
            }
        }
        return false;
    };

    node->output(QStringLiteral("o"));
    node->input(longName);
    show();
    EXPECT_TRUE(drawnBetween80And125());
    delete ngNode.data();
    delete node;

    node = new TestNode(QStringLiteral("Node"));
    node->output(QStringLiteral("o"));
    node->terminalWith(longName, 2, 2);
    show();
    EXPECT_FALSE(drawnBetween80And125());
}

TEST_F(NodeItemTest, MarkersAndIndicatorsFollowTheConnections)
{
    LTNodes::Terminal *in = node->input(QStringLiteral("in"));
    LTNodes::Terminal *out = node->output(QStringLiteral("out"));
    TestNode other;
    LTNodes::Terminal *otherOut = other.output(QStringLiteral("o"));
    LTNodes::Terminal *otherIn = other.input(QStringLiteral("i"));
    show();

    // Markers are drawn opaque at the top left of the terminal's rectangle, (6, 26) for the
    // input and (138, 26) for the output; compare their middle pixel (5, 5). Lamps at (5, 40 + 2)
    // and (154 - 5 - 10, 42); their middle pixel is (5, 6).
    const int stripTop = 19 + 31;
    auto marker = [&](int x) { return picture().pixel(x + 5, 26 + 5); };
    auto lamp = [&](int x) { return picture().pixel(x + 5, stripTop + 2 + 6); };
    const QRgb free = skinPicture("nodeTerminalNotConnected").pixel(5, 5);
    const QRgb temp = skinPicture("nodeTerminalTempConnected").pixel(5, 5);
    const QRgb linked = skinPicture("nodeTerminalConnected").pixel(5, 5);
    const QRgb off = skinPicture("nodeConnectionIndicatorOff").pixel(5, 6);
    const QRgb on = skinPicture("nodeConnectionIndicatorOn").pixel(5, 6);
    ASSERT_NE(free, temp);
    ASSERT_NE(free, linked);
    ASSERT_NE(off, on);

    EXPECT_EQ(marker(6), free);
    EXPECT_EQ(marker(138), free);
    EXPECT_EQ(lamp(5), off);
    EXPECT_EQ(lamp(139), off);

    ngNode->setTempTerminal(in);
    ngNode->updatePixmap();
    EXPECT_EQ(marker(6), temp);
    ngNode->setTempTerminal(out);
    ngNode->updatePixmap();
    EXPECT_EQ(marker(6), free);
    EXPECT_EQ(marker(138), temp);

    // A connection wins over the temporary mark.
    ASSERT_EQ(otherOut->connect(in), 0);
    ngNode->updatePixmap();
    EXPECT_EQ(marker(6), linked);
    EXPECT_EQ(lamp(5), on);
    EXPECT_EQ(lamp(139), off);
    ASSERT_EQ(out->connect(otherIn), 0);
    ngNode->updatePixmap();
    EXPECT_EQ(marker(138), linked);
    EXPECT_EQ(lamp(139), on);
}

// A node with a preview of the given size, expanded; the picture of its item.
class PreviewTest : public NodeItemTest
{
protected:
    QImage previewPicture(const QSize &size)
    {
        node->givePreview(Qt::red, size);
        aux().insert(QStringLiteral("previewIsExpanded"), true);
        show();
        return picture();
    }
};

TEST_F(PreviewTest, PreviewSitsFramedInTheMiddleOfItsBlock)
{
    // Block rows 40 to 157 (after 19 + 21); the 136 x 104 picture's frame starts at
    // ((154 - 136) / 2 - 1, 40 + (118 - 104) / 2 - 2) = (8, 45), the picture one pixel further in.
    const QImage image = previewPicture(QSize());
    ASSERT_EQ(image.height(), 59 + 118);
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(9, 46), red);
    EXPECT_EQ(image.pixel(9 + 135, 46 + 103), red);
    EXPECT_NE(image.pixel(8, 46), red);
    EXPECT_NE(image.pixel(9, 45), red);
    EXPECT_NE(image.pixel(9 + 136, 46), red);
    EXPECT_NE(image.pixel(9, 46 + 104), red);
}

TEST_F(PreviewTest, APreviewLargerThanItsBlockIsCutToTheBlock)
{
    const QImage image = previewPicture(QSize(400, 400));
    ASSERT_EQ(image.height(), 59 + 118);
    const QRgb red = qRgb(255, 0, 0);
    // Inside the block's frame lines: columns 3 to 150, rows 40 to 156.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= 3 && x <= 150 && y >= 40 && y <= 156;
            if (!inside && image.pixel(x, y) == red) {
                ADD_FAILURE() << "preview drawn at " << x << ", " << y;
                return;
            }
        }
    }
    EXPECT_EQ(image.pixel(77, 100), red);
}

// --- Settings in the node's aux data ------------------------------------------------------------

TEST_F(NodeItemTest, SettingsGoIntoTheNodeAndComeBack)
{
    node->givePreview(Qt::red);
    QGraphicsPixmapItem *item = show();
    item->setPos(12.5, -3);
    ngNode->setCustomNodeColor(QColor(0x10, 0x20, 0x30));
    ASSERT_TRUE(ngNode->checkForUIActionAtPos(&scene, item->mapToScene(130, 10)));
    ASSERT_TRUE(ngNode->checkForUIActionAtPos(&scene, item->mapToScene(25, 30)));
    ngNode->storePixmapSettingsInNode(item);

    EXPECT_DOUBLE_EQ(aux().value(QStringLiteral("posX")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(aux().value(QStringLiteral("posY")).toDouble(), -3.0);
    EXPECT_EQ(aux().value(QStringLiteral("hasCustomNodeColor")), QVariant(true));
    EXPECT_EQ(aux().value(QStringLiteral("customNodeColor")), QVariant(QStringLiteral("#102030")));
    EXPECT_EQ(aux().value(QStringLiteral("previewIsExpanded")), QVariant(true));
    EXPECT_EQ(aux().value(QStringLiteral("terminalsAreExpanded")), QVariant(false));

    delete ngNode.data();
    item = show();
    EXPECT_TRUE(ngNode->pixmapPositionIsValid());
    EXPECT_EQ(item->pos(), QPointF(12.5, -3));
    EXPECT_TRUE(ngNode->hasCustomNodeColor());
    EXPECT_EQ(ngNode->customNodeColor(), QColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(ngNode->previewIsExpanded());
    EXPECT_EQ(pictureSize(), QSize(154, 38 + 118));
}

TEST_F(NodeItemTest, SettingsReadBackFromTheTextTheGraphReaderLeaves)
{
    // Reading a stored graph puts the attributes into the aux data as text.
    node->givePreview(Qt::red);
    aux().insert(QStringLiteral("posX"), QStringLiteral("214"));
    aux().insert(QStringLiteral("posY"), QStringLiteral("-20.5"));
    aux().insert(QStringLiteral("hasCustomNodeColor"), QStringLiteral("1"));
    aux().insert(QStringLiteral("customNodeColor"), QStringLiteral("#102030"));
    aux().insert(QStringLiteral("previewIsExpanded"), QStringLiteral("1"));
    aux().insert(QStringLiteral("terminalsAreExpanded"), QStringLiteral("0"));
    QGraphicsPixmapItem *item = show();
    EXPECT_TRUE(ngNode->pixmapPositionIsValid());
    EXPECT_EQ(item->pos(), QPointF(214, -20.5));
    EXPECT_TRUE(ngNode->hasCustomNodeColor());
    EXPECT_EQ(ngNode->customNodeColor(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(pictureSize(), QSize(154, 38 + 118));
}

TEST_F(NodeItemTest, WithoutBothCoordinatesThereIsNoPosition)
{
    aux().insert(QStringLiteral("posX"), 40.0);
    QGraphicsPixmapItem *item = show();
    EXPECT_FALSE(ngNode->pixmapPositionIsValid());
    EXPECT_EQ(item->pos(), QPointF(0, 0));
    // The item's place once it is handed back is one.
    item->setPos(1, 2);
    ngNode->deallocatePixmapItem(&scene);
    EXPECT_TRUE(ngNode->pixmapPositionIsValid());
}

TEST(NodeItemSettings, DamagedCoordinatesCountAsMissing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        QVariant value;
        bool valid;
    };
    const Case cases[] = {
        {QVariant(nan), false},
        {QVariant(infinity), false},
        {QVariant(-infinity), false},
        {QVariant(1e300), false},
        {QVariant(-1e8), false},
        {QVariant(QStringLiteral("nan")), false},
        {QVariant(QStringLiteral("inf")), false},
        {QVariant(QStringLiteral("-1e300")), false},
        {QVariant(QStringLiteral("abc")), false},
        {QVariant(QString()), false},
        {QVariant(QStringList {QStringLiteral("1")}), false},
        // The limits themselves still hold.
        {QVariant(1e7), true},
        {QVariant(QStringLiteral("-1e7")), true},
        {QVariant(0), true},
    };
    for (const Case &c : cases) {
        for (const char *damaged : {"posX", "posY"}) {
            TestNode node;
            auto &aux = node.paramContainer()->auxData();
            aux.insert(QStringLiteral("posX"), 30.0);
            aux.insert(QStringLiteral("posY"), 30.0);
            aux.insert(QLatin1String(damaged), c.value);
            QGraphicsScene scene;
            LTNGNode ngNode(&node);
            QGraphicsItem *item = ngNode.allocatePixmapItem(&scene);
            scene.addItem(item);
            EXPECT_EQ(ngNode.pixmapPositionIsValid(), c.valid)
                << damaged << " = " << qPrintable(c.value.toString());
            EXPECT_TRUE(std::isfinite(item->pos().x()) && std::isfinite(item->pos().y()));
            EXPECT_LE(std::abs(item->pos().x()), 1e7);
            if (!c.valid) {
                EXPECT_EQ(item->pos(), QPointF(0, 0)) << damaged;
            }
        }
    }
}

TEST(NodeItemSettings, DamagedFlagsAndColoursAreReadWithoutHarm)
{
    // Keys of the wrong kind read as Qt converts them; an unknown colour name stays invalid and
    // is drawn so when the custom colour is on.
    TestNode node;
    node.input(QStringLiteral("in"));
    node.givePreview(Qt::red);
    auto &aux = node.paramContainer()->auxData();
    aux.insert(QStringLiteral("hasCustomNodeColor"), QStringLiteral("1"));
    aux.insert(QStringLiteral("customNodeColor"), QStringLiteral("not a colour"));
    aux.insert(QStringLiteral("terminalsAreExpanded"), QVariant(QStringList()));
    aux.insert(QStringLiteral("previewIsExpanded"), 3.5);
    QGraphicsScene scene;
    LTNGNode ngNode(&node);
    auto *item = static_cast<QGraphicsPixmapItem *>(ngNode.allocatePixmapItem(&scene));
    ngNode.updatePixmap(item);
    EXPECT_TRUE(ngNode.hasCustomNodeColor());
    EXPECT_FALSE(ngNode.customNodeColor().isValid());
    // A list is no flag (terminals collapsed); a number other than 0 is true (preview shown).
    EXPECT_EQ(item->pixmap().size(), QSize(154, 38 + 118));
    // Stored values are read for the node's first picture: hand this one back first.
    ngNode.deallocatePixmapItem(&scene);
    aux.insert(QStringLiteral("customNodeColor"), 42);
    QGraphicsScene second;
    ngNode.allocatePixmapItem(&second);
    EXPECT_FALSE(ngNode.customNodeColor().isValid());
}

TEST_F(NodeItemTest, AToggleInOneViewSurvivesOpeningAnother)
{
    // The fold states live in the node item while views are open; another view's picture must
    // not bring back what the node stored before the toggle.
    QGraphicsPixmapItem *item = show(scene);
    ASSERT_TRUE(ngNode->checkForUIActionAtPos(&scene, item->mapToScene(130, 10)));
    const QSize collapsed = item->pixmap().size();
    QGraphicsScene second;
    QGraphicsPixmapItem *other = show(second);
    EXPECT_EQ(other->pixmap().size(), collapsed);
    ngNode->updatePixmap(item);
    EXPECT_EQ(item->pixmap().size(), collapsed);
}

} // namespace
