/*
 * Builds small XML elements in memory, hands them to the skin's tag parsers and checks the
 * QVariant that comes back. Most tests walk a table: a row's attributes go through element() into
 * a stanza, the parser runs with a style store, and the outcome is compared with the row. A null
 * variant means the element yields no value, which is kept apart from a non-null variant holding
 * an invalid colour or a zero. Tests that need no definitions share emptyStore(); the image,
 * gradient and connecting-line tests bring a store of their own, so no test depends on what
 * another has defined.
 */
#include "ltui_connectingline.h"
#include "ltui_styleconfig.h"
#include "ltui_tagparser.h"
#include "ltui_xmlstanza.h"

#include "skintestsupport.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPen>
#include <QPixmap>
#include <QSize>
#include <QVector>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using Attributes = std::initializer_list<std::pair<const char *, const char *>>;

// An attribute given as "" is still added to the tag, while one left out of the list is absent.
// Many rows depend on that difference, so empty values must not be filtered out here.
XmlStanza element(const char *name, Attributes attributes)
{
    XmlTag tag;
    tag.setName(QString::fromLatin1(name));
    for (const auto &attribute : attributes)
        tag.addAttribute(QString::fromLatin1(attribute.first), QString::fromUtf8(attribute.second));
    return XmlStanza(tag);
}

// The colour as red, green, blue and alpha, or "invalid".
std::string describe(const QColor &colour)
{
    // Has to come before the components are read: an invalid QColor reports 0, 0, 0 with alpha 255
    // and would be described like opaque black.
    if (!colour.isValid())
        return "invalid";
    return std::to_string(colour.red()) + "," + std::to_string(colour.green()) + ","
        + std::to_string(colour.blue()) + "," + std::to_string(colour.alpha());
}

// One store for the whole run, created on first use. It is handed out as const so that a test
// cannot define something in it that later tests would see.
const LTStyleConfig &emptyStore()
{
    static const LTStyleConfig store;
    return store;
}

} // namespace

// Colour names and decimal components; "null" when the element yields no value.
TEST(TagParser, Color)
{
    struct Case
    {
        // An initializer_list does not own its pairs. They live as long as the local table that is
        // initialised with them, so a row's attributes must not be kept beyond the test.
        Attributes attributes;
        std::string expected;
    };
    // Expected text is red, green, blue, alpha in decimal. In "#abc" each digit is doubled, so a
    // becomes 0xaa = 170. Without a type the value is read as a colour name or hex. The type words
    // match in lower case only. In dec form an unreadable or missing section counts as 0, which
    // makes a three-section rgba fully transparent, whereas rgb gets alpha 255.
    const Case cases[] = {
        {{{"rgb", "#102030"}}, "16,32,48,255"},
        {{{"type", "hex"}, {"rgb", "#abc"}}, "170,187,204,255"},
        {{{"type", "name"}, {"rgb", "red"}}, "255,0,0,255"},
        {{{"type", "hex"}, {"rgba", "#80ff0000"}}, "255,0,0,128"},   // alpha first: 0x80
        {{{"rgb", "transparent"}}, "0,0,0,0"},
        {{{"rgb", "#fff"}, {"rgba", "#000"}}, "0,0,0,255"},           // rgba wins
        {{{"rgb", "not a colour"}}, "invalid"},                       // stored, not null
        {{{"rgb", " #102030"}}, "invalid"},                           // no trimming
        {{{"type", "dec"}, {"rgb", "10, 20,30"}}, "10,20,30,255"},
        {{{"type", "dec"}, {"rgba", "10 20 30"}}, "10,20,30,0"},      // missing fourth section
        {{{"type", "dec"}, {"rgba", "1;2;3;4"}}, "1,2,3,4"},
        {{{"type", "dec"}, {"rgb", ",,5 ;,6,7,"}}, "5,6,7,255"},     // runs and ends skipped
        {{{"type", "dec"}, {"rgb", "1,2,3,4"}}, "1,2,3,255"},        // rgb reads three sections
        {{{"type", "dec"}, {"rgb", "10"}}, "10,0,0,255"},
        {{{"type", "dec"}, {"rgb", "x,20,30"}}, "0,20,30,255"},
        {{{"type", "dec"}, {"rgb", "300,0,0"}}, "invalid"},
        {{{"type", "dec"}, {"rgba", "0,0,0,256"}}, "invalid"},
        {{{"type", "dec"}, {"rgb", "-1,0,0"}}, "invalid"},
        {{{"type", "dec"}, {"rgb", "255,255,255"}, {"rgba", "1,2,3,4"}}, "1,2,3,4"},
        {{{"type", "rgb"}, {"rgb", "#fff"}}, "null"},
        {{{"type", "rgba"}, {"rgba", "#fff"}}, "null"},
        {{{"type", "HEX"}, {"rgb", "#fff"}}, "null"},
        {{{"type", "Dec"}, {"rgb", "1,2,3"}}, "null"},
        {{{"type", "hex"}}, "null"},
        {{{"type", "dec"}, {"rgb", ""}, {"rgba", ""}}, "null"},
        {{}, "null"},
    };
    const LTTagColorParser parser;
    int index = 0;
    for (const Case &c : cases) {
        // The trace shows the zero-based row in a failure message, so inserting a row renumbers
        // those after it.
        SCOPED_TRACE(index++);
        const QVariant value = parser.parse(element("color", c.attributes), emptyStore());
        // "null" is settled here because value<QColor>() on a null variant gives an invalid
        // colour, and describe() would then report "invalid" for both outcomes.
        if (c.expected == "null") {
            EXPECT_TRUE(value.isNull());
            continue;
        }
        ASSERT_FALSE(value.isNull());
        EXPECT_EQ(describe(value.value<QColor>()), c.expected);
    }
}

