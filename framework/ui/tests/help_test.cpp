// The help dialog over the test collection that qhelpgenerator builds in the build tree
// (LTUI_TEST_HELP_DIR/helptest.qhc): pages A to D ("<h2>Page X</h2>", style sheet style.css),
// "Numbered 1" to "Numbered 21", and the keyword "Introduction" on c.html. The help
// folder is pointed at the collection's folder through the resources override. A dialog over one
// local page is shown over hand-written pages in a temporary folder.

#include "ltui_help.h"
#include "ltui_paths.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

// Reaches the dialog's state and protected slots.
class LTHelpTestAccess
{
public:
    // Holds a reference, not a copy, so the dialog must outlive the accessor. Tests that delete
    // the dialog early stop using the accessor from that point.
    explicit LTHelpTestAccess(LTHelp &help)
        : h(help)
    {
    }
    // Entries run from oldest to newest. The list comes back by value, so a test's copy does not
    // follow later navigation.
    QList<QUrl> history() const { return h.history; }
    // Steps back from the newest entry: the page shown is entry size - 1 - offset. With three
    // entries, offset 0 is entry 2 and offset 2 is entry 0.
    int offset() const { return h.historyOffset; }
    // The raw bytes of the page, markup included, whereas shown() gives the text the browser made
    // of them. Tests use both to tell loading from display.
    QByteArray page() const { return h.pageData; }
    QString shown() const { return h.browser->toPlainText(); }
    QToolButton *back() const { return h.ui->backButton; }
    QToolButton *forward() const { return h.ui->forwardButton; }
    Ui_LTHelp &ui() const { return *h.ui; }
    // Null when the collection is missing or the dialog shows a single local page, so tests of
    // those cases must not go through it.
    QHelpEngine *engine() const { return h.helpEngine; }
    QHelpContentWidget *contents() const { return h.contentWidget; }
    LTHelpBrowser *browser() const { return h.browser; }
    QTreeWidget *results() const { return h.searchResults; }
    void open(const QUrl &url) { h.linkActivated(url); }
    void open(const QModelIndex &index) { h.linkActivated(index); }
    void goBack() { h.on_backButton_clicked(); }
    void goForward() { h.on_forwardButton_clicked(); }
    // Calls the slot with a made-up hit count, so no search has to run first.
    void finished(int hits) { h.searchingFinished(hits); }
    void search() { h.search(); }
    void setupFinished() { h.setupFinished(); }
    void itemChanged(QTreeWidgetItem *current) { h.searchItemChanged(current, nullptr); }

private:
    LTHelp &h;
};

namespace {

const char *const collectionName = "helptest.qhc";

// The host and the doc folder have to match the test collection, as the engine finds a page by its
// whole URL. For b.html the path part is /doc/b.html.
QUrl pageUrl(const QString &file)
{
    return QUrl(QStringLiteral("qthelp://org.ovaldra.helptest/doc/") + file);
}

// Points the resources folder (and so the help folder) at folder for the test's lifetime.
class ResourcesOverride
{
public:
    // The old value is read in the initialiser list, before the body overwrites the variable.
    explicit ResourcesOverride(const QByteArray &folder)
        : m_old(qgetenv("OVALDRA_RESOURCES_DIR"))
    {
        qputenv("OVALDRA_RESOURCES_DIR", folder);
    }
    // Restoring in the destructor lets overrides nest: an inner one in a test gives the fixture's
    // folder back, and the fixture's then gives back what was set before the test.
    ~ResourcesOverride() { qputenv("OVALDRA_RESOURCES_DIR", m_old); }

private:
    QByteArray m_old;
};

// The engine builds its contents on a worker thread; the rows arrive through the event loop.
void waitForContents(QHelpContentModel *model)
{
    // The rows may already be there. The signal would then not come again, and the loop would run
    // until the timer ends it.
    if (model->rowCount() != 0)
        return;
    QEventLoop loop;
    // No events are handled between the row check and this connection, so rows arriving in between
    // cannot slip past unnoticed.
    QObject::connect(model, &QHelpContentModel::contentsCreated, &loop, &QEventLoop::quit);
    // On a timeout the function just returns, so a caller that needs rows has to check the count
    // itself. With the loop as context object, the shot is dropped if the loop has already gone.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // a safety net, not a measure
    loop.exec();
}

// Each test gets its own fixture object, so the folder override is in place before the test body
// builds a dialog and is undone after the body's local dialogs are destroyed.
class HelpTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The button icon colours checked below come
    // from this skin.
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    // The dialog has no parent, so the returned pointer is its only owner. The start argument is a
    // help keyword, not a file name.
    std::unique_ptr<LTHelp> make(const QString &start = QStringLiteral("Introduction"))
    {
        return std::make_unique<LTHelp>(nullptr, QStringLiteral("Guide"),
            QLatin1String(collectionName), start);
    }

