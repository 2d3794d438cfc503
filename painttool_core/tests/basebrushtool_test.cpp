// The brush engine, driven through a small tool over a real brush option on a 1000 x 1000
// document: spacing and pressure, what reaches the main and the visualisation chain and when,
// opacity, colours, paths from other tools, the tool-bar widgets, registration, and strokes that
// are interrupted.

#include "brush/basebrushtool.h"
#include "options/brushoption.h"
#include "base/coremouseeventfilter.h"
#include "rastertoolrig.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A brush tool of the engine's own: its option bound to the engine's models, every stamp noted
// with its rectangle, weight and the painter's opacity at the time.
class StrokeTool : public BaseBrushTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{stroke-test-tool}");

    struct Stamp
    {
        QRect rect;
        double weight;
        double opacity;
    };

    StrokeTool()
        : options(QStringLiteral("Stroke"), nullptr, true)
    {
        options.setModel(&falloffModel(), FalloffRole);
        options.setModel(&sizeModel(), SizeRole);
        options.setModel(&offsetModel(), OffsetRole);
        options.setModel(&opacityModel(), OpacityRole);
        options.setModel(&falloffShapeModel(), FalloffShapeRole);
        options.setModel(&colourStopsModel(), FalloffProfileRole);
    }

    QString toolName() const override { return QStringLiteral("Stroke"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    BaseBrushOption *settings() override { return &options; }
    void paintBrushPoint(const QRect &rect, QPainter *painter, PaintChain *chain,
        double weight) override
    {
        stamps.append({rect, weight, painter->opacity()});
        BaseBrushTool::paintBrushPoint(rect, painter, chain, weight);
    }

    // Each submission noted with the chain's image as it was before and the number of stamps
    // painted by then, then made as the engine makes it.
    struct Submission
    {
        PaintChain *chain;
        QRect rect;
        QImage image;
        QImage before;
        int stamps;
    };
    void submit(const QRect &rect, const QImage &image, PaintChain *chain) override
    {
        if (chain)
            submissions.append(
                {chain, rect, image, chain->topTarget().copy(), int(stamps.size())});
        BaseBrushTool::submit(rect, image, chain);
    }

    QList<int> stampXs() const
    {
        QList<int> xs;
        for (const Stamp &stamp : stamps)
            xs.append(stamp.rect.center().x());
        return xs;
    }

    BaseBrushOption options;
    QList<Stamp> stamps;
    QList<Submission> submissions;
};

// The rig with the stroke tool made after the colours and made active.
class Engine : public ::testing::Test
{
protected:
    Engine()
        : rig(QSize(1000, 1000))
    {
        tool = rig.createTool<StrokeTool>();
        rig.activate(tool);
    }

    QRgb documentAt(int x, int y) const { return rig.document.image.pixel(x, y); }

    RasterToolRig rig;
    StrokeTool *tool = nullptr;
};

} // namespace

TEST_F(Engine, SpacingFollowsSizeOffsetAndPressure)
{
    // size x (0.1 + 0.9 x offset / 100) x weight: 50 x 0.109 = 5.45 -> 5; 50 x 1 = 50;
    // 50 x 0.55 = 27.5 -> 28; 1 x 0.109 -> 0, stamps 1 apart; at pressure 0.5: 2.725 -> 3.
    struct Case
    {
        int size;
        int offset;
        double pressure;
        int spacing;
    };
    const Case cases[] = {{50, 1, 1.0, 5}, {50, 100, 1.0, 50}, {50, 50, 1.0, 28}, {1, 1, 1.0, 1},
        {50, 1, 0.5, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spacing);
        tool->sizeModel().setValue(c.size, nullptr);
        tool->offsetModel().setValue(c.offset, nullptr);
        tool->stamps.clear();
        rig.press(QPointF(100, 500), Qt::LeftButton, c.pressure);
        rig.drag(QPointF(402, 500), c.pressure);
        rig.release(QPointF(402, 500));
        const QList<int> xs = tool->stampXs();
        ASSERT_GE(xs.size(), 2);
        EXPECT_EQ(xs.first(), 100);
        for (int i = 1; i < xs.size(); ++i)
            ASSERT_EQ(xs.at(i) - xs.at(i - 1), c.spacing) << i;
        // Up to the end of the path (302.001 long), nothing beyond it.
        EXPECT_LE(xs.last(), 402);
        EXPECT_GE(xs.last() + c.spacing, 402);
    }
}

