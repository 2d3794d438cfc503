#pragma once

// The container of the layer manager's panel actions: nine actions (flag 0x80, texts also as tool
// and status tips), a document table and a list of panels. Its operations and action slots carry
// no behaviour and nothing reads its actions: the working panel is LayerMgrSettings. The layer
// manager is its Qt parent. GUI thread only.

#include "base/tool.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class KHDocument;
class LayerMgrSettings;
class QAction;
class QWidget;

class LayerManagerViewContainer : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned ActionFlag = 0x80;

    explicit LayerManagerViewContainer(QObject *parent = nullptr);

    ActionList actions() const { return m_actions; }
    QWidget *createView() { return nullptr; }
    void addDocument(KHDocument *document);
    void removeDocument(KHDocument *document);
    void showDocument(KHDocument *document);
    void updateViews();
    QAction *groupAction() const { return m_groupAction; }
    QAction *lockAction() const { return m_lockAction; }
    int currentDocumentId() const { return m_currentDocumentId; }
    QHash<int, KHDocument *> documents() const { return m_documents; }
    QList<QPointer<LayerMgrSettings>> views() const { return m_views; }

public slots:
    void actionAddLayer();
    void actionRemoveSelectedLeyers();
    void actionGroupLayers();
    void actionUngroupLayers();
    void actionMergeLayers();
    void actionCloneLayers();
    void actionRasterizeLayer();
    void actionChangeLayerVisibility();
    void actionChangeVectorVisibility();
    void actionLockLayers();
    void actionUnlockLayers();

private:
    ActionList m_actions;
    QHash<int, KHDocument *> m_documents;
    int m_currentDocumentId = -1;
    QList<QPointer<LayerMgrSettings>> m_views;
    QAction *m_groupAction = nullptr;
    QAction *m_lockAction = nullptr;
};