    ResourcesOverride m_override{QByteArray(LTUI_TEST_HELP_DIR)};
};

TEST_F(HelpTest, HelpPathIsTheResourcesFolder)
{
    EXPECT_EQ(helpPath(), QStringLiteral(LTUI_TEST_HELP_DIR));
    EXPECT_EQ(helpPath(), resourcesPath());
}

TEST_F(HelpTest, FormMatchesTheLayout)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    EXPECT_EQ(help->objectName(), QStringLiteral("LTHelp"));
    EXPECT_EQ(help->size(), QSize(1257, 689));
    EXPECT_FALSE(help->isSizeGripEnabled());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Guide"));
    const Qt::WindowFlags hints =
        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    // Masking with the hints requires all three bits and lets other window flags be set as well.
    EXPECT_EQ(help->windowFlags() & hints, hints);

    Ui_LTHelp &ui = a.ui();
    EXPECT_EQ(ui.verticalLayout->spacing(), 0);
    EXPECT_EQ(ui.verticalLayout->contentsMargins(), QMargins(12, 12, 12, 12));
    EXPECT_EQ(ui.horizontalLayout->contentsMargins(), QMargins(12, 0, 0, 0));
    EXPECT_EQ(ui.verticalLayout->itemAt(0)->widget(), ui.toolbar);
    EXPECT_EQ(ui.verticalLayout->itemAt(1)->widget(), ui.helpWidget);
    EXPECT_EQ(ui.horizontalLayout->itemAt(0)->widget(), ui.backButton);
    EXPECT_EQ(ui.horizontalLayout->itemAt(1)->widget(), ui.forwardButton);
    EXPECT_EQ(ui.horizontalSpacer->sizeHint(), QSize(1093, 20));
    EXPECT_EQ(ui.backButton->objectName(), QStringLiteral("backButton"));
    EXPECT_EQ(ui.forwardButton->objectName(), QStringLiteral("forwardButton"));
    EXPECT_EQ(ui.backButton->toolTip(), QStringLiteral("Go backwards in the page history"));
    EXPECT_EQ(ui.forwardButton->toolTip(), QStringLiteral("Go forward in the page history"));
    EXPECT_TRUE(ui.backButton->text().isEmpty());
    EXPECT_TRUE(ui.forwardButton->text().isEmpty());
    // The test skin gives "backward" the left arrow (#80c0c0) and "forward" the right arrow
    // (#70c0c0), both 6 x 8.
    const QImage back = ui.backButton->icon().pixmap(QSize(6, 8)).toImage();
    const QImage forward = ui.forwardButton->icon().pixmap(QSize(6, 8)).toImage();
    // An icon may return a pixmap smaller than asked for, so the sizes are settled before a pixel
    // is read by position.
    ASSERT_EQ(back.size(), QSize(6, 8));
    ASSERT_EQ(forward.size(), QSize(6, 8));
    // The probe sits near the middle of the 6 x 8 image. The two colours differ in red only, 0x80
    // against 0x70, which is enough to catch swapped icons.
    EXPECT_EQ(pixelColour(back, QPoint(3, 4)), QColor(0x80, 0xc0, 0xc0));
    EXPECT_EQ(pixelColour(forward, QPoint(3, 4)), QColor(0x70, 0xc0, 0xc0));
    EXPECT_EQ(ui.helpWidget->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(ui.helpWidget->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(a.browser()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(a.browser()->sizePolicy().horizontalStretch(), 3);
    EXPECT_EQ(a.results()->headerItem()->text(0), QStringLiteral("Search Results"));
    EXPECT_FALSE(a.results()->rootIsDecorated());
}

TEST_F(HelpTest, BrowserStyleSheetIsExact)
{
    // Both arguments are null, so the style sheet must come from the browser itself, without a
    // dialog or a collection.
    LTHelpBrowser browser(nullptr, nullptr);
    EXPECT_EQ(browser.document()->defaultStyleSheet(),
        QStringLiteral("body { font-size: 13px; background: #fff; font-family:Verdana, Arial, "
                       "Helvetica, sans-serif, Tahoma; margin:0pt; cursor:default; color: "
                       "#000000; } html { background-color: #000000; } h2 { font-weight: bold; "
                       "color: #000000; } "));
}

// Since the start page is not recorded, Back cannot return to it: the first link opened becomes
// entry 0.
TEST_F(HelpTest, StartPageIsShownAndNotInHistory)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    ASSERT_NE(a.engine(), nullptr);
    // The keyword "Introduction" names c.html.
    EXPECT_TRUE(a.page().contains("<h2>Page C</h2>")) << a.page().toStdString();
    EXPECT_TRUE(a.shown().contains(QStringLiteral("Page C")));
    EXPECT_TRUE(a.history().isEmpty());
    EXPECT_FALSE(a.back()->isEnabled());
    EXPECT_FALSE(a.forward()->isEnabled());
}

// The collection opens normally here, but the keyword matches nothing. The result is an empty page
// rather than an error or some default page.
TEST_F(HelpTest, StartIdentifierWithoutLinksGivesAnEmptyPage)
{
    auto help = make(QStringLiteral("Nowhere"));
    LTHelpTestAccess a(*help);
    EXPECT_TRUE(a.page().isEmpty());
    EXPECT_TRUE(a.shown().isEmpty());
    EXPECT_FALSE(a.back()->isEnabled());
    EXPECT_FALSE(a.forward()->isEnabled());
}

// Opening a link after going back does not cut off the newer entries. With a, b, c at offset 2,
// opening d gives a, b, c, d and resets the offset to 0.
TEST_F(HelpTest, BackTwiceThenANewLinkAppendsAfterTheNewest)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    for (const char *file : {"a.html", "b.html", "c.html"})
        a.open(pageUrl(QString::fromLatin1(file)));
    a.goBack();
    a.goBack();
    // Entry 3 - 1 - 2 = 0, the oldest, so Back turns off.
    EXPECT_EQ(a.offset(), 2);
    EXPECT_TRUE(a.shown().contains(QStringLiteral("Page A")));
    EXPECT_FALSE(a.back()->isEnabled());
    EXPECT_TRUE(a.forward()->isEnabled());

    a.open(pageUrl(QStringLiteral("d.html")));
    const QList<QUrl> expected{pageUrl(QStringLiteral("a.html")), pageUrl(QStringLiteral("b.html")),
        pageUrl(QStringLiteral("c.html")), pageUrl(QStringLiteral("d.html"))};
    EXPECT_EQ(a.history(), expected);
    EXPECT_EQ(a.offset(), 0);
    EXPECT_FALSE(a.forward()->isEnabled());
    EXPECT_TRUE(a.back()->isEnabled());
    // Entry 4 - 1 - 1 = 2 is page C, although page A was on screen when d was opened: Back follows
    // the order of the list, not the order of viewing.
    a.goBack();
    EXPECT_TRUE(a.shown().contains(QStringLiteral("Page C")));
    EXPECT_TRUE(a.page().contains("Page C"));
}