TEST_F(Engine, PressureSwitchesHalveSizeAndOpacity)
{
    struct Case
    {
        bool changeSize;
        bool changeOpacity;
        double weight;
        double opacity;
        int side; // the painted square's side
        int alpha;
    };
    // Size 50 at weight 0.5: 25 across; opacity 0.5: alpha 128 (127 or 128 after rounding).
    const Case cases[] = {{true, true, 0.5, 0.5, 25, 128}, {true, false, 0.5, 1.0, 25, 255},
        {false, true, 1.0, 0.5, 50, 128}, {false, false, 1.0, 1.0, 50, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side + c.alpha);
        rig.document.image.fill(0);
        tool->options.pressureSizeOption()->setValue(c.changeSize);
        tool->options.pressureOpacityOption()->setValue(c.changeOpacity);
        tool->stamps.clear();
        rig.press(QPointF(500, 500), Qt::LeftButton, 0.5);
        rig.release(QPointF(500, 500));
        ASSERT_EQ(tool->stamps.size(), 1);
        EXPECT_DOUBLE_EQ(tool->stamps.at(0).weight, c.weight);
        EXPECT_DOUBLE_EQ(tool->stamps.at(0).opacity, c.opacity);
        // The painted square around the centre (500, 500).
        int left = 500;
        while (left > 0 && qAlpha(documentAt(left - 1, 500)) > 0)
            --left;
        int right = 500;
        while (right < 999 && qAlpha(documentAt(right + 1, 500)) > 0)
            ++right;
        EXPECT_NEAR(right - left + 1, c.side, 1);
        EXPECT_NEAR(qAlpha(documentAt(500, 500)), c.alpha, 1);
    }
}

TEST_F(Engine, AClickPaintsOneCentredStampOnTheMainChainAtTheRelease)
{
    rig.clearRecords();
    rig.press(QPointF(500, 500));
    EXPECT_TRUE(tool->stamps.isEmpty());
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    EXPECT_TRUE(rig.visualisationCommits().isEmpty());
    EXPECT_EQ(rig.facade.paintBegins, 1);

    rig.release(QPointF(500, 500));
    ASSERT_EQ(tool->stamps.size(), 1);
    EXPECT_EQ(tool->stamps.at(0).rect.size(), QSize(50, 50));
    EXPECT_EQ(tool->stamps.at(0).rect.center(), QPoint(500, 500));
    // The path's rectangle, (500, 500) 0.001 wide, widened by half the stamp: (475, 475) to
    // (525, 525).
    ASSERT_EQ(rig.mainCommits().size(), 1);
    EXPECT_EQ(rig.mainCommits().at(0), QRect(QPoint(475, 475), QPoint(525, 525)));
    EXPECT_EQ(rig.facade.paintFinishes, 1);
    EXPECT_FALSE(tool->isPainting());
    // A black stamp from 476 to 525 (QRect::moveCenter of an even side).
    const QRect stamp = tool->stamps.at(0).rect;
    EXPECT_EQ(documentAt(stamp.left(), 500), qRgba(0, 0, 0, 255));
    EXPECT_EQ(documentAt(stamp.right(), stamp.bottom()), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(documentAt(stamp.left() - 1, 500)), 0);
    EXPECT_EQ(qAlpha(documentAt(stamp.right() + 1, 500)), 0);
    // The click showed nothing on the preview: there is nothing to take off it.
    EXPECT_TRUE(rig.visualisationCommits().isEmpty());
    EXPECT_TRUE(tool->strokeImage().isNull());
    EXPECT_DOUBLE_EQ(tool->strokeDistance(), 0.0);
}

