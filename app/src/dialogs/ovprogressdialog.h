#pragma once

#include "ltu_statusobserver.h"

#include <QDialog>

QT_BEGIN_NAMESPACE
class QLabel;
class QProgressBar;
class QPushButton;
QT_END_NAMESPACE

// The dialog's form: a status line above a progress bar (range 0..100), 440 x 64, titled
// "Progress Dialog", and a hidden "Cancel" button below. The widgets belong to the dialog.
struct Ui_OVProgressDialog
{
    QLabel *statusLabel = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *cancelButton = nullptr;

    void setupUi(QDialog *dialog);
};

// A small modal progress window: a status line above a progress bar, fed as a status observer by
// long operations that run on the interface thread. It processes pending events after every
// visible change so that it repaints while the work goes on. The Cancel button shows once the
// running operation has asked cancelationRequested(), so that only operations that can stop offer
// it; after a click the answer is true until the next started(). Owned by whoever created it.
// Interface thread only.
class OVProgressDialog : public QDialog, public VAZevir::StatusObserver
{
    Q_OBJECT

public:
    // Hidden until started(); without showProgressBar only the status line is seen.
    OVProgressDialog(QWidget *parent, bool showProgressBar);
    ~OVProgressDialog() override;

    void started() override;
    void statusChanged(const QString &text) override;
    void operationStarted(double operationPercentShare) override;
    void completePercentChanged(double currentOperationPercent, double totalPercent) override;
    void completed() override;
    bool cancelationRequested() override;

    // Puts text in the status line, repaints and processes pending events.
    void setStatusLabel(const QString &text);

private:
    Ui_OVProgressDialog m_ui;
    bool m_cancelRequested = false;
    // The bar's value, kept beside it so that a report that does not move it costs one
    // comparison.
    int m_shownPercent = -1;
};