TEST_F(HelpTest, OneEntryBackAndForward)
{
    auto single = make();
    LTHelpTestAccess s(*single);
    s.open(pageUrl(QStringLiteral("d.html")));
    EXPECT_TRUE(s.back()->isEnabled());
    EXPECT_FALSE(s.forward()->isEnabled());
    s.goBack();  // offset 1, entry -1: nothing new is shown
    EXPECT_EQ(s.offset(), 1);
    EXPECT_TRUE(s.shown().contains(QStringLiteral("Page D")));
    // Back turns off on reaching entry 0, as in the three-page test above. Here the index is -1,
    // so it stays on.
    EXPECT_TRUE(s.back()->isEnabled());
    EXPECT_TRUE(s.forward()->isEnabled());
    s.goForward();  // offset 0, entry 0 = newest
    EXPECT_EQ(s.offset(), 0);
    EXPECT_TRUE(s.shown().contains(QStringLiteral("Page D")));
    EXPECT_FALSE(s.forward()->isEnabled());
    EXPECT_TRUE(s.back()->isEnabled());
}

TEST_F(HelpTest, TwentyFiveBacksStopAtOffsetTwenty)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    a.open(pageUrl(QStringLiteral("a.html")));
    // The first 20 calls raise the offset from 0 to 20 and the last five leave it there. The slot
    // is called directly, so the button's state does not limit the calls.
    for (int i = 0; i < 25; ++i)
        a.goBack();
    EXPECT_EQ(a.offset(), 20);
    EXPECT_TRUE(a.back()->isEnabled());
    // The new link sets the offset back to 0 and makes the history a, c, so a single step back
    // gives entry 2 - 1 - 1 = 0.
    a.open(pageUrl(QStringLiteral("c.html")));
    a.goBack();  // from a fresh start: offset 1 shows entry 0 ("Page A")
    EXPECT_TRUE(a.shown().contains(QStringLiteral("Page A")));

    auto other = make();
    LTHelpTestAccess o(*other);
    o.open(pageUrl(QStringLiteral("b.html")));
    for (int i = 0; i < 25; ++i)
        o.goBack();
    o.goForward();  // offset 19: entry 1 - 1 - 19 = -19, nothing shown, forward stays
    EXPECT_EQ(o.offset(), 19);
    // Forward turns off only once the offset is back at 0, whether or not the step showed a page.
    EXPECT_TRUE(o.forward()->isEnabled());
    EXPECT_TRUE(o.shown().contains(QStringLiteral("Page B")));
}

