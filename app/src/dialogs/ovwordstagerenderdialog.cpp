#include "ovwordstagerenderdialog.h"

#include "apiinteractor.h"
#include "ovwordstage.h"
#include "webconfig.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QSpinBox *sizeEdit(QDialog *dialog, const char *name)
{
    auto *edit = new QSpinBox(dialog);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(80);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setRange(20, 2000);
    return edit;
}

} // namespace

void Ui_OVWordstageRenderDialog::setupUi(QDialog *dialog, const QString &site)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("OVWordstageRenderDialog", text);
    };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVWordstageRenderDialog"));
    dialog->resize(568, 312);
    dialog->setWindowTitle(tr("Upload to ") + site);

    verticalLayout = new QVBoxLayout(dialog);
    sizeLayout = new QHBoxLayout();
    label = new QLabel(tr("Width:"), dialog);
    label->setObjectName(QStringLiteral("label"));
    sizeLayout->addWidget(label);
    widthEdit = sizeEdit(dialog, "widthEdit");
    sizeLayout->addWidget(widthEdit);
    label_2 = new QLabel(tr("Height:"), dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    sizeLayout->addWidget(label_2);
    heightEdit = sizeEdit(dialog, "heightEdit");
    sizeLayout->addWidget(heightEdit);
    sizeSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    sizeLayout->addItem(sizeSpacer);
    label_3 = new QLabel(tr("Quality:"), dialog);
    label_3->setObjectName(QStringLiteral("label_3"));
    sizeLayout->addWidget(label_3);
    qualityComboBox = new QComboBox(dialog);
    qualityComboBox->setObjectName(QStringLiteral("qualityComboBox"));
    for (const char *quality : {"Preview", "Fast", "Medium", "High", "Highest"})
        qualityComboBox->addItem(tr(quality));
    sizeLayout->addWidget(qualityComboBox);
    verticalLayout->addLayout(sizeLayout);

    titleLayout = new QHBoxLayout();
    label_4 = new QLabel(tr("Title:"), dialog);
    label_4->setObjectName(QStringLiteral("label_4"));
    titleLayout->addWidget(label_4);
    titleEdit = new QLineEdit(dialog);
    titleEdit->setObjectName(QStringLiteral("titleEdit"));
    titleLayout->addWidget(titleEdit);
    verticalLayout->addLayout(titleLayout);

    textLayout = new QVBoxLayout();
    textLayout->setSpacing(1);
    label_5 = new QLabel(tr("Text:"), dialog);
    label_5->setObjectName(QStringLiteral("label_5"));
    textLayout->addWidget(label_5);
    textEdit = new QTextEdit(dialog);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textLayout->addWidget(textEdit);
    verticalLayout->addLayout(textLayout);

    statusLabel = new QLabel(dialog);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    verticalLayout->addWidget(statusLabel);

    buttonLayout = new QHBoxLayout();
    buttonSpacer = new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    buttonLayout->addItem(buttonSpacer);
    cancelButton = new QPushButton(tr("Close"), dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    buttonLayout->addWidget(cancelButton);
    sendButton = new QPushButton(tr("Send to ") + site, dialog);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    sendButton->setAutoDefault(false);
    buttonLayout->addWidget(sendButton);
    verticalLayout->addLayout(buttonLayout);

    QMetaObject::connectSlotsByName(dialog);
}

OVWordstageRenderDialog::OVWordstageRenderDialog(QWidget *parent)
    : QDialog(parent)
{
    m_ui.setupUi(this, OVWebSites::fromSettings().serviceSite);
    // The service's message is shown as it came, never as rich text.
    m_ui.statusLabel->setTextFormat(Qt::PlainText);
    connect(&m_render, &AbstractApiMethod::finished, this,
        &OVWordstageRenderDialog::renderMethodFinished);
}

OVWordstageRenderDialog::~OVWordstageRenderDialog()
{
    // The runner goes before the request, so no reply reaches a dialog being taken apart.
    m_runner.reset();
}

void OVWordstageRenderDialog::setWordstage(OVWordstage *wordstage)
{
    m_wordstage = wordstage;
}

void OVWordstageRenderDialog::setWidth(int width)
{
    m_ui.widthEdit->setValue(width);
}

void OVWordstageRenderDialog::setHeight(int height)
{
    m_ui.heightEdit->setValue(height);
}

void OVWordstageRenderDialog::setQuality(int quality)
{
    m_ui.qualityComboBox->setCurrentIndex(quality);
}

void OVWordstageRenderDialog::setTitle(const QString &title)
{
    m_ui.titleEdit->setText(title);
}

void OVWordstageRenderDialog::setText(const QString &text)
{
    m_ui.textEdit->setPlainText(text);
}

void OVWordstageRenderDialog::on_sendButton_clicked()
{
    if (webApiBaseAddress().isEmpty()) {
        m_ui.statusLabel->setText(ApiInteractor::offlineText());
        return;
    }
    m_ui.statusLabel->setText(tr("Verifying Account..."));
    if (m_wordstage)
        m_wordstage->verifyAccountForRenderDialog(this);
}

void OVWordstageRenderDialog::afterLogin(bool ok, int userId)
{
    if (!ok) {
        m_ui.statusLabel->setText(tr("Failed"));
        return;
    }
    m_ui.statusLabel->setText(tr("Sending Text..."));
    m_render.setUserId(QString::number(userId));
    m_render.setWidth(m_ui.widthEdit->value());
    m_render.setHeight(m_ui.heightEdit->value());
    m_render.setQuality(m_ui.qualityComboBox->currentIndex());
    m_render.setTitle(m_ui.titleEdit->text());
    m_render.setText(m_ui.textEdit->toPlainText());
    // A changed address takes effect at the next request.
    const QString address = webApiBaseAddress();
    if (m_runner && m_runner->baseAddress() != address)
        m_runner.release()->deleteLater();
    if (!m_runner)
        m_runner = std::make_unique<ApiInteractor>(address);
    m_runner->executeMethod(&m_render);
}

void OVWordstageRenderDialog::renderMethodFinished()
{
    const QString transferError = m_render.errorString();
    if (!transferError.isEmpty()) {
        // No answer (refused, closed, timed out, unreadable): the reason, and nothing is listed.
        m_ui.statusLabel->setText(tr("The text was not sent: ") + transferError);
        return;
    }
    m_ui.statusLabel->setText(OVWordstageLists::replyMessage(m_render.response()));
}

void OVWordstageRenderDialog::on_cancelButton_clicked()
{
    // The panel deletes this very dialog in the next turn of the event loop; a second Close meets
    // a dialog already gone and does nothing.
    if (!m_wordstage) {
        deleteLater();
        return;
    }
    const QPointer<OVWordstage> panel = m_wordstage;
    const QPointer<OVWordstageRenderDialog> self = this;
    QTimer::singleShot(0, panel.data(), [panel, self]() {
        if (panel && self)
            panel->deleteRenderDialog(self.data());
    });
}
