#pragma once

// The adjective editor of an object or material template: the adjectives of the selected
// object's template with their attributes, adding (undoable outside a template instance),
// removing, renaming, copying and pasting adjectives and attributes, an adjective's group and
// alternative names, and which language interfaces the template supports; on its right side the
// attribute pages, one per attribute type, which write the keys the text-to-scene engine reads.
// Every change to the template in memory marks it as changed and announces it
// (templateHasBeenAddedOrUpdated); saving is left to the template store.
//
// Sources: ovattributeswidget.cpp holds the adjective list, copy and paste and the interfaces;
// ovattributeswidget_attributes.cpp the attribute pages, their field handlers, the value editor
// of Node Parameter attributes and the add-node tree.

#include "ui_ovattributeswidget.h"

#include "ltf_adjective.h"
#include "ltparamatom.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QPoint;
class QTreeWidgetItem;
QT_END_NAMESPACE

class LTNGObject;
class LTTemplate;
class OVCore;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace VAZevir {
class Parameter;
} // namespace VAZevir

// Borrows the core and the current object; the current adjective belongs to the template (or to
// an undo command while it is out of the template's list). Object, template and adjective are
// followed through guarded pointers: one that goes away while shown is no longer current, and no
// row of the list is read without checking that its adjective is still in the template. The copy
// buffer is the editor's own: a copied adjective and the parameter of a copied attribute are
// owned by the editor, so a paste never reaches anything of the source.
//
// Value editors: the parameter a Node Parameter attribute sets belongs to its adjective. The
// editor keeps at most one value editor (an LTParamAtom over that parameter, not owning it, a
// page of attributeNodeParam_atomStack), the one of the attribute shown; it is deleted before
// anything the editor does can delete its parameter, when the adjective announces the deletion
// itself, and whenever another attribute or none is shown. The attribute's "atom" key holds its
// address while it lives and null after; nothing reads it back. Showing an attribute writes none
// of its stored keys: only the user's choices do. Interface thread only.
class OVAttributesWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OVAttributesWidget(QWidget *parent = nullptr);
    ~OVAttributesWidget() override;

    void setCore(OVCore *core);
    OVCore *core() const;
    // Stored only; no operation of the editor reads it.
    void setMaterialMode(bool materialMode) { m_materialMode = materialMode; }
    bool materialMode() const { return m_materialMode; }

    // Makes object current (null: none) and rebuilds the adjective and interface lists.
    void adjustUI(LTNGObject *object);

    LTNGObject *currentObject() const;
    LTAdjective *currentAdjective() const;
    QString currentAttributeUuid() const { return m_currentAttributeUuid; }

    // The record of the form, for the editor's logic and its tests.
    Ui::OVAttributesWidget ui;

    // The text with its first character upper-cased; "" stays "".
    static QString firstCharToUpper(const QString &text);

    // Item of attributeTypeComboBox to attribute type and back; anything else gives 0.
    static LTAttribute::Type comboBoxIndexToAttribute(int index);
    static int attributeToComboBoxIndex(LTAttribute::Type type);

    // The live value editor, or null.
    LTParamAtom *valueEditor() const;

public slots:
    // Shows the attribute with uuid of the current adjective on the page of its type, from its
    // stored keys, without writing any of them.
    void applyAttributeToUI(const QString &uuid);
    // Fill the Node Parameter page from node (null: empty name, no items, value part hidden) and
    // show the value part of the parameter whose offered text is text, as stored.
    void applyAttributeNodeParam_nodeSettings(LTNodes::Node *node);
    void applyAttributeNodeParam_parameter(const QString &text);
    // Each field shows the name of its node; a field whose node is null keeps its text.
    void applyAttributeNodeDisconnect_nodeSettings(LTNodes::Node *node1, LTNodes::Node *node2);

signals:
    void templateHasBeenAddedOrUpdated(LTTemplate *tmpl);

