#pragma once

// The Wordstage panel: the window onto the web service's text-to-scene renderer. It lists the
// pictures the service rendered from the signed-in user's texts ("My Images") and the service's
// example texts ("Examples"), downloads a picture on request and shows it in the image viewer,
// deletes one of the user's pictures on the service, opens server render dialogs for a text, and
// checks the account every few minutes for newly rendered pictures, announcing them in the main
// window's status bar. A language editor may attach two category rows and a status label of its
// own browser; every entry then also gets a child row there.
//
// What the replies decide (which records are new, the notice, the modification line, the lookup
// by numeric id) are plain functions (OVWordstageLists), so that tests and the fuzz target reach
// them without a server.

#include <QLabel>
#include <QList>
#include <QMetaType>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

#include "loginmethod.h"
#include "ovwordstagerenderdialog.h"
#include "wdsgrequests.h"

QT_BEGIN_NAMESPACE
class QTreeWidgetItem;
QT_END_NAMESPACE

class ApiInteractor;
class OVCore;
class Ui_OVWordstage;

// One picture ("Image", of My Images) or example ("Example") of the service. Owned by the panel;
// an entry owns its two rows and deletes them with itself (a deleted row leaves its tree).
class OVWordstageItem
{
public:
    // Title, text and type empty, a null picture, no rows, no modification hours (-1).
    explicit OVWordstageItem(const QString &id);
    ~OVWordstageItem();
    OVWordstageItem(const OVWordstageItem &) = delete;
    OVWordstageItem &operator=(const OVWordstageItem &) = delete;

    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString text() const { return m_text; }
    QString imageType() const { return m_imageType; }
    QPixmap pixmap() const { return m_pixmap; }
    int modificationHoursLeft() const { return m_modificationHoursLeft; }
    QTreeWidgetItem *sceneTreeWidgetItem() const { return m_sceneTreeWidgetItem; }
    QTreeWidgetItem *nlpTreeWidgetItem() const { return m_nlpTreeWidgetItem; }

    void setTitle(const QString &title) { m_title = title; }
    void setText(const QString &text) { m_text = text; }
    void setImageType(const QString &type) { m_imageType = type; }
    void setPixmap(const QPixmap &pixmap) { m_pixmap = pixmap; }
    void setModificationHoursLeft(int hours) { m_modificationHoursLeft = hours; }
    void setSceneTreeWidgetItem(QTreeWidgetItem *item) { m_sceneTreeWidgetItem = item; }
    void setNLPTreeWidgetItem(QTreeWidgetItem *item) { m_nlpTreeWidgetItem = item; }

private:
    const QString m_id;
    QString m_title;
    QString m_text;
    QString m_imageType;
    QPixmap m_pixmap;
    QTreeWidgetItem *m_sceneTreeWidgetItem = nullptr;
    QTreeWidgetItem *m_nlpTreeWidgetItem = nullptr;
    int m_modificationHoursLeft = -1;
};

// Rows of the panel's tree and of an attached browser carry their entry under column 0 and
// Qt::UserRole as this type.
Q_DECLARE_METATYPE(OVWordstageItem *)

namespace OVWordstageLists {

// One record of a list reply.
struct Record
{
    QString id;
    QString title;
    QString text;
    // "hours_left" of a My Images record (0 when missing, no number or negative); -1 for an
    // example.
    int hoursLeft = -1;
};

// The records of a list reply (example list: myImages false; My Images list: true) whose ids
// (the keys, compared as text) are not among knownIds, in key order. A record that is no map
// reads as one with empty fields; a missing field reads as empty text or 0.
QList<Record> newRecords(const QVariantMap &reply, const QStringList &knownIds, bool myImages);

// The temporary message for added new entries of a My Images list: none when nothing was added
// or when the list is the first one (announce false); one text for one, another for more.
QString newImageNotice(int added, bool announce, const QString &site);

// The status line of an entry's modification time: empty for -1 (an example),
// "Modification Time Left: <n>h" for 1 hour or more, "Modification Time Left: Expired" else.
QString modificationText(int hoursLeft);

// The "message" of a delete or render reply as shown; empty when missing or not text.
QString replyMessage(const QVariantMap &reply);

// An id read as a decimal integer; text that is no number gives 0.
int numericId(const QString &id);

// The first entry of list whose id read as a decimal integer is id; null when none is.
OVWordstageItem *itemFromId(const QList<OVWordstageItem *> &list, int id);

} // namespace OVWordstageLists

