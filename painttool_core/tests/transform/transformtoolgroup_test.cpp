// The free transform group driven as a user drives it, on the host with a recording receiver:
// its tool action, its "Mode" list (a pick in the list's box), its "Size" fields, its "Apply"
// action and the rotate and flip buttons it shows; what it folds, what it commits and which mode
// comes back, and the widgets it offers for each placement.

#include "transformtestsupport.h"

#include "options/comboboxoption.h"
#include "transform/fliptransformtool.h"
#include "transform/perspectivetransformtool.h"
#include "transform/rotatetransformtool.h"
#include "transform/scaletransformtool.h"
#include "base/transformcursorbuilder.h"
#include "transform/transformtoolgroup.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>

namespace {

class Group : public ::testing::Test
{
public:
    void SetUp() override
    {
        lendTransformPictures(skin);
        TransformTool::DOUBLE_CLICK = false;
        group = std::make_unique<TransformToolGroup>();
        attach(&receiver);
    }
    void TearDown() override { TransformTool::DOUBLE_CLICK = false; }

    void attach(TransformReceiver *target)
    {
        group->setCanvas(&host.vectorChain);
        group->setVisualisationCanvas(&host.visualisationChain);
        group->setTopVisualisationCanvas(&host.onTopChain);
        group->setVectorCanvas(&host.vectorChain);
        group->setTransformReceiver(target);
        group->setMutableCanvas(&canvas);
    }

