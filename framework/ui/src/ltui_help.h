#pragma once

#include <QByteArray>
#include <QDialog>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <memory>

class QCloseEvent;
class QEvent;
class QHBoxLayout;
class QHelpEngine;
class QHelpContentWidget;
class QModelIndex;
class QSpacerItem;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The folder that holds the help collections: the program's resources folder.
QString helpPath();

// The page view of the help dialog: a text browser that takes "qthelp" resources (the pages'
// pictures and style sheets) from the help engine. It does not own the engine. Interface thread.
class LTHelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    // engine may be null: then every resource goes to the base browser's loader.
    LTHelpBrowser(QWidget *parent, QHelpEngine *engine);
    ~LTHelpBrowser() override;

    QVariant loadResource(int type, const QUrl &url) override;

public slots:
    void setSource(const QUrl &url) override;

private:
    QHelpEngine *helpEngine;
};

// The fixed layout of the help dialog: the history buttons above the help widget. Holds
// non-owning pointers; the objects belong to the dialog.
class Ui_LTHelp
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *toolbar = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QToolButton *backButton = nullptr;
    QToolButton *forwardButton = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QWidget *helpWidget = nullptr;

    void setupUi(QDialog *LTHelp);
    void retranslateUi(QDialog *LTHelp);
};

// A modeless dialog over one help collection: contents tree and full-text search on the left,
// the page on the right, back and forward over a history of at most 20 pages opened through
// links. It owns its help engine (made only when the collection file exists, so that the engine
// never creates one) and its page view. Made over a single local page instead, it shows that page
// alone, without collection, contents or search: its links to other local pages open in the
// dialog, back and forward follow the page view's own history, and web links go to the desktop.
// Interface thread only.
class LTHelp : public QDialog
{
    Q_OBJECT

public:
    // The most pages the history keeps.
    static constexpr int maxHistory = 20;

    LTHelp(QWidget *parent, QString title, QLatin1String collectionFile, QString startIdentifier);
    // Over the local HTML page pageFile (a file path); a page that does not read shows empty.
    LTHelp(QWidget *parent, const QString &title, const QString &pageFile);
    ~LTHelp() override;

    // Shows a new help window over parent that lives until it is closed (deleted on close), and
    // returns it.
    static LTHelp *open(QWidget *parent, const QString &title, QLatin1String collectionFile,
        const QString &startIdentifier);
    // The same over the local page pageFile.
    static LTHelp *openPage(QWidget *parent, const QString &title, const QString &pageFile);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

protected slots:
    void searchItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void linkActivated(const QModelIndex &index);
    void linkActivated(const QUrl &url);
    void setupFinished();
    void on_backButton_clicked();
    void on_forwardButton_clicked();
    void searchingFinished(int hitCount);
    void search();

private:
    // The form, the history buttons (disabled), the window hints and the title.
    void setUpFrame(const QString &title);
    void showPage(const QUrl &url);
    // Deletes the dialog when it is closed, and shows it.
    void showUntilClosed();

    std::unique_ptr<Ui_LTHelp> ui;
    QByteArray pageData;
    QHelpEngine *helpEngine = nullptr;
    QHelpContentWidget *contentWidget = nullptr;
    LTHelpBrowser *browser = nullptr;
    QList<QUrl> history;
    int historyOffset = 0;
    QTreeWidget *searchResults = nullptr;
    QMetaObject::Connection setupConnection;
    QMetaObject::Connection createdConnection;
    QMetaObject::Connection searchItemConnection;

    friend class LTHelpTestAccess;
};
