#include "ovwordstage.h"

#include "apiinteractor.h"
#include "ovcheckuseraccountdialog.h"
#include "ovcore.h"
#include "ovcredentials.h"
#include "ovicorehost.h"
#include "ovimageviewer.h"
#include "ovutilities.h"
#include "ovwordstagerenderdialog.h"
#include "ui_ovwordstage.h"
#include "webconfig.h"

#include "ltu_picture.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <limits>

namespace {

constexpr const char *LoginKey = "UserAccount::Login";
constexpr const char *LastLoginSuccessKey = "UserAccount::LastLoginSuccess";
constexpr const char *CheckIntervalKey = "UserAccount::CheckInterval";
// Minutes between two account checks when the setting is absent.
constexpr int DefaultCheckIntervalMinutes = 5;
const QSize IconSize(240, 150);

// The reading rules of the request classes: a member of an unsuitable type reads as the empty
// text or 0 (the reply reader gives numbers as their text).
QString replyText(const QVariant &value)
{
    return value.type() == QVariant::String ? value.toString() : QString();
}

int replyInt(const QVariant &value)
{
    if (value.type() != QVariant::String)
        return 0;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
}

// "UserAccount::CheckInterval" in minutes (5 when absent); a negative value counts as 0 (no
// periodic check).
int checkIntervalMinutes()
{
    const QSettings settings;
    const int minutes = settings.contains(QLatin1String(CheckIntervalKey))
        ? settings.value(QLatin1String(CheckIntervalKey)).toInt()
        : DefaultCheckIntervalMinutes;
    return qMax(0, minutes);
}

// Whether the stored account may be used without asking: a stored name, a stored password and a
// stored last login that succeeded.
bool storedAccountUsable()
{
    const QSettings settings;
    return settings.contains(QLatin1String(LoginKey))
        && settings.contains(QLatin1String(LastLoginSuccessKey))
        && OVCredentials::hasPassword(QLatin1String(OVCredentials::AccountPasswordKey))
        && settings.value(QLatin1String(LastLoginSuccessKey)).toBool();
}

QIcon placeholderIcon()
{
    return QIcon(OVUtilities::createPixmapWithCenteredImage(
        IconSize, LTStyleValue<QPixmap>(QStringLiteral("previewpic"))));
}

} // namespace

// --- Entries -------------------------------------------------------------------------------------

OVWordstageItem::OVWordstageItem(const QString &id)
    : m_id(id)
{ }

OVWordstageItem::~OVWordstageItem()
{
    delete m_sceneTreeWidgetItem;
    delete m_nlpTreeWidgetItem;
}

// --- The decisions over replies ------------------------------------------------------------------

namespace OVWordstageLists {

QList<Record> newRecords(const QVariantMap &reply, const QStringList &knownIds, bool myImages)
{
    QList<Record> records;
    for (auto at = reply.constBegin(); at != reply.constEnd(); ++at) {
        if (knownIds.contains(at.key()))
            continue;
        const QVariantMap fields = at.value().toMap();
        Record record;
        record.id = at.key();
        record.title = replyText(fields.value(QStringLiteral("title")));
        record.text = replyText(fields.value(QStringLiteral("input_text")));
        // A negative count means no time left, as 0 does; kept as it is, -1 would read as the
        // example's mark and the entry would show no modification line.
        if (myImages)
            record.hoursLeft = qMax(0, replyInt(fields.value(QStringLiteral("hours_left"))));
        records.append(record);
    }
    return records;
}

QString newImageNotice(int added, bool announce, const QString &site)
{
    if (!announce || added <= 0)
        return QString();
    // Not translated: the service names its pictures so.
    if (added == 1)
        return QStringLiteral("A new Image was received from ") + site + QStringLiteral("!");
    return QStringLiteral("New Images were received from ") + site + QStringLiteral("!");
}

QString modificationText(int hoursLeft)
{
    if (hoursLeft == -1)
        return QString();
    const QString left
        = hoursLeft >= 1 ? OVWordstage::tr("%1h").arg(hoursLeft) : OVWordstage::tr("Expired");
    return OVWordstage::tr("Modification Time Left:") + QStringLiteral(" ") + left;
}

QString replyMessage(const QVariantMap &reply)
{
    return replyText(reply.value(QStringLiteral("message")));
}

int numericId(const QString &id)
{
    bool ok = false;
    const int number = id.toInt(&ok, 10);
    return ok ? number : 0;
}

OVWordstageItem *itemFromId(const QList<OVWordstageItem *> &list, int id)
{
    for (OVWordstageItem *entry : list) {
        if (numericId(entry->id()) == id)
            return entry;
    }
    return nullptr;
}

} // namespace OVWordstageLists