// The panel over a core it borrows (the core's main window is the parent of its dialogs and
// receives its temporary messages). It owns its form, its entries, its two request runners (the
// first sends the logins, the second the lists, pictures and deletions), one request object of
// each kind (sent again and again) and the account timer. Render dialogs are children of the main
// window (or of nothing without one); the panel keeps guarded pointers to them and deletes one
// when its Close is pressed. Interface thread only.
class OVWordstage : public QWidget
{
    Q_OBJECT

public:
    // What is done once the login reply has come.
    // CheckAccount: the web account dialog's own log-in, which only reports its result.
    enum AfterVerificationAction {
        DownloadMyImages = 0,
        RenderImage = 1,
        DeleteMyImage = 2,
        CheckAccount = 3
    };
    Q_ENUM(AfterVerificationAction)
    // The list asked for.
    enum WordstageType { MyImages = 0, Examples = 1 };
    Q_ENUM(WordstageType)

    // Builds the form and the state and connects the replies and the timer; sends nothing.
    OVWordstage(QWidget *parent, OVCore *core);
    ~OVWordstage() override;

    // My Images through the account verification, or Examples without a login.
    void downloadItems(WordstageType type);
    // Logs the account in (the stored one, or the one the account dialog gives) and then carries
    // out action, which replaces any action still pending. Offline, or when the account dialog is
    // cancelled, nothing is sent and nothing is pending.
    void verifyAccount(AfterVerificationAction action);
    // verifyAccount(RenderImage) on behalf of dialog, which then alone receives the login result
    // (when it still exists).
    void verifyAccountForRenderDialog(OVWordstageRenderDialog *dialog);
    // Opens a new render dialog for the text (640 x 400, "Medium") and shows it, not modal.
    void uploadToWordstage(const QString &title, const QString &text);

    void setContextWDSGItem(OVWordstageItem *entry) { m_contextItem = entry; }
    void setAfterVerificationAction(AfterVerificationAction action)
    {
        m_afterVerification = action;
    }

    // Deletes every entry (My Images, then Examples) with its rows.
    void clear();

    // Rows and a label of a language editor's browser (not owned; null detaches). Entries get a
    // child row under the matching category row from then on; replacing or detaching a row
    // deletes the child rows the entries have under it, so that the editor must detach before
    // its tree goes (which it does) and no entry keeps a row of a tree that is gone.
    void setNLPMyImagesItem(QTreeWidgetItem *item);
    void setNLPExamplesItem(QTreeWidgetItem *item);
    void setNLPStatusLabel(QLabel *label) { m_nlpStatusLabel = label; }

    // For the main window's tests and the render dialogs' owners.
    const QList<OVWordstageItem *> &myImages() const { return m_myImages; }
    const QList<OVWordstageItem *> &examples() const { return m_examples; }
    OVWordstageItem *currentItem() const { return m_currentItem; }
    OVWordstageItem *contextItem() const { return m_contextItem; }
    AfterVerificationAction afterVerificationAction() const { return m_afterVerification; }
    int requestedImageId() const { return m_requestedImageId; }
    // The repeating timer of the periodic account check.
    QTimer *accountTimer() { return &m_accountTimer; }
    // The render dialog opened last; null when none is open.
    OVWordstageRenderDialog *renderDialog() const { return m_renderDialog.data(); }
    // The render dialogs still open, in the order they were opened.
    QList<OVWordstageRenderDialog *> renderDialogs() const;
    // The form, for tests.
    Ui_OVWordstage *form() const { return m_ui.get(); }
    // The runners: 0 sends the logins, 1 the lists, pictures and deletions.
    ApiInteractor *runner(int index) const;

public slots:
    // (Re)starts the periodic account check.
    void setupAccountUpdates();
    // The web account dialog, always shown (filled from the stored account): on OK the account
    // is logged in and the result shown in the status line and the main window's status bar; a
    // successful log-in lets later checks use the stored account without asking.
    void openAccountDialog();