private slots:
    void on_adjectiveFilterEdit_textChanged(const QString &text);
    void on_adjectiveTreeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void on_adjectiveTreeWidget_itemChanged(QTreeWidgetItem *item);
    void on_addAdjectiveButton_clicked(bool checked);
    void on_removeAdjectiveButton_clicked(bool checked);
    void on_adjectiveTreeWidget_customContextMenuRequested(const QPoint &pos);
    void on_actionCopy_triggered();
    void on_actionPaste_triggered();
    void on_adjectiveGroupNameEdit_editingFinished();
    void on_adjectiveAlternativeNamesEdit_editingFinished();
    void on_interface_treeWidget_itemChanged(QTreeWidgetItem *item, int column);

    // Attribute side.
    void on_addAttributeButton_clicked();
    void on_removeAttributeButton_clicked();
    void on_attributeTypeComboBox_currentIndexChanged(int index);
    void on_attributeNodeAdd_treeWidget_currentItemChanged(
        QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void on_attributeNodeParam_nodeNameEdit_textEdited(const QString &text);
    void on_attributeNodeParam_paramComboBox_activated(const QString &text);
    void on_attributeNodeParam_dynamicValueCheckBox_clicked(bool checked);
    void on_attributeNodeParam_dynamicValueOffsetComboBox_activated(int index);
    void on_attributeNodeParam_dynamicDefaultValueSpinBox_editingFinished();
    void on_attributeNodeParam_dynamicDefaultValueEdit_textEdited(const QString &text);
    void on_attributeNodeDisconnect_node1NameEdit_textEdited(const QString &text);
    void on_attributeNodeDisconnect_node2NameEdit_textEdited(const QString &text);
    void on_attributeNodeDelete_nodeNameEdit_textEdited(const QString &text);
    void on_attributeNodeConnect_node1NameEdit_textEdited(const QString &text);
    void on_attributeNodeConnect_terminal1NameEdit_textEdited(const QString &text);
    void on_attributeNodeConnect_node2NameEdit_textEdited(const QString &text);
    void on_attributeNodeConnect_terminal2NameEdit_textEdited(const QString &text);
    void on_attributeNodeAdd_nodeRenameEdit_textEdited(const QString &text);
    void on_attributeTransformScript_textEdit_textChanged();
    void on_attributeNodeGraphScript_textEdit_textChanged();
    void on_attributeVariable_nameEdit_textEdited(const QString &text);
    void on_attributeVariable_typeComboBox_activated(int index);
    void on_attributeVariable_booleanCB_activated(int index);
    void on_attributeVariable_intMinimumValueSP_editingFinished();
    void on_attributeVariable_intMaximumValueSP_editingFinished();
    void on_attributeVariable_generateRandomValueCB_clicked(bool checked);
    void on_attributeVariable_floatMinimumValueSP_editingFinished();
    void on_attributeVariable_floatMaximumValueSP_editingFinished();
    void on_attributeVariable_floatGenerateRandomValueCB_clicked(bool checked);
    void on_attributeVariable_chooseRandomMaterial_clicked(bool checked);
    void on_attributeVariable_randomMaterialTags_textEdited(const QString &text);
    void on_attributeVariable_fixedIntegerValueSP_editingFinished();

private:
    void clearAttributeUI();
    // setHasUnsavedChanges(true) on the current object's template, then the signal once.
    void markTemplateChanged();
    // The template of the current object, or null.
    LTTemplate *currentTemplate() const;
    // The adjective a row stands for, when it is still in the current template's list.
    LTAdjective *adjectiveOfRow(QTreeWidgetItem *item) const;
    void setCurrentAdjective(LTAdjective *adjective);
    // Follows the object and its template, so that either going away clears the editor.
    void followObject(LTNGObject *object);
    void forgetGoneObject();
    void forgetGoneAdjective();
    void clearCopyBuffer();

    // Attribute side (ovattributeswidget_attributes.cpp).
    // The rows of the add-node tree from the root graph's node types.
    void fillAddNodeTree();
    // Whether there is a current object and its current adjective holds an attribute with the
    // current attribute uuid.
    bool hasCurrentAttribute() const;
    // The current attribute's value of key; invalid without one.
    QVariant currentValue(const QString &key) const;
    // Writes key of the current attribute; false (nothing written) without one.
    bool storeCurrentValue(const QString &key, const QVariant &value);
    // Writes key and, when written, marks the template once.
    void storeAndMark(const QString &key, const QVariant &value);
    // The focus guard: the core blocks focus-out events.
    bool focusGuardHolds() const;
    // Typed names are looked up in the current object's own graph, stored ones in the graph of
    // the object that carries the template; an empty name names nothing.
    LTNodes::Node *typedNode(const QString &name);
    LTNodes::Node *storedNode(const QString &name);
    // The Node Parameter page. chosen: the user chose the node or the parameter, so that a
    // parameter the attribute does not hold yet is copied from the node and stored; otherwise
    // the page shows what is stored and writes nothing.
    void fillNodeParameterPage(LTNodes::Node *node, bool chosen);
    // Returns whether the attribute was written.
    bool showNodeParameter(const QString &text, bool chosen);
    void hideNodeParameterValue();
    void showDynamicPart(const VAZevir::Parameter *parameter);
    // Builds (or keeps) the value editor over the current attribute's own parameter; none when
    // it holds none.
    void showValueEditor();
    // Deletes the value editor; with clearKey its attribute's "atom" is set null.
    void dropValueEditor(bool clearKey = true);
    void valueEditorEdited();
    // The variable page's fields and pages from the stored keys.
    void showVariablePage();

    QPointer<OVCore> m_core;
    QPointer<LTNGObject> m_currentObject;
    QPointer<LTTemplate> m_currentTemplate;
    QPointer<LTAdjective> m_currentAdjective;
    QString m_currentAttributeUuid;
    bool m_materialMode = false;
    bool m_adjectiveInBuffer = false;
    bool m_attributeInBuffer = false;
    LTAttribute m_copiedAttribute{LTAttribute::NodeParameter};
    LTAdjective *m_copiedAdjective = nullptr;
    QMetaObject::Connection m_objectGone;
    QMetaObject::Connection m_templateGone;
    QMetaObject::Connection m_adjectiveGone;

    // The value editor and the attribute it edits.
    QPointer<LTParamAtom> m_valueEditor;
    QPointer<LTAdjective> m_valueEditorAdjective;
    QString m_valueEditorUuid;
    QMetaObject::Connection m_valueEditorParameterGone;
    QMetaObject::Connection m_valueEditorAdjectiveGone;
    // Set while the value editor's own edit is reported, so that it is not deleted under it.
    bool m_inValueEdit = false;
};