    // Picks the mode by its text in a box of the "Mode" list, as a user does.
    void pickMode(const QString &text)
    {
        std::unique_ptr<QWidget> made(group->modeOption()->makeWidget());
        auto *box = qobject_cast<QComboBox *>(made.get());
        if (!box)
            box = made->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        const int index = box->findText(text);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    QToolButton *panelButton(const QString &text)
    {
        for (const auto &entry : group->toolWidgets(8)) {
            auto *button = qobject_cast<QToolButton *>(entry.second);
            if (button && button->defaultAction() && button->defaultAction()->text() == text)
                return button;
        }
        return nullptr;
    }

    // Drags the free mode's right edge of the frame (100, 100, 200, 100) by dx.
    void scaleRightEdge(double dx)
    {
        auto *scale = group->currentMode();
        ASSERT_EQ(scale->uuid(), ScaleTransformTool::UUID);
        host.press(*scale, QPointF(300, 150));
        PaintMouseEvent step = TransformHost::event(QEvent::MouseMove, QPointF(300 + dx, 150));
        group->mouseMovedEvent(step);
        host.release(*scale, QPointF(300 + dx, 150));
    }

    static bool maps(const QTransform &t, const QPointF &from, const QPointF &to)
    {
        return nearPoint(t.map(from), to);
    }

    // Drags the free mode's frame by a press inside it, clear of the handles and the bands.
    void moveFrame(const QPointF &from, const QPointF &to)
    {
        auto *scale = qobject_cast<ScaleTransformTool *>(group->currentMode());
        ASSERT_NE(scale, nullptr);
        host.press(*scale, from);
        ASSERT_EQ(scale->currentItem(), ScaleTransformTool::MoveItem);
        host.drag(*scale, to);
        host.release(*scale, to);
    }

    // The frame shown on the on-top chain and the handles of the free mode have the corners,
    // clockwise from the top left, and the group's base transform followed by the mode's own
    // carries the working rectangle's corners onto them.
    void expectFrame(const QRectF &rect)
    {
        SCOPED_TRACE(testing::Message() << "frame " << rect.x() << ", " << rect.y() << ", "
                                        << rect.width() << " x " << rect.height());
        const auto cornersOf = [](const QRectF &r) {
            return QList<QPointF> {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        };
        const QList<QPointF> corners = cornersOf(rect);
        const QList<QPointF> working = cornersOf(QRectF(receiver.rect));
        const QPolygonF shown = host.shown().polygon;
        ASSERT_GE(shown.size(), 4);
        auto *scale = qobject_cast<ScaleTransformTool *>(group->currentMode());
        ASSERT_NE(scale, nullptr);
        const QList<TransformItem *> handles {scale->topLeftHandle(), scale->topRightHandle(),
            scale->bottomRightHandle(), scale->bottomLeftHandle()};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const QPointF c = corners.at(i);
            EXPECT_TRUE(nearPoint(shown.at(i), c)) << shown.at(i).x() << ", " << shown.at(i).y();
            EXPECT_TRUE(nearPoint(handles.at(i)->pos(), c))
                << handles.at(i)->pos().x() << ", " << handles.at(i)->pos().y();
            const QPointF mapped
                = (group->baseTransform() * scale->transform()).map(working.at(i));
            EXPECT_TRUE(nearPoint(mapped, c)) << mapped.x() << ", " << mapped.y();
        }
    }

    ScopedSkinValues skin;
    ScopedUndoStack undo;
    TransformHost host;
    RecordingReceiver receiver {QRect(100, 100, 200, 100)};
    RecordingCanvas canvas {QRect(0, 0, 640, 480)};
    std::unique_ptr<TransformToolGroup> group;
};

} // namespace

TEST_F(Group, TheFirstActivationShowsTheFreeModeOnTheWorkingRectangle)
{
    EXPECT_EQ(group->toolName(), QStringLiteral("Transform Tool"));
    EXPECT_EQ(group->uuid(), QStringLiteral("{0fbbabae-5802-4294-b339-0368a781fb7f}"));
    EXPECT_EQ(group->modeOption()->count(), 3);
    EXPECT_EQ(group->modeOption()->itemText(0), QStringLiteral("Perspective"));
    EXPECT_EQ(group->modeOption()->itemText(1), QStringLiteral("Distort"));
    EXPECT_EQ(group->modeOption()->itemText(2), QStringLiteral("Free"));
    // The free mode starts without proportional scaling.
    EXPECT_FALSE(group->proportionalOption()->value());
    auto *scale = qobject_cast<ScaleTransformTool *>(group->mode(ScaleTransformTool::UUID));
    ASSERT_NE(scale, nullptr);
    EXPECT_FALSE(scale->proportionalScaling());
    group->proportionalOption()->setValue(true);
    EXPECT_TRUE(scale->proportionalScaling());
    group->proportionalOption()->setValue(false);

    group->activationAction()->trigger();
    EXPECT_TRUE(group->isActive());
    EXPECT_TRUE(group->activationAction()->isChecked());
    EXPECT_EQ(group->modeOption()->currentValue(), QStringLiteral("Free"));
    EXPECT_EQ(group->currentUuid(), ScaleTransformTool::UUID);
    EXPECT_EQ(host.shown().polygon.boundingRect(), QRectF(100, 100, 200, 100));
    EXPECT_EQ(group->sizeOption()->value(), QSize(100, 100));
    // Its modes share the group's cursor.
    EXPECT_EQ(scale->cursorBuilder(), nullptr);
    FacadeDouble facade;
    group->setup(&facade);
    for (const QString &uuid : {PerspectiveTransformTool::UUID, RotateTransformTool::UUID,
             DistortionTransformTool::UUID, ScaleTransformTool::UUID, FlipTransformTool::UUID})
        EXPECT_EQ(group->mode(uuid)->cursorBuilder(), group->cursorBuilder());
}

TEST_F(Group, SwitchingFoldsAndApplyCommitsTheWholeOnceThenReturnsToTheFreeMode)
{
    group->activate();
    scaleRightEdge(200);
    // Free -> Perspective: folded, nothing committed.
    pickMode(QStringLiteral("Perspective"));
    EXPECT_EQ(group->currentUuid(), PerspectiveTransformTool::UUID);
    EXPECT_TRUE(receiver.saves.isEmpty());
    EXPECT_TRUE(maps(group->baseTransform(), QPointF(300, 150), QPointF(500, 150)));
    // The perspective mode starts from the folded frame.
    EXPECT_EQ(host.shown().polygon.boundingRect(), QRectF(100, 100, 400, 100));
    auto *perspective = static_cast<PerspectiveTransformTool *>(group->currentMode());
    EXPECT_EQ(perspective->topRightHandle()->pos(), QPointF(500, 100));

    // Its top-left corner dragged down by 20.
    host.press(*perspective, QPointF(100, 100));
    host.drag(*perspective, QPointF(100, 120));
    host.release(*perspective, QPointF(100, 120));

    group->applyAction()->trigger();
    ASSERT_EQ(receiver.saves.size(), 1);
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(300, 200), QPointF(500, 200)));
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 100), QPointF(100, 120)));
    EXPECT_EQ(undo.texts(), QStringList({QStringLiteral("Transforming")}));
    // The free mode is back while the list still shows "Perspective".
    EXPECT_EQ(group->currentUuid(), ScaleTransformTool::UUID);
    EXPECT_EQ(group->modeOption()->currentValue(), QStringLiteral("Perspective"));
    EXPECT_TRUE(group->baseTransform().isIdentity());
    EXPECT_TRUE(group->isActive());

    // A second apply commits nothing and ends the group.
    group->applyAction()->trigger();
    EXPECT_EQ(receiver.saves.size(), 1);
    EXPECT_FALSE(group->isActive());
    EXPECT_TRUE(group->currentUuid().isEmpty());
    EXPECT_FALSE(group->activationAction()->isChecked());
}

