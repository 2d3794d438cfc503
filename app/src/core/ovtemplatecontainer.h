#pragma once

// The per-user store of object and material templates on disk: the template files of the storage
// folder, one instance scene object per template, the rows of the object and material browsers,
// and the creation, copying, saving, replacing and deletion of template files.

// Complete, so that the template pointers of the signals are known to the meta-type system.
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "ltn_nodepublisher.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

QT_BEGIN_NAMESPACE
class QTreeWidget;
class QWidget;
QT_END_NAMESPACE

class OVCore;

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace LTOVNodes {
class OVNodeGraph;
} // namespace LTOVNodes

// Owns (through LTTemplateContainer) every listed template; each template's instance object owns
// nothing of the template, while the store deletes the instance with its parentless graph and that
// graph's undo stack when the template goes. The browser trees and the core are borrowed; a row is
// owned by the instance object it belongs to, so deleting the instance removes the row. The store
// subscribes to every template graph it made and tells the core about removed nodes.
//
// Files live in S + "/templates/objects_v2/" and S + "/templates/materials_v2/" (S = the core's
// storage location), named by the template's uuid. A uuid enters from file content and downloads,
// so a path is built from it only when it has the braced form "{8-4-4-4-12 hex digits}"; every
// other uuid gets no path at all and the store neither writes, reads nor deletes for it.
//
// The user's answers (empty name, missing uuid, overwrite, deletion, failed save) come from the
// core's host prompts; a store without a host answers as a cancelled prompt would.
//
// Threading: interface thread only.
class OVTemplateContainer : public QObject,
                            public LTTemplateContainer,
                            public LTNodes::NodeSubscriber
{
    Q_OBJECT

public:
    // A QObject child of parent; empty lists and no trees.
    OVTemplateContainer(QWidget *parent, OVCore *core);
    // Deletes every template with its instance, graph and undo stack.
    ~OVTemplateContainer() override;

    // The trees are borrowed. Setting a tree adds one row per template of its kind: object rows
    // in list order without sorting, material rows sorted by name.
    void setObjectBrowserTreeWidget(QTreeWidget *tree);
    void setMaterialBrowserTreeWidget(QTreeWidget *tree);
    QTreeWidget *objectBrowserTreeWidget() const { return m_objectBrowserTree; }
    QTreeWidget *materialBrowserTreeWidget() const { return m_materialBrowserTree; }
    // One row for t in the tree of its kind (nothing without that tree or without an instance);
    // with sort the tree is sorted by column 0 ascending afterwards. Column 0 carries the drag
    // kind (role 256: "Insert:TemplateObject" or "Insert:TemplateMaterial") and the uuid (role
    // 257). The row becomes the instance's object-editor row.
    void addObjectBrowserItem(LTTemplate *t, bool sort);
    void addMaterialBrowserItem(LTTemplate *t, bool sort);

    // Loads every template file of the objects or materials folder (files only: hidden files and
    // symbolic links are skipped), in name order; files that do not load are skipped silently,
    // and so is a file named by the uuid of a template the store already holds.
    void loadObjectTemplates();
    void loadMaterialTemplates();
    // Takes t: on success t is listed with an instance and true is returned; otherwise t, its
    // graph and the graph's undo stack are deleted and false is returned.
    bool loadObjectTemplate(LTTemplate *t);
    bool loadMaterialTemplate(LTTemplate *t);
    // After loading: when another listed template has the uuid of loaded (ignoring letter case),
    // only the newer version stays listed (at equal versions the file changed last), with a
    // warning that names both files.
    void keepNewerOfSameUuid(bool isObject, LTTemplate *loaded);

    // A new template (source null) or a copy of source, listed, with a row, unsaved changes, a
    // fresh uuid and the file name it will be saved under; nothing is written. Emits
    // templateHasBeenAddedOrUpdated.
    LTTemplate *createObjectTemplate(LTTemplate *source);
    LTTemplate *createMaterialTemplate(LTTemplate *source);

    // Takes t out of its list and deletes it with its instance, its row, its file and its icon
    // file (missing files are ignored; a uuid without the braced form touches no file). With ask
    // the user confirms first; any answer but Yes leaves everything as it was.
    // templateAboutToBeDeleted goes out before anything of t is removed.
    void deleteTemplate(LTTemplate *t, bool ask);
    // deleteTemplate without asking, for every template of the kind.
    void deleteAllObjectTemplates();
    // Emits updateDefaultMaterialAdjectives afterwards.
    void deleteAllMaterialTemplates();

    // Node removals in template graphs: the core is told, then the node's editor picture is
    // deleted.
    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;

    // True for a uuid of the braced form "{8-4-4-4-12 hex digits}", either letter case.
    static bool isValidTemplateUuid(const QString &uuid);
    // The template folder of the kind (with a trailing separator).
    QString templateFolder(bool isObject) const;
    // The template file and icon file of uuid; empty when the uuid does not have the braced form.
    QString templateFilePath(bool isObject, const QString &uuid) const;
    QString iconFilePath(bool isObject, const QString &uuid) const;

public slots:
    // Writes the object's template file (the file named by its template's uuid): an empty name or
    // a uuid without the braced form is refused with a message; an existing file is overwritten
    // only after the user agrees (askIfFileExists). The file is replaced whole or not at all: a
    // failed write keeps the old file and the unsaved mark, shows a message naming the file and
    // answers false. A saved template that the store did not know is added to it.
    bool saveTemplate(LTNGObject *object, bool isObject, bool askIfFileExists);
    bool saveTemplate(LTNGObject *object, bool isObject);
    // Replaces (or adds) the template of a file just written. Only files inside the template
    // folder of the kind are read. The template replaced is announced with
    // templateAboutToBeDeleted before it goes.
    void addUpdatedTemplate(bool objectTemplate, QString uuid, QString fileName);
    // Hands the object and the flag on to the core's uploads (OVWebUtilities).
    void uploadTemplateToDatabase(LTNGObject *object, bool isObject);
    // Opens the online template database (through the main window; nothing without one). The
    // flag is accepted and changes nothing.
    void checkForTemplateUpdatesInDatabase(bool quietMode = false);
    // The sender is a button with the dynamic property "Uuid": emits showPreviewForUuid with it.
    void previewButtonClicked();

signals:
    void templateHasBeenAddedOrUpdated(bool isObject, LTTemplate *t);
    // t is about to be deleted (deleteTemplate, the delete-all calls) or replaced
    // (addUpdatedTemplate); it, its instance and its row are still there. A receiver drops what
    // it keeps of t and must not delete templates itself.
    void templateAboutToBeDeleted(bool isObject, LTTemplate *t);
    void showPreviewForUuid(QString uuid);
    void updateDefaultMaterialAdjectives();

private:
    // A new parentless template graph; object graphs get the core's UV painter factory.
    LTOVNodes::OVNodeGraph *newTemplateGraph(bool isObject) const;
    // Deletes a graph made by newTemplateGraph together with its undo stack.
    void deleteTemplateGraph(LTOVNodes::OVNodeGraph *graph);
    // The instance object over graph (its last node when that is a sub-graph, else graph).
    static LTNGObject *newInstanceOver(LTOVNodes::OVNodeGraph *graph);
    // createObjectTemplate and createMaterialTemplate.
    LTTemplate *createTemplate(LTTemplate *source, bool isObject);
    // The host's message box (a QMessageBox::Icon and StandardButtons); the button pressed,
    // Cancel without a host.
    int showMessage(int icon, const QString &title, const QString &text, int buttons);

    // The browsers' trees, which own the rows made here; forgotten when a tree goes.
    QPointer<QTreeWidget> m_objectBrowserTree;
    QPointer<QTreeWidget> m_materialBrowserTree;
    OVCore *m_core;
};
