#include "ovpreferencesdialog.h"

#include "ovcore.h"
#include "ovcredentials.h"
#include "ovdocument.h"
#include "ovtemplatecontainer.h"
#include "scriptconsent.h"
#include "ui_ovpreferencesdialog.h"

#include "ltui_userprompts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

const QList<QByteArray> *imageFormatsForTesting = nullptr;

const QString imageFormatKey = QStringLiteral("General::DefaultImageFormat");
const QString imageQualityKey = QStringLiteral("General::DefaultImageFormatQuality");
const QString currentThemeKey = QStringLiteral("General::CurrentTheme");
const QString grayThemeName = QStringLiteral("skin_gray");

// The value under key when present, else fallback (the dialog's "if present" reading).
QVariant storedValue(const QSettings &settings, const QString &key, const QVariant &fallback)
{
    return settings.contains(key) ? settings.value(key) : fallback;
}

// The entry of box whose data is value, else -1.
int entryOfData(const QComboBox *box, const QVariant &value)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i) == value)
            return i;
    }
    return -1;
}

bool writerSupportsQuality(const QByteArray &format)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, format);
    return writer.supportsOption(QImageIOHandler::Quality);
}

} // namespace

OVPreferencesDialog::OVPreferencesDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , ui(new Ui_OVPreferencesDialog)
    , m_core(core)
{
    ui->setupUi(this);
    showStoredSettings();
    setProxy();
}

OVPreferencesDialog::~OVPreferencesDialog() = default;

void OVPreferencesDialog::setImageFormatsForTesting(const QList<QByteArray> *formats)
{
    imageFormatsForTesting = formats;
}