TEST(TagParser, Pen)
{
    struct Case
    {
        Attributes attributes;
        // When true, the style and width of the row are only fillers and are not compared.
        bool null;
        Qt::PenStyle style;
        int width;
    };
    // An empty style or width acts like an absent one and gives a solid line of width 1. A style
    // word outside the accepted lower-case set, or a width that is no whole number such as "2.5",
    // makes the entire pen null instead of falling back to those defaults.
    const Case cases[] = {
        {{{"rgb", "#ff0000"}}, false, Qt::SolidLine, 1},
        {{{"rgb", "#ff0000"}, {"style", ""}, {"width", ""}}, false, Qt::SolidLine, 1},
        {{{"rgb", "#ff0000"}, {"style", "solid"}}, false, Qt::SolidLine, 1},
        {{{"rgb", "#ff0000"}, {"style", "dash"}}, false, Qt::DashLine, 1},
        {{{"rgb", "#ff0000"}, {"style", "dot"}}, false, Qt::DotLine, 1},
        {{{"rgb", "#ff0000"}, {"style", "dashdot"}}, false, Qt::DashDotLine, 1},
        {{{"rgb", "#ff0000"}, {"style", "dashdotdot"}, {"width", "3"}}, false, Qt::DashDotDotLine, 3},
        {{{"rgb", "#ff0000"}, {"width", "0"}}, false, Qt::SolidLine, 0},
        {{{"rgb", "#ff0000"}, {"style", "Dash"}}, true, Qt::SolidLine, 0},
        {{{"rgb", "#ff0000"}, {"style", "none"}}, true, Qt::SolidLine, 0},
        {{{"rgb", "#ff0000"}, {"width", "2.5"}}, true, Qt::SolidLine, 0},
        {{{"rgb", "#ff0000"}, {"width", "wide"}}, true, Qt::SolidLine, 0},
        {{{"type", "rgb"}, {"rgb", "#ff0000"}}, true, Qt::SolidLine, 0},
        {{{"style", "dash"}}, true, Qt::SolidLine, 0},
    };
    const LTTagPenParser parser;
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(index++);
        const QVariant value = parser.parse(element("pen", c.attributes), emptyStore());
        ASSERT_EQ(value.isNull(), c.null);
        if (c.null)
            continue;
        const QPen pen = value.value<QPen>();
        EXPECT_EQ(pen.color(), QColor(255, 0, 0));
        EXPECT_EQ(pen.style(), c.style);
        EXPECT_EQ(pen.width(), c.width);
        // Qt treats a pen of width 0 as cosmetic, drawn one pixel wide whatever the scaling, so
        // width="0" is a real setting and not the same as leaving the width out.
        EXPECT_EQ(pen.isCosmetic(), c.width == 0);
    }
    // An unreadable colour makes a pen in an invalid colour, not a null pen.
    const QVariant odd = parser.parse(element("pen", {{"rgb", "nocolour"}}), emptyStore());
    ASSERT_FALSE(odd.isNull());
    EXPECT_FALSE(odd.value<QPen>().color().isValid());
}

