/*
 * Shows the progress of work running on the interface thread, processing events inside the reports
 * themselves so that the window can redraw. started() resets the bar, the cancel flag and the
 * button and shows the window, the reports then move the status line and the bar, and completed()
 * hides the window again. A Cancel click is handled while those events run and merely sets a flag,
 * which the working code has to poll through cancelationRequested().
 */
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
    m_shownPercent = m_ui.progressBar->value();
    setModal(true);
    if (!showProgressBar)
        m_ui.progressBar->hide();
    connect(m_ui.cancelButton, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
}

OVProgressDialog::~OVProgressDialog() = default;

void OVProgressDialog::started()
{
    // reset() puts the value one below the minimum, here -1, so a first report of 0 percent still
    // counts as a change.
    m_ui.progressBar->setRange(0, 100);
    m_ui.progressBar->reset();
    m_shownPercent = m_ui.progressBar->value();
    m_cancelRequested = false;
    m_ui.cancelButton->hide();
    show();
}

void OVProgressDialog::statusChanged(const QString &text)
{
    m_ui.statusLabel->setText(text);
    QCoreApplication::processEvents();
}

// The share is ignored: the bar follows the total alone.
void OVProgressDialog::operationStarted(double operationPercentShare)
{
    Q_UNUSED(operationPercentShare)
}

// totalPercent is a fraction: 0.426 scales to 42.6 and shows as 42. A NaN fails both range tests
// and is dropped, leaving the bar as it was.
void OVProgressDialog::completePercentChanged(double currentOperationPercent, double totalPercent)
{
    Q_UNUSED(currentOperationPercent)
    // The conversion truncates toward zero. Converting a value outside int's range is undefined;
    // such a value is outside the bar's range anyway, so any out-of-range stand-in behaves the
    // same. A report that does not move the percentage costs this comparison and no more.
    const double scaled = totalPercent * 100.0;
    int percent;
    if (scaled >= -1.0e6 && scaled <= 1.0e6)
        percent = int(scaled);
    else if (std::isnan(scaled))
        return;
    else
        percent = scaled > 0.0 ? 1000000 : -1000000;
    if (percent == m_shownPercent)
        return;
    m_ui.progressBar->setValue(percent);
    // The bar refuses values outside its range and keeps the one it had.
    m_shownPercent = m_ui.progressBar->value();
    QCoreApplication::processEvents();
}

void OVProgressDialog::completed()
{
    m_ui.progressBar->setValue(100);
    m_shownPercent = m_ui.progressBar->value();
    hide();
}

// The test is isHidden() because isVisible() would also be false while the dialog itself is
// hidden. Events are processed here only when the button first appears; after that a click reaches
// the flag while other reports process events.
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
