#pragma once

// The object template browser: the list of the store's object templates with name filter and
// category, the drag source and double click that put a template's object into the scene, the
// template actions of its title bar, the info panel on the current template and, for the five
// primitives, the tessellation presets that objects made from them take up.

#include "ovtemplatebrowserbar.h"
#include "ui_ovobjectbrowser.h"

#include <QString>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QBuffer;
class QTreeWidget;
class QTreeWidgetItem;
QT_END_NAMESPACE

class LTNGObject;
class LTParam;
class LTTemplate;
class OVCore;

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// A panel of one window, bound to a core it borrows. Everything it does with a row starts from
// the row's uuid (role 257) looked up in the core's template store; it keeps no template pointer.
// The rows belong to the template instances that the store gives them to. The browser owns its
// form, the presets panel with the tessellation container the panel edits (a reference copy of
// the settings of the primitive's template object, handed over by the "Make Editable" tool) and
// the panel's reset state. Before the store deletes or replaces the template whose presets or
// information are shown, the browser lets go of them (templateAboutToBeDeleted), so that no panel
// outlives the settings it edits. Interface thread only.
class OVObjectBrowser : public QWidget
{
    Q_OBJECT

public:
    // Column 0's roles: the drag kind and the template's uuid.
    static constexpr int DragKindRole = Qt::UserRole;
    static constexpr int UuidRole = Qt::UserRole + 1;
    static constexpr int StatusColumn = 2;

    OVObjectBrowser(QWidget *parent, OVCore *core);
    // Deletes the presets panel before the container it edits.
    ~OVObjectBrowser() override;

    OVCore *core() const { return m_core; }
    QTreeWidget *objectBrowserTreeWidget() const { return ui.objectBrowserTreeWidget; }

    // Shows the rows whose name contains the filter text (any case) and whose category text
    // matches the chosen entry of "Show:", hides the others, sorts by name and leaves no row
    // current.
    void applyFilter();
    // Removes the presets panel and its reset state; the list, the info panel and the presets
    // uuid stay.
    void clear();
    // Only decides whether a new current row emits templateHasBeenSelected.
    void setTemplateMode(bool on) { m_templateMode = on; }
    bool templateMode() const { return m_templateMode; }
    // The instance object of the current row's template; null without a current row or when no
    // object template has the row's uuid.
    LTNGObject *selectedObject() const;
    // Refreshes the name, category text and status mark of t's row (nothing for a template
    // without a row in this tree) and sets the save button by t's unsaved changes, also when t
    // is not current.
    void templateHasBeenAddedOrUpdated(LTTemplate *t);

    // The row of the last context-menu request while its menu runs; null otherwise.
    QTreeWidgetItem *contextItem() const { return m_contextItem; }
    // The presets panel (null when none), the uuid of the primitive it belongs to and the title
    // bar's widgets.
    LTParam *presetsPanel() const { return m_presetsPanel; }
    QString presetsUuid() const { return m_presetsUuid; }
    const OVTemplateBrowserBar &titleBarWidgets() const { return m_bar; }

public slots:
    // Save enabled exactly while t has unsaved changes, copy exactly while it has none; the name
    // and version labels show t.
    void adjustTemplateUI(LTTemplate *t);

    // The title bar's actions on the current row's template; none without one. Info loads the
    // template's graph when it is not loaded yet and previews the template; upload loads it too
    // and hands the selected object to the core's uploads.
    void infoTemplateButton_clicked();
    void addTemplateButton_clicked();
    void copyTemplateButton_clicked();
    void saveTemplateButton_clicked();
    void deleteTemplateButton_clicked();
    void uploadTemplateButton_clicked();

    // Stores the presets panel's state under "PrimitiveDefaults_" + the presets uuid when
    // container is the panel's container (or owns its first parameter), then refreshes the
    // panel's controls.
    void presetsParameterChanged(VAZevir::IParameterContainer *container);

    // Runs the object preview dialog modally for the object template of uuid; nothing when no
    // object template has it.
    void showPreviewForUuid(QString uuid);
    // The context menu's preview of the context row's template (its graph is not loaded).
    void on_actionObjectPreview_triggered();

signals:
    void instantiateObjectTemplateAtCenter(LTTemplate *t);
    void templateHasBeenSelected(LTTemplate *t);

private slots:
    void on_objectBrowserTreeWidget_currentItemChanged(
        QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_objectBrowserTreeWidget_itemClicked(QTreeWidgetItem *item, int column);
    void on_objectBrowserTreeWidget_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_objectBrowserTreeWidget_customContextMenuRequested(const QPoint &position);
    void on_filterEdit_textChanged(const QString &text);
    void on_showComboBox_currentIndexChanged(int index);
    void on_tesselationResetButton_clicked();
    // The store is about to delete or replace t.
    void templateAboutToBeDeleted(bool isObject, LTTemplate *t);

private:
    // Runs the preview dialog for t (nothing for null) with this browser as parent.
    void runPreview(LTTemplate *t);
    // The object template of uuid in the core's store, or null.
    LTTemplate *templateOfUuid(const QString &uuid) const;
    // The template an action works on: that of selectedObject(), else of its nearest enclosing
    // object; null without a current template.
    LTTemplate *actionTemplate(LTNGObject *object) const;
    // Builds the presets panel over the tessellation settings the "Make Editable" tool gives for
    // t's template object; the page keeps its panel when the tool gives none.
    void showPresetsFor(LTTemplate *t);
    // Deletes the presets panel, then the container it edits, and the reset state.
    void removePresetsPanel();
    // The "Template" page's texts and picture for t.
    void fillTemplatePage(LTTemplate *t);

    Ui::OVObjectBrowser ui;
    OVCore *m_core;
    LTParam *m_presetsPanel = nullptr;
    // The container m_presetsPanel edits; it goes after the panel.
    std::unique_ptr<VAZevir::IParameterContainer> m_presetsContainer;
    QString m_presetsUuid;
    QTreeWidgetItem *m_contextItem = nullptr;
    std::unique_ptr<QBuffer> m_presetsResetState;
    bool m_templateMode = false;
    // The uuid of the template the info panel shows (empty while it shows none).
    QString m_infoUuid;
    OVTemplateBrowserBar m_bar;
};