TEST(TagParser, Size)
{
    struct Case
    {
        Attributes attributes;
        bool null;
        QSize size;
    };
    // A number that does not read counts as 0, so "x" by "5" gives 0 x 5. The result is null when
    // both sides come out as 0, or when one attribute is missing or empty, even if the other holds
    // a good number. Negative sides pass through unchanged.
    const Case cases[] = {
        {{{"width", "10"}, {"height", "20"}}, false, QSize(10, 20)},
        {{{"width", "0"}, {"height", "5"}}, false, QSize(0, 5)},
        {{{"width", "x"}, {"height", "5"}}, false, QSize(0, 5)},
        {{{"width", "-3"}, {"height", "4"}}, false, QSize(-3, 4)},
        {{{"width", "0"}, {"height", "0"}}, true, QSize()},
        {{{"width", "x"}, {"height", "y"}}, true, QSize()},
        {{{"width", "10"}}, true, QSize()},
        {{{"width", "10"}, {"height", ""}}, true, QSize()},
    };
    const LTTagSizeParser parser;
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(index++);
        const QVariant value = parser.parse(element("size", c.attributes), emptyStore());
        ASSERT_EQ(value.isNull(), c.null);
        if (!c.null) {
            EXPECT_EQ(value.value<QSize>(), c.size);
        }
    }
}

TEST(TagParser, Font)
{
    struct Case
    {
        Attributes attributes;
        bool bold, italic, underline;
        int pixelSize;   // -1: the default font's size
    };
    // The type is searched for the lower-case letters b, i and u in any position and order; other
    // characters are skipped, so "x-u-b-x" is bold and underlined while "B" sets nothing. A size
    // that is zero, negative or not a plain number leaves the default size. Even an element
    // without attributes yields a font.
    const Case cases[] = {
        {{{"type", "iu"}}, false, true, true, -1},
        {{{"type", "B"}}, false, false, false, -1},
        {{{"type", "bi"}}, true, true, false, -1},
        {{{"type", "x-u-b-x"}}, true, false, true, -1},
        {{{"size", "14"}}, false, false, false, 14},
        {{{"size", "0"}}, false, false, false, -1},
        {{{"size", "-5"}}, false, false, false, -1},
        {{{"size", "12px"}}, false, false, false, -1},
        {{}, false, false, false, -1},
    };
    const LTTagFontParser parser;
    // The default font differs between platforms, so sizes and family are compared with this one
    // instead of with fixed values.
    const QFont standard;
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(index++);
        const QVariant value = parser.parse(element("font", c.attributes), emptyStore());
        ASSERT_FALSE(value.isNull());
        const QFont font = value.value<QFont>();
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.underline(), c.underline);
        // A QFont is sized in pixels or in points, and the unit not in use reads -1. Comparing
        // both shows that the parser left the size alone.
        if (c.pixelSize < 0) {
            EXPECT_EQ(font.pixelSize(), standard.pixelSize());
            EXPECT_EQ(font.pointSizeF(), standard.pointSizeF());
        } else {
            EXPECT_EQ(font.pixelSize(), c.pixelSize);
        }
        EXPECT_EQ(font.family(), standard.family());
    }
    // family() returns the requested name, so the check holds on machines where that font is not
    // installed.
    const QFont named = parser.parse(element("font", {{"name", "Geneva"}}), emptyStore()).value<QFont>();
    EXPECT_EQ(named.family(), QStringLiteral("Geneva"));
}

