#pragma once

// The template description editor: the descriptive metadata of the template being edited in
// template mode (name and version in its title bar; placement rule, category and sub-category,
// instantiation, style, tags, time range, other names, encyclopaedia link, uuid, author, sponsor
// and the free description in a scroll area below), a new uuid on request, and the save button,
// which writes the template file through the template store. Every edit goes at once into the
// template in memory, marks it as changed and is announced (templateHasBeenAddedOrUpdated); the
// save button follows only the announcements that come back (templateHasBeenAddedOrUpdatedSlot).

#include "ui_ovtemplateedit.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QLineEdit;
class QToolButton;
QT_END_NAMESPACE

class LTNGObject;
class LTTemplate;
class OVCore;

// Borrows the core and the shown object; owns its form record (the widgets belong to it through
// Qt parents). The shown object is followed through a guarded pointer and its template is fetched
// afresh in every operation, never kept: an object (or template) that goes away while shown
// leaves the editor disabled, showing nothing, and every slot then does nothing. Interface thread
// only.
class OVTemplateEdit : public QWidget
{
    Q_OBJECT

public:
    OVTemplateEdit(QWidget *parent, OVCore *core);
    ~OVTemplateEdit() override;

    // Shows the valid template of object (its own or an enclosing object's) in every field and
    // enables the editor; null disables the whole editor. The save button is left as it was.
    void setSelectedObject(LTNGObject *object);
    // The save button is on exactly when t is the shown object's valid template and has unsaved
    // changes; any other notification turns it off.
    void templateHasBeenAddedOrUpdatedSlot(LTTemplate *t);

    // The shown object, or null.
    LTNGObject *selectedObject() const;

    // The form record and the title bar's widgets, for the editor's logic and its tests.
    Ui::OVTemplateEdit *ui() const { return m_ui; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QLineEdit *versionEdit() const { return m_versionEdit; }
    QToolButton *saveButton() const { return m_saveButton; }

signals:
    // A change of the template (or a save that reached the store, or an upload confirmation).
    void templateHasBeenAddedOrUpdated(LTTemplate *t);

protected slots:
    void descriptionNameEdit_editingFinished();
    void descriptionVersionEdit_editingFinished();
    // Writes the template file of the shown object through the store; only a save the store
    // confirms clears the unsaved flag and sets the local-changes mark.
    void saveTemplate();
    // The template of object was uploaded: its local-changes mark goes and its flag is cleared.
    void templateUploadedSuccessfully(LTNGObject *object);

    void on_descriptionPositionComboBox_activated(int position);
    void on_descriptionCategoryComboBox_activated(const QString &text);
    void on_descriptionSubCategoryComboBox_activated(const QString &text);
    void on_descriptionInstantiationComboBox_activated(int position);
    void on_descriptionStyleEdit_editingFinished();
    void on_descriptionTagsEdit_editingFinished();
    void on_descriptionTimeFromEdit_editingFinished();
    void on_descriptionTimeToEdit_editingFinished();
    void on_descriptionAlternativeNamesEdit_editingFinished();
    void on_descriptionScientificNamesEdit_editingFinished();
    void on_descriptionWikipediaLinkEdit_editingFinished();
    void on_descriptionUUIDEdit_editingFinished();
    void on_descriptionCreatedByEdit_editingFinished();
    void on_descriptionSponsoredByEdit_editingFinished();
    void on_descriptionUUIDButton_pressed();
    void on_descriptionEdit_textChanged();

    // Refills the sub-category list for category; disabled when it has none.
    void showSubCategoriesForCategory(const QString &category);

private:
    // The shown object's valid template; null when nothing is shown (or it went away).
    LTTemplate *shownTemplate() const;
    // Whether the focus guard of the core is up.
    bool focusBlocked() const;
    // Marks t as changed and announces it.
    void markAndAnnounce(LTTemplate *t);
    // The end of a plain text field's edit: the text goes into the template through setter when
    // an object is shown, the guard is down and it differs from the value getter reads.
    void commitText(const QLineEdit *edit, QString (LTTemplate::*getter)() const,
        void (LTTemplate::*setter)(const QString &));
    // The end of a time field's edit, with the completion of that field.
    void commitTime(QLineEdit *edit, const QString &completed,
        QString (LTTemplate::*getter)() const, void (LTTemplate::*setter)(const QString &));
    // Writes the category text of the shown object's template into column 1 of its
    // project-browser row, when it has one.
    void writeCategoryText(LTTemplate *t);
    // Makes the editor show nothing, as for null, once the shown object is destroyed.
    void shownObjectDestroyed(QObject *object);

    Ui::OVTemplateEdit *m_ui;
    OVCore *m_core;
    QPointer<LTNGObject> m_object;
    QMetaObject::Connection m_destroyedConnection;
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_versionEdit = nullptr;
    QToolButton *m_saveButton = nullptr;
};
