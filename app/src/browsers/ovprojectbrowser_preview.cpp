// The project browser's material preview page: the title bar with the render and save buttons,
// the size and test-scene choices and the progress label, and the image of the shown material
// rendered by the window's preview thread.

#include "ovprojectbrowser.h"

#include "ui_ovprojectbrowser.h"

#include "ltui_userprompts.h"
#include "ovmaterialpreview.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include "ltu_savefile.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPixmap>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Holds the full name of the last saved image; saveMaterialPreview takes only its directory from
// it.
const QString lastLocationKey = QStringLiteral("LastSavedMaterialPreviewLocation");
// This file only reads the format and quality keys. Where a key is absent, saveMaterialPreview
// uses PNG and quality 100.
const QString formatKey = QStringLiteral("General::DefaultImageFormat");
const QString qualityKey = QStringLiteral("General::DefaultImageFormatQuality");

// Without a style instance the result is a null pixmap, so the button is still made, just without
// a picture.
QPixmap skinPixmap(const QString &key)
{
    LTStyleConfig *style = LTStyleConfig::instance();
    return style ? style->value<QPixmap>(key) : QPixmap();
}

// Gives the edge of the square preview in pixels. Any index other than 0 and 1 gives 400, also the
// -1 of a combo box without a choice. materialPreviewRendered compares with the same 400, so the
// two must change together.
int previewSizeOfIndex(int index)
{
    if (index == 0)
        return 150;
    if (index == 1)
        return 250;
    return 400;
}

QToolButton *titleBarButton(const QString &toolTip, const QString &iconKey)
{
    auto *button = new QToolButton();
    button->setToolTip(toolTip);
    button->setIcon(QIcon(skinPixmap(iconKey)));
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

// Has to run before a render result or a render request arrives: materialPreviewRendered and
// checkIfCurrentMaterial use the buttons and the label without a null check.
void OVProjectBrowser::createPreviewTitleBar()
{
    LTTitleBar *bar = ui->materialTitleBar;
    renderPreviewButton = titleBarButton(tr("Render Material Preview"), QStringLiteral("render"));
    renderPreviewButton->setObjectName(QStringLiteral("renderPreviewButton"));
    savePreviewButton
        = titleBarButton(tr("Save Material Preview as Image"), QStringLiteral("save"));
    savePreviewButton->setObjectName(QStringLiteral("savePreviewButton"));
    // There is nothing to save until materialPreviewRendered has put an image into the label.
    savePreviewButton->setEnabled(false);
    previewSizeCombo = new QComboBox();
    previewSizeCombo->setObjectName(QStringLiteral("previewSizeCombo"));
    // The order is part of the meaning: previewSizeOfIndex turns the position, not the text, into
    // a size.
    previewSizeCombo->addItems({tr("Small"), tr("Medium"), tr("Large")});
    testSceneCombo = new QComboBox();
    testSceneCombo->setObjectName(QStringLiteral("testSceneCombo"));
    // The preview thread knows its scenes by these names: they are not translated.
    testSceneCombo->addItems({QStringLiteral("Default"), QStringLiteral("Centimeter")});
    previewProgressLabel = new QLabel();
    previewProgressLabel->setObjectName(QStringLiteral("previewProgressLabel"));

    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    bar->addToolButton(renderPreviewButton);
    bar->addToolButton(savePreviewButton);
    bar->addSeparator();
    bar->addWidget(new QLabel(tr("Size:")));
    bar->addWidget(previewSizeCombo);
    bar->addWidget(new QLabel(tr("Scene:")));
    bar->addWidget(testSceneCombo);
    bar->addSeparator();
    bar->addWidget(previewProgressLabel);
    // The expanding spacer takes the leftover width and so keeps the controls together on the
    // left.
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Fixed));

    QLabel *image = ui->materialImageLabel;
    image->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    image->setMinimumSize(100, 100);
    image->setTextFormat(Qt::PlainText);
    image->setScaledContents(true);
    ui->materialWidgetLayout->setAlignment(image, Qt::AlignHCenter | Qt::AlignTop);

    // Filled above before these connections, so that construction sends nothing to the thread.
    connect(previewSizeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &OVProjectBrowser::materialImageSizeCB_currentIndexChanged);
    // This connection passes the scene's text, not its index, whatever the slot's name suggests.
    connect(testSceneCombo, &QComboBox::currentTextChanged, this,
        &OVProjectBrowser::materialTestSceneCB_currentIndexChanged);
    connect(renderPreviewButton, &QToolButton::clicked, this,
        &OVProjectBrowser::renderMaterialPreview);
    connect(savePreviewButton, &QToolButton::clicked, this, &OVProjectBrowser::saveMaterialPreview);
}

// Accepts null, which only detaches the browser from the former preview. The former one is not
// deleted here.
void OVProjectBrowser::setMaterialPreview(OVMaterialPreview *preview)
{
    // Cuts the old preview's connections to this browser, so that late progress from it no longer
    // reaches the label. Setting the same preview twice does not connect it twice either.
    if (materialPreview)
        disconnect(materialPreview, nullptr, this, nullptr);
    materialPreview = preview;
    if (preview) {
        connect(preview, &OVMaterialPreview::renderProgress, this,
            &OVProjectBrowser::materialRenderProgress);
    }
}