// --- The panel -----------------------------------------------------------------------------------

OVWordstage::OVWordstage(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui_OVWordstage>())
    , m_core(core)
{
    m_ui->setupUi(this);
    // Titles, texts and messages come from the service: shown as plain text.
    m_ui->statusLabel->setTextFormat(Qt::PlainText);
    connect(&m_login, &AbstractApiMethod::finished, this, &OVWordstage::loginMethodFinished);
    connect(&m_exampleList, &AbstractApiMethod::finished, this, &OVWordstage::exampleListReceived);
    connect(
        &m_myImagesList, &AbstractApiMethod::finished, this, &OVWordstage::myImagesListReceived);
    connect(&m_fetchIcon, &AbstractApiMethod::finished, this, &OVWordstage::iconReceived);
    connect(
        &m_deleteImage, &AbstractApiMethod::finished, this, &OVWordstage::deleteMyImageFinished);
    m_accountTimer.setSingleShot(false);
    connect(&m_accountTimer, &QTimer::timeout, this, &OVWordstage::checkAccountForUpdates);
}

OVWordstage::~OVWordstage()
{
    // The runners go first, with them every reply still awaited, so no slot runs on a panel that
    // is being taken apart; then the render dialogs, which would otherwise call a panel that is
    // gone; then the entries, before the tree that holds some of their rows.
    m_accountTimer.stop();
    m_runners[0].reset();
    m_runners[1].reset();
    for (const QPointer<OVWordstageRenderDialog> &dialog : m_renderDialogs)
        delete dialog.data();
    m_renderDialogs.clear();
    clear();
}

QWidget *OVWordstage::dialogParent() const
{
    return m_core && m_core->mainWindow() ? m_core->mainWindow()->dialogParent() : nullptr;
}

QString OVWordstage::serviceSite() const
{
    return OVWebSites::fromSettings().serviceSite;
}

void OVWordstage::showTemporaryMessage(const QString &text)
{
    if (m_core)
        m_core->showTemporaryMessage(text);
}

void OVWordstage::showLoginWarning()
{
    QString text = tr("The user, password combination does not exist at ") + serviceSite()
        + tr(" or the internet connection is not working.");
    // A log-in that got no answer says why.
    const QString transferError = m_login.errorString();
    if (!transferError.isEmpty())
        text += QStringLiteral("\n") + transferError;
    OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Wrong User Name or Password."),
        text, QMessageBox::Ok);
}

ApiInteractor *OVWordstage::runner(int index) const
{
    return index == 0 || index == 1 ? m_runners[index].get() : nullptr;
}

ApiInteractor *OVWordstage::ensureRunner(int index)
{
    // A changed address takes effect at the next request. The old runner may be the one whose
    // reply is being handed out right now, so it goes once control is back in the event loop.
    const QString address = webApiBaseAddress();
    if (m_runners[index] && m_runners[index]->baseAddress() != address) {
        endRequestsOf(m_runners[index].get());
        m_runners[index].release()->deleteLater();
    }
    if (!m_runners[index])
        m_runners[index] = std::make_unique<ApiInteractor>(address);
    return m_runners[index].get();
}

void OVWordstage::endRequestsOf(ApiInteractor *runner)
{
    if (runner->isMethodInProgress(&m_login)) {
        runner->abortMethod(&m_login);
        releaseRenderRequester(nullptr);
        m_renderRequester = nullptr;
        m_verificationPending = false;
        setStatus(QString());
    }
    for (AbstractApiMethod *list :
        {static_cast<AbstractApiMethod *>(&m_exampleList),
            static_cast<AbstractApiMethod *>(&m_myImagesList)}) {
        if (runner->isMethodInProgress(list)) {
            runner->abortMethod(list);
            setStatus(QString());
        }
    }
    if (runner->isMethodInProgress(&m_fetchIcon)) {
        runner->abortMethod(&m_fetchIcon);
        m_requestedImageId = -1;
        m_viewAfterDownload = false;
        setStatus(QString());
    }
    if (runner->isMethodInProgress(&m_deleteImage)) {
        runner->abortMethod(&m_deleteImage);
        m_deletingImageId.clear();
        setStatus(QString());
    }
}

void OVWordstage::reportFailure(const QString &what, const QString &reason)
{
    if (!reason.isEmpty())
        showTemporaryMessage(what + QStringLiteral(": ") + reason);
}

