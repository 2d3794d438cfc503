// The flip and rotate nodes: which source position each output position reads.

#include "zeftestnodes.h"

#include "ltzn_flip.h"
#include "ltzn_rotate.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <climits>
#include <memory>
#include <vector>

using LTZEFNodes::NeutralColour;
using LTZEFNodes::NodeFlip;
using LTZEFNodes::NodeRotate;
using LTZEFNodes::ZEFNodeGraph;
using ZefTest::ProbeNode;
using ZefTest::term;

namespace {

class GeometryNodes : public WarningCollectingTest
{ };

// A node in a root graph with a w × h picture, fed by a probe on "rgbIn".
struct GeometrySetup
{
    GeometrySetup(LTZEFNodes::ZEFNode *geometry, int w, int h)
        : picture(w, h, QImage::Format_ARGB32)
        , graph(nullptr)
        , probe(QStringLiteral("probe"))
    {
        picture.fill(Qt::white);
        EXPECT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        node = dynamic_cast<LTZEFNodes::ZEFNode *>(graph.addNode(geometry, -1));
        EXPECT_EQ(term(&probe, "out")->connect(term(node, "rgbIn")), 0);
    }
    void setInt(const char *name, int value)
    {
        EXPECT_GE(node->paramContainer()->setIntParam(QLatin1String(name), value), 0) << name;
    }
    void start() { EXPECT_EQ(node->onFilterStart(nullptr), 0); }
    // The source position that the output at (x, y) reads.
    QPoint readAt(int x, int y)
    {
        probe.asked.clear();
        const QRgb c = node->toBase3DGenerator()->getSample3(QPoint(x, y));
        EXPECT_EQ(probe.asked.size(), 1);
        // The colour comes back unchanged, alpha included.
        EXPECT_EQ(c, ProbeNode::positionColour(probe.last()));
        return probe.last();
    }
    std::vector<int> columns(int y)
    {
        std::vector<int> read;
        for (int x = 0; x < picture.width(); ++x)
            read.push_back(readAt(x, y).x());
        return read;
    }