void OVPreferencesDialog::showStoredSettings()
{
    QSettings settings;

    // 1. General: the image format and project compression.
    ui->listWidget->addItem(tr("General"));
    m_formats
        = imageFormatsForTesting ? *imageFormatsForTesting : QImageWriter::supportedImageFormats();
    for (const QByteArray &format : qAsConst(m_formats))
        ui->imageFormatComboBox->addItem(QString::fromLatin1(format).toUpper());
    // The stored quality is shown whatever the format, so that OK with a format without quality
    // writes back the stored value, not the box's empty start.
    ui->imageFormatQualitySpinBox->setValue(storedValue(settings, imageQualityKey, 100).toInt());
    selectImageFormat(storedValue(settings, imageFormatKey, QStringLiteral("PNG")).toString());
    ui->dontCompressProjectFilesCB->setChecked(
        storedValue(settings, QStringLiteral("General::DontCompressProjectFiles"), false).toBool());

    // 2. The skin, compared exactly.
    ui->currentThemeComboBox->addItem(tr("Gray"), grayThemeName);
    ui->currentThemeComboBox->addItem(tr("Black"), QStringLiteral("skin_black"));
    const int theme = entryOfData(
        ui->currentThemeComboBox, settings.value(currentThemeKey, grayThemeName).toString());
    if (theme >= 0)
        ui->currentThemeComboBox->setCurrentIndex(theme);
    // Downloaded code runs without a question only while this is checked.
    ui->runDownloadedScriptsCB->setChecked(VEDoriro::ScriptConsent::downloadedCodeAllowed());

    // 3. Tools.
    ui->listWidget->addItem(tr("Tools"));
    ui->toolsSubdivisionEdit->setValue(
        storedValue(settings, QStringLiteral("Tools::Subdivision"), 1).toInt());
    ui->selectionClearByClickCheckbox->setChecked(
        storedValue(settings, QStringLiteral("Tools::ClearSelectionByClick"), false).toBool());

    // 4. OpenGL.
    ui->listWidget->addItem(tr("OpenGL"));
    ui->openGLView_EnableAACheckbox->setChecked(
        storedValue(settings, QStringLiteral("OpenGL::AntiAliasing"), true).toBool());
    on_openGLView_EnableAACheckbox_toggled(ui->openGLView_EnableAACheckbox->isChecked());
    ui->openGLView_EnableTexFilterCheckbox->setChecked(
        storedValue(settings, QStringLiteral("OpenGL::TexFilter"), true).toBool());
    const int samples = ui->openGLView_AAComboBox->findText(
        storedValue(settings, QStringLiteral("OpenGL::AliasingSamples"), QStringLiteral("16"))
            .toString(),
        Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (samples >= 0)
        ui->openGLView_AAComboBox->setCurrentIndex(samples);

    // 5. Wordstage: the account and the text-to-scene placement.
    ui->listWidget->addItem(tr("Wordstage"));
    ui->wdSGUserNameEdit->setText(
        storedValue(settings, QStringLiteral("UserAccount::Login"), QString()).toString());
    const QString accountKey = QString::fromLatin1(OVCredentials::AccountPasswordKey);
    ui->wdSGPasswordEdit->setText(OVCredentials::password(accountKey));
    ui->wdSGCheckAccountIntervalEdit->setValue(
        storedValue(settings, QStringLiteral("UserAccount::CheckInterval"), 5).toInt());
    const QString placementKey = QStringLiteral("WDSG::DefaultOnPlacement");
    if (settings.contains(placementKey))
        ui->defaultOnPlacementComboBox->setCurrentIndex(settings.value(placementKey).toInt());

    // 6. and 7. The pane types, each list's index being the stored value.
    const QStringList paneTypes = OVDocument::docTypeNamelist();
    struct ViewKey
    {
        QComboBox *box;
        const char *key;
        int fallback;
    };
    const ViewKey views[] = {{ui->modelView_view1ComboBox, "SceneView::View1", 2},
        {ui->modelView_view2ComboBox, "SceneView::View2", 0},
        {ui->modelView_view3ComboBox, "SceneView::View3", 7},
        {ui->modelView_view4ComboBox, "SceneView::View4", 5},
        {ui->objectView_view1ComboBox, "ObjectView::View1", 7},
        {ui->objectView_view2ComboBox, "ObjectView::View2", 2},
        {ui->materialView_view1ComboBox, "MaterialView::View1", 7},
        {ui->materialView_view2ComboBox, "MaterialView::View2", 2},
        {ui->languageView_view1ComboBox, "LanguageView::View1", 7},
        {ui->languageView_view2ComboBox, "LanguageView::View2", 11}};
    ui->listWidget->addItem(tr("Scene View"));
    ui->listWidget->addItem(tr("Other Views"));
    for (const ViewKey &view : views) {
        view.box->addItems(paneTypes);
        view.box->setCurrentIndex(
            storedValue(settings, QString::fromLatin1(view.key), view.fallback).toInt());
    }

    // 8. Templates and Network.
    ui->listWidget->addItem(tr("Templates"));
    ui->listWidget->addItem(tr("Network"));
    ui->cbProxyType->addItem(tr("Http Proxy"), 3);
    ui->cbProxyType->addItem(tr("SOCKS5 Proxy"), 1);
    ui->cbUseProxy->setChecked(settings.value(QStringLiteral("UseProxy"), false).toBool());
    ui->proxySettingsWidget->setEnabled(ui->cbUseProxy->isChecked());
    ui->cbProxyType->setCurrentIndex(
        entryOfData(ui->cbProxyType, settings.value(QStringLiteral("ProxyType"), 3).toInt()));
    ui->leHostName->setText(settings.value(QStringLiteral("ProxyHostName")).toString());
    ui->lePort->setText(settings.value(QStringLiteral("ProxyPort")).toString());
    ui->leProxyUser->setText(settings.value(QStringLiteral("ProxyUser")).toString());
    ui->leProxyPassword->setText(
        OVCredentials::password(QString::fromLatin1(OVCredentials::ProxyPasswordKey)));
    showPasswordStores();
}

void OVPreferencesDialog::showPasswordStores()
{
    // Without a keyring a password lasts only for this run: the user is told so beside it.
    const QString where = OVCredentials::storeDescription();
    ui->wdSGPasswordStoreLabel->setText(where);
    ui->proxyPasswordStoreLabel->setText(where);
}

void OVPreferencesDialog::selectImageFormat(const QString &name)
{
    // Every match is selected in turn, so the last one stays; with none the first entry stays.
    for (int i = 0; i < m_formats.size(); ++i) {
        if (QString::fromLatin1(m_formats.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            ui->imageFormatComboBox->setCurrentIndex(i);
    }
}

void OVPreferencesDialog::on_listWidget_currentItemChanged(
    QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(previous)
    if (!current)
        return;
    const QString text = current->text();
    const QPair<QString, QWidget *> pages[]
        = {{tr("General"), ui->generalWidget}, {tr("Scene View"), ui->sceneViewWidget},
            {tr("Other Views"), ui->otherViewsWidget}, {tr("OpenGL"), ui->openGLWidget},
            {tr("Wordstage"), ui->wdSGWidget}, {tr("Templates"), ui->templatesPage},
            {tr("Tools"), ui->toolsWidget}, {tr("Network"), ui->NetworkSettings}};
    for (const auto &page : pages) {
        if (text == page.first)
            ui->stackedWidget->setCurrentWidget(page.second);
    }
}

void OVPreferencesDialog::on_imageFormatComboBox_currentIndexChanged(int index)
{
    if (index < 0 || index >= m_formats.size())
        return;
    if (writerSupportsQuality(m_formats.at(index))) {
        ui->imageFormatQualitySpinBox->setEnabled(true);
        ui->imageFormatQualitySpinBox->setValue(
            storedValue(QSettings(), imageQualityKey, 100).toInt());
    } else {
        ui->imageFormatQualitySpinBox->setEnabled(false);
    }
}

void OVPreferencesDialog::on_openGLView_EnableAACheckbox_toggled(bool checked)
{
    ui->openGLView_AALabel->setEnabled(checked);
    ui->openGLView_AAComboBox->setEnabled(checked);
}

void OVPreferencesDialog::on_deleteAllObjectTemplatesButton_clicked()
{
    if (OVUserPrompts::message(this, QMessageBox::Warning, tr("Ovaldra 3D"),
            tr("Really delete all local Object Templates ?"), QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    if (OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr)
        store->deleteAllObjectTemplates();
}

void OVPreferencesDialog::on_deleteAllMaterialTemplatesButton_clicked()
{
    if (OVUserPrompts::message(this, QMessageBox::Warning, tr("Ovaldra 3D"),
            tr("Really delete all local Material Templates ?"),
            QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    if (OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr)
        store->deleteAllMaterialTemplates();
}

void OVPreferencesDialog::on_buttonBox_clicked(QAbstractButton *button)
{
    const QDialogButtonBox::ButtonRole role = ui->buttonBox->buttonRole(button);
    lastButtonRole = role;
    if (role == QDialogButtonBox::ResetRole) {
        reset();
        apply();
    } else if (role == QDialogButtonBox::AcceptRole) {
        apply();
    }
}

void OVPreferencesDialog::reset()
{
    // The first entry named PNG; the quality box then shows the stored quality, replaced below.
    for (int i = 0; i < m_formats.size(); ++i) {
        if (QString::fromLatin1(m_formats.at(i)).compare(QLatin1String("PNG"), Qt::CaseInsensitive)
            == 0) {
            ui->imageFormatComboBox->setCurrentIndex(i);
            break;
        }
    }
    ui->imageFormatQualitySpinBox->setValue(100);
    ui->dontCompressProjectFilesCB->setChecked(false);
    ui->currentThemeComboBox->setCurrentIndex(0);
    ui->runDownloadedScriptsCB->setChecked(false);
    ui->toolsSubdivisionEdit->setValue(1);
    ui->wdSGUserNameEdit->clear();
    ui->wdSGPasswordEdit->clear();
    ui->wdSGCheckAccountIntervalEdit->setValue(5);
    ui->defaultOnPlacementComboBox->setCurrentIndex(0);
    ui->openGLView_EnableAACheckbox->setChecked(true);
    ui->openGLView_EnableTexFilterCheckbox->setChecked(true);
    ui->openGLView_AAComboBox->setCurrentIndex(ui->openGLView_AAComboBox->findText(
        QStringLiteral("16"), Qt::MatchFixedString | Qt::MatchCaseSensitive));
    const std::pair<QComboBox *, int> views[]
        = {{ui->modelView_view1ComboBox, 2}, {ui->modelView_view2ComboBox, 0},
            {ui->modelView_view3ComboBox, 7}, {ui->modelView_view4ComboBox, 5},
            {ui->objectView_view1ComboBox, 7}, {ui->objectView_view2ComboBox, 2},
            {ui->materialView_view1ComboBox, 7}, {ui->materialView_view2ComboBox, 2},
            {ui->languageView_view1ComboBox, 7}, {ui->languageView_view2ComboBox, 11}};
    for (const auto &view : views)
        view.first->setCurrentIndex(view.second);
}

void OVPreferencesDialog::apply()
{
    {
        QSettings settings;
        // 1. to 3. With no writer formats there is no format to name: the stored one stays.
        const int format = ui->imageFormatComboBox->currentIndex();
        if (format >= 0 && format < m_formats.size())
            settings.setValue(imageFormatKey, QString::fromLatin1(m_formats.at(format)));
        settings.setValue(imageQualityKey, ui->imageFormatQualitySpinBox->value());
        settings.setValue(QStringLiteral("General::DontCompressProjectFiles"),
            ui->dontCompressProjectFilesCB->isChecked());
        VEDoriro::ScriptConsent::setDownloadedCodeAllowed(ui->runDownloadedScriptsCB->isChecked());

        // 4. The skin takes effect at the next start, which the user is told when it changed.
        const QString theme = ui->currentThemeComboBox->currentData().toString();
        const bool themeChanged
            = settings.value(currentThemeKey, grayThemeName).toString() != theme;
        settings.setValue(currentThemeKey, theme);
        if (themeChanged) {
            OVUserPrompts::message(this, QMessageBox::Warning, tr("The skin has been changed"),
                tr("Please restart to activate the new skin."), QMessageBox::Ok);
        }

        // 5. and 6.
        settings.setValue(QStringLiteral("Tools::Subdivision"), ui->toolsSubdivisionEdit->value());
        settings.setValue(QStringLiteral("Tools::ClearSelectionByClick"),
            ui->selectionClearByClickCheckbox->isChecked());
        settings.setValue(
            QStringLiteral("OpenGL::AntiAliasing"), ui->openGLView_EnableAACheckbox->isChecked());
        settings.setValue(QStringLiteral("OpenGL::TexFilter"),
            ui->openGLView_EnableTexFilterCheckbox->isChecked());
        settings.setValue(
            QStringLiteral("OpenGL::AliasingSamples"), ui->openGLView_AAComboBox->currentText());

        // 7. The account, the password as typed into the protected store.
        settings.setValue(QStringLiteral("UserAccount::Login"), ui->wdSGUserNameEdit->text());
    }
    OVCredentials::setPassword(
        QString::fromLatin1(OVCredentials::AccountPasswordKey), ui->wdSGPasswordEdit->text());
    {
        QSettings settings;
        settings.setValue(QStringLiteral("UserAccount::CheckInterval"),
            ui->wdSGCheckAccountIntervalEdit->value());
        settings.setValue(QStringLiteral("WDSG::DefaultOnPlacement"),
            ui->defaultOnPlacementComboBox->currentIndex());

        // 8. The views as their list indexes.
        const std::pair<QComboBox *, const char *> views[]
            = {{ui->modelView_view1ComboBox, "SceneView::View1"},
                {ui->modelView_view2ComboBox, "SceneView::View2"},
                {ui->modelView_view3ComboBox, "SceneView::View3"},
                {ui->modelView_view4ComboBox, "SceneView::View4"},
                {ui->objectView_view1ComboBox, "ObjectView::View1"},
                {ui->objectView_view2ComboBox, "ObjectView::View2"},
                {ui->materialView_view1ComboBox, "MaterialView::View1"},
                {ui->materialView_view2ComboBox, "MaterialView::View2"},
                {ui->languageView_view1ComboBox, "LanguageView::View1"},
                {ui->languageView_view2ComboBox, "LanguageView::View2"}};
        for (const auto &view : views)
            settings.setValue(QString::fromLatin1(view.second), view.first->currentIndex());

        // 9. The proxy; with no type entry chosen an empty value, which the set-up reads as 0.
        settings.setValue(QStringLiteral("UseProxy"), ui->cbUseProxy->isChecked());
        const QVariant type = ui->cbProxyType->currentData();
        settings.setValue(QStringLiteral("ProxyType"), type.isValid() ? type : QString());
        settings.setValue(QStringLiteral("ProxyHostName"), ui->leHostName->text());
        settings.setValue(QStringLiteral("ProxyPort"), ui->lePort->text());
        settings.setValue(QStringLiteral("ProxyUser"), ui->leProxyUser->text());
    }
    OVCredentials::setPassword(
        QString::fromLatin1(OVCredentials::ProxyPasswordKey), ui->leProxyPassword->text());
    showPasswordStores();
    OVCredentials::protectSettingsFile();

    // 10.
    setProxy();
}

void OVPreferencesDialog::setProxy()
{
    QSettings settings;
    if (!settings.value(QStringLiteral("UseProxy")).toBool()) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    // The stored number is the network layer's own type number, passed on as it is; a number
    // outside the layer's types is no type at all and gives the default one (0).
    int type = settings.value(QStringLiteral("ProxyType")).toInt();
    if (type < QNetworkProxy::DefaultProxy || type > QNetworkProxy::FtpCachingProxy)
        type = QNetworkProxy::DefaultProxy;
    const quint16 port
        = static_cast<quint16>(settings.value(QStringLiteral("ProxyPort")).toString().toInt());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(static_cast<QNetworkProxy::ProxyType>(type),
        settings.value(QStringLiteral("ProxyHostName")).toString(), port,
        settings.value(QStringLiteral("ProxyUser")).toString(),
        OVCredentials::password(QString::fromLatin1(OVCredentials::ProxyPasswordKey))));
}
