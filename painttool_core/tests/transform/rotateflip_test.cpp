// The rotate and flip tools on the host: the angle label and the rotation dragged about the
// centre handle, the centre drag, the double click that does nothing, the flip gestures that
// toggle mirrors, and the quarter turns and mirrors their buttons and canvas actions send to a
// recording receiver and canvas.

#include "transformtestsupport.h"

#include "transform/fliptransformtool.h"
#include "transform/rotatetransformtool.h"

#include <QAction>
#include <QToolButton>

#include <cmath>

namespace {

class RotateFlip : public ::testing::Test
{
public:
    void SetUp() override
    {
        lendTransformPictures(skin);
        TransformTool::DOUBLE_CLICK = false;
    }

    template<class T>
    std::unique_ptr<T> prepared()
    {
        auto tool = std::make_unique<T>();
        host.attach(*tool, &receiver, &canvas);
        tool->activate();
        return tool;
    }

    // The button of the tool whose action reads text.
    static QToolButton *button(TransformTool &tool, const QString &text)
    {
        for (const auto &entry : tool.toolWidgets(0)) {
            auto *found = qobject_cast<QToolButton *>(entry.second);
            if (found && found->defaultAction()->text() == text)
                return found;
        }
        return nullptr;
    }

    static QAction *canvasAction(TransformTool &tool, const QString &text)
    {
        for (const auto &entry : tool.toolActions()) {
            if (entry.second->text() == text)
                return entry.second;
        }
        return nullptr;
    }

    static QTransform turn(const QPointF &centre, double angle)
    {
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.rotate(angle);
        t.translate(-centre.x(), -centre.y());
        return t;
    }

    static bool maps(const QTransform &t, const QPointF &from, const QPointF &to)
    {
        return nearPoint(t.map(from), to);
    }

    ScopedSkinValues skin;
    ScopedUndoStack undo;
    TransformHost host;
    RecordingReceiver receiver {QRect(0, 0, 100, 100)};
    RecordingCanvas canvas {QRect(0, 0, 300, 200)};
};

} // namespace

