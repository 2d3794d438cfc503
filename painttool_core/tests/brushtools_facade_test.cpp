// The brush, the clone stamp and the eraser in the editor's own tool table: made in the order of
// their rows, each plugged into the main and visualisation chains, the event chain's end and the
// cursor while current, and unplugged again when it leaves.

#include "brushtool.h"
#include "clonetool.h"
#include "erasertool.h"

#include "brushtestsupport.h"

#include "eventchain.h"
#include "painttool.h"
#include "toolsubsystems.h"

#include <gtest/gtest.h>

TEST(BrushToolsInTheFacade, RegisterInTheirRowsOrderAndPlugInWhileCurrent)
{
    BrushSkin skin;
    PaintTool facade(nullptr);
    QList<BaseBrushTool *> brushes;
    for (Tool *tool : facade.toolPlainList()) {
        if (auto *brush = qobject_cast<BaseBrushTool *>(tool))
            brushes.append(brush);
    }
    ASSERT_EQ(brushes.size(), 3);
    EXPECT_TRUE(qobject_cast<BrushTool *>(brushes.at(0)));
    EXPECT_TRUE(qobject_cast<CloneTool *>(brushes.at(1)));
    EXPECT_TRUE(qobject_cast<EraserTool *>(brushes.at(2)));
    EXPECT_EQ(facade.toolsMap().value(BrushTool::UUID), brushes.at(0));
    EXPECT_EQ(facade.toolsMap().value(CloneTool::UUID), brushes.at(1));
    EXPECT_EQ(facade.toolsMap().value(EraserTool::UUID), brushes.at(2));

    for (BaseBrushTool *brush : brushes) {
        SCOPED_TRACE(brush->metaObject()->className());
        EXPECT_EQ(brush->parent(), &facade);
        EXPECT_NE(brush->globalSettings(), nullptr);
        EXPECT_EQ(brush->canvas(), nullptr);
        brush->activate();
        EXPECT_EQ(facade.currentToolUuid(), brush->uuid());
        EXPECT_EQ(brush->canvas(), facade.mainChain());
        EXPECT_EQ(brush->visualization(), facade.visualisationChain());
        EXPECT_EQ(facade.eventSubsystem()->chain()->eventEndPoint(),
            static_cast<AbstractEventListener *>(brush));
        EXPECT_EQ(facade.cursorsSubsystem()->currentBuilder(), brush->settings()->brushCursor());
        brush->deactivate();
        EXPECT_TRUE(facade.currentToolUuid().isEmpty());
        EXPECT_EQ(brush->canvas(), nullptr);
        EXPECT_EQ(brush->visualization(), nullptr);
        EXPECT_NE(facade.eventSubsystem()->chain()->eventEndPoint(),
            static_cast<AbstractEventListener *>(brush));
        EXPECT_NE(facade.cursorsSubsystem()->currentBuilder(), brush->settings()->brushCursor());
    }
}
