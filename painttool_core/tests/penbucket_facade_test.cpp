// The pen and the paint bucket in the editor's own facade: their rows of the tool table, the
// shared colours they are given, and the bucket's whole-layer commands switching through the
// facade's stack of interrupted tools.

#include "base/paintchain.h"
#include "painttool.h"
#include "brush/pentool.h"
#include "brush/shadingtool.h"
#include "base/toolglobalsettings.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

TEST(PenBucketFacade, TheEditorMakesPenAndBucketInTheirRowsWithTheSharedColours)
{
    PaintTool facade(nullptr);
    Tool *colours = facade.toolsMap().value(ToolGlobalSettings::UUID);
    auto *pen = qobject_cast<PenTool *>(facade.toolsMap().value(PenTool::UUID));
    auto *bucket = qobject_cast<ShadingTool *>(facade.toolsMap().value(ShadingTool::UUID));
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(bucket, nullptr);
    const QList<Tool *> listed = facade.toolPlainList();
    EXPECT_EQ(listed.indexOf(colours), 0);
    EXPECT_LT(listed.indexOf(colours), listed.indexOf(pen));
    EXPECT_LT(listed.indexOf(pen), listed.indexOf(bucket));
    EXPECT_EQ(pen->globalSettings(), dynamic_cast<GlobalSettings *>(colours));
    EXPECT_EQ(bucket->globalSettings(), dynamic_cast<GlobalSettings *>(colours));
}

TEST(PenBucketFacade, TheLayerCommandsGiveTheToolCurrentBeforeThemBack)
{
    PaintTool facade(nullptr);
    auto *pen = qobject_cast<PenTool *>(facade.toolsMap().value(PenTool::UUID));
    auto *bucket = qobject_cast<ShadingTool *>(facade.toolsMap().value(ShadingTool::UUID));
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(bucket, nullptr);
    pen->activate();
    ASSERT_EQ(facade.currentToolUuid(), PenTool::UUID);

    QStringList currentDuringFill;
    QObject::connect(bucket, &Tool::activatedInStack, bucket,
        [&] { currentDuringFill.append(facade.currentToolUuid()); });
    for (QAction *command : {bucket->fillBackgroundAction(), bucket->fillForegroundAction()}) {
        command->trigger();
        EXPECT_EQ(facade.currentToolUuid(), PenTool::UUID);
        EXPECT_TRUE(pen->isActive());
        EXPECT_TRUE(pen->activateAction()->isChecked());
        EXPECT_FALSE(bucket->activateAction()->isChecked());
    }
    EXPECT_EQ(currentDuringFill.size(), 2);

    // With the bucket itself current, a command fills and leaves it current.
    bucket->activate();
    ASSERT_EQ(facade.currentToolUuid(), ShadingTool::UUID);
    bucket->fillBackgroundAction()->trigger();
    EXPECT_EQ(facade.currentToolUuid(), ShadingTool::UUID);
    EXPECT_TRUE(bucket->isActive());
    EXPECT_TRUE(bucket->activateAction()->isChecked());
}

TEST(PenBucketFacade, ALayerCommandFillsTheDocumentsLayerThroughTheMainChain)
{
    PaintTool facade(nullptr);
    auto *pen = qobject_cast<PenTool *>(facade.toolsMap().value(PenTool::UUID));
    auto *bucket = qobject_cast<ShadingTool *>(facade.toolsMap().value(ShadingTool::UUID));
    auto *colours
        = qobject_cast<ToolGlobalSettings *>(facade.toolsMap().value(ToolGlobalSettings::UUID));
    ASSERT_TRUE(pen && bucket && colours);
    facade.createNewDocument(QSize(20, 12));
    colours->setColorPen(QColor(10, 200, 30));
    pen->activate();
    bucket->fillForegroundAction()->trigger();
    const QImage image = facade.mainChain()->topTarget();
    ASSERT_EQ(image.size(), QSize(20, 12));
    EXPECT_EQ(image.pixel(0, 0), qRgb(10, 200, 30));
    EXPECT_EQ(image.pixel(19, 11), qRgb(10, 200, 30));
    EXPECT_EQ(facade.currentToolUuid(), PenTool::UUID);
}

} // namespace
