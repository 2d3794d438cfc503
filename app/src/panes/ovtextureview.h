#pragma once

// The texture view of the UV Paint pane: a canvas of the embedded paint editor over the textures
// of the selected object, and below it a bar to pick which of the object's painted textures is
// edited, rename it (renaming its image node), delete it (the mesh tool "Remove Texture", one
// undoable scene step), zoom, and reach the paint tools' compact widgets.
//
// The view follows the object it is given through adjustUI (the main window calls it on every
// selection change, when the pane is made and after a texture was allocated); it does not watch
// the object itself. Choosing a texture activates its painter, which makes the painter's document
// the paint editor's current one; a painter activated elsewhere moves the choice to its entry.

#include "base/tool.h"
#include "ltf_ngobject.h"

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QKeyEvent;
class QToolButton;
QT_END_NAMESPACE

class OVCore;
class PaintCanvas;
class PaintTool;

namespace LTOVNodes {
class UvPainter;
} // namespace LTOVNodes

// The editable texture combo of the texture view: reports the names the user types.
class TextureSwitcherCombobox : public QComboBox
{
    Q_OBJECT

public:
    explicit TextureSwitcherCombobox(QWidget *parent);

signals:
    // After a key release that carried text, with the combo's current text. Key releases
    // without text (arrows, modifiers) send nothing.
    void textChangedByUser(QString text);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
};

// The widget of one UV Paint pane, bound to a core it borrows (the core outlives its views).
// Made without a parent; the workspace keeps it in its pool and places it in a pane. The canvas,
// the combo, the delete button and the tools' bar widgets are children of the view; the shown
// object and the listed painters are borrowed (the painters belong to the object's image nodes).
// A core without a paint editor gives a view without canvas, zoom and tool widgets. Interface
// thread only.
class OVTextureView : public QWidget
{
    Q_OBJECT

public:
    OVTextureView(QWidget *parent, OVCore *core);
    ~OVTextureView() override;

    OVCore *core() const { return m_core; }

    // Lists the UV painters of the object's material (null: nothing shown) and activates the
    // chosen one: the active painter's entry, else the entry chosen before for the same object,
    // else the first. Without painters the paint editor shows its empty document, and an object
    // whose graph holds a mesh editor at its top level is offered a new texture.
    void adjustUI(LTNGObject *object);

    // What the view holds, for its hosts and its tests.
    LTNGObject *shownObject() const { return m_object; }
    // The listed painters in the combo's order; null for a listed painter that has gone since.
    QList<LTOVNodes::UvPainter *> painters() const;
    TextureSwitcherCombobox *textureCombo() const { return m_textureCombo; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    PaintCanvas *canvas() const { return m_canvas; }
    // The layout of the bar below the canvas.
    QLayout *barLayout() const;

public slots:
    // The user chose another entry: its painter is activated; the first such change also renews
    // the chosen texture's material preview.
    void textureIndexChanged(int idx);
    // A texture was allocated: the list is made again for the object shown.
    void onAllocated();
    // A painter was activated elsewhere: the combo moves to the first entry painting document id
    // (without re-entering textureIndexChanged); an id no entry paints changes nothing.
    void onPainterActivated(int id);
    // The user typed a name: the current entry's image node takes it (not undoable). Nothing
    // without a current entry or for a painter without an image node.
    void textureTextChanged(QString text);
    // Removes the current texture from the object through the mesh tool "Remove Texture" (the
    // image node leaves the material, the texture's UV set the mesh, as one undoable scene step),
    // then makes the list again. Without the tool the list is only made again.
    void deleteTexture();

private:
    PaintTool *paintTool() const;
    // The listed painter at index; null out of range or when it has gone since it was listed.
    LTOVNodes::UvPainter *painterAt(int index) const;

    OVCore *m_core;
    QPointer<LTNGObject> m_object;
    PaintCanvas *m_canvas = nullptr;
    TextureSwitcherCombobox *m_textureCombo = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QLayout *m_barLayout = nullptr;
    // The tools' widgets of the bar.
    ToolWidgetHost m_hosted;
    // One listed painter. A painter that is a QObject has a guard that tells when it is deleted
    // (an undo can take an image node away while the list still shows it); other painters have
    // none.
    struct Listed
    {
        LTOVNodes::UvPainter *painter = nullptr;
        QPointer<QObject> guard;
        bool guarded = false;
    };
    // The listed painters in the combo's order.
    QList<Listed> m_listed;
    // Set at construction, cleared by the first change of the combo's index to a valid entry.
    bool m_materialUpdatePending = true;
};
