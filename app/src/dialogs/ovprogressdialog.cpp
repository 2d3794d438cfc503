#include "ovprogressdialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

void Ui_OVProgressDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("OVProgressDialog"));
    dialog->resize(440, 64);
    dialog->setWindowTitle(QCoreApplication::translate("OVProgressDialog", "Progress Dialog"));

    auto *layout = new QVBoxLayout(dialog);
    statusLabel = new QLabel(dialog);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    layout->addWidget(statusLabel);

    progressBar = new QProgressBar(dialog);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    layout->addWidget(progressBar);

    cancelButton = new QPushButton(QCoreApplication::translate("OVProgressDialog", "Cancel"), dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->hide();
    layout->addWidget(cancelButton, 0, Qt::AlignRight);
}

OVProgressDialog::OVProgressDialog(QWidget *parent, bool showProgressBar)
    : QDialog(parent)
{
    m_ui.setupUi(this);
    setModal(true);
    if (!showProgressBar)
        m_ui.progressBar->hide();
    connect(m_ui.cancelButton, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
}

OVProgressDialog::~OVProgressDialog() = default;

void OVProgressDialog::started()
{
    m_ui.progressBar->setRange(0, 100);
    m_ui.progressBar->reset();
    m_cancelRequested = false;
    m_ui.cancelButton->hide();
    show();
}

void OVProgressDialog::statusChanged(const QString &text)
{
    m_ui.statusLabel->setText(text);
    QCoreApplication::processEvents();
}

void OVProgressDialog::operationStarted(double operationPercentShare)
{
    Q_UNUSED(operationPercentShare)
}

void OVProgressDialog::completePercentChanged(double currentOperationPercent, double totalPercent)
{
    Q_UNUSED(currentOperationPercent)
    const double scaled = std::trunc(totalPercent * 100.0);
    // Converting a value outside int's range is undefined; such a value is outside the bar's
    // range anyway, so any out-of-range stand-in behaves the same.
    if (std::isnan(scaled))
        return;
    const int percent = scaled > 1.0e6 ? 1000000 : (scaled < -1.0e6 ? -1000000 : int(scaled));
    if (percent == m_ui.progressBar->value())
        return;
    m_ui.progressBar->setValue(percent);
    QCoreApplication::processEvents();
}

void OVProgressDialog::completed()
{
    m_ui.progressBar->setValue(100);
    hide();
}

bool OVProgressDialog::cancelationRequested()
{
    if (m_ui.cancelButton->isHidden()) {
        m_ui.cancelButton->show();
        QCoreApplication::processEvents();
    }
    return m_cancelRequested;
}

void OVProgressDialog::setStatusLabel(const QString &text)
{
    m_ui.statusLabel->setText(text);
    update();
    QCoreApplication::processEvents();
}