TEST_F(Group, ApplyAtOnceCommitsNothingAndEndsTheGroup)
{
    group->activate();
    group->applyAction()->trigger();
    EXPECT_TRUE(receiver.saves.isEmpty());
    EXPECT_TRUE(undo.texts().isEmpty());
    EXPECT_FALSE(group->isActive());
}

TEST_F(Group, APanelRotateButtonFoldsTheTurnAndTheFreeModeComesBack)
{
    group->activate();
    QToolButton *right = panelButton(QStringLiteral("Rotate 90 Right"));
    ASSERT_NE(right, nullptr);
    right->click();
    EXPECT_TRUE(receiver.saves.isEmpty());
    EXPECT_TRUE(undo.texts().isEmpty());
    EXPECT_EQ(group->currentUuid(), ScaleTransformTool::UUID);
    // A quarter turn about the centre (200, 150): the frame stands 100 wide and 200 high.
    EXPECT_TRUE(maps(group->baseTransform(), QPointF(100, 100), QPointF(250, 50)));
    const QRectF shown = host.shown().polygon.boundingRect();
    EXPECT_NEAR(shown.width(), 100, 1e-6);
    EXPECT_NEAR(shown.height(), 200, 1e-6);
    // A flip in between, then the group's end commits both.
    QToolButton *flip = panelButton(QStringLiteral("Flip Horizontal"));
    ASSERT_NE(flip, nullptr);
    flip->click();
    EXPECT_TRUE(receiver.saves.isEmpty());
    group->deactivate();
    ASSERT_EQ(receiver.saves.size(), 1);
    // (100, 100) turned to (250, 50), then mirrored top to bottom in the turned frame
    // (50..250 high): (250, 250).
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 100), QPointF(250, 250)));
}

TEST_F(Group, SizesInPercentReplaceEachOtherAboutTheCentre)
{
    group->activate();
    group->sizeOption()->setValue(QSize(100, 100));
    EXPECT_TRUE(group->baseTransform().isIdentity());
    // Typed into the width field: with the proportional sync the height follows.
    std::unique_ptr<QWidget> fields(group->sizeOption()->makeWidget());
    const QList<QSpinBox *> boxes = fields->findChildren<QSpinBox *>();
    ASSERT_GE(boxes.size(), 2);
    boxes.first()->setValue(50);
    EXPECT_EQ(group->sizeOption()->value(), QSize(50, 50));
    EXPECT_EQ(host.shown().polygon.boundingRect(), QRectF(150, 125, 100, 50));
    group->sizeOption()->setValue(QSize(200, 200));
    // Twice the size it had before the first change, about the same centre (200, 150).
    EXPECT_EQ(host.shown().polygon.boundingRect(), QRectF(0, 50, 400, 200));
    EXPECT_TRUE(maps(group->baseTransform(), QPointF(300, 200), QPointF(400, 250)));
    // Choosing another tool ends the group, which applies everything.
    group->deactivate();
    ASSERT_EQ(receiver.saves.size(), 1);
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 100), QPointF(0, 50)));
}

