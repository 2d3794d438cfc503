#pragma once

// A window-less core over a fresh storage folder that holds the starter library's templates,
// language extensions and scripts, as a new storage folder gets them, for the tests of the script
// windows: the Generic "Stack of Boxes", the Component "Block" and "Floor" (whose lengths the unit
// extensions convert), the Include "Shell Basics" with its functions and macro, and the "box"
// template they load.

#include "coretestsupport.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

class LTNGObject;
class OVCore;
class OVScript;

namespace LTOVNodes {
class OVNodeGraph;
}

class StarterScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The loaded script of that name; a failure (and null) when there is none.
    OVScript *script(const QString &name) const;
    LTOVNodes::OVNodeGraph *root() const;
    // The scene objects that may be deleted (the camera's and the light's may not).
    QList<LTNGObject *> userObjects() const;

    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeCoreHost host;
    CoreTest::FakeSceneView view;
    std::unique_ptr<OVCore> core;
};
