#pragma once

// The object preview dialog: one object template on its own, built from a short sentence in a
// private window-less core, with the template's adjectives to switch on and off (and fill in where
// they take a value), a quick render of the preview scene at a chosen quality and size, and the
// chosen adjectives stored as the template's defaults.

#include "ui_ovobjectpreviewdialog.h"

#include "ltf_tracercallback.h"
#include "ltu_statusobserver.h"

#include <QDialog>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QCloseEvent;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QTreeWidgetItem;
QT_END_NAMESPACE

class LTNGObject;
class LTTemplate;
class OVCore;
class OVNLP;
class OVSceneView;

namespace LTTracer {
struct TraceStat;
} // namespace LTTracer

// Run modally by its caller, which destroys it when exec returns. Owns the form, the preview core
// (made with no main window, over the main core's template store), the parser bound to that core
// and the scene view of it; borrows the main core (its template store, language extensions and
// shared OpenGL widget) and the template, which the store owns. When the store is about to
// delete or replace the template the dialog stops a running render, rebuilds nothing more and
// closes. The dialog reports its own rebuilds and renders to itself as a status observer.
//
// Threading: interface thread, except the render, which runs on the preview core's thread at
// idle priority; its progress arrives as the queued signal of the dialog's tracer callback. The
// preview core is never deleted while that thread runs: the destructor aborts the trace and
// waits first, and neither Close nor the Escape key ends a running render's dialog.
class OVObjectPreviewDialog : public QDialog, public VAZevir::StatusObserver
{
    Q_OBJECT

public:
    OVObjectPreviewDialog(QWidget *parent, LTTemplate *t, OVCore *core);
    ~OVObjectPreviewDialog() override;

    // Adds one row for phrase: a placeholder phrase (one containing "{") gets an editable,
    // empty value cell; any other phrase a centred "-" that cannot be edited.
    void addAdjectiveItem(const QString &phrase);
    // The adjective text of the visible rows in row order, contributions separated by ", ": a
    // plain phrase as it stands, a placeholder phrase with a value with its placeholder replaced
    // by the value (in double quotation marks for "{text}"); a placeholder row without a value
    // contributes nothing. With entries given, it also receives one stored-default entry per
    // contribution (the phrase, or phrase + "::" + value).
    QString createAdjectiveText(QStringList *entries);
    // Writes the quality box into the tracer's "rendQuality" and the size boxes into the camera's
    // "pixWidth" and "pixHeight" of core, each only where it differs.
    void applyUISettingsToCore(OVCore *core);

    // The sentence the next rebuild parses.
    QString sentence();

    // VAZevir::StatusObserver: the dialog's own rebuilds and renders.
    void started() override;
    void statusChanged(const QString &text) override;
    void operationStarted(double operationPercentShare) override;
    void completePercentChanged(double currentOperationPercent, double totalPercent) override;
    void completed() override;
    bool cancelationRequested() override;

    Ui::OVObjectPreviewDialog &form() { return m_form; }
    OVCore *previewCore() const { return m_previewCore; }
    OVSceneView *sceneView() const { return m_sceneView; }
    LTTemplate *previewedTemplate() const { return m_template; }
    const QStringList &visibleAdjectives() const { return m_visibleAdjectives; }
    LTNGObject *currentObject() const { return m_currentObject; }
    QToolButton *renderButton() const { return m_renderButton; }
    QComboBox *qualityBox() const { return m_qualityBox; }
    QSpinBox *widthBox() const { return m_widthBox; }
    QSpinBox *heightBox() const { return m_heightBox; }
    QLineEdit *timeField() const { return m_timeField; }
    QLineEdit *dateField() const { return m_dateField; }
    LTTracerCallback &tracerCallback() { return m_tracerCallback; }

public slots:
    // Rebuilds the template's object in the preview core; nothing while a render runs.
    void updateObject();
    void renderButton_clicked();
    void renderCallback(const LTTracer::TraceStat *stat);
    void renderingFinished();
    // Refused while the preview core renders (the Escape key ends exec this way).
    void reject() override;

private slots:
    void on_treeWidget_itemClicked(QTreeWidgetItem *item, int column);
    void on_treeWidget_itemChanged(QTreeWidgetItem *item, int column);
    void on_treeWidget_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_storeButton_clicked();
    void on_closeButton_clicked();
    // The store is about to delete or replace t.
    void templateAboutToBeDeleted(bool isObject, LTTemplate *t);

protected:
    // Ignored while the preview core renders, unless its render was cancelled.
    void closeEvent(QCloseEvent *event) override;

private:
    bool rendering() const;
    // A zero-delay rebuild that goes with the dialog.
    void queueRebuild();
    void buildRenderControls();
    void restoreDefaults();
    // The widgets that started disables and completed enables.
    void setControlsEnabled(bool enabled);

    Ui::OVObjectPreviewDialog m_form;
    OVCore *m_core = nullptr;
    LTTemplate *m_template = nullptr;
    OVCore *m_previewCore = nullptr;
    OVNLP *m_parser = nullptr;
    OVSceneView *m_sceneView = nullptr;
    QStringList m_visibleAdjectives;
    LTNGObject *m_currentObject = nullptr;
    QToolButton *m_renderButton = nullptr;
    QComboBox *m_qualityBox = nullptr;
    QSpinBox *m_widthBox = nullptr;
    QSpinBox *m_heightBox = nullptr;
    QLineEdit *m_timeField = nullptr;
    QLineEdit *m_dateField = nullptr;
    LTTracerCallback m_tracerCallback;
    // Set once the template is going away or the dialog is being destroyed: no rebuild after.
    bool m_ending = false;
};
