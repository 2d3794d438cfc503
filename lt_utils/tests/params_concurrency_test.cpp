// Render threads read parameters while the interface thread writes them: every read must see a
// whole value that some write produced, never a mix of two writes.

#include "ltu_params_color.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace VAZevir;

namespace {

constexpr int ReaderCount = 4;
constexpr int WriteCount = 4000;
// Readers stop when the writer is done, and in any case after this many reads.
constexpr int MaxReads = 400000;

// Starts the readers, waits until all of them run, performs the writes on this thread and
// returns the number of bad reads. Each read returns false when it saw something wrong.
int readWhileWriting(const std::function<bool()> &read, const std::function<void(int)> &write)
{
    std::atomic<int> started {0};
    std::atomic<bool> done {false};
    std::atomic<int> bad {0};
    std::vector<std::thread> readers;
    for (int r = 0; r < ReaderCount; ++r) {
        readers.emplace_back([&] {
            started.fetch_add(1);
            for (int i = 0; i < MaxReads && !done.load(); ++i) {
                if (!read())
                    bad.fetch_add(1);
            }
        });
    }
    while (started.load() < ReaderCount)
        std::this_thread::yield();
    for (int i = 0; i < WriteCount; ++i)
        write(i);
    done.store(true);
    for (std::thread &t : readers)
        t.join();
    return bad.load();
}

// A container whose listener reads the changed group on the writing thread, as editors do: this
// deadlocks if a group notified while holding its own lock.
template<typename T>
class GroupUnderLoad
{
public:
    GroupUnderLoad()
    {
        owner.paramLists().append(ParameterList("main", true));
        group = new NumGroupParameter<T>("v", "V", &owner, storage, 3, T(0), T(10), T(1), false, 1);
        owner.paramLists()[0].parameters.append(group);
        owner.paramCallbacks().append({&paramChangeCallback<GroupUnderLoad>, this});
        owner.setNumFrames(1000);
    }
    ~GroupUnderLoad() { owner.removeFromParamCallbacks(this); }

    void paramChanged(Parameter *p)
    {
        const NumGroupParameter<T> *g = *p;
        if (g && g->value(0) != T(0))
            heard.fetch_add(1);
    }

    // A whole value: all three equal and one of the written values.
    bool readWhole() const
    {
        T v[3] = {T(0), T(0), T(0)};
        if (group->getValues(v, 3) != 3)
            return false;
        const bool whole = v[0] == v[1] && v[1] == v[2] && (v[0] == T(1) || v[0] == T(2));
        const T single = group->value(2);
        return whole && (single == T(1) || single == T(2));
    }

    T storage[3];
    ParameterContainer owner {"Owner", "Owner"};
    NumGroupParameter<T> *group;
    std::atomic<int> heard {0};
};

template<typename T>
void valuesStayWholeUnderSetValues()
{
    GroupUnderLoad<T> load;
    const T ones[3] = {T(1), T(1), T(1)};
    const T twos[3] = {T(2), T(2), T(2)};
    const int bad = readWhileWriting([&] { return load.readWhole(); },
        [&](int i) { load.group->setValues(i % 2 ? ones : twos, -1, false); });
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(load.heard.load(), WriteCount);
}

template<typename T>
void valuesStayWholeUnderFrameChanges()
{
    GroupUnderLoad<T> load;
    const T ones[3] = {T(1), T(1), T(1)};
    const T twos[3] = {T(2), T(2), T(2)};
    ASSERT_EQ(load.group->setKeyframeAt(0, ones), 0);
    ASSERT_EQ(load.group->setKeyframeAt(1, twos), 0);
    const int bad = readWhileWriting([&] { return load.readWhole(); },
        [&](int i) {
            // Frame 2 lies after the last key and holds its values;
            // every so often the key at 1 is rebuilt.
            load.group->setCurrentFrame(i % 3);
            if (i % 50 == 0) {
                load.group->deleteKeyframe(1);
                load.group->setKeyframeAt(1, twos);
            }
        });
    EXPECT_EQ(bad, 0);
    EXPECT_GT(load.heard.load(), 0);
}

TEST(ParamsConcurrency, FloatGroupSetValues)
{
    valuesStayWholeUnderSetValues<float>();
}

TEST(ParamsConcurrency, IntGroupSetValues)
{
    valuesStayWholeUnderSetValues<int>();
}

TEST(ParamsConcurrency, FloatGroupFrameChanges)
{
    valuesStayWholeUnderFrameChanges<float>();
}

TEST(ParamsConcurrency, IntGroupFrameChanges)
{
    valuesStayWholeUnderFrameChanges<int>();
}

TEST(ParamsConcurrency, ColorSetValueAndFrameChanges)
{
    ParameterContainer owner("Owner", "Owner");
    owner.paramLists().append(ParameterList("main", true));
    auto *colour = new ColorParameter("c", "C", &owner, nullptr, Color(0.1f, 0.1f, 0.1f, 1.0f), 1);
    owner.paramLists()[0].parameters.append(colour);

    const Color first(0.25f, 0.25f, 0.25f, 0.25f);
    const Color second(0.75f, 0.75f, 0.75f, 0.75f);
    auto whole = [&] {
        const Color c = colour->value();
        return c == first || c == second || c == Color(0.1f, 0.1f, 0.1f, 1.0f);
    };
    EXPECT_EQ(
        readWhileWriting(whole, [&](int i) { colour->setValue(i % 2 ? first : second, false); }),
        0);

    ASSERT_EQ(colour->setKeyframeAt(0, first), 0);
    ASSERT_EQ(colour->setKeyframeAt(1, second), 0);
    EXPECT_EQ(readWhileWriting(whole, [&](int i) { colour->setCurrentFrame(i % 3); }), 0);
}

} // namespace
