// The look at an XML text before the document reader gets it: nesting depth and what the
// streaming reader cannot read.
#include "ltu_xmlcheck.h"

#include <gtest/gtest.h>

namespace {

QByteArray nested(int depth, const QByteArray &prolog = QByteArray())
{
    return prolog + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

TEST(XmlNestingWithin, RefusesDeepOrUnreadableTexts)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool within;
    } cases[] = {
        {"at the bound", nested(8), true},
        {"one level deeper", nested(9), false},
        {"siblings do not add up", QByteArray("<r>") + nested(7).repeated(50) + "</r>", true},
        {"a document type and text", "<!DOCTYPE r>\n<r>text<b/></r>", true},
        {"truncated", "<r><b>", false},
        {"two document elements", "<r/><r/>", false},
        {"an unknown encoding hides the nesting",
            nested(100000, "<?xml version=\"1.0\" encoding=\"bogus\"?>"), false},
        {"no bytes", QByteArray(), false},
        {"entities declared",
            "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><r>&b;</r>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_EQ(VAZevir::xmlNestingWithin(c.bytes, 8, &reason), c.within);
        EXPECT_EQ(reason.isEmpty(), c.within) << reason.toStdString();
    }
}

} // namespace
