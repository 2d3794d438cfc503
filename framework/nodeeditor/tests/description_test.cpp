// The description panels: the HTML of a help item, the help of a node type over a scratch graph,
// the skin-painted title line and links opened through the replaceable opener.
#include "helptestnodes.h"
#include "ltdescriptionlabel.h"
#include "ltnodedescription.h"
#include "ltnodedescriptionedit.h"
#include "ltnodedescriptiontitle.h"
#include "ltui_styleconfig.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The count must be 0 to 2, because the two arrays hold two entries and the loop indexes them
// without a check. One address is https and the other http with a query, so the click tests cover
// both schemes.
VAZevir::HelpItem itemWithLinks(int count)
{
    VAZevir::HelpItem item(QStringLiteral("Noise"), QStringLiteral("<p>Makes noise.</p>"));
    const char *names[] = {"Perlin", "Worley"};
    const char *urls[] = {"https://noise.example/perlin", "http://noise.example/worley?cell=1"};
    for (int i = 0; i < count; ++i)
        item.addLink(VAZevir::HelpLink(QString::fromLatin1(names[i]), QUrl(urls[i])));
    return item;
}

// Looks the text view up by its type and object name among the panel's children, and gives null if
// there is none. The panel keeps ownership.
LTNodeDescriptionEdit *textEditOf(QWidget &panel)
{
    return panel.findChild<LTNodeDescriptionEdit *>(QStringLiteral("textEdit"));
}