void OVWordstage::setStatus(QString label)
{
    m_ui->statusLabel->setText(label);
    if (m_nlpStatusLabel)
        m_nlpStatusLabel->setText(label);
}

QList<OVWordstageRenderDialog *> OVWordstage::renderDialogs() const
{
    QList<OVWordstageRenderDialog *> open;
    for (const QPointer<OVWordstageRenderDialog> &dialog : m_renderDialogs) {
        if (dialog)
            open.append(dialog.data());
    }
    return open;
}

// --- Attached browser ----------------------------------------------------------------------------

void OVWordstage::setNLPMyImagesItem(QTreeWidgetItem *item)
{
    if (item == m_nlpMyImagesItem)
        return;
    for (OVWordstageItem *entry : m_myImages) {
        delete entry->nlpTreeWidgetItem();
        entry->setNLPTreeWidgetItem(nullptr);
    }
    m_nlpMyImagesItem = item;
}

void OVWordstage::setNLPExamplesItem(QTreeWidgetItem *item)
{
    if (item == m_nlpExamplesItem)
        return;
    for (OVWordstageItem *entry : m_examples) {
        delete entry->nlpTreeWidgetItem();
        entry->setNLPTreeWidgetItem(nullptr);
    }
    m_nlpExamplesItem = item;
}

// --- Entries and lists ---------------------------------------------------------------------------

void OVWordstage::clear()
{
    clearMyImages();
    clearExamples();
}

void OVWordstage::clearMyImages()
{
    while (!m_myImages.isEmpty())
        removeEntry(m_myImages.first());
}

void OVWordstage::clearExamples()
{
    while (!m_examples.isEmpty())
        removeEntry(m_examples.first());
}

void OVWordstage::removeEntry(OVWordstageItem *entry)
{
    m_myImages.removeOne(entry);
    m_examples.removeOne(entry);
    if (m_currentItem == entry)
        m_currentItem = nullptr;
    if (m_contextItem == entry)
        m_contextItem = nullptr;
    // Deleting a current row makes another one current, which may set the current entry anew.
    delete entry;
}

int OVWordstage::addRecords(const QVariantMap &reply, QList<OVWordstageItem *> &list, bool myImages)
{
    QStringList known;
    for (const OVWordstageItem *entry : list)
        known.append(entry->id());
    const QList<OVWordstageLists::Record> records
        = OVWordstageLists::newRecords(reply, known, myImages);
    const bool shown = (m_ui->comboBox->currentIndex() == 0) == myImages;
    QTreeWidgetItem *category = myImages ? m_nlpMyImagesItem : m_nlpExamplesItem;
    for (const OVWordstageLists::Record &record : records) {
        auto *entry = new OVWordstageItem(record.id);
        entry->setTitle(record.title);
        entry->setText(record.text);
        entry->setImageType(myImages ? QStringLiteral("Image") : QStringLiteral("Example"));
        entry->setModificationHoursLeft(record.hoursLeft);

        auto *row = new QTreeWidgetItem();
        row->setIcon(0, placeholderIcon());
        row->setText(1, record.title);
        row->setData(0, Qt::UserRole, QVariant::fromValue(entry));
        entry->setSceneTreeWidgetItem(row);
        if (shown)
            m_ui->treeWidget->addTopLevelItem(row);
        if (category) {
            auto *child = new QTreeWidgetItem(category);
            child->setText(0, record.title);
            child->setData(0, Qt::UserRole, QVariant::fromValue(entry));
            entry->setNLPTreeWidgetItem(child);
        }
        list.append(entry);
    }
    return records.size();
}

void OVWordstage::downloadItems(WordstageType type)
{
    if (type == MyImages) {
        verifyAccount(DownloadMyImages);
        return;
    }
    if (webApiBaseAddress().isEmpty()) {
        setStatus(ApiInteractor::offlineText());
        return;
    }
    ensureRunner(1)->executeMethod(&m_exampleList);
    setStatus(tr("Downloading Examples..."));
}

void OVWordstage::exampleListReceived()
{
    addRecords(m_exampleList.examples(), m_examples, false);
    reportFailure(tr("The examples could not be downloaded"), m_exampleList.errorString());
    setStatus(QString());
}

