// The entry points of the parse script host: the translation of a text with script blocks into
// a script, and the extension classes and script functions run in the host's engine.

#include "ovnlpinstance.h"
#include "ovnlpscript.h"

#include <gtest/gtest.h>

namespace {

TEST(EmbeddedScriptParser, TranslatesPlainTextVariablesAndBlocks)
{
    struct Case
    {
        const char *text;
        const char *script; // after the start text "\nstring text;\n"
    };
    const Case cases[] = {
        // Plain words with their trailing blank, the block as written, one line joining the rest.
        {"a box <? int n = 3; ?>with $n legs",
            "text+=\"a box \";\n int n = 3; text+=\"with \" + n + \" legs\";\n"},
        // A name ends at a comma or a full stop, which stay in the text.
        {"<??>$n, then $m.", "text+=\"\" + n + \", then \" + m + \".\";\n"},
        // ... and at a blank, a quote or a line end; a name may run to the end.
        {"$a'$b\"$c", "text+=\"\" + a + \"'\" + b + \"\\\"\" + c + \"\";\n"},
        // Only double quotes are escaped; a backslash stays as it is.
        {"say \"hi\" a\\b", "text+=\"say \\\"hi\\\" a\\b\";\n"},
        // Each line is flushed; the line break is not carried; a run of breaks counts once.
        {"one\r\n\ntwo", "text+=\"one\";\ntext+=\"two\";\n"},
        // A break with nothing pending gives a line feed of its own.
        {"\n\nx", "\ntext+=\"x\";\n"},
        // White space before a block is dropped; inside a block nothing is translated.
        {"  <? string s = \"$x\"; ?>", " string s = \"$x\"; "},
        // A block that is not closed runs to the end.
        {"a<? int k;", "text+=\"a\";\n int k;"},
        // A "#" comment gives way to one blank, joining the lines.
        {"a # note\nb", "text+=\"a  b\";\n"},
    };
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    for (const Case &c : cases) {
        EXPECT_EQ(instance.script().embeddedScriptParser(QString::fromUtf8(c.text)),
            QStringLiteral("\nstring text;\n") + QString::fromUtf8(c.script))
            << c.text;
    }
}

} // namespace
