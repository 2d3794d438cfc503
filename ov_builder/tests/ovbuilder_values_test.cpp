// The builder's value layer: variables and expressions over them, length texts in meters through
// the bundled length-unit extensions, number formatting, and attribute bindings to variables and
// to parent attributes (for the build and for scripts).

#include "buildertestsupport.h"

#include "ngparametercontainer.h"

#include <gtest/gtest.h>

namespace {

using BuilderTest::BuilderFixture;

// Starts each test with the variables a = 2 and b = 3 and checks the values the builder derives
// from them. Components come from small scripts compiled by the helper, which declare length
// attributes as text. The same attribute is then read along two routes: getAttributeValue() as the
// build does, and the script getters, which need a current component and a wrapped parameter
// container. The two routes share the builder's variables and the components' bindings, but differ
// for choice lists. The text getter also differs from the numeric ones on missing variables and
// parent bindings.
class BuilderValues : public BuilderFixture
{
protected:
    // The base class's SetUp() is not called from here, so the builder has to exist once the
    // fixture is constructed.
    void SetUp() override
    {
        builder->addVariable(QStringLiteral("a"), QStringLiteral("2"));
        builder->addVariable(QStringLiteral("b"), QStringLiteral("3"));
    }

    // A component whose "onAttributes" declares the string attributes and a choice list "kind"
    // with the items "flat", "gable", "hip" (the last selected).
    OVComponent *withAttributes(const QString &name, const QList<QPair<QString, QString>> &texts)
    {
        QString body = stringAttributes(texts);
        // Cuts the closing brace and newline off the generated function, so that the list lines
        // land inside its body; the appended text closes it again.
        body.chop(2);
        body += QStringLiteral("ListParameter@ kinds = ListParameter();\n"
                               "kinds.append(\"flat\"); kinds.append(\"gable\"); "
                               "kinds.append(\"hip\");\n"
                               "pc.addListParam(\"kind\", \"kind\", kinds);\n"
                               "pc.setListParam(\"kind\", 2);\n}\n");
        OVComponent *result = component(name, body);
        // A script that fails to compile shows up here instead of as a puzzling value later.
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(builder->messages().join('\n'));
        return result;
    }

