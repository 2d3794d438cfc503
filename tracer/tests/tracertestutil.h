#pragma once

// Checks and a recorder shared by the tracer's node and camera tests.

#include "ltn_nodepublisher.h"
#include "ltu_vector.h"

#include <QList>

#include <gtest/gtest.h>

namespace TracerTest {

inline void expectPoint(
    const VAZevir::Point &actual, const VAZevir::Point &expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

inline void expectVector(
    const VAZevir::Vector &actual, const VAZevir::Vector &expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// Records the events a node sends.
class Recorder : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, Event event) override { events.append(event); }
    QList<Event> events;
};

} // namespace TracerTest