TEST_F(Engine, ButtonsPickTheColourAndOpacityAppliesOncePerStroke)
{
    rig.colours->setColorPen(QColor(0, 0, 255));
    rig.colours->setColorBrush(QColor(255, 0, 0));
    rig.press(QPointF(200, 200), Qt::RightButton);
    rig.release(QPointF(200, 200), Qt::RightButton);
    EXPECT_EQ(documentAt(200, 200), qRgba(255, 0, 0, 255));
    rig.press(QPointF(300, 200));
    rig.release(QPointF(300, 200));
    EXPECT_EQ(documentAt(300, 200), qRgba(0, 0, 255, 255));

    // Overlapping opaque stamps at opacity 50: the layer gets 50 %, not 75 %.
    tool->opacityModel().setValue(50, nullptr);
    rig.press(QPointF(500, 600));
    rig.drag(QPointF(520, 600));
    rig.release(QPointF(520, 600));
    EXPECT_GT(tool->stamps.size(), 2);
    EXPECT_NEAR(qAlpha(documentAt(510, 600)), 128, 1);
    EXPECT_NEAR(qAlpha(documentAt(500, 600)), 128, 1);
}

TEST_F(Engine, MovesShowTheirRectangleTheReleaseCommitsThePath)
{
    rig.press(QPointF(100, 100));
    rig.clearRecords();
    rig.drag(QPointF(202, 100));
    // From (100, 100) to (202, 100) with a 50-pixel stamp centred on each end (76 to 125 around
    // 100, 178 to 227 around 202).
    ASSERT_EQ(rig.visualisationCommits(), QList<QRect>({QRect(76, 76, 152, 50)}));
    EXPECT_EQ(rig.visualisationUpdates, 1);
    rig.drag(QPointF(302, 100));
    EXPECT_EQ(rig.visualisationCommits().last(), QRect(178, 76, 150, 50));
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    EXPECT_EQ(rig.mainUpdates, 0);
    // Each move stamps only its own part of the path: 100 to 200 by 5, then 205 to 300.
    EXPECT_EQ(tool->stamps.size(), 21 + 20);

    rig.release(QPointF(302, 100));
    // The path's pixels (100, 100) to (301, 100) widened by 25 and 26: (75, 75) to (327, 125).
    ASSERT_EQ(rig.mainCommits(), QList<QRect>({QRect(QPoint(75, 75), QPoint(327, 125))}));
    EXPECT_GE(rig.mainUpdates, 1);
    // The preview is taken off where the two moves showed the stroke: (76, 76) to (327, 125).
    EXPECT_EQ(rig.visualisationCommits().last(), QRect(QPoint(76, 76), QPoint(327, 125)));
    EXPECT_EQ(tool->stamps.size(), 41);
    EXPECT_EQ(documentAt(300, 100), qRgba(0, 0, 0, 255));
    EXPECT_EQ(documentAt(77, 100), qRgba(0, 0, 0, 255));
}

TEST_F(Engine, PathsFromOtherToolsAreStampedAtFullWeightWithoutPainting)
{
    QPainterPath line;
    line.moveTo(100, 700);
    line.lineTo(202, 700);
    tool->options.pressureSizeOption()->setValue(true);
    tool->receviePath(line, rig.facade.mainSystem->canvas());
    EXPECT_EQ(rig.facade.paintBegins, 0);
    EXPECT_EQ(rig.facade.paintFinishes, 0);
    // Stamps 5 apart over the whole 102: 21, each at weight 1.0.
    ASSERT_EQ(tool->stamps.size(), 21);
    for (const StrokeTool::Stamp &stamp : tool->stamps)
        EXPECT_DOUBLE_EQ(stamp.weight, 1.0);
    EXPECT_EQ(documentAt(150, 700), qRgba(0, 0, 0, 255));
    EXPECT_TRUE(tool->strokeImage().isNull());
    EXPECT_EQ(tool->description(), QStringLiteral("Stroke"));
    EXPECT_EQ(tool->category(), QStringLiteral("Shape tools"));

    // A stroke afterwards over the same area commits only its own stamps.
    tool->stamps.clear();
    rig.press(QPointF(150, 700));
    rig.release(QPointF(150, 700));
    EXPECT_EQ(tool->stamps.size(), 1);

    // A null chain and a chain without an image do nothing.
    tool->stamps.clear();
    tool->receviePath(line, nullptr);
    PaintChain empty;
    tool->receviePath(line, &empty);
    EXPECT_TRUE(tool->stamps.isEmpty());
}

