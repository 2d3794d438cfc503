// What the brush, the eraser and the clone stamp share and where they differ as tools: their
// texts, actions and shortcuts, the widgets they hand each host for its places, who shows the
// settings button, and the brush's own shape and angle reaching its strokes. Each case runs the
// tools on the raster tool rig with the hand-drawn shapes of the brush test skin.

#include "brush/brushtool.h"
#include "brush/clonetool.h"
#include "brush/erasertool.h"

#include "brushtestsupport.h"
#include "rastertoolrig.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// The skin first: the galleries read it when the tools are made.
class BrushTools : public ::testing::Test
{
protected:
    BrushTools()
        : rig(QSize(200, 200))
    {
        brush = rig.createTool<BrushTool>();
        eraser = rig.createTool<EraserTool>();
        clone = rig.createTool<CloneTool>();
    }

    struct Row
    {
        BaseBrushTool *tool;
        ToolButton *button;
        QAction *action;
        const char *name;
        const char *tip;
        const char *uuid;
        Qt::Key key;
    };

    QList<Row> rows() const
    {
        return {{brush, brush->settingsButton(), brush->action(), "Brush Tool", "Brush (B)",
                    "{eddc512e-3c01-4sba-9a0f-83f4ad31adbb}", Qt::Key_B},
            {eraser, eraser->settingsButton(), eraser->action(), "Eraser Tool", "Eraser (E)",
                "{cf99a5e4-b2db-4719-8383-6e9cb516f8ba}", Qt::Key_E},
            {clone, clone->settingsButton(), clone->action(), "Clone Tool", "Clone (S)",
                "{204728bd-ad9c-48e4-b632-501d7fc6dc9c}", Qt::Key_S}};
    }

    BrushSkin skin;
    RasterToolRig rig;
    BrushTool *brush = nullptr;
    EraserTool *eraser = nullptr;
    CloneTool *clone = nullptr;
};

QList<unsigned int> placesOf(const QList<QPair<unsigned int, QWidget *>> &pairs)
{
    QList<unsigned int> places;
    for (const auto &pair : pairs)
        places.append(pair.first);
    return places;
}

void deleteWidgets(const QList<QPair<unsigned int, QWidget *>> &pairs, QWidget *keep)
{
    for (const auto &pair : pairs) {
        if (pair.second != keep)
            delete pair.second;
    }
}

} // namespace

TEST_F(BrushTools, TextsActionsAndShortcuts)
{
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.tool->toolName(), QString::fromLatin1(row.name));
        EXPECT_EQ(row.tool->uuid(), QString::fromLatin1(row.uuid));
        EXPECT_EQ(row.tool->description(), QString::fromLatin1(row.name));
        const ActionList actions = row.tool->toolActions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.first().first, 1u);
        QAction *action = actions.first().second;
        EXPECT_EQ(action, row.action);
        EXPECT_EQ(action->parent(), row.tool);
        EXPECT_EQ(action->text(), QString::fromLatin1(row.name));
        EXPECT_EQ(action->toolTip(), QString::fromLatin1(row.tip));
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(row.tip));
        EXPECT_EQ(action->shortcut(), QKeySequence(row.key));
        EXPECT_TRUE(action->isCheckable());
        EXPECT_FALSE(action->isChecked());
        EXPECT_EQ(row.button->text(), QString::fromLatin1(row.name));
        EXPECT_EQ(row.button->parent(), nullptr);
        EXPECT_TRUE(row.button->isHidden());
        EXPECT_EQ(row.tool->settings()->name(), QStringLiteral("Brush option"));
        EXPECT_EQ(row.tool->settings()->parent(), row.tool);
        // Triggering the action activates the tool and checks it.
        action->trigger();
        EXPECT_TRUE(row.tool->isActive());
        EXPECT_TRUE(action->isChecked());
        row.tool->deactivate();
        EXPECT_FALSE(action->isChecked());
    }
}

TEST_F(BrushTools, EachHostsPlacesGetTheirWidgetsAndPlaceFourAlwaysTheSameButton)
{
    // Place 4 gives the button, then the engine's presets and, unless 0x40000 asks for a compact
    // bar, a label and a slider for size, opacity and falloff; place 8 a new settings panel.
    struct Case
    {
        int places;
        QList<unsigned int> expected;
    };
    const QList<unsigned int> full = {4, 4, 4, 4, 4, 4, 4, 4};
    const Case cases[] = {
        {0, {}},
        {18, {}},
        {0x40016, {4, 4}},
        {4, full},
        {8, {8}},
        {0xffff, QList<unsigned int>{8} + full},
    };
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.name);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.places);
            const auto pairs = row.tool->toolWidgets(c.places);
            EXPECT_EQ(placesOf(pairs), c.expected);
            if (c.places & 4) {
                const int at = (c.places & 8) ? 1 : 0;
                EXPECT_EQ(pairs.at(at).second, row.button);
                EXPECT_NE(pairs.at(at + 1).second, nullptr);
            }
            if (c.places & 8)
                EXPECT_NE(pairs.first().second, row.button);
            deleteWidgets(pairs, row.button);
        }
    }
}

