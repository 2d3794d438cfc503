// Tool activation through the editor facade with stand-ins of the editor's tools: a normal switch
// deactivates the tool before and plugs the new one in everywhere before its own onActivate; a
// temporary tool returns to the tool before it, two in a row to none; tools outside the rules
// (the colour tool and the layer manager, never current; the selection tool, never deactivated
// by others; the import tool, never remembered) keep theirs; the text tool switches the layer
// manager's text mode and the magic wand the core filter.

#include "facadestandins.h"

#include "base/coremouseeventfilter.h"
#include "painttool.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

template<class T>
Tool *make(PaintTool &facade)
{
    return facade.createTool<T>();
}

PaintTool::ToolRow coreFilterRow()
{
    for (const PaintTool::ToolRow &row : PaintTool::toolRows()) {
        if (row.number == 2)
            return row;
    }
    return {};
}

// The stand-ins in the editor's order.
class Activation : public ::testing::Test
{
protected:
    Activation()
        : facade(nullptr,
            {{1, &make<ColourStandIn>}, coreFilterRow(), {3, &make<TemporaryStandIn>},
                {5, &make<LayerManagerStandIn>}, {7, &make<SelectionStandIn>},
                {11, &make<BrushStandIn>}, {13, &make<TextStandIn>},
                {18, &make<MagicWandStandIn>}, {19, &make<SecondTemporaryStandIn>},
                {26, &make<ImportStandIn>}})
    {
        colours = tool<ColourStandIn>(PaintToolUuid::GlobalSettings);
        manager = tool<LayerManagerStandIn>(LayerMgr::UUID);
        selection = tool<RoleTool>(PaintToolUuid::Selection);
        brush = tool<RoleTool>(PaintToolUuid::Brush);
        text = tool<RoleTool>(PaintToolUuid::Text);
        wand = tool<RoleTool>(PaintToolUuid::MagicWand);
        temporary = tool<RoleTool>(PaintToolUuid::Scale);
        secondTemporary = tool<RoleTool>(PaintToolUuid::Crop);
        import = tool<RoleTool>(PaintToolUuid::Import);
        filter = facade.coreMouseEventFilter();
        for (RoleTool *role : {selection, brush, text, wand, temporary, secondTemporary, import})
            role->observed = &facade;
    }

    template<class T>
    T *tool(const QString &uuid)
    {
        return qobject_cast<T *>(facade.toolsMap().value(uuid));
    }

    QString current() const { return facade.currentToolUuid(); }
    AbstractEventListener *endPoint() const
    {
        return facade.eventSubsystem()->chain()->eventEndPoint();
    }

    PaintTool facade;
    ColourStandIn *colours = nullptr;
    LayerManagerStandIn *manager = nullptr;
    RoleTool *selection = nullptr;
    RoleTool *brush = nullptr;
    RoleTool *text = nullptr;
    RoleTool *wand = nullptr;
    RoleTool *temporary = nullptr;
    RoleTool *secondTemporary = nullptr;
    RoleTool *import = nullptr;
    CoreMouseEventFilter *filter = nullptr;
};

} // namespace

TEST_F(Activation, TheStandInsAreRegisteredAndNoToolIsCurrent)
{
    for (QObject *object : {static_cast<QObject *>(colours), static_cast<QObject *>(manager),
             static_cast<QObject *>(selection), static_cast<QObject *>(brush),
             static_cast<QObject *>(text), static_cast<QObject *>(wand),
             static_cast<QObject *>(temporary), static_cast<QObject *>(secondTemporary),
             static_cast<QObject *>(import), static_cast<QObject *>(filter)})
        ASSERT_NE(object, nullptr);
    EXPECT_TRUE(current().isEmpty());
    EXPECT_EQ(facade.toolPlainList().size(), 9);
    EXPECT_FALSE(facade.toolPlainList().contains(filter));
}