TEST(TagParser, Bool)
{
    struct Case
    {
        const char *text;   // null: no attribute
        const char *expected;
    };
    // Words match in any letter case, but blanks are not trimmed: " true" is null. An unknown word
    // gives null, not false, so a caller can tell "no value" from "off".
    const Case cases[] = {
        {"true", "true"}, {"TRUE", "true"}, {"1", "true"}, {"Yes", "true"}, {"on", "true"},
        {"Enabled", "true"}, {"enable", "true"},
        {"0", "false"}, {"False", "false"}, {"NO", "false"}, {"off", "false"}, {"disabled", "false"},
        {"DISABLE", "false"},
        {"y", "null"}, {"2", "null"}, {" true", "null"}, {"", "null"}, {nullptr, "null"},
    };
    const LTTagBoolParser parser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        // A null text stands for an element without the attribute, which takes a different path
        // from value="" although both end as null.
        const XmlStanza stanza = c.text ? element("bool", {{"value", c.text}}) : element("bool", {});
        const QVariant value = parser.parse(stanza, emptyStore());
        // Both sides are character pointers, so one is made a std::string; a plain == would
        // compare addresses.
        if (std::string(c.expected) == "null") {
            EXPECT_TRUE(value.isNull());
        } else {
            // toBool() on a null variant is false, so without this check the "false" rows would
            // pass with no value at all.
            ASSERT_FALSE(value.isNull());
            EXPECT_EQ(value.toBool(), std::string(c.expected) == "true");
        }
    }
}

TEST(TagParser, Prefix)
{
    const LTTagPrefixParser parser;
    EXPECT_TRUE(parser.parse(element("prefix", {}), emptyStore()).isNull());
    EXPECT_TRUE(parser.parse(element("prefix", {{"path", ""}}), emptyStore()).isNull());
    // The leading blank and the trailing slash must survive, since the image parser joins prefix
    // and name as they are.
    const QVariant value = parser.parse(element("prefix", {{"path", " images/"}}), emptyStore());
    EXPECT_EQ(value.toString(), QStringLiteral(" images/"));
}

TEST(TagParser, Image)
{
    // The two pictures have different sizes, 4 x 3 and 5 x 2, so the size alone tells which file
    // was loaded.
    ScratchFolder folder;
    folder.writePicture(QStringLiteral("direct.png"), 4, 3);
    folder.writePicture(QStringLiteral("pictures/inside.png"), 5, 2);
    // An existing file that does not decode, to show that it ends in null just as a missing file
    // does.
    folder.write(QStringLiteral("pictures/text.png"), "not a picture");
    LTStyleConfig store;
    // The image's prefix attribute is a key into this store, not a path: "pictures" becomes
    // "pictures/" and then "pictures/inside.png". No slash is inserted, which the entry "bare"
    // shows. The entry "blank" is defined but empty and gives null, whereas an empty prefix
    // attribute means no prefix.
    store.add(QStringLiteral("pictures"), QStringLiteral("pictures/"));
    store.add(QStringLiteral("bare"), QStringLiteral("pictures"));
    store.add(QStringLiteral("blank"), QString());

    struct Case
    {
        Attributes attributes;
        QSize size;   // invalid: null
    };
    const Case cases[] = {
        {{{"name", "direct.png"}}, QSize(4, 3)},
        {{{"prefix", "pictures"}, {"name", "inside.png"}}, QSize(5, 2)},
        {{{"prefix", ""}, {"name", "direct.png"}}, QSize(4, 3)},
        {{}, QSize()},
        {{{"prefix", "pictures"}}, QSize()},
        {{{"name", "missing.png"}}, QSize()},
        {{{"prefix", "undefined"}, {"name", "inside.png"}}, QSize()},
        {{{"prefix", "blank"}, {"name", "inside.png"}}, QSize()},
        {{{"prefix", "pictures"}, {"name", "missing.png"}}, QSize()},
        {{{"prefix", "bare"}, {"name", "inside.png"}}, QSize()},   // "picturesinside.png"
        {{{"prefix", "pictures"}, {"name", "text.png"}}, QSize()},
    };
    const LTTagImageParser parser;
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(index++);
        const QVariant value = parser.parse(element("image", c.attributes), store);
        // A default QSize is -1 x -1 and therefore invalid, which is how a row says that it
        // expects null.
        ASSERT_EQ(value.isNull(), !c.size.isValid());
        if (c.size.isValid()) {
            EXPECT_EQ(value.value<QPixmap>().size(), c.size);
        }
    }
}

