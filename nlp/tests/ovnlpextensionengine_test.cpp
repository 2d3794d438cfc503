#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <gtest/gtest.h>

#include <QUuid>

TEST(ExtensionEngine, KeepsItsExtensionsInTheOrderTheyCame)
{
    OVNLPExtensionEngine engine(QStringLiteral("/tmp/storage"));
    EXPECT_TRUE(engine.extensionList().isEmpty());
    auto *meters = new OVNLPExtension(QStringLiteral("{a}"));
    meters->setType(OVNLPExtension::LengthUnit);
    auto *above = new OVNLPExtension;
    engine.addExtension(meters);
    engine.addExtension(nullptr);
    engine.addExtension(above);
    EXPECT_EQ(engine.extensionList(), (QList<OVNLPExtension *>{meters, above}));
    EXPECT_EQ(engine.extensionList().first()->type(), OVNLPExtension::LengthUnit);
    // A new extension gets a braced uuid of its own.
    EXPECT_FALSE(QUuid(above->uuid()).isNull());
    EXPECT_TRUE(above->uuid().startsWith(QLatin1Char('{')));
}