TEST_F(Engine, ToolBarWidgets)
{
    struct Case
    {
        int places;
        int count;
    };
    const Case cases[] = {{4, 7}, {4 | 0x40000, 1}, {0, 0}, {8, 0}};
    for (const Case &c : cases) {
        const auto widgets = tool->toolWidgets(c.places);
        std::vector<std::unique_ptr<QWidget>> keep;
        for (const auto &entry : widgets)
            keep.emplace_back(entry.second);
        ASSERT_EQ(widgets.size(), c.count) << c.places;
        for (const auto &entry : widgets) {
            EXPECT_EQ(entry.first, 4u);
            EXPECT_NE(entry.second, nullptr);
        }
        if (c.count == 7) {
            const QStringList names = {"Size", "Opacity", "Falloff"};
            for (int i = 0; i < 3; ++i) {
                auto *label = qobject_cast<QLabel *>(widgets.at(1 + 2 * i).second);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->text(), names.at(i));
            }
        }
    }
    EXPECT_EQ(tool->sizeOption()->minimum(), 1);
    EXPECT_EQ(tool->sizeOption()->maximum(), 500);
    EXPECT_EQ(tool->opacityOption()->minimum(), 0);
    EXPECT_EQ(tool->falloffOption()->minimum(), 1);
    EXPECT_EQ(tool->sizeOption()->value(), 50);
    EXPECT_EQ(tool->opacityOption()->value(), 100);
    EXPECT_EQ(tool->intOffset(), 1);
    EXPECT_EQ(tool->colourStopsModel().value().size(), 2);
}

namespace {

// Notes the registrations of a tool in their order.
class RecordingFacade : public FacadeDouble
{
public:
    void registerTool(const QString &uuid, Tool *tool, bool listed) override
    {
        calls.append(QStringLiteral("tool %1").arg(listed));
        FacadeDouble::registerTool(uuid, tool, listed);
    }
    void registerEventEndPoint(const QString &uuid, AbstractEventListener *listener) override
    {
        calls.append(QStringLiteral("end point"));
        FacadeDouble::registerEventEndPoint(uuid, listener);
    }
    void wantDraw(const QString &uuid, CanvasTool *tool) override
    {
        calls.append(QStringLiteral("draw"));
        FacadeDouble::wantDraw(uuid, tool);
    }
    void wantVisualize(const QString &uuid, Visualiser *visualiser) override
    {
        calls.append(QStringLiteral("visualise"));
        FacadeDouble::wantVisualize(uuid, visualiser);
    }
    void registerPathReceiver(const QString &uuid, PathReceiver *receiver) override
    {
        calls.append(QStringLiteral("path receiver"));
        FacadeDouble::registerPathReceiver(uuid, receiver);
    }
    void registerCursor(const QString &uuid, CursorBuilder *cursor) override
    {
        calls.append(QStringLiteral("cursor"));
        cursors.append(cursor);
        FacadeDouble::registerCursor(uuid, cursor);
    }
    QStringList calls;
    QList<CursorBuilder *> cursors;
};

} // namespace

TEST(EngineSetup, RegistersItsRolesInOrderAndReadsTheSharedColours)
{
    RecordingFacade facade;
    auto *colours = facade.createTool<ToolGlobalSettings>();
    facade.calls.clear();
    auto *tool = facade.createTool<StrokeTool>();
    EXPECT_EQ(facade.calls,
        QStringList({"tool 1", "end point", "draw", "visualise", "path receiver", "cursor"}));
    ASSERT_EQ(facade.cursors.size(), 1);
    EXPECT_EQ(facade.cursors.at(0), tool->options.brushCursor());
    // The stamp takes the shared colours.
    colours->setColorPen(QColor(0, 160, 0));
    tool->determineVariables();
    EXPECT_EQ(tool->brush().size(), QSize(50, 50));
    EXPECT_EQ(tool->brush().pixel(25, 25), qRgba(0, 160, 0, 255));
    EXPECT_EQ(tool->offset().offset(), 5);
}