TEST_F(Activation, ANormalSwitchDeactivatesTheOldToolAndPlugsTheNewOneInBeforeItsOnActivate)
{
    text->activate();
    brush->activate();
    EXPECT_FALSE(text->isActive());
    EXPECT_TRUE(brush->isActive());
    EXPECT_EQ(current(), PaintToolUuid::Brush);
    // Everything was in place when the brush's own onActivate ran.
    ASSERT_TRUE(brush->atActivation.taken);
    EXPECT_EQ(brush->atActivation.currentUuid, PaintToolUuid::Brush);
    EXPECT_EQ(brush->atActivation.canvas, facade.mainChain());
    EXPECT_EQ(brush->atActivation.preview, facade.visualisationChain());
    EXPECT_EQ(brush->atActivation.endPoint, &brush->listener);
    EXPECT_EQ(brush->atActivation.cursor, &brush->cursor);
    EXPECT_EQ(brush->atActivation.layerManager, manager);
    EXPECT_TRUE(facade.mainChain()->contains(&brush->paintTarget));
    EXPECT_TRUE(facade.visualisationChain()->contains(&brush->previewTarget));
    // The text tool lost what it had.
    EXPECT_EQ(text->textSource, nullptr);

    // Activating the current tool again reaches nobody.
    brush->activate();
    EXPECT_EQ(brush->activations, 2);
    EXPECT_EQ(current(), PaintToolUuid::Brush);
    EXPECT_EQ(endPoint(), &brush->listener);
}

TEST_F(Activation, ATemporaryToolReturnsToTheToolBeforeIt)
{
    brush->activate();
    temporary->activateInStack();
    EXPECT_EQ(current(), PaintToolUuid::Scale);
    EXPECT_FALSE(brush->isActive());
    EXPECT_EQ(endPoint(), &temporary->listener);
    temporary->deactivate();
    EXPECT_EQ(current(), PaintToolUuid::Brush);
    EXPECT_TRUE(brush->isActive());
    EXPECT_EQ(endPoint(), &brush->listener);
    EXPECT_EQ(brush->canvas, facade.mainChain());
}

TEST_F(Activation, TwoTemporaryToolsInARowLeaveNoToolCurrent)
{
    brush->activate();
    temporary->activateInStack();
    secondTemporary->activateInStack();
    // The second ends: the first comes back by a normal activation, which empties the stack.
    secondTemporary->deactivate();
    EXPECT_EQ(current(), PaintToolUuid::Scale);
    temporary->deactivate();
    EXPECT_TRUE(current().isEmpty());
    EXPECT_FALSE(brush->isActive());
    EXPECT_EQ(endPoint(), nullptr);
}

TEST_F(Activation, AToolThatIsNotAutoActivatedIsNotRemembered)
{
    import->activate();
    EXPECT_EQ(current(), PaintToolUuid::Import);
    temporary->activateInStack();
    temporary->deactivate();
    EXPECT_TRUE(current().isEmpty());
    EXPECT_FALSE(import->isActive());
}

TEST_F(Activation, TheColourToolAndTheLayerManagerChangeNothingButEmptyTheStack)
{
    for (Tool *neverCurrent : {static_cast<Tool *>(colours), static_cast<Tool *>(manager)}) {
        SCOPED_TRACE(neverCurrent->toolName().toStdString());
        brush->activate();
        temporary->activateInStack();
        neverCurrent->activate();
        EXPECT_EQ(current(), PaintToolUuid::Scale);
        EXPECT_EQ(endPoint(), &temporary->listener);
        EXPECT_FALSE(brush->isActive());
        // The stack went: the temporary tool's end brings nothing back.
        temporary->deactivate();
        EXPECT_TRUE(current().isEmpty());
        EXPECT_FALSE(brush->isActive());
    }
}

TEST_F(Activation, TheSelectionToolKeepsItsActionAndRolesWhileTheBrushTakesEndPointAndCursor)
{
    QAction *selectionAction = selection->toolActions().first().second;
    selection->activate();
    EXPECT_TRUE(selectionAction->isChecked());
    EXPECT_EQ(selection->preview, facade.visualisationChain());

    brush->activate();
    EXPECT_EQ(current(), PaintToolUuid::Brush);
    EXPECT_TRUE(selection->isActive());
    EXPECT_TRUE(selectionAction->isChecked());
    EXPECT_EQ(selection->preview, facade.visualisationChain());
    EXPECT_TRUE(facade.mainChain()->contains(&selection->paintTarget));
    EXPECT_EQ(endPoint(), &brush->listener);
    EXPECT_EQ(facade.cursorsSubsystem()->currentBuilder(), &brush->cursor);

    // Deactivating the selection tool, not current, still unplugs it everywhere; its always-on
    // target stays and the brush stays current.
    selection->deactivate();
    EXPECT_FALSE(selectionAction->isChecked());
    EXPECT_EQ(selection->preview, nullptr);
    EXPECT_TRUE(facade.mainChain()->contains(&selection->paintTarget));
    EXPECT_EQ(current(), PaintToolUuid::Brush);
    EXPECT_EQ(endPoint(), &brush->listener);
    EXPECT_EQ(facade.cursorsSubsystem()->currentBuilder(), &brush->cursor);
}