// Takes a finished render. An image of a material that is no longer the previewed one is dropped
// before anything on the page changes. The image is converted to a pixmap, and its pointer is
// neither kept nor deleted here.
void OVProjectBrowser::materialPreviewRendered(LTNGObject *object, QImage *image)
{
    if (!object || !image || object != previewMaterialObject)
        return;
    const QPixmap pixmap = QPixmap::fromImage(*image);
    ui->materialImageLabel->setFixedSize(image->width(), image->height());
    ui->materialImageLabel->setPixmap(pixmap);
    // Only a render of the Large size renews the material's icons; one 150 or 250 wide changes the
    // page alone and leaves the sharper icon in place.
    if (image->width() == 400 && object->templateInstance()) {
        if (LTTemplate *templ = object->getValidTemplate())
            templ->setMaterialIcon(pixmap);
        if (QTreeWidgetItem *row = object->objectEditorMaterialTreeWidgetItem()) {
            // Setting an icon makes the tree report a changed item, which its listeners could take
            // for an edit. The blocker also accepts null, for a row that is in no tree.
            const QSignalBlocker blocker(row->treeWidget());
            row->setIcon(0, QIcon(pixmap));
        }
    }
    previewProgressLabel->clear();
    renderPreviewButton->setEnabled(true);
    savePreviewButton->setEnabled(true);
    // Kept from the moment of rendering, so that the suggested file name belongs to the picture
    // shown, even if the object is renamed afterwards.
    previewMaterialName = object->name();
}

// Only the %1 is replaced and the last percent sign stays: 42 gives "42%".
void OVProjectBrowser::materialRenderProgress(int percent)
{
    previewProgressLabel->setText(QStringLiteral("%1%").arg(percent));
}

void OVProjectBrowser::materialImageSizeCB_currentIndexChanged(int index)
{
    const int size = previewSizeOfIndex(index);
    if (materialPreview)
        materialPreview->setSize(size, size);
}

void OVProjectBrowser::materialTestSceneCB_currentIndexChanged(QString text)
{
    if (materialPreview)
        materialPreview->setTestScene(text);
}

// Passes the previewed object itself, so the comparison in checkIfCurrentMaterial holds and only a
// null object stops the request.
void OVProjectBrowser::renderMaterialPreview()
{
    checkIfCurrentMaterial(previewMaterialObject);
}

// Does more than check: for the previewed material it empties the page and asks the preview thread
// for a new image. Other objects are ignored. The render button stays off until
// materialPreviewRendered or a new display of the material page turns it on again.
void OVProjectBrowser::checkIfCurrentMaterial(LTNGObject *object)
{
    if (!object || object != previewMaterialObject)
        return;
    ui->materialImageLabel->clear();
    renderPreviewButton->setEnabled(false);
    savePreviewButton->setEnabled(false);
    if (materialPreview)
        materialPreview->materialNeedsUpdate(object);
}

void OVProjectBrowser::saveMaterialPreview()
{
    QSettings settings;
    const QString lastLocation = settings.value(lastLocationKey).toString();

    // The writer's format is the last supported one that matches the configured name; without
    // a match the first supported one. Names, filter and extension follow the format written,
    // so that a file's extension always tells its content.
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    if (formats.isEmpty())
        return;
    const QString configured = settings.contains(formatKey)
        ? settings.value(formatKey).toString()
        : QStringLiteral("PNG");
    const int quality = settings.contains(qualityKey) ? settings.value(qualityKey).toInt() : 100;
    QByteArray writerFormat = formats.first();
    QString formatName = QString::fromLatin1(writerFormat);
    for (const QByteArray &format : formats) {
        if (QString::fromLatin1(format).compare(configured, Qt::CaseInsensitive) == 0) {
            writerFormat = format;
            formatName = configured;
        }
    }
    // With "JPG" configured and "jpg" supported, the writer gets "jpg", the extension is "jpg" and
    // the filter reads "JPG Image (*.jpg)".
    const QString extension = formatName.toLower();

    const QString suggestedName = previewMaterialName + QLatin1Char('.') + extension;
    // With "/renders/steel.png" saved last and a material named Oak, PNG suggests
    // "/renders/Oak.png".
    const QString suggested = lastLocation.isEmpty()
        ? suggestedName
        : QFileInfo(lastLocation).absolutePath() + QLatin1Char('/') + suggestedName;
    const QString filter
        = tr("%1 Image (*.%2)").arg(formatName.toUpper(), extension);
    QString fileName
        = OVUserPrompts::saveFileName(this, tr("Save Material Preview"), suggested, filter);
    if (fileName.isEmpty())
        return;
    // For PNG, "Oak" becomes "Oak.png", "Oak.PNG" stays as it is and "Oak.jpg" becomes
    // "Oak.jpg.png".
    if (!fileName.endsWith(formatName, Qt::CaseInsensitive))
        fileName += QLatin1Char('.') + extension;

    // Saves the picture on show without rendering again. An empty label gives a null image, which
    // ends in the warning below.
    const QImage image = ui->materialImageLabel->pixmap(Qt::ReturnByValue).toImage();
    QByteArray bytes;
    bool written = false;
    {
        // Encoded in memory first, so a failed encoding never reaches the file. The block ends the
        // writer and the buffer before the bytes are used.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, writerFormat);
        if (writer.supportsOption(QImageIOHandler::Quality))
            writer.setQuality(quality);
        written = !image.isNull() && writer.write(image);
    }
    if (!written || !VAZevir::writeFileAtomically(fileName, bytes)) {
        OVUserPrompts::message(this, QMessageBox::Warning, tr("Save Material Preview"),
            tr("The image could not be saved to \"%1\".").arg(fileName), QMessageBox::Ok);
        return;
    }
    // Reached only after a successful save: a cancelled or failed one keeps the former location.
    settings.setValue(lastLocationKey, fileName);
}