TEST_F(HelpTest, TwentyFirstPageDropsTheFirst)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    for (int n = 1; n <= 21; ++n)
        a.open(pageUrl(QStringLiteral("page%1.html").arg(n)));
    const QList<QUrl> history = a.history();
    // Stops the test here on a wrong size, because first() and last() must not be called on an
    // empty list.
    ASSERT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), pageUrl(QStringLiteral("page2.html")));
    EXPECT_EQ(history.last(), pageUrl(QStringLiteral("page21.html")));
    // Back 19 times reaches the oldest kept page and disables back.
    for (int i = 0; i < 19; ++i)
        a.goBack();
    // Entry 20 - 1 - 19 = 0 is page2. This text would also match "Numbered 20" and "Numbered 21",
    // so it is the disabled Back button below that pins the oldest entry.
    EXPECT_TRUE(a.shown().contains(QStringLiteral("Numbered 2")));
    EXPECT_FALSE(a.back()->isEnabled());
}

TEST_F(HelpTest, ContentsIndexOpensItsPage)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    QHelpContentModel *model = a.engine()->contentModel();
    // Without the wait the model could still be empty and the indexes taken below would be
    // invalid.
    waitForContents(model);
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex top = model->index(0, 0);
    // Pages A to D and the 21 numbered pages: 4 + 21 = 25.
    ASSERT_EQ(model->rowCount(top), 25);
    a.open(model->index(1, 0, top));  // the second child: "Page B"
    ASSERT_EQ(a.history().size(), 1);
    // A contents click must enter the history just as a link does, and the entry shows which row
    // was opened.
    EXPECT_EQ(a.history().first().path(), QStringLiteral("/doc/b.html"));
    EXPECT_TRUE(a.shown().contains(QStringLiteral("Page B")));
    a.open(QModelIndex());  // no item: nothing happens
    EXPECT_EQ(a.history().size(), 1);

    // The queued expansion after the contents arrived opens the top level.
    QCoreApplication::processEvents();
    EXPECT_TRUE(a.contents()->isExpanded(a.contents()->model()->index(0, 0)));
}

TEST_F(HelpTest, SearchWithoutHitsShowsACountOfZero)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    // The tree owns this item. It stands for a row of an earlier search, which has to go even when
    // the new search finds nothing.
    new QTreeWidgetItem(a.results(), QStringList{QStringLiteral("stale")});
    a.finished(0);
    EXPECT_EQ(a.results()->headerItem()->text(0), QStringLiteral("Search Results: 0"));
    EXPECT_EQ(a.results()->topLevelItemCount(), 0);
}

