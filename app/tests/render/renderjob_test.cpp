// The scene copy of a background render job: stored from a main core, read into a UI-less job,
// and refused when the stored text is empty or not a readable document.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovrenderjob.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_params_choice.h"

#include <gtest/gtest.h>

using CoreTest::renderQualityId;
using CoreTest::setRenderQuality;

TEST(RenderJob, TheJobGetsTheSceneAndTheRenderSettings)
{
    CoreTest::registerNodeTypes();
    OVCore main(nullptr);
    CoreTest::makeSmallScene(main);
    CoreTest::addSphereGraph(main, QStringLiteral("Second"), 3.0f);
    main.initCamera(true);
    main.camera()->paramContainer()->setIntParam(QStringLiteral("pixWidth"), 123);
    setRenderQuality(main, 4);

    const QByteArray content = OVRenderJob::storeScene(&main);
    ASSERT_FALSE(content.isEmpty());
    EXPECT_TRUE(content.contains("basetracer"));

    OVCore job(nullptr);
    ASSERT_TRUE(OVRenderJob::loadScene(&job, content));
    EXPECT_EQ(job.tracer()->graph()->numNodes(), main.tracer()->graph()->numNodes());
    ASSERT_NE(job.camera(), nullptr);
    EXPECT_EQ(job.camera()->paramContainer()->getIntParam(QStringLiteral("pixWidth")), 123);
    EXPECT_EQ(renderQualityId(job), 4);
    // A copy: the job's nodes are its own.
    EXPECT_NE(job.camera(), main.camera());
}

TEST(RenderJob, UnreadableContentLeavesTheJobAlone)
{
    CoreTest::registerNodeTypes();
    struct Case
    {
        const char *name;
        QByteArray content;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not XML", QByteArray("this is not a scene")},
        {"truncated",
            QByteArray("<!DOCTYPE LathmereGraphNode>\n<graph num_nodes=\"3\">\n    <nodes>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore job(nullptr);
        CoreTest::makeSmallScene(job);
        const int nodes = job.tracer()->graph()->numNodes();
        EXPECT_FALSE(OVRenderJob::loadScene(&job, c.content));
        EXPECT_EQ(job.tracer()->graph()->numNodes(), nodes);
    }
}
