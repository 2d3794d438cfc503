#pragma once

// The layers panel of the paint editor: one document layer list per open document, of which the
// list of the document being edited is shown and the others wait hidden in the same place. Its
// forwarding slots run the list operations on the shown list and do nothing while none is shown;
// the group and lock actions press the shown list's group and lock buttons; a right release pops
// up the context menu. Below the lists, a progress bar shows how far a drawing file's save has
// come while one runs. The layer manager creates the panel and drives it. GUI thread only.

#include "base/tool.h"

#include <QMap>
#include <QWidget>

class DocumentView;
class KHDocument;
class MaterialHandler;
class QAction;
class QMenu;
class QProgressBar;
class QVBoxLayout;

class Ui_LayerMgrSettings
{
public:
    QVBoxLayout *verticalLayout_2;
    QVBoxLayout *mainLayout;

    void setupUi(QWidget *LayerMgrSettings);
    void retranslateUi(QWidget *LayerMgrSettings);
};

class LayerMgrSettings : public QWidget
{
    Q_OBJECT

public:
    LayerMgrSettings(MaterialHandler *handler, QWidget *parent = nullptr);
    ~LayerMgrSettings() override;

    // Makes a hidden list for the document.
    void addDocument(KHDocument *document);
    // Hides the shown list and shows the document's (none for an unknown document); the group
    // and lock actions then press that list's buttons only.
    void showDocument(KHDocument *document);
    // Deletes the document's list; nothing for an unknown document.
    void removeDocument(KHDocument *document);
    DocumentView *visibleDocument() const { return m_shown; }
    ActionList actionList() const { return m_actions; }

    // The list of a document; null when there is none.
    DocumentView *view(KHDocument *document) const { return m_views.value(document, nullptr); }
    DocumentView *shownView() const { return m_shown; }
    QMenu *contextMenu() const { return m_menu; }
    QAction *groupAction() const { return m_groupAction; }
    QAction *lockAction() const { return m_lockAction; }

    // The save's progress bar, hidden unless a save runs: the bar stands for the rows of all
    // layers' pictures (the layers done when no layer has a picture), its text names the layer
    // being written. It is drawn at once, as the save holds this thread.
    void showSaveProgress(int layersDone, int layerCount, qint64 rowsDone, qint64 rowCount);
    void hideSaveProgress();
    QProgressBar *saveProgressBar() const { return m_saveProgress; }

public slots:
    void actionAddLayer();
    void actionRemoveSelectedLeyers();
    void actionGroupLayers();
    void actionMergeLayers();
    void actionUngroupLayers();
    void actionCloneLayers();
    void actionRasterizeLayer();
    void actionChangeLayerVisibility();
    void actionChangeVectorVisibility();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Ui_LayerMgrSettings *ui;
    MaterialHandler *m_handler;
    QMap<KHDocument *, DocumentView *> m_views;
    DocumentView *m_shown = nullptr;
    ActionList m_actions;
    QMenu *m_menu;
    QAction *m_groupAction;
    QAction *m_lockAction;
    QProgressBar *m_saveProgress;
};
