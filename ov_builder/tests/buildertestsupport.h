#pragma once

// A builder on a window-less core whose template store the tests fill, with the bundled
// length-unit extensions ("Meter" with factor 1, "Centimeter") and the application's settings in
// a sandbox. Scripts are Component classes; component() makes one from a class body.

#include "builderscripts.h"
#include "nlptestcore.h"
#include "warningrecorder.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "ovnlpextensionengine.h"

#include "ltn_nodegraph.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <memory>

namespace BuilderTest {

// The first string parameter of that name of the component (null when none).
inline VAZevir::StringParameter *stringAttribute(OVComponent *component, const QString &name)
{
    for (const VAZevir::ParameterList &list : component->paramContainer()->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            if (parameter->name() == name && parameter->type() == VAZevir::ParamString)
                return *parameter;
        }
    }
    return nullptr;
}

// The last node of graph's own nodes (sub-graphs not searched) named name; null when none is.
inline LTNodes::Node *ownNodeNamed(LTNodes::NodeGraph *graph, const QString &name)
{
    LTNodes::Node *found = nullptr;
    for (LTNodes::Node *node : graph->nodeList()) {
        if (node->name() == name)
            found = node;
    }
    return found;
}

class BuilderFixture : public ::testing::Test
{
protected:
    // A component made by the builder from a class named name with body.
    OVComponent *component(const QString &name, const QString &body = QString())
    {
        return builder->createComponent(name, classCode(name, body));
    }

    // An "onAttributes" body that declares string attributes (name, default text).
    static QString stringAttributes(const QList<QPair<QString, QString>> &attributes)
    {
        QString body
            = QStringLiteral("void onAttributes( Builder &builder, ParameterContainer &pc )\n{\n");
        for (const auto &attribute : attributes)
            body += QStringLiteral("pc.addStringParam(\"%1\", \"%1\", \"%2\");\n")
                        .arg(attribute.first, attribute.second);
        return body + QStringLiteral("}\n");
    }

    NlpTest::SettingsSandbox settings {QStringLiteral("BuilderTest")};
    NlpTest::TestCore core;
    OVNLPExtensionEngine extensions {QStringLiteral(OVALDRA_LIBRARY_DIR)};
    std::unique_ptr<OVBuilder> builder
        = std::make_unique<OVBuilder>(&core, &extensions, QStringLiteral("meter"));
};

} // namespace BuilderTest