TEST_F(Group, ASizeAfterAMoveScalesAboutTheMovedFramesExactCentre)
{
    // 401 x 301 about (300.5, 250.5), moved by (25, 10): the centre (325.5, 260.5) is no whole
    // pixel, and the sizes scale about it, not about a rounded point near it.
    receiver.rect = QRect(100, 100, 401, 301);
    group->activate();
    moveFrame(QPointF(150, 150), QPointF(175, 160));
    expectFrame(QRectF(125, 110, 401, 301));
    group->sizeOption()->setValue(QSize(50, 50));
    expectFrame(QRectF(225.25, 185.25, 200.5, 150.5));
    group->sizeOption()->setValue(QSize(200, 200));
    expectFrame(QRectF(-75.5, -40.5, 802, 602));
    group->deactivate();
    ASSERT_EQ(receiver.saves.size(), 1);
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 100), QPointF(-75.5, -40.5)));
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(501, 401), QPointF(726.5, 561.5)));
}

TEST_F(Group, ASizeAfterAMoveReplacesTheEarlierSizeWhereItStood)
{
    // 400 x 300 about (300, 250) at half its size is 200 x 150 from (200, 175); moved by
    // (40, 20) it stands at (240, 195). Each later size replaces the half one before the move:
    // the moved frame keeps its centre (340, 270) and takes the size of the field.
    receiver.rect = QRect(100, 100, 400, 300);
    group->activate();
    group->sizeOption()->setValue(QSize(50, 50));
    expectFrame(QRectF(200, 175, 200, 150));
    moveFrame(QPointF(250, 220), QPointF(290, 240));
    expectFrame(QRectF(240, 195, 200, 150));
    group->sizeOption()->setValue(QSize(100, 100));
    expectFrame(QRectF(140, 120, 400, 300));
    group->sizeOption()->setValue(QSize(150, 150));
    expectFrame(QRectF(40, 45, 600, 450));
    // A further move and size keep to the same place in the chain.
    moveFrame(QPointF(100, 100), QPointF(90, 110));
    expectFrame(QRectF(30, 55, 600, 450));
    group->sizeOption()->setValue(QSize(50, 50));
    expectFrame(QRectF(230, 205, 200, 150));
    group->deactivate();
    ASSERT_EQ(receiver.saves.size(), 1);
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 100), QPointF(230, 205)));
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(500, 400), QPointF(430, 355)));
}

TEST_F(Group, ACommittedSizeIsNotFoldedAgainIntoWhatFollows)
{
    group->activate();
    pickMode(QStringLiteral("Perspective"));
    group->sizeOption()->setValue(QSize(50, 50));
    group->applyAction()->trigger();
    ASSERT_EQ(receiver.saves.size(), 1);
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 100), QPointF(150, 125)));
    ASSERT_EQ(group->currentUuid(), ScaleTransformTool::UUID);
    EXPECT_TRUE(group->baseTransform().isIdentity());
    // A move after the commit is committed alone.
    moveFrame(QPointF(140, 140), QPointF(150, 145));
    group->deactivate();
    ASSERT_EQ(receiver.saves.size(), 2);
    EXPECT_TRUE(maps(receiver.saves.last(), QPointF(100, 100), QPointF(110, 105)));
    EXPECT_TRUE(maps(receiver.saves.last(), QPointF(300, 200), QPointF(310, 205)));
}

