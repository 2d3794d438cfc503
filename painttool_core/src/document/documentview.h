#pragma once

// The layer list of one paint document: nine buttons above a table of layer rows (topmost layer
// in the first row: row r shows layer rowCount - 1 - r) and a composition-mode chooser that stays
// hidden. The list owns no layer data: the selection lives in the layers' checked flags, row
// clicks change those flags, and the buttons become operations of the undo facade or of the
// document. Rows are made once per added layer and re-targeted by position when the stack
// changes; they are never moved. One list per open document, made by the layers panel. GUI
// thread only.

#include "document/abstractlayer.h"

#include <QList>
#include <QString>
#include <QWidget>

class DocumentViewPushButton;
class KHDocument;
class LayerView;
class MaterialHandler;
class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class TableWidget;

class Ui_DocumentView
{
public:
    QVBoxLayout *verticalLayout;
    QHBoxLayout *horizontalLayout;
    DocumentViewPushButton *btnAddNormalLayer;
    DocumentViewPushButton *btnAddMaterialLayer;
    DocumentViewPushButton *btnRemove;
    DocumentViewPushButton *btnMerge;
    DocumentViewPushButton *btnGroup;
    DocumentViewPushButton *btnLock;
    DocumentViewPushButton *btnVisible;
    DocumentViewPushButton *btnClone;
    DocumentViewPushButton *btnVectorVisibility;
    QSpacerItem *horizontalSpacer;
    TableWidget *tableWidget;
    QHBoxLayout *horizontalLayout_2;
    QLabel *lblCompositionMode;
    QComboBox *cbCompositionMode;

    void setupUi(QWidget *DocumentView);
    void retranslateUi(QWidget *DocumentView);
};

// Dresses a list button: the skin picture key + "_hover" as icon, no text.
void setupButton(QAbstractButton *button, QString const &key);

class DocumentView : public QWidget
{
    Q_OBJECT

public:
    DocumentView(KHDocument *document, MaterialHandler *handler, QWidget *parent = nullptr);
    ~DocumentView() override;

    KHDocument *document() const { return m_document; }
    const Ui_DocumentView *form() const { return ui; }
    TableWidget *table() const;
    // The row showing the layer at a position; null when there is none.
    LayerView *rowOf(int layerId) const;
    int currentLayer() const { return m_currentLayer; }

    // Pressing the group or lock button from another signal (a menu action).
    void connectToGroupOperation(QObject const *sender, char const *signal);
    void connectToLockOperation(QObject const *sender, char const *signal);
    void initCompositionMode();
    void addItem(int mode, QString const &name, QString const &description);
    void addAbstractLayer(int layer);
    void addAbstractLayer(int layer, int row);
    void updateLayersPreview();
    // Wires the group button after the current layer: ungroup for a group, else group.
    void testGroup();

public slots:
    void addLayer();
    void removeSelectedLayers();
    void mergeSelected();
    void groupSelected();
    void ungroupSelected();
    void lockSelected();
    void changeVisibilitySelected();
    void cloneSelected();
    void rasterizeLayer();
    void changeVectorVisibilitySelected();

signals:
    void materialListChanged(QList<Material> list);
    void needDeleteDocument(int id);
    void changeCompositionMode(int mode);

protected slots:
    void addMaterialLayer();
    void addedLayer();
    void removedLayer();
    void updateLayer(int index);
    void lockChanged(bool locked);
    void vectorUpdate(int index);
    void matListChanged(QList<Material> list);
    void layerChecked(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void swapLayers(int f, int s);

private slots:
    void on_cbCompositionMode_currentIndexChanged(int index);

private:
    // The checked positions, ascending.
    QList<int> checkedIndices() const;
    void refreshRow(int layer);

    Ui_DocumentView *ui;
    KHDocument *m_document;
    MaterialHandler *m_handler;
    int m_currentLayer = 0;
};