void OVWordstage::myImagesListReceived()
{
    const int added = addRecords(m_myImagesList.images(), m_myImages, true);
    const QString notice = OVWordstageLists::newImageNotice(added, m_newImageNotice, serviceSite());
    if (!notice.isEmpty())
        showTemporaryMessage(notice);
    // A list that never arrived (a transfer error) is no first list: the one that then arrives
    // would otherwise announce every picture the user already had as new.
    if (m_myImagesList.errorString().isEmpty())
        m_newImageNotice = true;
    reportFailure(tr("My Images could not be downloaded"), m_myImagesList.errorString());
    setStatus(QString());
}

OVWordstageItem *OVWordstage::getItemFromId(int id)
{
    return OVWordstageLists::itemFromId(
        m_ui->comboBox->currentIndex() == 0 ? m_myImages : m_examples, id);
}

// --- Account -------------------------------------------------------------------------------------

void OVWordstage::verifyAccount(AfterVerificationAction action)
{
    OVWordstageRenderDialog *requester = action == RenderImage ? m_renderDialog : nullptr;
    releaseRenderRequester(requester);
    m_renderRequester = requester;
    startVerification(action);
}

void OVWordstage::verifyAccountForRenderDialog(OVWordstageRenderDialog *dialog)
{
    releaseRenderRequester(dialog);
    m_renderRequester = dialog;
    startVerification(RenderImage);
}

void OVWordstage::releaseRenderRequester(const OVWordstageRenderDialog *next)
{
    // The login under way for a render dialog's Send is ended or replaced by another's: that
    // dialog is told its Send did not go through, instead of showing "Verifying Account..." for
    // ever.
    if (!m_verificationPending || m_afterVerification != RenderImage)
        return;
    const QPointer<OVWordstageRenderDialog> dialog = m_renderRequester;
    if (!dialog || dialog == next)
        return;
    m_renderRequester = nullptr;
    dialog->afterLogin(false, 0);
}

void OVWordstage::startVerification(AfterVerificationAction action)
{
    m_afterVerification = action;
    if (webApiBaseAddress().isEmpty()) {
        // Offline: nothing would be sent, and no account is asked for in vain.
        m_verificationPending = false;
        m_renderRequester = nullptr;
        setStatus(ApiInteractor::offlineText());
        return;
    }
    if (storedAccountUsable()) {
        m_login.setLogin(QSettings().value(QLatin1String(LoginKey)).toString());
        m_login.setPassword(
            OVCredentials::password(QLatin1String(OVCredentials::AccountPasswordKey)));
    } else {
        const std::optional<OVCheckUserAccountDialog::Account> account
            = OVCheckUserAccountDialog::askForAccount(dialogParent());
        if (!account) {
            m_verificationPending = false;
            m_renderRequester = nullptr;
            return;
        }
        m_login.setLogin(account->login);
        m_login.setPassword(account->password);
    }
    setStatus(tr("Verifying Account..."));
    m_verificationPending = true;
    ensureRunner(0)->executeMethod(&m_login);
}

void OVWordstage::loginMethodFinished()
{
    if (!m_verificationPending)
        return;
    m_verificationPending = false;
    const bool hasUser = m_login.hasUser();
    const QString userId = QString::number(m_login.userId());
    // Any log-in that succeeded lets the stored account be used without asking again (the
    // password may be kept in memory only, for this run).
    if (hasUser)
        QSettings().setValue(QLatin1String(LastLoginSuccessKey), true);
    switch (m_afterVerification) {
    case DownloadMyImages:
        setStatus(tr("Downloading My Images..."));
        if (hasUser) {
            QSettings().setValue(QLatin1String(LastLoginSuccessKey), true);
            m_myImagesList.setUserId(userId);
            ensureRunner(1)->executeMethod(&m_myImagesList);
            if (m_examples.isEmpty())
                ensureRunner(1)->executeMethod(&m_exampleList);
            setStatus(tr("Downloading My Images..."));
        } else {
            QSettings().setValue(QLatin1String(LastLoginSuccessKey), false);
            setStatus(QString());
            showLoginWarning();
        }
        break;
    case RenderImage: {
        // The result goes to the dialog whose Send asked for it, when it still exists.
        const QPointer<OVWordstageRenderDialog> dialog = m_renderRequester;
        m_renderRequester = nullptr;
        if (dialog)
            dialog->afterLogin(hasUser, m_login.userId());
        break;
    }
    case DeleteMyImage:
        if (hasUser) {
            setStatus(tr("Deleting Image..."));
            m_deletingImageId = m_deleteImageId;
            m_deleteImage.setUserId(userId);
            m_deleteImage.setImageId(m_deletingImageId);
            ensureRunner(1)->executeMethod(&m_deleteImage);
        } else {
            setStatus(QString());
            showLoginWarning();
        }
        break;
    case CheckAccount:
        if (hasUser) {
            const QString text = tr("Logged in as %1 at %2.").arg(m_checkedLogin, serviceSite());
            setStatus(text);
            showTemporaryMessage(text);
        } else {
            setStatus(QString());
            showLoginWarning();
        }
        break;
    }
}