    QImage picture;
    ZEFNodeGraph graph;
    ProbeNode probe;
    LTZEFNodes::ZEFNode *node;
};

TEST_F(GeometryNodes, FlipReadsTheMirroredAndShiftedPosition)
{
    struct Case
    {
        const char *what;
        int flipHor, flipVert, shiftHor, shiftVer;
        int w, h;
        QPoint out, read;
    };
    const Case cases[] = {
        // The defaults (both flips 1) turn the picture by half a turn: (W − 1 − x, H − 1 − y).
        {"half turn", 1, 1, 0, 0, 640, 480, {10, 20}, {629, 459}},
        {"half turn corner", 1, 1, 0, 0, 640, 480, {0, 0}, {639, 479}},
        {"identity", 0, 0, 0, 0, 640, 480, {10, 20}, {10, 20}},
        // Shifts 50: 639 × 0.5 = 319.5 rounds to 320; 479 × 0.5 = 239.5 rounds down to 239.
        {"shifted", 0, 0, 50, 50, 640, 480, {325, 246}, {5, 7}},
        {"shift origin", 0, 0, 50, 50, 640, 480, {320, 239}, {0, 0}},
        // Left of and above the shift: mirrored about it.
        {"shift strip", 0, 0, 50, 50, 640, 480, {300, 200}, {20, 39}},
        // Flipped and shifted: (W − 1) − (x − sx) from the shift on.
        {"flipped shift", 1, 1, 50, 50, 640, 480, {320, 239}, {639, 479}},
        // Before the shift: x + W − sx.
        {"flipped strip", 1, 1, 50, 50, 640, 480, {0, 0}, {320, 241}},
        // Outside the picture the formulas go on unclamped (W = H = 10, no shift): x = −2 reads
        // 0 − (−2) = 2 unflipped and −2 + 10 − 0 = 8 flipped; y = 12 reads 12 and 9 − 12 = −3.
        {"outside unflipped", 0, 0, 0, 0, 10, 10, {-2, 12}, {2, 12}},
        {"outside flipped", 1, 1, 0, 0, 10, 10, {-2, 12}, {8, -3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GeometrySetup setup(new NodeFlip(-1), c.w, c.h);
        setup.setInt("flipHor", c.flipHor);
        setup.setInt("flipVert", c.flipVert);
        setup.setInt("shiftHor", c.shiftHor);
        setup.setInt("shiftVer", c.shiftVer);
        setup.start();
        EXPECT_EQ(setup.readAt(c.out.x(), c.out.y()), c.read);
    }
}

TEST_F(GeometryNodes, FlipColumnsBesideAShift)
{
    struct Case
    {
        int flipHor;
        int shiftHor;
        std::vector<int> read;
    };
    // W = 10: 9 × 0.33 = 2.97 rounds to a shift of 3; 9 × 1.0 = 9.
    const Case cases[] = {
        {0, 33, {3, 2, 1, 0, 1, 2, 3, 4, 5, 6}},
        {1, 33, {7, 8, 9, 9, 8, 7, 6, 5, 4, 3}},
        // "shiftHor" 100 unflipped shows the picture mirrored: W − 1 − x.
        {0, 100, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flip " << c.flipHor << " shift " << c.shiftHor);
        GeometrySetup setup(new NodeFlip(-1), 10, 4);
        setup.setInt("flipHor", c.flipHor);
        setup.setInt("flipVert", 0);
        setup.setInt("shiftHor", c.shiftHor);
        setup.start();
        EXPECT_EQ(setup.columns(2), c.read);
    }
}

TEST_F(GeometryNodes, FlipShiftsAreTakenAtThePassStartAndFlipsAtEverySample)
{
    GeometrySetup setup(new NodeFlip(-1), 10, 10);
    setup.setInt("flipHor", 0);
    setup.setInt("flipVert", 0);
    setup.start();
    setup.setInt("shiftHor", 100);
    EXPECT_EQ(setup.readAt(2, 2), QPoint(2, 2));
    setup.setInt("flipVert", 1);
    EXPECT_EQ(setup.readAt(2, 2), QPoint(2, 7));
    setup.start();
    EXPECT_EQ(setup.readAt(2, 2), QPoint(7, 7));
}

TEST_F(GeometryNodes, RotateTurnsAboutItsPointClockwiseOnScreen)
{
    struct Case
    {
        const char *what;
        int angle, pointX, pointY;
        int w, h;
        QPoint out, read;
    };
    const Case cases[] = {
        // c = (50, 50); the source is read at the point turned by −90°: (60, 50) − c = (10, 0)
        // turns to (0, −10), so the pixel above the centre shows to its right (clockwise).
        {"quarter turn", 90, 50, 50, 101, 101, {60, 50}, {50, 40}},
        {"quarter back", -90, 50, 50, 101, 101, {60, 50}, {50, 60}},
        {"half turn", 180, 50, 50, 101, 101, {60, 45}, {40, 55}},
        // 640 × 50 % : (639 × 50) × 0.01 + 0.5 = 320; 480: 479 × 0.5 + 0.5 = 240 → cx, cy.
        {"half turn even", 180, 50, 50, 640, 480, {330, 250}, {310, 230}},
        // Point at the top left: (0, 0). (0, 5) turns by −90° to (5, 0).
        {"corner point", 90, 0, 0, 20, 20, {0, 5}, {5, 0}},
        // (10, 0) about (0, 0) turned by −90° is (0, −10), mirrored to (0, 10).
        {"mirrored corner", 90, 0, 0, 20, 20, {10, 0}, {0, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GeometrySetup setup(new NodeRotate(-1), c.w, c.h);
        setup.setInt("rotateAngle", c.angle);
        setup.setInt("x", c.pointX);
        setup.setInt("y", c.pointY);
        setup.start();
        EXPECT_EQ(setup.readAt(c.out.x(), c.out.y()), c.read);
    }
}

TEST_F(GeometryNodes, RotateByZeroReadsEveryPixelInPlace)
{
    GeometrySetup setup(new NodeRotate(-1), 7, 5);
    setup.start();
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(setup.readAt(x, y), QPoint(x, y));
    }
}

TEST_F(GeometryNodes, RotateBuildsItsTransformOnlyAtThePassStart)
{
    GeometrySetup setup(new NodeRotate(-1), 101, 101);
    setup.start();
    setup.setInt("rotateAngle", 90);
    EXPECT_EQ(setup.readAt(60, 50), QPoint(60, 50));
    setup.start();
    EXPECT_EQ(setup.readAt(60, 50), QPoint(50, 40));
}

// Mirroring by steps as the edge rule reads: at or past W reflect about W − 1, below 0 about 0.
int mirrorByStep(int q, int w)
{
    for (;;) {
        if (q >= w)
            q = 2 * (w - 1) - q;
        else if (q < 0)
            q = -q;
        else
            return q;
    }
}

TEST_F(GeometryNodes, RotateMirrorsAtTheEdgesWithoutRepeatingThem)
{
    // Width 10: column 10 reads 8, 12 reads 6, −1 reads 1.
    EXPECT_EQ(NodeRotate::mirror(10, 10), 8);
    EXPECT_EQ(NodeRotate::mirror(12, 10), 6);
    EXPECT_EQ(NodeRotate::mirror(-1, 10), 1);
    for (int w : {2, 3, 10, 17}) {
        for (int q = -5 * w; q <= 5 * w; ++q)
            EXPECT_EQ(NodeRotate::mirror(q, w), mirrorByStep(q, w)) << q << " in " << w;
    }
    // A side of one pixel has the one coordinate 0; far positions cost no loop.
    for (qint64 q : {qint64(-3), qint64(0), qint64(1), qint64(2), qint64(1) << 40})
        EXPECT_EQ(NodeRotate::mirror(q, 1), 0) << q;
    EXPECT_EQ(
        NodeRotate::mirror(qint64(1) << 40, 10), mirrorByStep(int((qint64(1) << 40) % 18), 10));
    EXPECT_EQ(NodeRotate::mirror(-(qint64(1) << 40) - 1, 10),
        NodeRotate::mirror(18 - ((qint64(1) << 40) % 18) - 1, 10));
}

TEST_F(GeometryNodes, RotatingAOnePixelWideOrHighPictureEnds)
{
    for (const QSize size : {QSize(1, 5), QSize(5, 1)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        GeometrySetup setup(new NodeRotate(-1), size.width(), size.height());
        setup.setInt("rotateAngle", 45);
        setup.start();
        for (int y = -2; y < size.height() + 2; ++y) {
            for (int x = -2; x < size.width() + 2; ++x) {
                const QPoint read = setup.readAt(x, y);
                EXPECT_TRUE(read.x() >= 0 && read.x() < size.width() && read.y() >= 0
                    && read.y() < size.height())
                    << x << ", " << y;
            }
        }
        // A whole pass from the picture through the node ends too.
        term(&setup.probe, "out")->disconnectAll(false);
        LTNodes::Node *source = setup.graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
        LTNodes::Node *result = setup.graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        term(result, "rgb")->disconnectAll(false);
        ASSERT_EQ(term(source, "rgb")->connect(term(setup.node, "rgbIn")), 0);
        ASSERT_EQ(term(setup.node, "rgbOut")->connect(term(result, "rgb")), 0);
        ASSERT_EQ(setup.graph.filter(nullptr, 2), 0);
        ASSERT_NE(setup.graph.filteredImage(), nullptr);
        EXPECT_EQ(setup.graph.filteredImage()->size(), size);
    }
}

TEST_F(GeometryNodes, StoredValuesFarOutsideTheirRangesStayDefined)
{
    // Stored values are not range-tested when read: a rotation point of two billion percent of a
    // 2000-pixel side, and the most negative shift.
    GeometrySetup rotate(new NodeRotate(-1), 2000, 2);
    QDomDocument document;
    QDomElement section = document.createElement(QStringLiteral("node"));
    QDomElement paramset = document.createElement(QStringLiteral("paramset"));
    paramset.setAttribute(QStringLiteral("name"), QStringLiteral("basic"));
    for (const char *name : {"x", "shiftHor", "shiftVer"}) {
        QDomElement param = document.createElement(QStringLiteral("param"));
        param.setAttribute(QStringLiteral("name"), QLatin1String(name));
        param.setAttribute(QStringLiteral("value"), name[0] == 'x' ? 2000000000 : INT_MIN);
        paramset.appendChild(param);
    }
    section.appendChild(paramset);
    ASSERT_EQ(rotate.node->paramContainer()->loadState(section), 0);
    rotate.start();
    const QPoint read = rotate.readAt(10, 1);
    EXPECT_TRUE(read.x() >= 0 && read.x() < 2000);
    // The shifts count as 100 %: W − 1 and H − 1.
    GeometrySetup flip(new NodeFlip(-1), 10, 10);
    flip.setInt("flipHor", 0);
    flip.setInt("flipVert", 0);
    ASSERT_EQ(flip.node->paramContainer()->loadState(section), 0);
    flip.start();
    EXPECT_EQ(flip.readAt(0, 0), QPoint(9, 9));
}

TEST_F(GeometryNodes, UnlinkedOrNotYetStartedNodesAnswerTheNeutralColour)
{
    const QPoint p(3, 4);
    NodeFlip flip(-1);
    NodeRotate rotate(-1);
    EXPECT_EQ(flip.getSample3(p), NeutralColour);
    EXPECT_EQ(rotate.getSample3(p), NeutralColour);
    // Linked, the rotate node still answers neutral before its first pass.
    GeometrySetup setup(new NodeRotate(-1), 10, 10);
    EXPECT_EQ(setup.node->toBase3DGenerator()->getSample3(p), NeutralColour);
    EXPECT_TRUE(setup.probe.asked.isEmpty());
    // Once unlinked again, neutral.
    setup.start();
    term(setup.node, "rgbIn")->disconnectAll(false);
    EXPECT_EQ(setup.node->toBase3DGenerator()->getSample3(p), NeutralColour);
}

TEST_F(GeometryNodes, ParametersAndTerminalsAsStored)
{
    NodeFlip flip(-1);
    NodeRotate rotate(-1);
    const VAZevir::IParameterContainer *f = flip.paramContainer();
    const VAZevir::IParameterContainer *r = rotate.paramContainer();
    EXPECT_EQ(f->getIntParam(QStringLiteral("flipHor")), 1);
    EXPECT_EQ(f->getIntParam(QStringLiteral("flipVert")), 1);
    EXPECT_EQ(f->getIntParam(QStringLiteral("shiftHor")), 0);
    EXPECT_EQ(r->getIntParam(QStringLiteral("x")), 50);
    EXPECT_EQ(r->getIntParam(QStringLiteral("y")), 50);
    EXPECT_EQ(r->getIntParam(QStringLiteral("rotateAngle")), 0);
    for (LTZEFNodes::ZEFNode *node :
        {static_cast<LTZEFNodes::ZEFNode *>(&flip), static_cast<LTZEFNodes::ZEFNode *>(&rotate)}) {
        ASSERT_NE(term(node, "rgbIn"), nullptr);
        ASSERT_NE(term(node, "rgbOut"), nullptr);
        EXPECT_EQ(node->toBase3DGenerator(), dynamic_cast<LTZEFNodes::Base3DGenerator *>(node));
        EXPECT_EQ(node->toBase1DGenerator(), nullptr);
    }
    EXPECT_EQ(flip.paramContainer()->helpItem().body(),
        QStringLiteral("The node flips the image horizontally or/and vertically."));
}

} // namespace