TEST_F(RotateFlip, TheAngleLabelFollowsADragAboutTheCentre)
{
    const auto tool = prepared<RotateTransformTool>();
    EXPECT_EQ(tool->angleLabel()->text(), QStringLiteral("+0.0\u00b0"));
    EXPECT_EQ(tool->centerHandle()->pos(), QPointF(50, 50));
    const QPointF pivot(50, 50);
    // The first movement takes the zero angle, straight right of the centre, wherever the press
    // was.
    // Pointer positions arrive as whole pixels: far from the centre their angles are exact to a
    // few thousandths of a degree.
    host.press(*tool, pivot + QPointF(10000, -20));
    host.drag(*tool, pivot + QPointF(10000, 0));
    EXPECT_TRUE(tool->transform().isIdentity());
    struct Case
    {
        double clockwise;
        const char *label;
    };
    const Case cases[] = {
        {90, "+90.0\u00b0"},
        {181, "-179.0\u00b0"},
        {180, "+180.0\u00b0"},
        {30, "+30.0\u00b0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clockwise);
        // Clockwise on screen, y pointing down.
        const double radians = c.clockwise * M_PI / 180;
        host.drag(*tool, pivot + QPointF(10000 * std::cos(radians), 10000 * std::sin(radians)));
        EXPECT_EQ(tool->angleLabel()->text(), QString::fromUtf8(c.label));
        EXPECT_TRUE(nearPoint(tool->transform().map(pivot + QPointF(100, 0)),
            pivot + QPointF(100 * std::cos(radians), 100 * std::sin(radians)), 0.01));
    }
    EXPECT_TRUE(nearPoint(
        receiver.previews.last().map(QPointF(150, 50)), QPointF(50 + 86.603, 100), 0.01));
    // The lines run from the pivot to the start and the current point; the label stands at the
    // start.
    EXPECT_EQ(tool->startLine()->line(), QLineF(pivot, pivot + QPointF(10000, 0)));
    EXPECT_EQ(tool->angleLabel()->pos(), pivot + QPointF(10000, 0));
    host.release(*tool, pivot + QPointF(8660, 5000));

    // A second drag starts from zero.
    host.press(*tool, QPointF(150, 50));
    EXPECT_TRUE(tool->transform().isIdentity() || maps(tool->transform(), QPointF(7, 3), QPointF(7, 3)));
    EXPECT_EQ(tool->angleLabel()->text(), QStringLiteral("+0.0\u00b0"));
    host.release(*tool, QPointF(150, 50));
    EXPECT_TRUE(maps(tool->transform(), QPointF(7, 3), QPointF(7, 3)));
    // A double click neither applies nor clears the tool.
    EXPECT_TRUE(host.doubleClick(*tool, QPointF(50, 50)));
    EXPECT_EQ(tool->state(), TransformTool::PreparedState);
    EXPECT_TRUE(tool->isActive());
    EXPECT_TRUE(receiver.saves.isEmpty());
}

TEST_F(RotateFlip, DraggingTheCentreMovesThePivotAndDropsTheRotation)
{
    const auto tool = prepared<RotateTransformTool>();
    host.press(*tool, QPointF(150, 30));
    host.drag(*tool, QPointF(150, 50));
    host.drag(*tool, QPointF(50, 150));
    host.release(*tool, QPointF(50, 150));
    ASSERT_TRUE(maps(tool->transform(), QPointF(150, 50), QPointF(50, 150)));
    host.press(*tool, QPointF(50, 50));
    host.drag(*tool, QPointF(80, 60));
    host.release(*tool, QPointF(80, 60));
    EXPECT_EQ(tool->centerHandle()->pos(), QPointF(80, 60));
    EXPECT_TRUE(maps(tool->transform(), QPointF(3, 4), QPointF(3, 4)));
    // Later drags turn about the new place: a quarter turn clockwise.
    host.press(*tool, QPointF(180, 40));
    host.drag(*tool, QPointF(180, 60));
    host.drag(*tool, QPointF(80, 160));
    EXPECT_TRUE(maps(tool->transform(), QPointF(180, 60), QPointF(80, 160)));
    EXPECT_TRUE(maps(tool->transform(), QPointF(80, 60), QPointF(80, 60)));
}

TEST_F(RotateFlip, TheRotateButtonsAndCanvasActionsRunOneWholeCycle)
{
    RotateTransformTool tool;
    host.attach(tool, &receiver, &canvas);
    ASSERT_NE(button(tool, QStringLiteral("Rotate 90 Left")), nullptr);
    button(tool, QStringLiteral("Rotate 90 Left"))->click();
    ASSERT_EQ(receiver.saves.size(), 1);
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 50), QPointF(50, 0)));
    EXPECT_EQ(undo.texts(), QStringList({QStringLiteral("Transforming")}));
    EXPECT_FALSE(tool.isActive());
    button(tool, QStringLiteral("Rotate 180"))->click();
    EXPECT_TRUE(maps(receiver.saves.last(), QPointF(0, 0), QPointF(100, 100)));
    button(tool, QStringLiteral("Rotate 90 Right"))->click();
    EXPECT_TRUE(maps(receiver.saves.last(), QPointF(100, 50), QPointF(50, 100)));

    // The canvas quarter turns lay (0, 0, 300, 200) onto (0, 0, 200, 300).
    struct Case
    {
        const char *text;
        QPointF topLeft;
        QPointF topRight;
    };
    const Case cases[] = {
        {"Rotate 90 Left", QPointF(0, 300), QPointF(0, 0)},
        {"Rotate 90 Right", QPointF(200, 0), QPointF(200, 300)},
        {"Rotate 180", QPointF(300, 200), QPointF(0, 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        canvas.modifications.clear();
        canvasAction(tool, QString::fromLatin1(c.text))->trigger();
        ASSERT_EQ(canvas.modifications.size(), 1);
        EXPECT_EQ(canvas.modifications.first().first, QRect(0, 0, 300, 200));
        const QTransform t = canvas.modifications.first().second;
        EXPECT_TRUE(maps(t, QPointF(0, 0), c.topLeft));
        EXPECT_TRUE(maps(t, QPointF(300, 0), c.topRight));
        EXPECT_FALSE(tool.isActive());
        EXPECT_EQ(tool.transformTarget(), TransformTool::ReceiverTarget);
    }
    const ActionList actions = tool.toolActions();
    ASSERT_EQ(actions.size(), 3);
    for (const auto &entry : actions)
        EXPECT_EQ(entry.first, 64u);
    // Afterwards the buttons turn the receiver's content again.
    const int saves = receiver.saves.size();
    button(tool, QStringLiteral("Rotate 90 Right"))->click();
    EXPECT_EQ(receiver.saves.size(), saves + 1);
    EXPECT_EQ(canvas.modifications.size(), 1);
}

TEST_F(RotateFlip, FlipGesturesToggleMirrorsByTheirDirection)
{
    struct Case
    {
        QList<QPointF> releases;
        // Where (0, 0) of the frame (0, 0, 100, 100) goes.
        QPointF topLeft;
    };
    const Case cases[] = {
        {{QPointF(10, 3)}, QPointF(100, 0)},
        {{QPointF(3, -10)}, QPointF(0, 100)},
        {{QPointF(5, 5)}, QPointF(0, 100)},
        {{QPointF(10, 0), QPointF(10, 0)}, QPointF(0, 0)},
        {{QPointF(10, 0), QPointF(0, 10)}, QPointF(100, 100)},
        {{QPointF(0, 0)}, QPointF(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.releases.first().x() << "," << c.releases.first().y()
                                        << " x" << c.releases.size());
        const auto tool = prepared<FlipTransformTool>();
        for (const QPointF &to : c.releases) {
            host.press(*tool, QPointF(20, 20));
            host.drag(*tool, QPointF(20, 20) + to / 2);
            host.release(*tool, QPointF(20, 20) + to);
        }
        EXPECT_TRUE(maps(tool->transform(), QPointF(0, 0), c.topLeft));
        // Mirrors keep the frame on itself.
        EXPECT_TRUE(maps(tool->transform(), QPointF(50, 50), QPointF(50, 50)));
    }
    // Two along one axis are the identity itself.
    const auto tool = prepared<FlipTransformTool>();
    for (int i = 0; i < 2; ++i) {
        host.press(*tool, QPointF(20, 20));
        host.release(*tool, QPointF(30, 20));
    }
    EXPECT_TRUE(tool->transform().isIdentity());
}

TEST_F(RotateFlip, FlipButtonsAndCanvasActionsRunOneWholeCycle)
{
    FlipTransformTool tool;
    host.attach(tool, &receiver, &canvas);
    EXPECT_EQ(tool.toolName(), QStringLiteral("Flip"));
    button(tool, QStringLiteral("Flip Horizontal"))->click();
    ASSERT_EQ(receiver.saves.size(), 1);
    // Top and bottom change places.
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(10, 0), QPointF(10, 100)));
    button(tool, QStringLiteral("Flip Vertical"))->click();
    EXPECT_TRUE(maps(receiver.saves.last(), QPointF(0, 10), QPointF(100, 10)));
    EXPECT_EQ(undo.texts(),
        QStringList({QStringLiteral("Transforming"), QStringLiteral("Transforming")}));

    canvasAction(tool, QStringLiteral("Flip Horizontal"))->trigger();
    ASSERT_EQ(canvas.modifications.size(), 1);
    EXPECT_EQ(canvas.modifications.first().first, QRect(0, 0, 300, 200));
    EXPECT_TRUE(maps(canvas.modifications.first().second, QPointF(10, 0), QPointF(10, 200)));
    canvasAction(tool, QStringLiteral("Flip Vertical"))->trigger();
    EXPECT_TRUE(maps(canvas.modifications.last().second, QPointF(0, 10), QPointF(300, 10)));
    EXPECT_EQ(tool.transformTarget(), TransformTool::ReceiverTarget);
    EXPECT_EQ(receiver.saves.size(), 2);
}