TEST(TagParser, LinearGradient)
{
    LTStyleConfig store;
    store.add(QStringLiteral("known"), QColor(1, 2, 3));
    // Nullness goes out through the reference because value<QLinearGradient>() on a null variant
    // returns a default gradient, the same as a valid element without children gives.
    auto gradientOf = [&store](std::initializer_list<XmlStanza> children, bool &null) {
        XmlStanza gradient = element("linear_gradient", {{"x1", "5"}, {"y1", "5"}});
        for (const XmlStanza &child : children)
            gradient.addChild(child);
        const QVariant value = LTTagLinearGradientParser().parse(gradient, store);
        null = value.isNull();
        return value.value<QLinearGradient>();
    };
    // Starts as true so that the first EXPECT_FALSE can pass only if gradientOf has written it.
    bool null = true;

    const QLinearGradient none = gradientOf({}, null);
    EXPECT_FALSE(null);
    // No stops of its own (stops() would name black at 0 and white at 1 in their place).
    EXPECT_TRUE(none == QLinearGradient());
    // The element's own attributes are not read: the default interpolation line.
    EXPECT_EQ(none.start(), QLinearGradient().start());
    EXPECT_EQ(none.finalStop(), QLinearGradient().finalStop());

    const QLinearGradient two = gradientOf({element("color", {{"at", "1"}, {"rgb", "#0000ff"}}),
                                               element("color", {{"at", "0"}, {"defined", "known"}}),
                                               element("color", {{"at", "0.5"}, {"defined", "unknown"}})},
        null);
    EXPECT_FALSE(null);
    // The children came in the order 1, 0, 0.5 and the stops are held sorted by position. The link
    // to "unknown" still adds its stop, with an invalid colour, and does not make the gradient
    // null. The count is asserted first because at() needs the index to exist.
    ASSERT_EQ(two.stops().count(), 3);
    EXPECT_EQ(two.stops().at(0), QGradientStop(0.0, QColor(1, 2, 3)));
    EXPECT_EQ(two.stops().at(1).first, 0.5);
    EXPECT_FALSE(two.stops().at(1).second.isValid());
    EXPECT_EQ(two.stops().at(2), QGradientStop(1.0, QColor(0, 0, 255)));

    // Non-numeric positions read 0; positions outside 0..1, and NaN, are dropped.
    const QLinearGradient odd = gradientOf({element("color", {{"at", "abc"}, {"rgb", "#010203"}}),
                                               element("color", {{"at", "1.5"}, {"rgb", "#ffffff"}}),
                                               element("color", {{"at", "-0.1"}, {"rgb", "#ffffff"}}),
                                               element("color", {{"at", "nan"}, {"rgb", "#ffffff"}})},
        null);
    EXPECT_FALSE(null);
    ASSERT_EQ(odd.stops().count(), 1);
    EXPECT_EQ(odd.stops().at(0), QGradientStop(0.0, QColor(1, 2, 3)));

    struct NullCase
    {
        const char *what;
        XmlStanza child;
    };
    // A child of another element name, a colour that parses to null, or a missing or empty
    // position voids the whole gradient. An out-of-range position, by contrast, loses only its own
    // stop.
    const NullCase nullCases[] = {
        {"a stop child", element("stop", {{"at", "0"}, {"rgb", "#fff"}})},
        {"a null colour", element("color", {{"at", "0"}, {"type", "rgb"}, {"rgb", "#fff"}})},
        {"no colour", element("color", {{"at", "0"}})},
        {"no position", element("color", {{"rgb", "#fff"}})},
        {"a link without position", element("color", {{"defined", "known"}, {"at", ""}})},
    };
    for (const NullCase &c : nullCases) {
        SCOPED_TRACE(c.what);
        // A good stop goes first, so null here shows that one bad child discards what was already
        // collected.
        gradientOf({element("color", {{"at", "0"}, {"rgb", "#000"}}), c.child}, null);
        EXPECT_TRUE(null);
    }
}