void OVWordstage::openAccountDialog()
{
    m_afterVerification = CheckAccount;
    m_renderRequester = nullptr;
    if (webApiBaseAddress().isEmpty()) {
        m_verificationPending = false;
        setStatus(ApiInteractor::offlineText());
        return;
    }
    const std::optional<OVCheckUserAccountDialog::Account> account
        = OVCheckUserAccountDialog::askForAccount(dialogParent());
    if (!account) {
        m_verificationPending = false;
        return;
    }
    m_checkedLogin = account->login;
    m_login.setLogin(account->login);
    m_login.setPassword(account->password);
    setStatus(tr("Verifying Account..."));
    m_verificationPending = true;
    ensureRunner(0)->executeMethod(&m_login);
}

void OVWordstage::setupAccountUpdates()
{
    m_accountTimer.stop();
    if (webApiBaseAddress().isEmpty())
        return;
    const int minutes = checkIntervalMinutes();
    if (minutes == 0)
        return;
    checkAccountForUpdates();
    const qint64 ms = qint64(minutes) * 60000;
    m_accountTimer.start(int(qMin<qint64>(ms, std::numeric_limits<int>::max())));
}

void OVWordstage::checkAccountForUpdates()
{
    if (webApiBaseAddress().isEmpty() || checkIntervalMinutes() == 0 || !storedAccountUsable())
        return;
    verifyAccount(DownloadMyImages);
}

// --- Pictures ------------------------------------------------------------------------------------

void OVWordstage::on_getImageButton_clicked()
{
    requestPicture();
}

void OVWordstage::requestPicture()
{
    if (!m_currentItem || m_requestedImageId != -1)
        return;
    if (webApiBaseAddress().isEmpty()) {
        setStatus(ApiInteractor::offlineText());
        return;
    }
    m_requestedImageId = OVWordstageLists::numericId(m_currentItem->id());
    m_fetchIcon.setId(m_currentItem->id());
    m_fetchIcon.setImageType(m_currentItem->imageType());
    ensureRunner(1)->executeMethod(&m_fetchIcon);
    setStatus(tr("Downloading Image..."));
}