TEST_F(Group, AnApplyStartsTheFoldingOverEvenWhenEverythingFoldedWasTheIdentity)
{
    // The size of the fields set back to 100 % folds to nothing; the apply still starts over, so
    // the next size goes after the quarter turn folded since: the turned frame (150, 50, 100 x
    // 200) at half its width about its centre (200, 150). Kept in the place of the size before
    // the apply, it would halve the unturned frame instead: (150, 100, 100 x 100).
    group->activate();
    pickMode(QStringLiteral("Perspective"));
    group->sizeOption()->setValue(QSize(50, 50));
    group->sizeOption()->setValue(QSize(100, 100));
    ASSERT_TRUE(group->baseTransform().isIdentity());
    group->applyAction()->trigger();
    EXPECT_TRUE(receiver.saves.isEmpty());
    ASSERT_EQ(group->currentUuid(), ScaleTransformTool::UUID);
    QToolButton *right = panelButton(QStringLiteral("Rotate 90 Right"));
    ASSERT_NE(right, nullptr);
    right->click();
    ASSERT_EQ(group->currentUuid(), ScaleTransformTool::UUID);
    group->sizeOption()->setValue(QSize(50, 100));
    const QRectF shown = host.shown().polygon.boundingRect();
    EXPECT_NEAR(shown.left(), 175, 1e-6);
    EXPECT_NEAR(shown.top(), 50, 1e-6);
    EXPECT_NEAR(shown.width(), 50, 1e-6);
    EXPECT_NEAR(shown.height(), 200, 1e-6);
    group->deactivate();
    ASSERT_EQ(receiver.saves.size(), 1);
    // (100, 100) turned to (250, 50), then drawn halfway in to the centre line x = 200.
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 100), QPointF(225, 50)));
}

TEST_F(Group, EscapeDropsOnlyTheCurrentModesOwnTransform)
{
    group->activate();
    scaleRightEdge(100);
    pickMode(QStringLiteral("Distort"));
    auto *distortion = group->currentMode();
    host.press(*distortion, QPointF(200, 200));
    host.drag(*distortion, QPointF(230, 210));
    host.release(*distortion, QPointF(230, 210));
    ASSERT_FALSE(distortion->transform().isIdentity());
    host.key(*distortion, Qt::Key_Escape);
    EXPECT_TRUE(distortion->transform().isIdentity());
    EXPECT_TRUE(maps(distortion->baseTransform(), QPointF(300, 150), QPointF(400, 150)));
    group->deactivate();
    ASSERT_EQ(receiver.saves.size(), 1);
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(300, 150), QPointF(400, 150)));
}

TEST_F(Group, ACommitInsideTheGroupMakesTheCommittedFrameTheNewHundredPercent)
{
    // The frame (100, 100, 200 x 100) at half its size about (200, 150) is committed as
    // (150, 125, 100 x 50), which the layer then holds. The fields show 100 % for it: a later
    // edit of the height alone keeps its width, and 60 % is 60 % of it about the same centre.
    // Kept at 50 %, the width of the fields would halve the committed frame once more.
    enum Commit { ByApply, ByReturn, ByLayerLeaving };
    for (Commit commit : {ByApply, ByReturn, ByLayerLeaving}) {
        SCOPED_TRACE(int(commit));
        receiver.rect = QRect(100, 100, 200, 100);
        receiver.saves.clear();
        group = std::make_unique<TransformToolGroup>();
        attach(&receiver);
        group->activate();
        pickMode(QStringLiteral("Perspective"));
        group->sizeOption()->setValue(QSize(50, 50));
        switch (commit) {
        case ByApply:
            group->applyAction()->trigger();
            break;
        case ByReturn: {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            group->keyPressEvent(key);
            break;
        }
        case ByLayerLeaving: {
            QEvent leaving(static_cast<QEvent::Type>(1100));
            leaving.ignore();
            group->generatedEvent(leaving);
            break;
        }
        }
        ASSERT_EQ(receiver.saves.size(), 1);
        EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 100), QPointF(150, 125)));
        ASSERT_TRUE(group->isActive());
        ASSERT_NE(group->currentMode(), nullptr);
        EXPECT_TRUE(group->baseTransform().isIdentity());
        EXPECT_EQ(group->sizeOption()->value(), QSize(100, 100));
        receiver.rect = QRect(150, 125, 100, 50);

        group->sizeOption()->setValue(QSize(group->sizeOption()->value().width(), 60));
        QRectF shown = host.shown().polygon.boundingRect();
        EXPECT_TRUE(nearPoint(shown.topLeft(), QPointF(150, 135)))
            << shown.x() << ", " << shown.y();
        EXPECT_TRUE(nearPoint(shown.bottomRight(), QPointF(250, 165)))
            << shown.right() << ", " << shown.bottom();

        group->sizeOption()->setValue(QSize(60, 60));
        shown = host.shown().polygon.boundingRect();
        EXPECT_TRUE(nearPoint(shown.topLeft(), QPointF(170, 135)))
            << shown.x() << ", " << shown.y();
        EXPECT_TRUE(nearPoint(shown.bottomRight(), QPointF(230, 165)))
            << shown.right() << ", " << shown.bottom();

        group->deactivate();
        ASSERT_EQ(receiver.saves.size(), 2);
        EXPECT_TRUE(maps(receiver.saves.last(), QPointF(150, 125), QPointF(170, 135)));
        EXPECT_TRUE(maps(receiver.saves.last(), QPointF(250, 175), QPointF(230, 165)));
    }
}