TEST_F(Engine, InterruptedStrokesEndCleanly)
{
    // A deactivation after a press: painting finished, nothing stamped, the layer unchanged.
    const QImage before = rig.document.image.copy();
    rig.press(QPointF(400, 400));
    tool->deactivate();
    EXPECT_EQ(rig.facade.paintBegins, 1);
    EXPECT_EQ(rig.facade.paintFinishes, 1);
    EXPECT_FALSE(tool->isPainting());
    EXPECT_FALSE(tool->isPressed());
    EXPECT_TRUE(tool->stamps.isEmpty());
    EXPECT_EQ(rig.document.image, before);
    EXPECT_FALSE(tool->options.brushCursor()->showOnlyCursor());

    // A deactivation during a drag: what was stamped is committed, no stamp is added.
    rig.activate(tool);
    rig.press(QPointF(100, 300));
    rig.drag(QPointF(152, 300));
    const int stamped = tool->stamps.size();
    ASSERT_EQ(stamped, 11);
    tool->deactivate();
    EXPECT_EQ(tool->stamps.size(), stamped);
    EXPECT_EQ(rig.facade.paintFinishes, 2);
    EXPECT_EQ(documentAt(150, 300), qRgba(0, 0, 0, 255));
    EXPECT_EQ(documentAt(100, 300), qRgba(0, 0, 0, 255));
    EXPECT_EQ(tool->canvas(), nullptr);
    EXPECT_EQ(tool->visualization(), nullptr);
    // Nothing reaches a deactivated tool; a stray release finishes nothing.
    PaintMouseEvent stray = RasterToolRig::event(QEvent::MouseButtonRelease, QPointF(1, 1));
    tool->mouseReleaseEvent(stray);
    EXPECT_EQ(rig.facade.paintFinishes, 2);

    // Two presses without a release (as a modifier click forwarded as a press) begin once.
    rig.activate(tool);
    rig.press(QPointF(600, 600));
    rig.press(QPointF(650, 600));
    EXPECT_EQ(rig.facade.paintBegins, 3);
    rig.release(QPointF(650, 600));
    EXPECT_EQ(rig.facade.paintFinishes, 3);
    EXPECT_EQ(documentAt(650, 600), qRgba(0, 0, 0, 255));
}

TEST_F(Engine, TheShiftDabWaitsForTheNextStroke)
{
    rig.clearRecords();
    rig.markPoint(QPointF(300, 800));
    ASSERT_EQ(tool->stamps.size(), 1);
    EXPECT_EQ(rig.visualisationCommits().size(), 1);
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    EXPECT_EQ(rig.facade.paintBegins, 0);
    // Another button is not taken.
    PaintMouseEvent right = RasterToolRig::event(QEvent::MouseButtonPress, QPointF(1, 1),
        Qt::RightButton);
    tool->markPointEvent(right);
    EXPECT_FALSE(right.isAccepted());

    // The stroke that follows starts there; its first stamp lies one spacing on, and its
    // release commits the dab too (276 is left of every stamp of the stroke).
    rig.press(QPointF(300, 800));
    rig.drag(QPointF(400, 800));
    EXPECT_EQ(tool->stamps.at(1).rect.center().x(), 305);
    rig.release(QPointF(400, 800));
    EXPECT_EQ(documentAt(277, 800), qRgba(0, 0, 0, 255));
}

TEST_F(Engine, AStrokeImageTakenMidStrokeKeepsItsPixelsWhileTheStrokeGrows)
{
    rig.press(QPointF(100, 100));
    rig.drag(QPointF(150, 100));
    const StretchImage taken = tool->strokeImage();
    const QRect covered = taken.realRect();
    const QImage before = taken.copy(taken.maxRect());
    EXPECT_EQ(qAlpha(before.pixel(150, 100)), 255);

    // Far beyond the covered area: the stroke image grows and is stamped over its old part too.
    rig.drag(QPointF(700, 700));
    EXPECT_NE(tool->strokeImage().realRect(), covered);
    EXPECT_EQ(taken.realRect(), covered);
    EXPECT_EQ(taken.copy(taken.maxRect()), before);
    EXPECT_EQ(qAlpha(tool->strokeImage().copy(QRect(425, 400, 1, 1)).pixel(0, 0)), 255);

    rig.release(QPointF(700, 700));
    for (const QPoint &p : {QPoint(100, 100), QPoint(150, 100), QPoint(425, 400), QPoint(700, 700)})
        EXPECT_EQ(documentAt(p.x(), p.y()), qRgba(0, 0, 0, 255)) << p.x();
    EXPECT_EQ(taken.copy(taken.maxRect()), before);
}