TEST_F(HelpTest, SearchResultOpensItsPageUntilClosed)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    auto *item = new QTreeWidgetItem(a.results(), QStringList{QStringLiteral("Page C")});
    // The target page travels as a string in the user role of column 0, where the slot looks for
    // it.
    item->setData(0, Qt::UserRole, pageUrl(QStringLiteral("c.html")).toString());
    // Changing the current item signals at once, so the page is open when the call returns.
    a.results()->setCurrentItem(item);
    // The start page is also page C, so the text check below would hold even if nothing had
    // opened. The history entry is the proof that the item opened its page.
    ASSERT_EQ(a.history().size(), 1);
    EXPECT_TRUE(a.shown().contains(QStringLiteral("Page C")));
    // A tree reports a null current item when its selection goes away, for example on clearing,
    // and that must not open anything.
    a.itemChanged(nullptr);
    EXPECT_EQ(a.history().size(), 1);

    help->show();
    help->close();
    EXPECT_FALSE(help->isVisible());
    auto *other = new QTreeWidgetItem(a.results(), QStringList{QStringLiteral("Page D")});
    other->setData(0, Qt::UserRole, pageUrl(QStringLiteral("d.html")).toString());
    // The same step that opened page C before. After closing it must have no effect, so the
    // history stays at one entry.
    a.results()->setCurrentItem(other);
    EXPECT_EQ(a.history().size(), 1);
}

TEST_F(HelpTest, LanguageChangeResetsTheTitle)
{
    auto help = make();
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Guide"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers before it returns, so no event loop is needed. The title falls back to
    // the form's own text, not to the "Guide" given to the constructor.
    QCoreApplication::sendEvent(help.get(), &change);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Lathmere Help File"));
}