    void on_actionDeleteImage_triggered();
    void on_actionViewImage_triggered();
    // Deletes the render dialog opened last, if any, and forgets it.
    void deleteRenderDialog();
    // Deletes dialog (when it still exists) and forgets it.
    void deleteRenderDialog(OVWordstageRenderDialog *dialog);

protected slots:
    void checkAccountForUpdates();
    void loginMethodFinished();
    void exampleListReceived();
    void myImagesListReceived();
    void iconReceived();
    void deleteMyImageFinished();
    void setStatus(QString label);
    OVWordstageItem *getItemFromId(int id);

    void on_accountButton_clicked();
    void on_reloadImagesButton_clicked();
    void on_getImageButton_clicked();
    void on_treeWidget_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_treeWidget_customContextMenuRequested(QPoint pos);
    void on_comboBox_currentIndexChanged(int index);

private:
    // Tells the render dialog whose login is under way, when it is not next (null: any), that its
    // Send did not go through.
    void releaseRenderRequester(const OVWordstageRenderDialog *next);
    QWidget *dialogParent() const;
    QString serviceSite() const;
    void showTemporaryMessage(const QString &text);
    void showLoginWarning();
    void clearMyImages();
    void clearExamples();
    // Adds the new records of a list reply to list as entries of type.
    int addRecords(const QVariantMap &reply, QList<OVWordstageItem *> &list, bool myImages);
    // Sends the picture request for the current entry unless one is pending.
    void requestPicture();
    // Takes entry out of the lists and out of every pointer the panel holds, and deletes it.
    void removeEntry(OVWordstageItem *entry);
    // The verification itself, once the dialog that receives a RenderImage result is chosen.
    void startVerification(AfterVerificationAction action);
    ApiInteractor *ensureRunner(int index);
    // The requests runner still runs end here, as failed ones would: a replaced runner never
    // hands out their replies, and a pending picture request would block every later one.
    void endRequestsOf(ApiInteractor *runner);
    // The reason of a failed request of the panel as a temporary message, once per failure.
    void reportFailure(const QString &what, const QString &reason);

    std::unique_ptr<Ui_OVWordstage> m_ui;
    OVCore *m_core;

    LoginMethod m_login;
    WDSGDownloadExampleListMethod m_exampleList;
    WDSGDownloadMyImagesListMethod m_myImagesList;
    WDSGFetchIconMethod m_fetchIcon;
    WDSGDeleteMyImageMethod m_deleteImage;
    std::unique_ptr<ApiInteractor> m_runners[2];

    QList<OVWordstageItem *> m_myImages;
    QList<OVWordstageItem *> m_examples;
    OVWordstageItem *m_currentItem = nullptr;
    OVWordstageItem *m_contextItem = nullptr;
    int m_requestedImageId = -1;
    bool m_viewAfterDownload = false;
    bool m_newImageNotice = false;
    AfterVerificationAction m_afterVerification = DownloadMyImages;
    // Whether a login reply is awaited for m_afterVerification.
    bool m_verificationPending = false;
    // The image id a confirmed deletion sends, and the one sent (matched against the reply).
    QString m_deleteImageId;
    QString m_deletingImageId;
    // The account name the web account dialog's log-in sent.
    QString m_checkedLogin;

    QPointer<OVWordstageRenderDialog> m_renderDialog;
    QList<QPointer<OVWordstageRenderDialog>> m_renderDialogs;
    // The dialog whose Send started the pending RenderImage verification.
    QPointer<OVWordstageRenderDialog> m_renderRequester;

    QTimer m_accountTimer;

    QTreeWidgetItem *m_nlpMyImagesItem = nullptr;
    QTreeWidgetItem *m_nlpExamplesItem = nullptr;
    QPointer<QLabel> m_nlpStatusLabel;
};
