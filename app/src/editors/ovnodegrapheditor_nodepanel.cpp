// The node panel above the view: the current node's name with undoable renames, and its custom
// colour (five presets, a colour picked in the field, or back to the skin's colour). Colour
// changes are not undoable; they mark the scene modified, since the colour is saved with it.

#include "ovnodegrapheditor.h"

#include "ngcmdrenamenode.h"
#include "ovcore.h"
#include "ui_ovnodegrapheditor.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltui_colorfield.h"
#include "ltui_styleconfig.h"
#include "ltu_params.h"

#include <QLineEdit>
#include <QMap>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Style key of the skin's own node colour, which the field shows when there is no current node or
// the node has no custom colour.
const QString defaultColorKey = QStringLiteral("LTNode.backgroundColor");

} // namespace

// The index counts from 1 to match the button numbers: 1 gives presets[0], the red (164, 4, 13),
// and 5 gives presets[4]. An index outside that range, such as 0 or 6, gives an invalid QColor.
QColor OVNodeGraphEditor::presetColor(int index)
{
    static const QColor presets[] = {
        QColor(164, 4, 13, 255),
        QColor(0, 87, 168, 255),
        QColor(171, 155, 0, 255),
        QColor(84, 41, 133, 255),
        QColor(34, 144, 25, 255),
    };
    return index >= 1 && index <= 5 ? presets[index - 1] : QColor();
}

// Needs the form and the m_nodePanel pointers filled in beforehand. It may run only once per
// editor, because a second run would connect every slot twice and each click would then be handled
// twice.
void OVNodeGraphEditor::prepareNodePanel()
{
    ui->nodePanel->setEnabled(false);
    struct Button
    {
        QToolButton *button;
        const char *key;
    };
    const Button buttons[] = {
        {m_nodePanel.nodeColorCloseButton, "nodeColorClose"},
        {m_nodePanel.nodeColor1Button, "nodeColor1"},
        {m_nodePanel.nodeColor2Button, "nodeColor2"},
        {m_nodePanel.nodeColor3Button, "nodeColor3"},
        {m_nodePanel.nodeColor4Button, "nodeColor4"},
        {m_nodePanel.nodeColor5Button, "nodeColor5"},
    };
    for (const Button &entry : buttons)
        entry.button->setIcon(LTStyleIcon(QString::fromLatin1(entry.key)));
    showColorInField(LTStyleValue<QColor>(defaultColorKey));
    m_nodePanel.scaleLabel->hide();
    m_nodePanel.scaleSlider->hide();

    connect(m_nodePanel.nodeNameEdit, &QLineEdit::editingFinished, this,
        &OVNodeGraphEditor::nodeNameEditingFinished);
    connect(m_nodePanel.nodeColorCloseButton, &QToolButton::clicked, this,
        &OVNodeGraphEditor::nodeColorCrossButton_clicked);
    connect(m_nodePanel.nodeColor1Button, &QToolButton::clicked, this,
        &OVNodeGraphEditor::nodeColor1Button_clicked);
    connect(m_nodePanel.nodeColor2Button, &QToolButton::clicked, this,
        &OVNodeGraphEditor::nodeColor2Button_clicked);
    connect(m_nodePanel.nodeColor3Button, &QToolButton::clicked, this,
        &OVNodeGraphEditor::nodeColor3Button_clicked);
    connect(m_nodePanel.nodeColor4Button, &QToolButton::clicked, this,
        &OVNodeGraphEditor::nodeColor4Button_clicked);
    connect(m_nodePanel.nodeColor5Button, &QToolButton::clicked, this,
        &OVNodeGraphEditor::nodeColor5Button_clicked);
    connect(m_nodePanel.nodeColorField, &LTColorField::colorChanged, this,
        &OVNodeGraphEditor::nodeColorChanged);
}

// Blocking the field's signals keeps a colour that is merely shown from reaching nodeColorChanged,
// which would store it as the current node's custom colour and mark the scene modified.
void OVNodeGraphEditor::showColorInField(const QColor &color)
{
    const QSignalBlocker blocker(m_nodePanel.nodeColorField);
    m_nodePanel.nodeColorField->setColor(color);
}

// Fills the panel from a picture, or empties and disables it for null. It does not touch
// m_currentNode, so the caller has to keep that in step; the slots act on m_currentNode, not on
// what is shown here.
void OVNodeGraphEditor::showNodeInPanel(LTNGNode *picture)
{
    if (picture) {
        {
            const QSignalBlocker blocker(m_nodePanel.nodeNameEdit);
            LTNodes::Node *node = picture->node();
            m_nodePanel.nodeNameEdit->setText(node ? node->name() : QString());
        }
        ui->nodePanel->setEnabled(true);
        showColorInField(picture->hasCustomNodeColor() ? picture->customNodeColor()
                                                       : LTStyleValue<QColor>(defaultColorKey));
    } else {
        {
            const QSignalBlocker blocker(m_nodePanel.nodeNameEdit);
            m_nodePanel.nodeNameEdit->clear();
        }
        ui->nodePanel->setEnabled(false);
        showColorInField(LTStyleValue<QColor>(defaultColorKey));
    }
}