TEST_F(Group, AnUndoInsideTheGroupStartsTheFieldsOverAtAHundredPercent)
{
    // An undo starts the frame over on the content as it now stands: the fields follow it.
    group->activate();
    group->sizeOption()->setValue(QSize(50, 50));
    QEvent undone(static_cast<QEvent::Type>(1103));
    group->generatedEvent(undone);
    ASSERT_TRUE(group->isActive());
    EXPECT_EQ(group->sizeOption()->value(), QSize(100, 100));
    group->sizeOption()->setValue(QSize(100, 60));
    const QRectF shown = host.shown().polygon.boundingRect();
    EXPECT_TRUE(nearPoint(shown.topLeft(), QPointF(100, 120))) << shown.x() << ", " << shown.y();
    EXPECT_TRUE(nearPoint(shown.bottomRight(), QPointF(300, 180)))
        << shown.right() << ", " << shown.bottom();
    group->deactivate();
    ASSERT_EQ(receiver.saves.size(), 1);
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(100, 100), QPointF(100, 120)));
    EXPECT_TRUE(maps(receiver.saves.first(), QPointF(300, 200), QPointF(300, 180)));
}

TEST_F(Group, TheWidgetsOfEachPlacementEndWithTheRotateThenTheFlipButtons)
{
    const auto texts = [](const QList<QPair<unsigned int, QWidget *>> &widgets, int from) {
        QStringList list;
        for (int i = from; i < widgets.size(); ++i) {
            auto *button = qobject_cast<QToolButton *>(widgets.at(i).second);
            list.append(button && button->defaultAction() ? button->defaultAction()->text()
                                                          : QStringLiteral("?"));
        }
        return list;
    };
    const QStringList buttons {QStringLiteral("Rotate 90 Left"), QStringLiteral("Rotate 90 Right"),
        QStringLiteral("Rotate 180"), QStringLiteral("Flip Horizontal"),
        QStringLiteral("Flip Vertical")};

    const auto panel = group->toolWidgets(8);
    ASSERT_EQ(panel.size(), 6);
    EXPECT_EQ(panel.first().first, 8u);
    EXPECT_EQ(texts(panel, 1), buttons);
    for (int i = 1; i < panel.size(); ++i)
        EXPECT_EQ(panel.at(i).first, 4u);
    delete panel.first().second;

    for (int places : {4, 0x40004}) {
        SCOPED_TRACE(places);
        const auto strip = group->toolWidgets(places);
        ASSERT_EQ(strip.size(), 7);
        EXPECT_EQ(strip.at(0).first, 4u);
        auto *apply = qobject_cast<QToolButton *>(strip.at(1).second);
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(apply->defaultAction(), group->applyAction());
        EXPECT_EQ(texts(strip, 2), buttons);
        // The mode list alone, or the whole panel.
        const int boxes = strip.at(0).second->findChildren<QComboBox *>().size();
        const int fields = strip.at(0).second->findChildren<QSpinBox *>().size();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(fields > 0, places == 4);
        delete strip.at(0).second;
        delete apply;
    }
    const ActionList actions = group->toolActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first().first, 0x200004u);
    EXPECT_EQ(group->applyAction()->toolTip(), QStringLiteral("Apply transformation"));
}
