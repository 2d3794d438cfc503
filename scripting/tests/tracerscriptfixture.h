#pragma once

#include "scriptenginefixture.h"

#include "ngnodegraph.h"
#include "vedoriroregistration_p.h"

// A script engine that knows "Image" and "Tracer". "Tracer" names "NodeGraph", so a "NodeGraph"
// with its factory is registered first when the object model does not bring one; the two types
// are added only when the object model lacks them, so the cases hold either way.
class TracerScriptFixture : public ScriptEngineFixture
{
protected:
    void SetUp() override
    {
        using namespace AngelScript;
        ScriptEngineFixture::SetUp();
        if (!engine->GetTypeInfoByName("NodeGraph")) {
            VEDoriro::registerReferenceType<VEDoriro::NGNodeGraph>(engine, "NodeGraph");
            engine->RegisterObjectBehaviour("NodeGraph", asBEHAVE_FACTORY, "NodeGraph@ f()",
                asFUNCTION(VEDoriro::NGNodeGraph_Factory), asCALL_CDECL);
        }
        if (!engine->GetTypeInfoByName("Tracer"))
            VEDoriro::registerImageAndTracerTypes(engine);
        ASSERT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    }
};