TEST(HelpItemHtml, IsTitleBodyAndLinksPutTogetherAsTheyAre)
{
    struct Case
    {
        int links;
        const char *expected;
    };
    // The expected strings pin the exact markup: no link heading without links, single-quoted
    // addresses, ", " between links but not after the last, and the link paragraph inside the h4
    // element.
    const Case cases[] = {
        {0, "<h3>Noise</h3><p>Makes noise.</p>"},
        {1,
            "<h3>Noise</h3><p>Makes noise.</p><h4>Links<p>"
            "<a href='https://noise.example/perlin'>Perlin</a></p></h4>"},
        {2,
            "<h3>Noise</h3><p>Makes noise.</p><h4>Links<p>"
            "<a href='https://noise.example/perlin'>Perlin</a>, "
            "<a href='http://noise.example/worley?cell=1'>Worley</a></p></h4>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LTNodeDescription::helpItemHtml(itemWithLinks(c.links)),
            QString::fromLatin1(c.expected))
            << c.links << " links";

    // Neither title nor body is escaped; an empty item still has its heading.
    EXPECT_EQ(LTNodeDescription::helpItemHtml(
                  VAZevir::HelpItem(QStringLiteral("<i>A</i> & B"), QString())),
        QStringLiteral("<h3><i>A</i> & B</h3>"));
}

TEST(NodeDescription, ShowsClearsAndIgnoresANullItem)
{
    LTNodeDescription panel;
    auto *title = panel.findChild<LTNodeDescriptionTitle *>(QStringLiteral("titleBar"));
    LTNodeDescriptionEdit *edit = textEditOf(panel);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(title->title(), QStringLiteral("Description"));
    EXPECT_EQ(title->height(), 19);
    EXPECT_TRUE(edit->isReadOnly());

    VAZevir::HelpItem item = itemWithLinks(2);
    item.setTitle(QStringLiteral("<i>Noise</i>"));
    panel.displayHelpItem(&item);
    // Markup in the title is markup: the text shows no tags.
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Noise\nMakes noise.\nLinks\nPerlin, Worley"));
    // Qt writes this HTML anew from the parsed document, so the address stands in double quotes
    // here although helpItemHtml() uses single ones.
    const QString html = edit->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://noise.example/perlin\"")))
        << html.toStdString();

    // A null item leaves the earlier text standing. Emptying the panel takes clear().
    panel.displayHelpItem(nullptr);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Noise\nMakes noise.\nLinks\nPerlin, Worley"));

    panel.clear();
    EXPECT_TRUE(edit->toPlainText().isEmpty());
}

TEST(NodeDescription, ShowsTheHelpOfANodeTypeAndLeavesTheGraphAsItWas)
{
    HelpTest::ScratchGraph graph;
    LTNodeDescription panel;
    LTNodeDescriptionEdit *edit = textEditOf(panel);
    // HelpNode's item carries one link, so "Worley" is missing here. Plain text shows the link's
    // name but not its address.
    const QString typeHelp = QStringLiteral("Noise\nMakes noise.\nLinks\nPerlin");

    // The type name and the uuid text both name the type.
    const QString names[] = {
        QStringLiteral("texture.noise"), QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}")};
    for (const QString &name : names) {
        // Emptied before each round, so the second name cannot pass on the text that the first one
        // left.
        panel.clear();
        panel.displayHelpForNodeName(name, &graph);
        EXPECT_EQ(edit->toPlainText(), typeHelp) << name.toStdString();
        EXPECT_EQ(graph.numNodes(), 0);
    }

    // An unknown name keeps the text; so does a missing graph.
    panel.displayHelpForNodeName(QStringLiteral("texture.unknown"), &graph);
    // No clear() comes between the loop and these checks, so the text expected is the one the last
    // known name put there.
    EXPECT_EQ(edit->toPlainText(), typeHelp);
    EXPECT_EQ(graph.numNodes(), 0);
    panel.displayHelpForNodeName(QStringLiteral("texture.noise"), nullptr);
    EXPECT_EQ(edit->toPlainText(), typeHelp);
}

TEST(DescriptionLabel, ShowsHelpBesideAPicture)
{
    LTDescriptionLabel panel;
    EXPECT_EQ(panel.minimumHeight(), 200);
    auto *title = panel.findChild<LTNodeDescriptionTitle *>(QStringLiteral("titleBar"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->title(), QStringLiteral("Description"));

    const VAZevir::HelpItem item = itemWithLinks(1);
    panel.displayHelpItem(&item);
    LTNodeDescriptionEdit *edit = textEditOf(panel);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Noise\nMakes noise.\nLinks\nPerlin"));
    panel.displayHelpItem(nullptr);
    EXPECT_FALSE(edit->toPlainText().isEmpty());
    panel.clear();
    EXPECT_TRUE(edit->toPlainText().isEmpty());

    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    panel.setImage(&image);
    // A null image keeps the picture set before: the label must still hold 30 x 20 pixels, where
    // an empty pixmap would report 0 x 0.
    panel.setImage(nullptr);
    auto *label = panel.findChild<QLabel *>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(30, 20));
}

// A window holding a bar (or another widget) of 24 pixels with a title line right under it.
struct TitleUnder
{
    // The widget above must come from the heap: the layout makes it and the title children of the
    // window, which deletes both. Margins and spacing are zero so that the title starts directly
    // at the bar's lower edge, y 24.
    explicit TitleUnder(QWidget *above)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        above->setFixedHeight(24);
        layout->addWidget(above);
        title = new LTNodeDescriptionTitle;
        title->setFixedHeight(19);
        title->setTitle(QStringLiteral("Parameters"));
        layout->addWidget(title);
        layout->addStretch();
        // The layout stretches the title to the window's width of 240, so its last column is 239,
        // the right edge that the frame test expects.
        window.resize(240, 80);
        window.show();
    }

    QWidget window;
    LTNodeDescriptionTitle *title = nullptr;
};

QColor skinColor(const char *key)
{
    return LTStyleConfig::instance()->value<QColor>(QString::fromLatin1(key));
}

