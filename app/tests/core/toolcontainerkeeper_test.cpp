// The keeper of the containers that tool status functions hand to the window: which kept
// containers a release deletes, which it spares, and that the rest goes with the keeper. Three
// containers that note their own deletion stand for the ones the window is handed; two tool rows
// stand for the tools the core may run.

#include "ovtoolcontainerkeeper.h"

#include "lton_descriptors.h"
#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

// A container that clears its slot in the fixture's table when deleted.
class NotingContainer : public VAZevir::ParameterContainer
{
public:
    explicit NotingContainer(NotingContainer **slot)
        : VAZevir::ParameterContainer(QStringLiteral("toolParams"), QString())
        , m_slot(slot)
    {
        *m_slot = this;
    }
    ~NotingContainer() override { *m_slot = nullptr; }

private:
    NotingContainer **m_slot;
};

class ToolContainerKeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (NotingContainer *&slot : living)
            new NotingContainer(&slot);
    }
    void TearDown() override
    {
        keeper.reset();
        // Whatever the keeper was not given is the test's to delete.
        for (NotingContainer *container : living)
            delete container;
    }
    // The living containers, as a string of 'a', 'b', 'c' or '-' for a deleted one.
    std::string alive() const
    {
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += living[i] ? char('a' + i) : '-';
        return text;
    }

    std::array<NotingContainer *, 3> living {};
    std::unique_ptr<OVToolContainerKeeper> keeper
        = std::make_unique<OVToolContainerKeeper>(nullptr);
    LTOVNodes::ToolDescriptor importTool;
    LTOVNodes::ToolDescriptor cameraTool;
};

} // namespace

// Each kept container survives a release exactly when it is one of the two named in use; null
// names none. Nothing kept twice is deleted twice (ASan would report it).
TEST_F(ToolContainerKeeperTest, ReleaseDeletesEveryKeptContainerButTheTwoInUse)
{
    struct Case
    {
        const char *name;
        int inUse1; // index of a container, -1 for null
        int inUse2;
        const char *expected;
        int keptAfter;
    };
    // a, b and c kept (b twice); nothing else is ever deleted.
    const Case cases[] = {
        {"none in use", -1, -1, "---", 0},
        {"the core's only", 1, -1, "-b-", 1},
        {"the browser's only", -1, 2, "--c", 1},
        {"both, different", 0, 2, "a-c", 2},
        {"both the same", 1, 1, "-b-", 1},
    };
    for (const Case &c : cases) {
        std::array<NotingContainer *, 3> made {};
        for (NotingContainer *&slot : made)
            new NotingContainer(&slot);
        const auto pattern = [&made] {
            std::string text;
            for (int i = 0; i < 3; ++i)
                text += made[i] ? char('a' + i) : '-';
            return text;
        };
        OVToolContainerKeeper caseKeeper(nullptr);
        for (NotingContainer *container : made)
            caseKeeper.keep(container);
        caseKeeper.keep(made[1]);
        caseKeeper.keep(nullptr);
        EXPECT_EQ(caseKeeper.count(), 3) << c.name;

        caseKeeper.release(
            c.inUse1 < 0 ? nullptr : made[c.inUse1], c.inUse2 < 0 ? nullptr : made[c.inUse2]);
        EXPECT_EQ(pattern(), c.expected) << c.name;
        EXPECT_EQ(caseKeeper.count(), c.keptAfter) << c.name;
        // The spared ones are still kept: a release with nothing in use takes them.
        caseKeeper.release(nullptr, nullptr);
        EXPECT_EQ(pattern(), "---") << c.name;
    }
}

// A container the keeper never got is not its to delete, neither in a release nor at its end; the
// kept ones go with the keeper.
TEST_F(ToolContainerKeeperTest, DeletesOnlyWhatItKeepsAndTheRestAtItsEnd)
{
    keeper->keep(living[0]);
    keeper->keep(living[1]);
    keeper->release(living[1], nullptr);
    EXPECT_EQ(alive(), "-bc");
    EXPECT_TRUE(keeper->keeps(living[1]));
    EXPECT_FALSE(keeper->keeps(living[2]));

    keeper.reset();
    EXPECT_EQ(alive(), "--c");
}

// The interchange commands' rule: the container of the tool started last is spared while the core
// still runs that tool, every other kept one goes; once another tool (or none) runs, it goes too,
// and the record of the started tool is gone with it.
TEST_F(ToolContainerKeeperTest, ReleaseUnlessRunningSparesOnlyTheStartedToolsContainer)
{
    keeper->keep(living[0]);
    keeper->keep(living[1]);
    keeper->started(&importTool, living[1]);

    keeper->releaseUnlessRunning(&importTool);
    EXPECT_EQ(alive(), "-bc");

    keeper->keep(living[2]);
    keeper->releaseUnlessRunning(&importTool);
    EXPECT_EQ(alive(), "-b-");

    // The core now runs the camera tool: the import tool's container goes.
    keeper->releaseUnlessRunning(&cameraTool);
    EXPECT_EQ(alive(), "---");
    EXPECT_EQ(keeper->count(), 0);
}

// Nothing started, or a tool that ended: no current tool (null) spares nothing, and a null
// current tool never matches a forgotten record.
TEST_F(ToolContainerKeeperTest, ReleaseUnlessRunningWithoutARunningToolDeletesAll)
{
    keeper->keep(living[0]);
    keeper->releaseUnlessRunning(nullptr);
    EXPECT_EQ(alive(), "-bc");

    keeper->keep(living[1]);
    keeper->started(&importTool, living[1]);
    keeper->releaseUnlessRunning(nullptr);
    EXPECT_EQ(alive(), "--c");

    // The record went with the ended tool: the same tool running again does not spare a new
    // container that was never started.
    keeper->keep(living[2]);
    keeper->releaseUnlessRunning(&importTool);
    EXPECT_EQ(alive(), "---");
}

// A panel that shows a kept container hears of it before a release deletes it, while it is still
// whole (the window's handle panel unregisters itself from it then), and only of the containers
// that go; the keeper's own end tells nobody, since the panels have gone before it.
TEST_F(ToolContainerKeeperTest, ReleasesTellOfEachContainerBeforeItGoes)
{
    std::string heard;
    keeper->setBeforeRelease([this, &heard](VAZevir::IParameterContainer *container) {
        for (int i = 0; i < 3; ++i) {
            if (container == living[std::size_t(i)])
                heard += char('a' + i);
        }
    });
    keeper->keep(living[0]);
    keeper->keep(living[1]);
    keeper->keep(living[2]);

    keeper->release(living[1], nullptr);
    // Newest first, each heard while it was still alive (its slot not yet cleared).
    EXPECT_EQ(heard, "ca");
    EXPECT_EQ(alive(), "-b-");

    keeper.reset();
    EXPECT_EQ(heard, "ca");
    EXPECT_EQ(alive(), "---");
}