TEST_F(HelpTest, ResourcesComeFromTheCollectionOnlyForQtHelp)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    QFile css(QStringLiteral(LTUI_TEST_HELP_DIR "/style.css"));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    const QByteArray collectionCss = css.readAll();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile local(folder.filePath(QStringLiteral("style.css")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    // Same file name as in the collection but different content, so the bytes returned show which
    // source was used.
    local.write("p { color: #654321; }\n");
    // Closing flushes the text to disk before the browser reads the file.
    local.close();
    // Only the relative URL needs this. It has no folder of its own and is looked up along the
    // search paths.
    a.browser()->setSearchPaths({folder.path()});

    struct Case
    {
        const char *name;
        QUrl url;
        QByteArray expected;
    };
    const std::vector<Case> cases{
        {"qthelp", pageUrl(QStringLiteral("style.css")), collectionCss},
        {"relative", QUrl(QStringLiteral("style.css")), QByteArray("p { color: #654321; }\n")},
        {"file", QUrl::fromLocalFile(folder.filePath(QStringLiteral("style.css"))),
            QByteArray("p { color: #654321; }\n")},
    };
    for (const Case &c : cases) {
        const QVariant data = a.browser()->loadResource(QTextDocument::StyleSheetResource, c.url);
        EXPECT_EQ(data.toByteArray(), c.expected) << c.name;
    }
}

TEST_F(HelpTest, MissingCollectionGivesAnEmptyDialogAndNoFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Takes the place of the fixture's override for this test. It is declared after the folder and
    // so destroyed first, which resets the variable before the folder is removed.
    ResourcesOverride override(folder.path().toLocal8Bit());

    // The capture spans the constructor alone, so the text found below can only come from opening
    // the collection.
    testing::internal::CaptureStderr();
    auto help = std::make_unique<LTHelp>(
        nullptr, QStringLiteral("Guide"), QLatin1String("missing.qhc"), QStringLiteral("Introduction"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("missing.qhc"), std::string::npos) << err;

    LTHelpTestAccess a(*help);
    EXPECT_EQ(a.engine(), nullptr);
    EXPECT_FALSE(a.back()->isEnabled());
    EXPECT_FALSE(a.forward()->isEnabled());
    EXPECT_TRUE(a.page().isEmpty());

    // Every slot copes without an engine and leaves the dialog as it was.
    a.open(pageUrl(QStringLiteral("a.html")));
    a.open(QModelIndex());
    a.goBack();
    a.goForward();
    a.finished(0);
    a.search();
    a.setupFinished();
    QTreeWidgetItem item(QStringList{QStringLiteral("x")});
    item.setData(0, Qt::UserRole, pageUrl(QStringLiteral("a.html")).toString());
    // The item holds a valid page URL, so it is the absent engine, not an empty item, that keeps
    // the history empty.
    a.itemChanged(&item);
    EXPECT_TRUE(a.history().isEmpty());
    EXPECT_EQ(a.offset(), 0);
    EXPECT_FALSE(a.back()->isEnabled());
    EXPECT_FALSE(a.forward()->isEnabled());
    EXPECT_TRUE(a.browser()->loadResource(QTextDocument::HtmlResource, pageUrl(QStringLiteral("a.html")))
                    .toByteArray()
                    .isEmpty());
    help->show();
    help->close();
    // Destroys the dialog before the folder is inspected, so a file written during teardown would
    // be found too. The accessor must not be used after this.
    help.reset();

    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing.qhc"))));
    // Catches files under other names as well. The dot entries are filtered out because they exist
    // in every folder.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// Writes text into the file called name in folder.
void writePage(const QTemporaryDir &folder, const char *name, const char *text)
{
    // The file is closed when this object goes out of scope, so the page is complete on disk
    // before a dialog reads it.
    QFile file(folder.filePath(QString::fromLatin1(name)));
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A dialog over one local page: no collection, contents or search; the page shows, a link to
// another local page opens it in the dialog, and back and forward follow the pages visited.
TEST_F(HelpTest, ALocalPageOpensWithItsLinksAndHistory)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writePage(folder, "one.html",
        "<html><body><h1>Page One</h1><a href=\"two.html\">on</a></body></html>");
    writePage(folder, "two.html", "<html><body><h1>Page Two</h1></body></html>");

    // This dialog deletes itself on closing, so the test must not own it. The guarded pointer
    // turns null at that moment, which the last check relies on.
    QPointer<LTHelp> help = LTHelp::openPage(
        nullptr, QStringLiteral("Quick Start"), folder.filePath(QStringLiteral("one.html")));
    ASSERT_FALSE(help.isNull());
    LTHelpTestAccess a(*help);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Quick Start"));
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(a.engine(), nullptr);
    EXPECT_EQ(a.contents(), nullptr);
    EXPECT_TRUE(a.shown().startsWith(QStringLiteral("Page One"))) << a.shown().toStdString();
    EXPECT_FALSE(a.back()->isEnabled());
    EXPECT_FALSE(a.forward()->isEnabled());

    // The link, as the page view follows it: relative to the page.
    a.browser()->setSource(QUrl(QStringLiteral("two.html")));
    EXPECT_TRUE(a.shown().startsWith(QStringLiteral("Page Two"))) << a.shown().toStdString();
    // Unlike the start page of a collection, the first local page can be returned to: one link is
    // enough to enable Back.
    EXPECT_TRUE(a.back()->isEnabled());
    EXPECT_FALSE(a.forward()->isEnabled());

    // Goes through the real button, so its connection to the slot is tested too. A click on a
    // disabled button would do nothing.
    a.back()->click();
    EXPECT_TRUE(a.shown().startsWith(QStringLiteral("Page One")));
    EXPECT_FALSE(a.back()->isEnabled());
    EXPECT_TRUE(a.forward()->isEnabled());
    a.forward()->click();
    EXPECT_TRUE(a.shown().startsWith(QStringLiteral("Page Two")));

    // Deleted when closed.
    help->close();
    // Closing only schedules the deletion. Sending the deferred delete events carries it out now,
    // without returning to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(help.isNull());
}

TEST_F(HelpTest, ScreenshotArtifact)
{
    auto help = make();
    LTHelpTestAccess a(*help);
    a.open(pageUrl(QStringLiteral("a.html")));
    // Lets the contents rows arrive first, so the picture does not show an empty contents pane.
    waitForContents(a.engine()->contentModel());
    help->show();
    QCoreApplication::processEvents();
    const QImage picture = renderWidget(help.get());
    // The size set by the form must survive showing the dialog.
    EXPECT_EQ(picture.size(), QSize(1257, 689));
    // Relative to the working directory of the test run. mkpath also succeeds when the folder is
    // already there, so repeated runs work.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("test-artifacts")));
    const QString path = QDir::current().filePath(QStringLiteral("test-artifacts/help-dialog.png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    help->close();
}

}  // namespace