TEST(TagParser, ConnectLine)
{
    LTStyleConfig store;
    auto lineOf = [&store](Attributes attributes, std::initializer_list<XmlStanza> children) {
        XmlStanza stanza = element("connect_line", attributes);
        for (const XmlStanza &child : children)
            stanza.addChild(child);
        const QVariant value = LTTagConnectingLineParser().parse(stanza, store);
        // EXPECT and not ASSERT, because ASSERT macros need a function returning void and this
        // lambda returns the line.
        EXPECT_FALSE(value.isNull());
        EXPECT_TRUE(value.canConvert<ConnectingLine>());
        return value.value<ConnectingLine>();
    };

    const ConnectingLine plain = lineOf({}, {});
    // An absent arrow_size gives 15 and an absent arc_radius 20; the unreadable values further
    // down give 0 instead of these defaults.
    EXPECT_EQ(plain.arrowLength(), 15.0);
    EXPECT_EQ(plain.arcRadius(), 20.0);
    EXPECT_FALSE(plain.topBottom());
    EXPECT_FALSE(plain.bumpHorizontalLine());
    EXPECT_FALSE(plain.straight());
    EXPECT_EQ(plain.begin(), QPointF(0, 0));
    EXPECT_EQ(plain.end(), QPointF(0, 0));

    // The attribute is spelt "top_horisontal" and sets bumpHorizontalLine(); correcting the
    // spelling here would leave the flag unset.
    const ConnectingLine set = lineOf({{"arrow_size", "8.5"}, {"arc_radius", "12"}, {"topbottom", "YES"},
                                          {"top_horisontal", "True"}},
        {});
    EXPECT_EQ(set.arrowLength(), 8.5);
    EXPECT_EQ(set.arcRadius(), 12.0);
    EXPECT_TRUE(set.topBottom());
    EXPECT_TRUE(set.bumpHorizontalLine());

    struct Word
    {
        const char *text;
        bool on;
    };
    // A shorter list than the bool element accepts: "on" and "enabled" are true there but false
    // here, and an unknown word means false because a flag has no null state.
    const Word words[] = {{"true", true}, {"1", true}, {"yes", true}, {"on", false}, {"enabled", false},
        {"", false}, {"2", false}};
    for (const Word &word : words) {
        SCOPED_TRACE(word.text);
        EXPECT_EQ(lineOf({{"topbottom", word.text}}, {}).topBottom(), word.on);
        EXPECT_EQ(lineOf({{"top_horisontal", word.text}}, {}).bumpHorizontalLine(), word.on);
    }

    // Numbers that do not read give 0, infinite and NaN ones too.
    const ConnectingLine odd = lineOf({{"arrow_size", "long"}, {"arc_radius", "inf"}}, {});
    EXPECT_EQ(odd.arrowLength(), 0.0);
    EXPECT_EQ(odd.arcRadius(), 0.0);
    EXPECT_EQ(lineOf({{"arc_radius", "nan"}}, {}).arcRadius(), 0.0);

    const ConnectingLine pens = lineOf({},
        {element("pen", {{"name", "pen_line"}, {"rgb", "#ff0000"}, {"width", "2"}}),
            element("pen", {{"name", "pen_arrow"}, {"rgb", "#00ff00"}, {"style", "dot"}}),
            element("pen", {{"name", "other"}, {"rgb", "#0000ff"}}),
            element("color", {{"name", "pen_line"}, {"rgb", "#0000ff"}})});
    // Children are picked by element name and name attribute together. The blue color element is
    // also called "pen_line" and comes last, so the line would not stay red if the name attribute
    // alone decided.
    EXPECT_EQ(pens.penLine().color(), QColor(255, 0, 0));
    EXPECT_EQ(pens.penLine().width(), 2);
    EXPECT_EQ(pens.penArrow().color(), QColor(0, 255, 0));
    EXPECT_EQ(pens.penArrow().style(), Qt::DotLine);

    // A null pen child sets the default pen (solid black, width 1).
    const ConnectingLine defaulted = lineOf({},
        {element("pen", {{"name", "pen_line"}, {"rgb", "#ff0000"}, {"width", "4"}}),
            element("pen", {{"name", "pen_line"}, {"rgb", "#ff0000"}, {"style", "wavy"}})});
    // A later pen of the same name replaces the earlier one even when it parses to null: "wavy" is
    // no style, so the red pen of width 4 gives way to the default instead of staying.
    EXPECT_EQ(defaulted.penLine(), QPen());
    EXPECT_EQ(defaulted.penLine().color(), QColor(0, 0, 0));
    EXPECT_EQ(defaulted.penLine().width(), 1);
}