TEST_F(Activation, TheTextToolSwitchesTheLayerManagersTextMode)
{
    text->activate();
    brush->activate();
    wand->activate();
    text->activate();
    EXPECT_EQ(manager->textModes, QList<bool>({true, false, false, true}));
    // The text tool's receiver has the layer manager's text while it is active.
    EXPECT_EQ(text->textSource, static_cast<TextSource *>(manager));
}

TEST_F(Activation, TheMagicWandSwitchesTheCoreFilterOffAndEverythingElseOn)
{
    struct Step
    {
        const char *name;
        Tool *tool;
        bool activate;
        bool filterOn;
    };
    const QList<Step> steps = {
        {"wand", wand, true, false},
        {"brush after the wand", brush, true, true},
        {"wand again", wand, true, false},
        // Deactivating any tool, even one that is not current, switches it on.
        {"deactivating the brush", brush, false, true},
        // The wand is still current: activating it again changes nothing.
        {"the current wand again", wand, true, true},
        {"deactivating the wand", wand, false, true},
        {"wand once more", wand, true, false},
        {"text", text, true, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.activate)
            step.tool->activate();
        else
            step.tool->deactivate();
        EXPECT_EQ(filter->isFilterEnabled(), step.filterOn);
    }
}

TEST_F(Activation, DeactivatingTheCurrentToolForgetsItAndWithoutOneDoesNothing)
{
    facade.deactivateCurrentTool();
    EXPECT_TRUE(current().isEmpty());
    brush->activate();
    facade.deactivateCurrentTool();
    EXPECT_TRUE(current().isEmpty());
    EXPECT_FALSE(brush->isActive());
    EXPECT_EQ(endPoint(), nullptr);
    EXPECT_EQ(brush->canvas, nullptr);
    facade.deactivateCurrentTool();
    EXPECT_FALSE(brush->isActive());
}

TEST(PaintToolActivationWithoutLayerManager, TextModeIsLeftAloneAndNothingIsAllocated)
{
    PaintTool facade(nullptr, {{13, &make<TextStandIn>}});
    Tool *text = facade.toolsMap().value(PaintToolUuid::Text);
    ASSERT_NE(text, nullptr);
    text->activate();
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::Text);
    // The document forwards answer as without documents.
    EXPECT_EQ(facade.currentDocumentId(), -1);
    EXPECT_FALSE(facade.hasDocuments());
    EXPECT_FALSE(facade.isAllocated(-2));
    EXPECT_EQ(facade.currentIdInAllocator(), -1);
    facade.setLoadingMode(true);
    EXPECT_TRUE(facade.loadingMode());
    facade.setLoadingMode(false);
    EXPECT_FALSE(facade.loadingMode());
    facade.deactivate();
    facade.enableAllocation(true);
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::Text);
}

TEST_F(Activation, TheMagicWandAsksTheSelectionToolToClearItsRegion)
{
    auto *selectionTool = qobject_cast<SelectionStandIn *>(selection);
    ASSERT_NE(selectionTool, nullptr);
    emit qobject_cast<MagicWandStandIn *>(wand)->clearSelectedRegion();
    EXPECT_EQ(selectionTool->regionClears, 1);
}

namespace {

// A magic wand without the signal the facade connects.
class SilentWand : public RoleTool
{
public:
    explicit SilentWand(QObject *parent)
        : RoleTool(parent, PaintToolUuid::MagicWand, {})
    { }
};

QStringList warnings;

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

} // namespace

TEST(PaintToolConnections, AConnectionThatFailsIsWarnedAboutByItsEnds)
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&recordWarning);
    {
        PaintTool facade(nullptr, {{7, &make<SelectionStandIn>}, {18, &make<SilentWand>}});
    }
    qInstallMessageHandler(previous);
    const QStringList ours = warnings.filter(QStringLiteral("Paint editor: could not connect"));
    ASSERT_EQ(ours.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(ours.first().contains(QStringLiteral("clearSelectedRegion()")));
    EXPECT_TRUE(ours.first().contains(QStringLiteral("onClearRegionRequest()")));
}