TEST_F(Engine, EverySubmissionIsTheLayerCopiedWithTheStrokeLaidOverIt)
{
    // A layer of half-transparent colour tiles, tagged as a document of 300 dpi placed at
    // (3, 4); the committed images must be what painting the stroke onto a copy of the layer's
    // rectangle gives, pixels and tags alike: the moves' rectangles, those that reach past the
    // layer's edge and the release's. What the preview gets after them takes the preview off: the
    // layer's own pixels, as the submissions left them.
    QImage layer(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&layer);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (int y = 0; y < 1000; y += 50) {
            for (int x = 0; x < 1000; x += 50)
                painter.fillRect(QRect(x, y, 50, 50), QColor(x / 4, y / 4, 200, 60 + (x + y) % 190));
        }
    }
    layer.setDotsPerMeterX(11811);
    layer.setDotsPerMeterY(11811);
    layer.setOffset(QPoint(3, 4));
    struct Case
    {
        int opacity;
        QList<QPointF> stroke;
    };
    const Case cases[] = {
        {100, {{200, 300}, {240, 310}, {300, 330}}},
        {37, {{500, 500}, {503, 501}, {560, 540}, {700, 540}}},
        // Along the right edge and out of the layer.
        {64, {{985, 20}, {995, 60}, {1010, 120}}},
    };
    for (const Case &c : cases) {
        rig.preview.image = layer;
        rig.document.image = layer;
        tool->opacityModel().setValue(c.opacity, nullptr);
        tool->submissions.clear();
        rig.clearRecords();
        rig.press(c.stroke.first());
        for (int i = 1; i < c.stroke.size(); ++i)
            rig.drag(c.stroke.at(i));
        rig.release(c.stroke.last());
        // Both chains' commits in the order of the submissions to each.
        QList<ReceivedPair> committed;
        QList<ReceivedPair> preview = rig.preview.received;
        QList<ReceivedPair> main = rig.document.received;
        for (const StrokeTool::Submission &made : tool->submissions) {
            QList<ReceivedPair> &list = made.chain == tool->canvas() ? main : preview;
            ASSERT_FALSE(list.isEmpty()) << c.opacity;
            committed.append(list.takeFirst());
        }
        EXPECT_TRUE(main.isEmpty()) << c.opacity;
        ASSERT_FALSE(preview.isEmpty()) << c.opacity;
        for (const ReceivedPair &clearing : preview)
            EXPECT_EQ(clearing.image, rig.preview.image.copy(clearing.rect)) << c.opacity;
        EXPECT_EQ(committed.size(), c.stroke.size());
        for (int i = 0; i < committed.size(); ++i) {
            const StrokeTool::Submission &made = tool->submissions.at(i);
            QImage expected = made.before.copy(made.rect);
            {
                QPainter painter(&expected);
                painter.translate(-made.rect.left(), -made.rect.top());
                painter.setOpacity(c.opacity / 100.0);
                painter.drawImage(made.rect, made.image);
            }
            EXPECT_EQ(committed.at(i).rect, made.rect) << c.opacity << " " << i;
            EXPECT_EQ(committed.at(i).image, expected) << c.opacity << " " << i;
            EXPECT_EQ(committed.at(i).image.dotsPerMeterX(), 11811) << c.opacity << " " << i;
            EXPECT_EQ(committed.at(i).image.offset(), QPoint(3, 4)) << c.opacity << " " << i;
        }
    }
}

