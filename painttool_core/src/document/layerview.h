#pragma once

// One row of a document's layer list: thumbnail, name, opacity as slider and spin box, a
// visibility toggle, lock and vector indicators and, for a material layer, the material chooser.
// The row shows whatever layer stands at its handle's position; the list re-targets rows with
// setId instead of moving them. Name, opacity and visibility edits go to the undo facade; a
// material choice is applied to the layer directly. Left presses are reported to the list
// (selection), the start and end of a drag to the layers table; every mouse event also travels on
// to the table. A position the document no longer holds shows neutral values and sends nothing.
// GUI thread only.

#include "document/abstractlayer.h"
#include "document/layeradapter.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QWidget>

class FlatButton;
class LayerPreviewSlider;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

class Ui_AbstractLayerView
{
public:
    QVBoxLayout *verticalLayout_2;
    QHBoxLayout *horizontalLayout_2;
    QVBoxLayout *verticalLayout_4;
    FlatButton *lblLock;
    FlatButton *btnVisiblility;
    FlatButton *lblVectorVisibility;
    QLabel *lblThumbnail;
    QVBoxLayout *verticalLayout;
    QLineEdit *txtName;
    QHBoxLayout *horizontalLayout;
    LayerPreviewSlider *hsOpacity;
    QSpinBox *sbOpacity;
    QComboBox *cbMaterial;

    void setupUi(QWidget *AbstractLayerView);
    void retranslateUi(QWidget *AbstractLayerView);
};

class LayerView : public QWidget
{
    Q_OBJECT

public:
    // Where the drop line stands.
    enum DropMark { NoMark = 0, TopMark = 1, BottomMark = 2 };
    static const QColor DropBarColour;

    LayerView(
        const LayerAdapter &layer, const QList<Material> &materials, QWidget *parent = nullptr);
    ~LayerView() override;

    int layerId() const { return m_layer.index(); }
    // Re-targets the row to the position and refreshes it.
    void setId(int id);
    LayerAdapter layer() const { return m_layer; }
    // The first template of the row's list with the uuid; an empty Material otherwise.
    Material material(const QString &uuid) const;
    QList<Material> materials() const { return m_materials; }
    DropMark dropMark() const;
    bool isDragging() const { return m_dragging; }
    QString name() const;
    const Ui_AbstractLayerView *form() const { return ui; }
    void initSignals();
    // The font of the letter on a text layer's thumbnail, as last drawn.
    QFont thumbnailFont() const { return m_thumbnailFont; }

public slots:
    void materialListChanged(QList<Material> list);
    void nameChanged(QString name);
    void opacityChanged(int op);
    void visibilityChanged(bool b);
    void vectorVisibilityChanged(bool b);
    void materialChanged(Material mat);
    void previewUpdated(QImage Img);
    void lockUpdated();
    // Re-reads the layer, then schedules a repaint.
    void update();
    void dragEnter(int sourceLayerId);
    void dragLeave(int sourceLayerId);

signals:
    void checked(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void startDraggin(int layerId, QPoint pressPoint);
    void stopDraggin();

private slots:
    void controlNameChanged();
    void controlOpacityChanged();
    void controlOpacityChangedByAction(int action);
    void controlVisibilityChanged(bool b);
    void controlLockChanged(bool b);
    void controlMaterilalChange(int i);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Ui_AbstractLayerView *ui;
    QList<Material> m_materials;
    int m_pressedButton = Qt::NoButton;
    LayerAdapter m_layer;
    bool m_dropAbove = false;
    bool m_dropBelow = false;
    bool m_dragging = false;
    QFont m_thumbnailFont;
};