TEST(NodeDescriptionTitle, PaintsOnePixelHigherUnderAMenuBarOrToolBar)
{
    const QColor border = skinColor("LTParamTitle.borderColor");
    const QColor border2 = skinColor("LTParamTitle.borderColor2");
    ASSERT_TRUE(border.isValid()) << "the grey skin is loaded";
    ASSERT_TRUE(border2.isValid());

    struct Case
    {
        const char *above;
        QWidget *(*make)();
        // The y of the frame's top edge in the title's own coordinates; -1 lies one row above the
        // widget.
        int top;
    };
    const Case cases[] = {
        {"label", [] { return static_cast<QWidget *>(new QLabel); }, 0},
        {"tool bar", [] { return static_cast<QWidget *>(new QToolBar); }, -1},
        {"menu bar", [] { return static_cast<QWidget *>(new QMenuBar); }, -1},
    };
    for (const Case &c : cases) {
        TitleUnder setup(c.make());
        // A QRect built from two points includes both corners. From (0, 0) to (239, 19) it is 240
        // x 20, one row more than the 19 rows of the widget. Raised, the top moves to -1 while the
        // bottom stays at 19, which gives 21 rows.
        EXPECT_EQ(setup.title->frameRectangle(), QRect(QPoint(0, c.top), QPoint(239, 19)))
            << c.above;
        // The grabbed image starts at the title's own top left corner, so its rows do not depend
        // on the bar above. Column 120 is the middle of the 240, far from the frame's sides.
        const QImage picture = setup.title->grab().toImage();
        // Row 0 is the frame's top edge, or, raised, already the gradient; the etched line sits
        // on row 18, the last of the 19 rows, either way (the frame's bottom row 19 lies below).
        const bool topEdgeShown = QColor(picture.pixel(120, 0)) == border;
        EXPECT_EQ(topEdgeShown, c.top == 0) << c.above;
        EXPECT_EQ(QColor(picture.pixel(120, 18)), border2) << c.above;
    }
}

TEST(NodeDescriptionTitle, ElidesTheTitleAndKeepsRoomAtTheRight)
{
    LTNodeDescriptionTitle title;
    title.resize(120, 19);
    title.setTitle(QStringLiteral("Short"));
    EXPECT_EQ(title.elidedTitle(), QStringLiteral("Short"));
    // The width is 120, so the last column is 119 and the text runs from 8 to 111, which is 104
    // pixels.
    EXPECT_EQ(title.textRectangle(), QRect(QPoint(8, 0), QPoint(119 - 8, 19)));

    const QString longTitle = QStringLiteral("A title far wider than the line that shows it");
    title.setTitle(longTitle);
    const QString shown = title.elidedTitle();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(shown.size(), longTitle.size());
    EXPECT_LE(title.fontMetrics().horizontalAdvance(shown), title.textRectangle().width());

    title.setLayoutDirection(Qt::RightToLeft);
    // From right to left the right margin grows from 8 to 26: the text now ends at column 93 and
    // has 86 pixels, while the left edge stays at 8.
    EXPECT_EQ(title.textRectangle(), QRect(QPoint(8, 0), QPoint(119 - 26, 19)));
}

// Sends a mouse event straight to the view's viewport.
void sendMouse(LTNodeDescriptionEdit *edit, QEvent::Type type, const QPoint &position)
{
    // Qt reports no causing button for a move. The set of held buttons is empty for it as well, so
    // the move counts as hovering and not as dragging.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::MouseButtons();
    QMouseEvent event(
        type, position, edit->viewport()->mapToGlobal(position), button, buttons, Qt::NoModifier);
    // The event is handled before sendEvent() returns, so it can live on the stack and callers can
    // check the outcome at once. A QTextEdit gets its mouse input through the viewport, and the
    // positions are in the viewport's coordinates.
    QApplication::sendEvent(edit->viewport(), &event);
}

// The viewport position in the middle of the first occurrence of text.
QPoint positionOf(LTNodeDescriptionEdit *edit, const QString &text)
{
    // The text must occur in the document, since a failed search gives a null cursor with no
    // usable position.
    QTextCursor found = edit->document()->find(text);
    QTextCursor middle(edit->document());
    middle.setPosition(found.selectionStart() + text.size() / 2);
    const QRect rect = edit->cursorRect(middle);
    // The cursor rectangle lies between two characters; one pixel to the right lands on the next
    // one. For "Perlin" the middle is 6 / 2 = 3, so the point falls on the "l".
    return QPoint(rect.center().x() + 1, rect.center().y());
}