TEST_F(Engine, EverySubmissionHoldsTheStampsPaintedSoFarInItsRectangle)
{
    // What a move lays over the layer is the stroke image in the move's rectangle: every stamp
    // painted up to then, drawn at full strength into a transparent picture (past the canvas
    // too, where the stroke reaches), transparent where no stamp reached; the release lays all
    // of them over the layer and then gives the preview the layer's own pixels wherever the
    // moves showed the stroke (laying the empty stroke image over them would change none). Strokes of
    // the 50-pixel stamp inside the layer and past its right and bottom edges, with moves short
    // and long against the stamp, and one of a 5-pixel stamp, whose rectangles are small.
    struct Case
    {
        int size;
        QList<QPointF> stroke;
    };
    const Case cases[] = {
        {50, {{200, 300}, {203, 301}, {240, 330}, {330, 330}, {331, 360}}},
        {50, {{940, 930}, {962, 951}, {990, 985}, {1010, 1020}}},
        {5, {{600, 100}, {601, 100}, {603, 102}, {640, 110}, {641, 111}}},
    };
    const QRect canvas(0, 0, 1000, 1000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stroke.first().x());
        tool->sizeModel().setValue(c.size, nullptr);
        tool->submissions.clear();
        tool->stamps.clear();
        rig.press(c.stroke.first());
        for (int i = 1; i < c.stroke.size(); ++i)
            rig.drag(c.stroke.at(i));
        const int shownBefore = rig.preview.received.size();
        rig.release(c.stroke.last());
        // The moves and the release's commit.
        ASSERT_EQ(tool->submissions.size(), c.stroke.size());
        EXPECT_EQ(tool->submissions.at(c.stroke.size() - 1).chain, tool->canvas());
        const QImage brush = tool->brush();
        ASSERT_EQ(brush.width(), c.size);
        for (int i = 0; i < c.stroke.size(); ++i) {
            const StrokeTool::Submission &made = tool->submissions.at(i);
            QImage painted(1100, 1100, QImage::Format_ARGB32_Premultiplied);
            painted.fill(0);
            {
                QPainter painter(&painted);
                for (int s = 0; s < made.stamps; ++s)
                    painter.drawImage(tool->stamps.at(s).rect, brush);
            }
            EXPECT_GT(made.stamps, 0) << i;
            EXPECT_EQ(made.image.size(), made.rect.size()) << i;
            EXPECT_EQ(made.image, painted.copy(made.rect)) << i;
        }
        // The clearing covers every move's rectangle inside the canvas and nothing outside it,
        // each part with the layer's pixels as they are.
        QRegion shown;
        for (int i = 0; i + 1 < c.stroke.size(); ++i)
            shown += tool->submissions.at(i).rect & canvas;
        QRegion cleared;
        ASSERT_GT(rig.preview.received.size(), shownBefore);
        for (int i = shownBefore; i < rig.preview.received.size(); ++i) {
            const ReceivedPair &clearing = rig.preview.received.at(i);
            EXPECT_TRUE(canvas.contains(clearing.rect)) << i;
            EXPECT_EQ(clearing.image.size(), clearing.rect.size()) << i;
            EXPECT_EQ(clearing.image, rig.preview.image.copy(clearing.rect)) << i;
            cleared += clearing.rect;
        }
        EXPECT_TRUE(shown.subtracted(cleared).isEmpty());
        EXPECT_EQ(cleared.boundingRect(), shown.boundingRect());
    }
}

TEST_F(Engine, ACanvasThatChangedSizeGetsAStrokeImageOfItsSize)
{
    rig.document.image = QImage(600, 400, QImage::Format_ARGB32_Premultiplied);
    rig.document.image.fill(0);
    rig.press(QPointF(590, 390));
    EXPECT_EQ(tool->strokeImage().maxRect(), QRect(0, 0, 600, 400));
    rig.release(QPointF(590, 390));
    EXPECT_EQ(rig.document.image.pixel(599, 399), qRgba(0, 0, 0, 255));
}

TEST(EngineThroughTheEventChain, TheCoreFilterTurnsHeldMovesIntoStrokesAndShiftIntoADab)
{
    RasterToolRig rig(QSize(300, 200));
    auto *filter = rig.createTool<CoreMouseEventFilter>();
    // The editor allows Shift lines for the brush tools.
    filter->setFilrerEnabled(true);
    auto *tool = rig.createTool<StrokeTool>();
    rig.activate(tool);

    PaintMouseEvent press = RasterToolRig::event(QEvent::MouseButtonPress, QPointF(60, 100));
    rig.sendPress(press);
    PaintMouseEvent move(QMouseEvent(QEvent::MouseMove, QPointF(122, 100), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier));
    rig.sendMove(move);
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    EXPECT_FALSE(rig.visualisationCommits().isEmpty());
    PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, QPointF(122, 100));
    rig.sendRelease(release);
    EXPECT_EQ(rig.facade.paintFinishes, 1);
    EXPECT_EQ(rig.mainCommits().size(), 1);
    EXPECT_EQ(rig.document.image.pixel(90, 100), qRgba(0, 0, 0, 255));

    // A Shift first click reaches the tool as a marked point: a dab on the preview only.
    rig.clearRecords();
    tool->stamps.clear();
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    rig.source.keyPressEvent(shiftDown);
    PaintMouseEvent shift = RasterToolRig::event(QEvent::MouseButtonPress, QPointF(200, 50),
        Qt::LeftButton, 1.0, Qt::ShiftModifier);
    rig.sendPress(shift);
    EXPECT_EQ(tool->stamps.size(), 1);
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    EXPECT_EQ(rig.facade.paintBegins, 1);
}

