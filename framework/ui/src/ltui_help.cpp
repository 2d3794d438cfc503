/*
 * Shows help in a dialog that runs in one of two modes, told apart by whether helpEngine is set.
 * With an engine, pages come from a help collection: contents tree and search results both lead to
 * linkActivated(QUrl), which shows the page and records it in the dialog's own history, and Back
 * and Forward walk that history. Without one, the text browser loads a single file and its own
 * history serves the buttons. The engine works in the background after setup, so the tree is
 * expanded by a later signal and the destructor waits before deleting the engine.
 */
#include "ltui_help.h"

#include "ltui_paths.h"
#include "ltui_styleconfig.h"
#include "ltui_tabwidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResult>
#include <QHeaderView>
#include <QIcon>
#include <QMetaObject>
#include <QPixmap>
#include <QSpacerItem>
#include <QSplitter>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

QString helpPath()
{
    return resourcesPath();
}

// The engine may be null and is only borrowed: whoever creates the browser must keep it alive as
// long as pages are loaded.
LTHelpBrowser::LTHelpBrowser(QWidget *parent, QHelpEngine *engine)
    : QTextBrowser(parent)
    , helpEngine(engine)
{
    // A default style sheet applies to HTML set after it, so it is put in place before the first
    // page.
    document()->setDefaultStyleSheet(QStringLiteral(
        "body { font-size: 13px; background: #fff; font-family:Verdana, Arial, Helvetica, "
        "sans-serif, Tahoma; margin:0pt; cursor:default; color: #000000; } html { "
        "background-color: #000000; } h2 { font-weight: bold; color: #000000; } "));
}

LTHelpBrowser::~LTHelpBrowser() = default;

QVariant LTHelpBrowser::loadResource(int type, const QUrl &url)
{
    // Help collection addresses are unknown to QTextBrowser, so their data is fetched from the
    // engine. Other schemes, and a browser without engine, take the normal way.
    if (helpEngine && url.scheme() == QLatin1String("qthelp"))
        return QVariant(helpEngine->fileData(url));
    return QTextBrowser::loadResource(type, url);
}

void LTHelpBrowser::setSource(const QUrl &url)
{
    QTextBrowser::setSource(url);
}