// The panel shows one node, so a new name for a picture other than m_currentNode, or for null,
// changes nothing here.
void OVNodeGraphEditor::setNodeName(LTNGNode *picture, const QString &name)
{
    if (!picture || picture != m_currentNode)
        return;
    const QSignalBlocker blocker(m_nodePanel.nodeNameEdit);
    m_nodePanel.nodeNameEdit->setText(name);
}

void OVNodeGraphEditor::nodeNameEditingFinished()
{
    // The field also emits editingFinished when it loses the focus, so the core can hold back
    // renames that a mere focus change would cause.
    if (!m_core || m_core->blockFocusOutEvents())
        return;
    const QString text = m_nodePanel.nodeNameEdit->text();
    LTNodes::Node *node = m_currentNode ? m_currentNode->node() : nullptr;
    // Leaving the field without typing gets here too; an equal name must not put an empty step on
    // the undo stack.
    if (!node || node->name() == text)
        return;
    // The stack comes from the topmost graph, so a rename inside a nested graph joins the same
    // undo history. The cast is unchecked: the pointer must really be a QUndoStack.
    LTNodes::NodeGraph *top = node->topLevelGraph();
    auto *stack = top ? static_cast<QUndoStack *>(top->ngUndoStackPtr()) : nullptr;
    if (!stack)
        return;
    // The stack takes ownership of the command and runs its redo at once. The old name is read
    // before that, while the node still has it.
    stack->push(new NGCmdRenameNode(m_core, top, this, node, text, node->name()));
}

// Call it after the picture has its new colour or flag: the aux data is read back from the
// picture, not passed in.
void OVNodeGraphEditor::nodeColorWasChanged()
{
    if (!m_currentNode)
        return;
    m_currentNode->updatePixmap(ui->nodeGraphView->scene());
    // The picture hands its colour to the node's aux data, which the scene file stores, only when
    // a view rebuilds; a save right after the change would otherwise write the old colour.
    if (LTNodes::Node *node = m_currentNode->node()) {
        if (VAZevir::IParameterContainer *container = node->paramContainer()) {
            QMap<QString, QVariant> &aux = container->auxData();
            aux.insert(QStringLiteral("hasCustomNodeColor"), m_currentNode->hasCustomNodeColor());
            // The colour is stored as text without its alpha: preset 1 becomes "#a4040d".
            aux.insert(QStringLiteral("customNodeColor"), m_currentNode->customNodeColor().name());
        }
    }
    // The colour is stored with the scene; without the mark a close would lose it unasked.
    if (m_core)
        m_core->setModified(true);
}

void OVNodeGraphEditor::applyPresetColor(int index)
{
    if (!m_currentNode)
        return;
    m_currentNode->setCustomNodeColor(presetColor(index));
    // The field is updated with its signals blocked, so nodeColorChanged does not run and the
    // explicit call below is the single update.
    showColorInField(m_currentNode->customNodeColor());
    nodeColorWasChanged();
}

void OVNodeGraphEditor::nodeColor1Button_clicked()
{
    applyPresetColor(1);
}

void OVNodeGraphEditor::nodeColor2Button_clicked()
{
    applyPresetColor(2);
}

void OVNodeGraphEditor::nodeColor3Button_clicked()
{
    applyPresetColor(3);
}

void OVNodeGraphEditor::nodeColor4Button_clicked()
{
    applyPresetColor(4);
}

void OVNodeGraphEditor::nodeColor5Button_clicked()
{
    applyPresetColor(5);
}

void OVNodeGraphEditor::nodeColorCrossButton_clicked()
{
    if (!m_currentNode)
        return;
    // Clears just the flag; the field then shows the skin's colour, and the shared step below
    // writes the cleared flag to the aux data.
    m_currentNode->setHasCustomNodeColor(false);
    showColorInField(LTStyleValue<QColor>(defaultColorKey));
    nodeColorWasChanged();
}

// The colour comes from the field itself, so unlike the presets nothing is written back to it.
void OVNodeGraphEditor::nodeColorChanged(QColor color)
{
    if (!m_currentNode)
        return;
    m_currentNode->setCustomNodeColor(color);
    nodeColorWasChanged();
}
