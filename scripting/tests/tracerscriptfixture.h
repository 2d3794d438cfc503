#pragma once

#include "scriptenginefixture.h"

// The engine of the tracer and image cases: the object model as a host registers it, which must
// register without a complaint.
class TracerScriptFixture : public ScriptEngineFixture
{
protected:
    void SetUp() override
    {
        ScriptEngineFixture::SetUp();
        ASSERT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    }
};