    // "attributeValueInMeter" as a script of the current component reads it.
    float scriptValue(OVComponent *current, const QString &name)
    {
        // The current component stays set after the call; the parent binding test relies on that
        // when it checks currentComponent().
        builder->setCurrentComponent(current);
        auto *wrapper = new VEDoriro::NGParameterContainer(current->paramContainer());
        const float value = builder->getAttributeValueInMeter(name.toStdString(), *wrapper);
        // The wrapper is given up with release() rather than delete, and only after the value has
        // been read through it.
        wrapper->release();
        return value;
    }
    // Takes the same route as scriptValue(), but yields text: a bound variable comes back as
    // written, with no conversion to meters.
    std::string scriptText(OVComponent *current, const QString &name)
    {
        builder->setCurrentComponent(current);
        auto *wrapper = new VEDoriro::NGParameterContainer(current->paramContainer());
        const std::string text = builder->getAttributeValueAsString(name.toStdString(), *wrapper);
        wrapper->release();
        return text;
    }
};

TEST_F(BuilderValues, ExpressionsOverVariables)
{
    struct Case
    {
        const char *text;
        const char *result;
    };
    // A bare name returns the variable's text untouched, while anything computed gets the unit.
    // Operators of equal rank run from the left: a / b * 3 is 0.667 * 3 = 2. A missing operand
    // counts as 0 in "a *" and "a + b *" (2 + 3 * 0 = 2), and "a * - b" comes out as 2 * 0 - 3.
    // The minus in "1e-3" splits it into an unreadable "1e", worth 0, and 3. Operands with a unit,
    // such as "2 meter", also count as 0, and large results keep six significant digits.
    const Case cases[] = {
        {"a", "2"},
        {"a + 0", "2 meter"},
        {"a + b * 2", "8 meter"},
        {"a * b + 1", "7 meter"},
        {"a - b - 1", "-2 meter"},
        {"a / b * 3", "2 meter"},
        {"- a", "-2 meter"},
        {"a * - b", "-3 meter"},
        {"1e-3", "-3 meter"},
        {"a +", "2 meter"},
        {"a *", "0 meter"},
        {"a * b *", "6 meter"},
        {"a + b *", "2 meter"},
        {"2 meter + 1", "1 meter"},
        {"baseAreaWidth / 2", "0 meter"},
        {"1234567 + 0", "1.23457e+06 meter"},
    };
    for (const Case &c : cases) {
        // Names the expression in the failure output, since the cases share one EXPECT line.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(builder->getVariableValueString(QLatin1String(c.text)), QLatin1String(c.result));
    }
}

TEST_F(BuilderValues, BareNamesAndBaseAreaNames)
{
    // Bare names are matched exactly, without trimming.
    EXPECT_TRUE(builder->getVariableValueString(QStringLiteral(" a")).isEmpty());
    EXPECT_TRUE(builder->getVariableValueString(QStringLiteral("c")).isEmpty());
    // Inner spaces of an operand name are simplified before the lookup.
    builder->addVariable(QStringLiteral("wall height"), QStringLiteral("250 cm"));
    // The variable's text is converted before the arithmetic: 250 cm is 2.5 meter, times 2 gives
    // 5.
    EXPECT_EQ(builder->getVariableValueString(QStringLiteral("wall   height * 2")),
        QStringLiteral("5 meter"));

    // Without a base component the base area names are ordinary names.
    builder->addVariable(QStringLiteral("baseAreaWidth"), QStringLiteral("7"));
    EXPECT_EQ(
        builder->getVariableValueString(QStringLiteral("baseAreaWidth")), QStringLiteral("7"));
    OVComponent *base = withAttributes(QStringLiteral("Base"),
        {{QStringLiteral("wide"), QStringLiteral("4 meter")},
            {QStringLiteral("deep"), QStringLiteral("3 meter")}});
    // From here on the base component's "wide" and "deep" texts answer for the base area names,
    // ahead of the variable of the same name that still holds 7.
    builder->setBaseComponent(base, &core.scene.root);
    EXPECT_EQ(builder->getVariableValueString(QStringLiteral("baseAreaWidth")),
        QStringLiteral("4 meter"));
    EXPECT_EQ(builder->getVariableValueString(QStringLiteral("baseAreaDepth")),
        QStringLiteral("3 meter"));
}

TEST_F(BuilderValues, LengthTextsInMetersAndBack)
{
    EXPECT_NEAR(builder->getValueFromString(QStringLiteral("2.5")), 2.5f, 1e-6);
    EXPECT_NEAR(builder->getValueFromString(QStringLiteral("2.5 meter")), 2.5f, 1e-6);
    EXPECT_NEAR(builder->getValueFromString(QStringLiteral(" 250 cm ")), 2.5f, 1e-5);
    // Text that is no length, like empty text, yields 0 and no error, so a caller cannot tell it
    // from a real zero.
    EXPECT_EQ(builder->getValueFromString(QStringLiteral("tall")), 0.0f);
    EXPECT_EQ(builder->getValueFromString(QString()), 0.0f);
    // This variant accepts expressions (2 * 3 = 6) as well as plain lengths, whereas
    // getValueFromString() is given lengths only.
    EXPECT_NEAR(
        builder->getValueWithPossibleVariableFromString(QStringLiteral("a * b")), 6.0f, 1e-5);
    EXPECT_NEAR(
        builder->getValueWithPossibleVariableFromString(QStringLiteral("30 cm")), 0.3f, 1e-5);

    EXPECT_EQ(OVBuilder::getStringFromValue(-1.25f, QStringLiteral("meter")),
        QStringLiteral("-1.250 meter"));
    EXPECT_EQ(OVBuilder::getStringFromValue(2.5f, QStringLiteral("meter")),
        QStringLiteral("2.500 meter"));

    // Without the unit extensions nothing converts.
    OVBuilder bare(&core, nullptr, QStringLiteral("meter"));
    EXPECT_EQ(bare.getValueFromString(QStringLiteral("2.5 meter")), 0.0f);
}

TEST_F(BuilderValues, DivisionByZeroIsFormattedAsTheFloatGivesIt)
{
    // Floating-point division of 2 by 0 gives infinity, and the formatter passes it on with the
    // unit attached.
    const QString text = builder->getVariableValueString(QStringLiteral("a / 0"));
    EXPECT_EQ(text, QStringLiteral("inf meter"));
}

TEST_F(BuilderValues, VariableBindings)
{
    OVComponent *wall = withAttributes(QStringLiteral("Wall"),
        {{QStringLiteral("height"), QStringLiteral("3 meter")},
            {QStringLiteral("width"), QStringLiteral("80 cm")}});
    builder->addVariable(QStringLiteral("h"), QStringLiteral("150 cm"));
    wall->editBinding(QStringLiteral("height"), OVComponent::BindToVariable, QStringLiteral("h"));
    // No variable is called "none", so this binding exists but cannot be resolved.
    wall->editBinding(QStringLiteral("width"), OVComponent::BindToVariable, QStringLiteral("none"));

    // The -1 is a marker: a failed resolveBinding() must return false and leave the output
    // argument as it was, so that the caller can fall back to another value.
    float value = -1.0f;
    EXPECT_TRUE(builder->resolveBinding(wall, QStringLiteral("height"), value));
    EXPECT_NEAR(value, 1.5f, 1e-5);
    value = -1.0f;
    EXPECT_FALSE(builder->resolveBinding(wall, QStringLiteral("width"), value));
    EXPECT_EQ(value, -1.0f);

    EXPECT_NEAR(builder->getAttributeValue(wall, QStringLiteral("height")), 1.5f, 1e-5);
    // A variable that does not exist: the attribute's own value.
    EXPECT_NEAR(builder->getAttributeValue(wall, QStringLiteral("width")), 0.8f, 1e-5);
    EXPECT_NEAR(scriptValue(wall, QStringLiteral("width")), 0.8f, 1e-5);
    EXPECT_NEAR(scriptValue(wall, QStringLiteral("height")), 1.5f, 1e-5);
    EXPECT_EQ(scriptText(wall, QStringLiteral("height")), "150 cm");
    // Unlike the numeric getters, which fall back to the attribute's own 80 cm, the text getter
    // gives an empty string for a missing variable.
    EXPECT_EQ(scriptText(wall, QStringLiteral("width")), "");

    // A binding's value may be a whole expression, and editing the binding again replaces the
    // earlier one: 2 + 3 gives 5 meter.
    wall->editBinding(
        QStringLiteral("height"), OVComponent::BindToVariable, QStringLiteral("a + b"));
    EXPECT_EQ(scriptText(wall, QStringLiteral("height")), "5 meter");
    EXPECT_NEAR(builder->getAttributeValue(wall, QStringLiteral("height")), 5.0f, 1e-5);
}

TEST_F(BuilderValues, AChoiceListReadsAsItsItemIdOnlyForScripts)
{
    OVComponent *roof = withAttributes(QStringLiteral("Roof"), {});
    // The script gets 2, the position of "hip" counted from 0. The build's getter reads the same
    // list as 0, and an undeclared name gives 0 as well.
    EXPECT_EQ(scriptValue(roof, QStringLiteral("kind")), 2.0f);
    EXPECT_EQ(builder->getAttributeValue(roof, QStringLiteral("kind")), 0.0f);
    EXPECT_EQ(scriptValue(roof, QStringLiteral("missing")), 0.0f);
}

TEST_F(BuilderValues, ParentBindingsAreFollowedToTheRoot)
{
    OVComponent *house = withAttributes(
        QStringLiteral("House"), {{QStringLiteral("storey"), QStringLiteral("320 cm")}});
    OVComponent *floor = withAttributes(
        QStringLiteral("Floor"), {{QStringLiteral("height"), QStringLiteral("1 meter")}});
    OVComponent *wall = withAttributes(
        QStringLiteral("Wall"), {{QStringLiteral("tall"), QStringLiteral("2 meter")}});
    house->addChild(floor);
    floor->addChild(wall);
    wall->editBinding(
        QStringLiteral("tall"), OVComponent::BindToParentAttribute, QStringLiteral("height"));
    floor->editBinding(
        QStringLiteral("height"), OVComponent::BindToParentAttribute, QStringLiteral("storey"));

    // The chain goes from the wall's "tall" to the floor's "height" to the house's "storey", 320
    // cm. The wall's own 2 meter and the floor's 1 meter are passed over.
    EXPECT_NEAR(builder->getAttributeValue(wall, QStringLiteral("tall")), 3.2f, 1e-5);
    EXPECT_NEAR(scriptValue(wall, QStringLiteral("tall")), 3.2f, 1e-5);
    // Following the chain through the ancestors for a script must leave the component that asked
    // as the current one.
    EXPECT_EQ(builder->currentComponent(), wall);

    // The root's own parent binding has nothing to follow: its own value.
    house->editBinding(
        QStringLiteral("storey"), OVComponent::BindToParentAttribute, QStringLiteral("x"));
    EXPECT_NEAR(builder->getAttributeValue(wall, QStringLiteral("tall")), 3.2f, 1e-5);
    EXPECT_NEAR(scriptValue(house, QStringLiteral("storey")), 3.2f, 1e-5);
    // A parent binding is not followed for the text.
    EXPECT_EQ(scriptText(wall, QStringLiteral("tall")), "2 meter");
}

} // namespace