class LinkClick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The opener is shared by all views, so the old one is kept for TearDown(). The
        // replacement records addresses instead of opening them, and it captures the fixture, so
        // it must not stay installed after the test.
        m_previous
            = LTNodeDescriptionEdit::setLinkOpener([this](const QUrl &url) { opened.append(url); });
        VAZevir::HelpItem item = itemWithLinks(2);
        item.addLink(
            VAZevir::HelpLink(QStringLiteral("Local"), QUrl(QStringLiteral("file:///etc/passwd"))));
        item.addLink(
            VAZevir::HelpLink(QStringLiteral("Script"), QUrl(QStringLiteral("javascript:x()"))));
        // Sized and shown before the item is set, so that the text is laid out in a visible
        // viewport and positionOf() yields points inside it.
        panel.resize(400, 300);
        panel.show();
        panel.displayHelpItem(&item);
        edit = textEditOf(panel);
    }
    void TearDown() override { LTNodeDescriptionEdit::setLinkOpener(m_previous); }

    LTNodeDescription panel;
    LTNodeDescriptionEdit *edit = nullptr;
    QList<QUrl> opened;

private:
    LTNodeDescriptionEdit::LinkOpener m_previous;
};

TEST_F(LinkClick, OpensWebLinksOnlyAndNeverMovesTheTextCursor)
{
    ASSERT_NE(edit, nullptr);
    // A press in a text view normally places the cursor at the clicked character, so an unchanged
    // position shows that the press did not get that far.
    const int cursorBefore = edit->textCursor().position();

    sendMouse(edit, QEvent::MouseButtonPress, positionOf(edit, QStringLiteral("Worley")));
    // An assertion, not an expectation, because first() must not be called on an empty list. A
    // press alone has to open the link, as no release is sent.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("http://noise.example/worley?cell=1")));

    sendMouse(edit, QEvent::MouseButtonPress, positionOf(edit, QStringLiteral("Perlin")));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), QUrl(QStringLiteral("https://noise.example/perlin")));

    // Plain text and links of other schemes do nothing.
    for (const char *text : {"Makes", "Local", "Script"})
        sendMouse(edit, QEvent::MouseButtonPress, positionOf(edit, QString::fromLatin1(text)));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(edit->textCursor().position(), cursorBefore);
    EXPECT_FALSE(edit->textCursor().hasSelection());
}

TEST_F(LinkClick, ThePointerIsAHandOverLinks)
{
    ASSERT_NE(edit, nullptr);
    // Without tracking, Qt delivers moves only while a button is held. sendMouse() bypasses that
    // rule, so the setting is checked on its own.
    EXPECT_TRUE(edit->viewport()->hasMouseTracking());
    sendMouse(edit, QEvent::MouseMove, positionOf(edit, QStringLiteral("Perlin")));
    EXPECT_TRUE(edit->viewport()->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(edit->viewport()->cursor().shape(), Qt::PointingHandCursor);
    sendMouse(edit, QEvent::MouseMove, positionOf(edit, QStringLiteral("Makes")));
    // The attribute is set by setCursor() and cleared by unsetCursor(), so the hand must be
    // withdrawn here and not merely replaced by another shape.
    EXPECT_FALSE(edit->viewport()->testAttribute(Qt::WA_SetCursor));
}

TEST(LinkOpening, OnlyWebAddressesReachTheOpener)
{
    QList<QUrl> opened;
    const LTNodeDescriptionEdit::LinkOpener previous
        = LTNodeDescriptionEdit::setLinkOpener([&opened](const QUrl &url) { opened.append(url); });
    struct Case
    {
        const char *url;
        bool opened;
    };
    // The upper-case scheme counts as web because QUrl turns schemes into lower case when parsing.
    // A relative address has no scheme and is refused.
    const Case cases[] = {
        {"http://a.example/", true},
        {"HTTPS://a.example/", true},
        {"file:///tmp/x", false},
        {"ftp://a.example/", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.example", false},
        {"relative/page.html", false},
        {"", false},
    };
    for (const Case &c : cases) {
        opened.clear();
        const QUrl url(QString::fromLatin1(c.url), QUrl::TolerantMode);
        // The return value and the recorded calls must agree: true goes with exactly one call,
        // false with none.
        EXPECT_EQ(LTNodeDescriptionEdit::openLink(url), c.opened) << c.url;
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0) << c.url;
    }
    // The opener refers to the local list, so the previous one has to be back before this function
    // ends. The loop holds expectations only, which do not return early and so cannot skip this
    // line.
    LTNodeDescriptionEdit::setLinkOpener(previous);
}

} // namespace