TEST_F(BrushTools, OnlyTheBrushShowsAndHidesItsButton)
{
    struct Case
    {
        Tool *tool;
        ToolButton *button;
        bool shownWhileActive;
    };
    const Case cases[] = {{brush, brush->settingsButton(), true},
        {eraser, eraser->settingsButton(), false}, {clone, clone->settingsButton(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool->metaObject()->className());
        rig.activate(c.tool);
        EXPECT_EQ(!c.button->isHidden(), c.shownWhileActive);
        c.tool->deactivate();
        EXPECT_TRUE(c.button->isHidden());
        // A button a host showed stays as the host left it with the eraser and the clone stamp.
        c.button->show();
        rig.activate(c.tool);
        c.tool->deactivate();
        EXPECT_EQ(c.button->isHidden(), c.shownWhileActive);
        c.button->hide();
    }
}

TEST_F(BrushTools, ABrushHostDeletedButtonIsNotHandedOutAgain)
{
    delete eraser->settingsButton();
    EXPECT_EQ(eraser->settingsButton(), nullptr);
    const auto pairs = eraser->toolWidgets(4);
    for (const auto &pair : pairs)
        EXPECT_NE(pair.second, nullptr);
    deleteWidgets(pairs, nullptr);
}

TEST_F(BrushTools, TheBrushStartsWithTheFirstShapeUnturned)
{
    EXPECT_EQ(brush->brushShapeModel().value(), 0);
    EXPECT_EQ(brush->angleModel().value(), 0);
    EXPECT_EQ(brush->brushSettings()->shapeAngel(), 0);
    // The shape of the skin is opaque in its top half: a click stamps the top half only.
    brush->sizeModel().setValue(40, nullptr);
    rig.colours->setColorPen(QColor(200, 0, 0));
    rig.activate(brush);
    rig.press(QPointF(100, 100));
    rig.release(QPointF(100, 100));
    const QImage &layer = rig.document.image;
    EXPECT_GT(qAlpha(layer.pixel(100, 94)), 200);
    EXPECT_EQ(qAlpha(layer.pixel(100, 106)), 0);
}

TEST_F(BrushTools, TurningTheAngleInThePanelReachesTheSettingsAndTheNextStroke)
{
    BrushSettings *panel = brush->settingsButton()->panel();
    const qint64 before = panel->form()->btnShape->icon().cacheKey();
    QSpinBox *spin = panel->angleWidget()->findChild<QSpinBox *>();
    ASSERT_NE(spin, nullptr);
    spin->setValue(180);
    EXPECT_EQ(brush->angleModel().value(), 180);
    EXPECT_EQ(brush->brushSettings()->shapeAngel(), 180);
    EXPECT_NE(panel->form()->btnShape->icon().cacheKey(), before);
    // Turned by 180 degrees the opaque half lies below the stamp's centre.
    brush->sizeModel().setValue(40, nullptr);
    rig.activate(brush);
    rig.press(QPointF(100, 100));
    rig.release(QPointF(100, 100));
    const QImage &layer = rig.document.image;
    EXPECT_EQ(qAlpha(layer.pixel(100, 94)), 0);
    EXPECT_GT(qAlpha(layer.pixel(100, 106)), 200);
}

TEST_F(BrushTools, ThePanelSharesEveryValueWithTheTool)
{
    struct Case
    {
        const char *name;
        Model<int> *model;
        IntOption *panelOption;
        int value;
    };
    BrushSettings *panel = brush->settingsButton()->panel();
    const Case cases[] = {{"size", &brush->sizeModel(), panel->sizeOption(), 77},
        {"opacity", &brush->opacityModel(), panel->opacityOption(), 33},
        {"falloff", &brush->falloffModel(), panel->falloffOption(), 12},
        {"angle", &brush->angleModel(), panel->angleOption(), 90}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.model->setValue(c.value, nullptr);
        EXPECT_EQ(c.panelOption->value(), c.value);
    }
    EXPECT_EQ(brush->brushSettings()->sizeOption()->value(), 77);
    EXPECT_EQ(brush->intOpacity(), 33);
}
