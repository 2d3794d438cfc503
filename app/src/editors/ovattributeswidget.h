#pragma once

// The adjective editor of an object or material template: the adjectives of the selected
// object's template with their attributes, adding (undoable outside a template instance),
// removing, renaming, copying and pasting adjectives and attributes, an adjective's group and
// alternative names, and which language interfaces the template supports. Every change to the
// template in memory marks it as changed and announces it (templateHasBeenAddedOrUpdated); saving
// is left to the template store.

#include "ui_ovattributeswidget.h"

#include "ltf_adjective.h"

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

// Borrows the core and the current object; the current adjective belongs to the template (or to
// an undo command while it is out of the template's list). Object, template and adjective are
// followed through guarded pointers: one that goes away while shown is no longer current, and no
// row of the list is read without checking that its adjective is still in the template. The copy
// buffer is the editor's own: a copied adjective and the parameter of a copied attribute are
// owned by the editor, so a paste never reaches anything of the source. Interface thread only.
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

private:
    void clearAttributeUI();
    // Shows the current attribute: its type item (signals blocked) and its page.
    void applyAttributeToUI();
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
};