// Builds the frame and leaves helpWidget empty and without a layout; each constructor of the
// dialog adds its own. The button object names are part of the logic, since the click slots are
// found through them.
void Ui_LTHelp::setupUi(QDialog *LTHelp)
{
    if (LTHelp->objectName().isEmpty())
        LTHelp->setObjectName(QStringLiteral("LTHelp"));
    LTHelp->resize(1257, 689);
    LTHelp->setSizeGripEnabled(false);
    verticalLayout = new QVBoxLayout(LTHelp);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(12, 12, 12, 12);
    toolbar = new QWidget(LTHelp);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMaximumSize(QSize(16777215, 16777215));
    horizontalLayout = new QHBoxLayout(toolbar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(12, 0, 0, 0);
    backButton = new QToolButton(toolbar);
    backButton->setObjectName(QStringLiteral("backButton"));
    horizontalLayout->addWidget(backButton);
    forwardButton = new QToolButton(toolbar);
    forwardButton->setObjectName(QStringLiteral("forwardButton"));
    horizontalLayout->addWidget(forwardButton);
    // The expanding spacer takes the spare width and keeps both buttons at the left.
    horizontalSpacer = new QSpacerItem(1093, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    verticalLayout->addWidget(toolbar);
    helpWidget = new QWidget(LTHelp);
    helpWidget->setObjectName(QStringLiteral("helpWidget"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(helpWidget->sizePolicy().hasHeightForWidth());
    helpWidget->setSizePolicy(policy);
    verticalLayout->addWidget(helpWidget);

    retranslateUi(LTHelp);
    // Connects slots named on_<object name>_<signal>, here on_backButton_clicked and
    // on_forwardButton_clicked. It must follow the creation of the buttons, and renaming a button
    // or its slot breaks the link without a compile error.
    QMetaObject::connectSlotsByName(LTHelp);
}

void Ui_LTHelp::retranslateUi(QDialog *LTHelp)
{
    LTHelp->setWindowTitle(QCoreApplication::translate("LTHelp", "Lathmere Help File"));
    backButton->setToolTip(
        QCoreApplication::translate("LTHelp", "Go backwards in the page history"));
    backButton->setText(QString());
    forwardButton->setToolTip(
        QCoreApplication::translate("LTHelp", "Go forward in the page history"));
    forwardButton->setText(QString());
}

void LTHelp::setUpFrame(const QString &title)
{
    ui->setupUi(this);
    // Both buttons start disabled, as no page has been visited yet.
    ui->backButton->setEnabled(false);
    ui->forwardButton->setEnabled(false);
    // Changing window flags hides a window that is already visible, so this belongs before show().
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    ui->backButton->setIcon(LTStyleIcon(QStringLiteral("backward")));
    ui->forwardButton->setIcon(LTStyleIcon(QStringLiteral("forward")));
    // Has to come after setupUi, which sets a title of its own.
    setWindowTitle(title);
}

LTHelp::LTHelp(
    QWidget *parent, QString title, QLatin1String collectionFile, QString startIdentifier)
    : QDialog(parent, Qt::WindowFlags())
    , ui(new Ui_LTHelp)
{
    setUpFrame(title);

    // A relative collection name is looked up in the resources folder; an absolute one is taken as
    // it is.
    const QString collectionPath
        = QFileInfo(QDir(QFileInfo(helpPath()).absoluteFilePath()), QString(collectionFile))
              .absoluteFilePath();

    // Qt's help engine makes an empty collection where the file is missing; the dialog must
    // leave the resources folder as it is, so without the file it stays empty.
    if (!QFileInfo(collectionPath).isFile()) {
        std::fprintf(stderr, "Help collection not found: %s\n",
            collectionPath.toLocal8Bit().constData());
        // A browser without engine keeps the dialog usable as an empty window; the contents and
        // search parts below are not built.
        browser = new LTHelpBrowser(this, nullptr);
        auto *layout = new QHBoxLayout(ui->helpWidget);
        layout->addWidget(browser);
        return;
    }

    // Created without a parent, so the dialog has to delete it itself, which the destructor does
    // at a chosen moment.
    helpEngine = new QHelpEngine(collectionPath);
    helpEngine->setupData();
    browser = new LTHelpBrowser(this, helpEngine);

    const QList<QHelpLink> links = helpEngine->documentsForIdentifier(startIdentifier);
    if (!links.isEmpty()) {
        // The engine lists the links in the order of their titles.
        QHelpLink first = links.first();
        // Picks the smallest title by plain string comparison: of "Setup" and "Basics" the page
        // "Basics" opens. With equal titles the earlier link stays.
        for (const QHelpLink &link : links) {
            if (link.title < first.title)
                first = link;
        }
        showPage(first.url);
    }

    // The engine supplies this view and the query widget below; putting them into the tabs makes
    // them children of the dialog's widgets as well.
    contentWidget = helpEngine->contentWidget();
    auto *tabs = new LTTabWidget(nullptr);
    tabs->addTab(contentWidget, QCoreApplication::translate("LTHelp", "Content"));

    QHelpSearchEngine *searchEngine = helpEngine->searchEngine();
    connect(searchEngine, &QHelpSearchEngine::searchingFinished, this, &LTHelp::searchingFinished);
    connect(searchEngine->queryWidget(), &QHelpSearchQueryWidget::search, this, &LTHelp::search);

    auto *searchPage = new QWidget(nullptr);
    searchResults = new QTreeWidget(searchPage);
    searchResults->setHeaderLabel(QStringLiteral("Search Results"));
    searchResults->setRootIsDecorated(false);
    // The connection is kept so that closeEvent can cut it.
    searchItemConnection = connect(searchResults, &QTreeWidget::currentItemChanged, this,
        &LTHelp::searchItemChanged);
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(searchEngine->queryWidget());
    searchLayout->addWidget(searchResults);
    tabs->addTab(searchPage, QCoreApplication::translate("LTHelp", "Search"));

    auto *splitter = new QSplitter(ui->helpWidget);
    // Adding to the splitter gives the tabs their parent and moves the browser over from the
    // dialog.
    splitter->addWidget(tabs);
    splitter->addWidget(browser);
    QSizePolicy browserPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    browserPolicy.setHorizontalStretch(3);
    browser->setSizePolicy(browserPolicy);
    auto *layout = new QHBoxLayout(ui->helpWidget);
    layout->addWidget(splitter);

    // Queued, so that the slot runs from the event loop after the model has finished its change,
    // not in the middle of it.
    setupConnection = connect(helpEngine->contentModel(), &QAbstractItemModel::rowsInserted, this,
        &LTHelp::setupFinished, Qt::QueuedConnection);
    // This Qt's contents model announces its first rows as a reset at the end of building them,
    // not as inserted rows; either signal expands the tree once.
    createdConnection = connect(helpEngine->contentModel(), &QHelpContentModel::contentsCreated,
        this, &LTHelp::setupFinished, Qt::QueuedConnection);
    // A click delivers a model index, an activated entry delivers an address. The index overload
    // looks up the address and passes it on, so both end in the same place.
    connect(contentWidget, &QTreeView::clicked, this,
        QOverload<const QModelIndex &>::of(&LTHelp::linkActivated));
    connect(contentWidget, &QHelpContentWidget::linkActivated, this,
        QOverload<const QUrl &>::of(&LTHelp::linkActivated));
}

LTHelp::LTHelp(QWidget *parent, const QString &title, const QString &pageFile)
    : QDialog(parent, Qt::WindowFlags())
    , ui(new Ui_LTHelp)
{
    setUpFrame(title);
    browser = new LTHelpBrowser(this, nullptr);
    browser->setOpenExternalLinks(true);
    auto *layout = new QHBoxLayout(ui->helpWidget);
    layout->addWidget(browser);
    // In this mode the browser keeps the history and switches the buttons. The connections come
    // before setSource so that no change of state is missed.
    connect(browser, &QTextBrowser::backwardAvailable, ui->backButton, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, ui->forwardButton, &QWidget::setEnabled);
    // A relative file name is resolved against the current working directory. Loading through
    // setSource gives the page an address, against which its relative links and pictures are
    // resolved.
    browser->setSource(QUrl::fromLocalFile(QFileInfo(pageFile).absoluteFilePath()));
}

void LTHelp::showUntilClosed()
{
    // Without this every request would keep one more hidden window until the parent goes.
    setAttribute(Qt::WA_DeleteOnClose);
    show();
}

// Returns at once with the window open and not modal. The dialog deletes itself when closed, so a
// caller that keeps the pointer longer needs a QPointer.
LTHelp *LTHelp::open(QWidget *parent, const QString &title, QLatin1String collectionFile,
    const QString &startIdentifier)
{
    auto *help = new LTHelp(parent, title, collectionFile, startIdentifier);
    help->showUntilClosed();
    return help;
}

LTHelp *LTHelp::openPage(QWidget *parent, const QString &title, const QString &pageFile)
{
    auto *help = new LTHelp(parent, title, pageFile);
    help->showUntilClosed();
    return help;
}

LTHelp::~LTHelp()
{
    // The engine reads its contents and its index on threads of its own once its data is set up.
    // Deleted while one of them still runs (a window closed right after it opened), it frees
    // memory that the thread frees too (seen as a double free under the address checker): the
    // threads end first. They read the small collection in milliseconds; the wait is bounded all
    // the same.
    if (helpEngine) {
        QElapsedTimer waited;
        waited.start();
        // Checks once per millisecond and blocks the interface thread meanwhile. After two seconds
        // the destructor goes on regardless.
        while ((helpEngine->contentModel()->isCreatingContents()
                   || helpEngine->indexModel()->isCreatingIndex())
            && waited.elapsed() < 2000)
            QThread::msleep(1);
    }
    // The engine's contents view and query widget stay in the dialog's tabs: whichever of the
    // engine and the dialog deletes them first, the other is told, and a view whose model went
    // with the engine falls back to an empty model.
    delete helpEngine;
    helpEngine = nullptr;
    // The browser holds a bare pointer to the engine just deleted, so it goes right away, before
    // it could load anything more.
    delete browser;
    browser = nullptr;
    ui.reset();
}

// Leaves the history alone, which lets Back and Forward use it without adding entries. An address
// the engine does not know yields empty data and thus a blank page.
void LTHelp::showPage(const QUrl &url)
{
    if (!helpEngine)
        return;
    pageData = helpEngine->fileData(url);
    browser->setHtml(QString::fromUtf8(pageData));
}

void LTHelp::closeEvent(QCloseEvent *event)
{
    // Cut before the window goes, so that changes of the current result no longer load pages. In a
    // dialog without search the connection was never made and tests as false.
    if (searchItemConnection)
        disconnect(searchItemConnection);
    QDialog::closeEvent(event);
}

void LTHelp::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void LTHelp::searchItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    // Clearing the result list reports a null item. Since this follows the current item and not
    // clicks, moving through the results with the keyboard loads pages too.
    if (current)
        linkActivated(QUrl(current->data(0, Qt::UserRole).toString()));
}

void LTHelp::linkActivated(const QModelIndex &index)
{
    if (!helpEngine || !contentWidget)
        return;
    auto *model = qobject_cast<QHelpContentModel *>(contentWidget->model());
    // The cast gives null when the view has lost the engine's model; the comparison then ends the
    // call before model is used.
    if (model != helpEngine->contentModel())
        return;
    QHelpContentItem *item = model->contentItemAt(index);
    // Contents entries without a page of their own are skipped.
    if (item && item->url().isValid())
        linkActivated(item->url());
}

// The history is a list with the newest page last, and historyOffset counts steps back from its
// end. A new page is appended and the offset returns to 0; entries ahead of the current one stay.
// With A, B, C and B on show, following D gives A, B, C, D, and Back then leads to C.
void LTHelp::linkActivated(const QUrl &url)
{
    if (!helpEngine)
        return;
    showPage(url);
    history.append(url);
    // One removal is enough, as each call adds one entry.
    if (history.size() > maxHistory)
        history.removeFirst();
    if (historyOffset != 0) {
        historyOffset = 0;
        ui->forwardButton->setEnabled(false);
    }
    ui->backButton->setEnabled(true);
}

// Opens the top level of the contents tree, then drops both connections so that a later change of
// the model does not reopen branches the user has closed.
void LTHelp::setupFinished()
{
    if (contentWidget)
        contentWidget->expandToDepth(0);
    disconnect(setupConnection);
    disconnect(createdConnection);
}

void LTHelp::on_backButton_clicked()
{
    // A single page's dialog goes back through the page view's own history.
    if (!helpEngine) {
        if (browser)
            browser->backward();
        return;
    }
    if (historyOffset < maxHistory)
        ++historyOffset;
    // Turns steps back into an index. With three pages, Back goes from offset 0 to 1 and shows
    // index 1, then to 2 and shows index 0, where the button is switched off.
    const int i = history.size() - 1 - historyOffset;
    if (i >= 0)
        showPage(history.at(i));
    if (i == 0)
        ui->backButton->setEnabled(false);
    ui->forwardButton->setEnabled(true);
}

void LTHelp::on_forwardButton_clicked()
{
    if (!helpEngine) {
        if (browser)
            browser->forward();
        return;
    }
    if (historyOffset > 0)
        --historyOffset;
    // The reverse of Back: with three pages, offset 2 becomes 1 and shows index 1, then 0 and
    // shows index 2, the newest, where Forward is switched off.
    const int i = history.size() - 1 - historyOffset;
    if (i >= 0)
        showPage(history.at(i));
    if (i == history.size() - 1)
        ui->forwardButton->setEnabled(false);
    ui->backButton->setEnabled(true);
}

void LTHelp::searchingFinished(int hitCount)
{
    if (!helpEngine)
        return;
    // The hit count serves as the end of the range, so all hits are fetched in one go.
    const QVector<QHelpSearchResult> hits = helpEngine->searchEngine()->searchResults(0, hitCount);
    searchResults->clear();
    searchResults->setHeaderLabel(QStringLiteral("Search Results: %1").arg(hitCount));
    for (const QHelpSearchResult &hit : hits) {
        // The tree passed as parent owns the item, and the next clear() deletes it.
        auto *item = new QTreeWidgetItem(searchResults);
        item->setText(0, hit.title());
        // The address travels with the item as text, under the role that searchItemChanged reads.
        item->setData(0, Qt::UserRole, hit.url().toString());
    }
}

void LTHelp::search()
{
    if (!helpEngine)
        return;
    QHelpSearchEngine *searchEngine = helpEngine->searchEngine();
    // Only starts the search; the results arrive later through searchingFinished.
    searchEngine->search(searchEngine->queryWidget()->searchInput());
}