void OVWordstage::iconReceived()
{
    bool view = false;
    if (m_currentItem) {
        if (OVWordstageItem *entry = getItemFromId(m_requestedImageId)) {
            // Outside bytes: the picture reader checks format and size before decoding.
            QImage image;
            QPixmap picture;
            if (VAZevir::readPictureData(m_fetchIcon.icon(), image))
                picture = QPixmap::fromImage(image);
            entry->setPixmap(picture);
            if (QTreeWidgetItem *row = entry->sceneTreeWidgetItem()) {
                row->setIcon(0,
                    picture.isNull() ? QIcon()
                                     : QIcon(picture.scaled(
                                         IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            }
            // A picture that did not decode opens no viewer; a later View asks for it again.
            view = m_viewAfterDownload && !picture.isNull();
            m_viewAfterDownload = false;
        }
    }
    reportFailure(tr("The image could not be downloaded"), m_fetchIcon.errorString());
    setStatus(QString());
    m_requestedImageId = -1;
    if (view)
        on_actionViewImage_triggered();
}

void OVWordstage::on_actionViewImage_triggered()
{
    if (!m_contextItem)
        return;
    if (m_contextItem->pixmap().isNull()) {
        m_viewAfterDownload = true;
        m_currentItem = m_contextItem;
        requestPicture();
        return;
    }
    OVImageViewer viewer(dialogParent(), m_contextItem->pixmap());
    viewer.setWindowTitle(m_contextItem->title());
    OVUserPrompts::execDialog(&viewer);
}

// --- Deletion ------------------------------------------------------------------------------------

void OVWordstage::on_actionDeleteImage_triggered()
{
    if (!m_contextItem)
        return;
    if (webApiBaseAddress().isEmpty()) {
        setStatus(ApiInteractor::offlineText());
        return;
    }
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Image Deletion"),
            tr("Really delete image \"%1\" from ").arg(m_contextItem->title()) + serviceSite()
                + tr(" ?\nThe image will be permanently deleted."),
            QMessageBox::Yes | QMessageBox::Cancel);
    // The question runs the events: an earlier deletion's reply may have removed the entry.
    if (answer == QMessageBox::Cancel || !m_contextItem)
        return;
    // The id is kept now: the context entry may change or go before the login reply comes.
    m_deleteImageId = m_contextItem->id();
    verifyAccount(DeleteMyImage);
}

void OVWordstage::deleteMyImageFinished()
{
    const QString sentId = m_deletingImageId;
    m_deletingImageId.clear();
    const QString transferError = m_deleteImage.errorString();
    if (!transferError.isEmpty()) {
        // Nothing says the service deleted the picture: the entry stays.
        showTemporaryMessage(tr("The image could not be deleted: ") + transferError);
        setStatus(QString());
        return;
    }
    for (OVWordstageItem *entry : m_myImages) {
        if (entry->id() == sentId) {
            removeEntry(entry);
            break;
        }
    }
    showTemporaryMessage(OVWordstageLists::replyMessage(m_deleteImage.response()));
    setStatus(QString());
}

// --- Form ----------------------------------------------------------------------------------------

void OVWordstage::on_accountButton_clicked()
{
    openAccountDialog();
}

void OVWordstage::on_reloadImagesButton_clicked()
{
    downloadItems(m_ui->comboBox->currentIndex() == 0 ? MyImages : Examples);
}

void OVWordstage::on_treeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    (void)previous;
    OVWordstageItem *entry
        = current ? current->data(0, Qt::UserRole).value<OVWordstageItem *>() : nullptr;
    if (!entry) {
        m_ui->getImageButton->setEnabled(false);
        m_ui->titleEdit->clear();
        m_ui->textEdit->clear();
        return;
    }
    m_ui->titleEdit->setText(entry->title());
    m_ui->textEdit->setPlainText(entry->text());
    m_currentItem = entry;
    const QString modification = OVWordstageLists::modificationText(entry->modificationHoursLeft());
    if (!modification.isEmpty())
        m_ui->statusLabel->setText(modification);
    m_ui->getImageButton->setEnabled(true);
}

void OVWordstage::on_treeWidget_customContextMenuRequested(QPoint pos)
{
    QTreeWidgetItem *row = m_ui->treeWidget->itemAt(pos);
    OVWordstageItem *entry = row ? row->data(0, Qt::UserRole).value<OVWordstageItem *>() : nullptr;
    if (!entry)
        return;
    QMenu menu(tr("Context menu"), this);
    menu.addAction(m_ui->actionViewImage);
    menu.addSeparator();
    menu.addAction(m_ui->actionDeleteImage);
    m_contextItem = entry;
    m_ui->actionDeleteImage->setEnabled(entry->imageType() == QLatin1String("Image"));
    OVUserPrompts::execMenu(&menu, m_ui->treeWidget->viewport()->mapToGlobal(pos));
}

void OVWordstage::on_comboBox_currentIndexChanged(int index)
{
    QTreeWidget *tree = m_ui->treeWidget;
    while (tree->topLevelItemCount() > 0)
        tree->takeTopLevelItem(0);
    for (OVWordstageItem *entry : index == 0 ? m_myImages : m_examples) {
        if (entry->sceneTreeWidgetItem())
            tree->addTopLevelItem(entry->sceneTreeWidgetItem());
    }
}

// --- Render dialogs ------------------------------------------------------------------------------

void OVWordstage::uploadToWordstage(const QString &title, const QString &text)
{
    auto *dialog = new OVWordstageRenderDialog(dialogParent());
    m_renderDialog = dialog;
    m_renderDialogs.append(dialog);
    dialog->setWordstage(this);
    dialog->setWidth(640);
    dialog->setHeight(400);
    dialog->setQuality(2);
    dialog->setTitle(title);
    dialog->setText(text);
    dialog->show();
}

void OVWordstage::deleteRenderDialog()
{
    deleteRenderDialog(m_renderDialog.data());
}

void OVWordstage::deleteRenderDialog(OVWordstageRenderDialog *dialog)
{
    if (!dialog)
        return;
    for (int i = m_renderDialogs.size() - 1; i >= 0; --i) {
        if (!m_renderDialogs.at(i) || m_renderDialogs.at(i) == dialog)
            m_renderDialogs.removeAt(i);
    }
    if (m_renderDialog == dialog)
        m_renderDialog = nullptr;
    if (m_renderRequester == dialog)
        m_renderRequester = nullptr;
    delete dialog;
}