TEST_F(Engine, ForgottenRecordsHoldNoImageOfTheStroke)
{
    // What reached either chain is let go by the rig once its records are forgotten: the images
    // of a stroke's moves and of its release are then held by nothing else.
    rig.press(QPointF(200, 200));
    rig.drag(QPointF(230, 210));
    rig.drag(QPointF(260, 215));
    rig.release(QPointF(260, 215));
    ASSERT_FALSE(rig.preview.received.isEmpty());
    ASSERT_FALSE(rig.document.received.isEmpty());
    QList<QImage> images;
    for (const QList<ReceivedPair> *list : {&rig.preview.received, &rig.document.received}) {
        for (const ReceivedPair &pair : *list)
            images.append(pair.image);
    }
    rig.clearRecords();
    for (int i = 0; i < images.size(); ++i)
        EXPECT_TRUE(images[i].isDetached()) << i;
}

// A display surface as the editor's canvas is one: it paints what reaches it and keeps nothing
// once its chain is updated.
class ForgettingSurface : public PaintTarget
{
public:
    explicit ForgettingSurface(const QSize &size)
        : image(size, QImage::Format_ARGB32_Premultiplied)
    { }
    QImage input() override { return image; }
    QRect inputRect() const override { return image.rect(); }
    void chain(const QImage &source, const QRect &rect) override
    {
        {
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(rect.topLeft(), source);
        }
        PaintTarget::chain(source, rect);
    }

    QImage image;
};

TEST_F(Engine, AChainThatKeepsNothingShowsWhatARecordingChainShows)
{
    // The same strokes shown through the rig's recording chain and through a chain that lets go
    // of every image at its update: after every move both show the same picture, and the
    // recorded images keep the pixels they had when they were committed (the tool paints on in
    // its own composition image, never in one it handed out).
    QImage layer(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 1000; ++x)
            layer.setPixel(x, y, qPremultiply(qRgba(x % 256, y % 256, 90, 40 + (x + y) % 216)));
    }
    RasterToolRig other(QSize(1000, 1000));
    StrokeTool *forgetting = other.createTool<StrokeTool>();
    other.activate(forgetting);
    ForgettingSurface surface(QSize(1000, 1000));
    PaintChain shown;
    shown.addTarget(&surface);
    forgetting->setVisualisationCanvas(&shown);
    const QList<QList<QPointF>> strokes = {
        {{200, 300}, {203, 300}, {206, 301}, {209, 302}, {240, 330}, {241, 330}},
        {{600, 600}, {601, 600}, {602, 600}, {700, 640}},
    };
    for (StrokeTool *each : {tool, forgetting})
        each->opacityModel().setValue(70, nullptr);
    for (const QList<QPointF> &stroke : strokes) {
        rig.preview.image = layer;
        surface.image = layer;
        rig.clearRecords();
        QList<QImage> recorded;
        rig.press(stroke.first());
        other.press(stroke.first());
        for (int i = 1; i < stroke.size(); ++i) {
            rig.drag(stroke.at(i));
            other.drag(stroke.at(i));
            EXPECT_EQ(surface.image, rig.preview.image) << i;
            recorded.append(rig.preview.received.last().image.copy());
        }
        for (int i = 0; i < recorded.size(); ++i)
            EXPECT_EQ(rig.preview.received.at(i).image, recorded.at(i)) << i;
        rig.release(stroke.last());
        other.release(stroke.last());
    }
    forgetting->deactivate();
}

#include "basebrushtool_test.moc"
