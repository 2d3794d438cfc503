#pragma once

// The material template browser: the filterable list of the store's material templates with
// their status marks, the info panel on the current template, the template actions of its title
// bar, the context menu that picks a material's preview shape and the adjectives that come with
// it, the list of the default material adjectives (those of the template named "Default") with a
// small preview of the selected one, and the page of the custom library's materials.

#include "ovtemplatebrowserbar.h"
#include "ui_ovmaterialbrowser.h"

#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QAction;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
QT_END_NAMESPACE

class LTAdjective;
class LTNGObject;
class LTTemplate;
class OVCore;
class OVCustomBrowser;

// A panel of one window, bound by setCore to a core it borrows; before that, selections, menus
// and actions do nothing. Every handler finds a row's template by the row's uuid (role 257) in
// the core's store when it runs. The rows of the material tree belong to the template instances
// the store gives them to; the adjective rows are the browser's. The default adjective template
// and adjective are borrowed from the store: before the store deletes or replaces that template
// the browser forgets both and refills the list once the deletion is over; it also clears the
// info panel of a template about to go. Interface thread only.
class OVMaterialBrowser : public QWidget
{
    Q_OBJECT

public:
    // Column 0's roles: the drag kind and the key (a template's uuid, an adjective's name).
    static constexpr int DragKindRole = Qt::UserRole;
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int StatusColumn = 1;

    explicit OVMaterialBrowser(QWidget *parent = nullptr);

    void setCore(OVCore *core);
    OVCore *core() const { return m_core; }
    QTreeWidget *materialBrowserTreeWidget() const { return ui.materialBrowserTreeWidget; }
    QTreeWidget *defaultAdjectivesBrowserTreeWidget() const
    {
        return ui.adjectivesBrowserTreeWidget;
    }
    // The page of the custom library's materials (a browser in material mode).
    OVCustomBrowser *customLibraryBrowser() const { return ui.customLibraryBrowser; }

    // Shows the top-level rows of the current page's tree whose name contains the filter text
    // (any case), hides the others, sorts by name and leaves no row current.
    void applyFilter();
    // Lists the adjectives of the last material template named exactly "Default", sorted by name;
    // the list stays empty without one.
    void addDefaultAdjectives();
    // Refreshes the name and status mark of t's row (nothing for a template without a row here),
    // sets the save button by t's unsaved changes and shows t's icon when its row is current.
    void templateHasBeenAddedOrUpdated(LTTemplate *t);
    // The material object of the current row's template; null without one.
    LTNGObject *selectedObject() const;

    LTTemplate *defaultAdjectiveTemplate() const { return m_defaultAdjectiveTemplate; }
    LTAdjective *currentDefaultAdjective() const { return m_currentDefaultAdjective; }
    const OVTemplateBrowserBar &titleBarWidgets() const { return m_bar; }

signals:
    void templateHasBeenSelected(LTTemplate *t);

public slots:
    void adjustTemplateUI(LTTemplate *t);
    // The preview shape and the applied adjectives chosen in the context menu, for the current
    // row's template.
    void primitiveTriggeredForMaterial(QAction *action);
    void adjectiveTriggeredForMaterial(QAction *action);
    // Renders the default adjective template's material with the current default adjective on a
    // renderer made for this picture alone; nothing without either.
    void renderDefaultAdjectivePreview();

    void infoTemplateButton_clicked();
    void addTemplateButton_clicked();
    void copyTemplateButton_clicked();
    void saveTemplateButton_clicked();
    void deleteTemplateButton_clicked();
    // Hands the selected object to the core's uploads as a material template.
    void uploadTemplateButton_clicked();

private slots:
    void on_materialBrowserTreeWidget_currentItemChanged(
        QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_materialBrowserTreeWidget_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_materialBrowserTreeWidget_customContextMenuRequested(const QPoint &position);
    void on_filterEdit_textChanged(const QString &text);
    void on_showComboBox_currentIndexChanged(int index);
    void on_adjectivesBrowserTreeWidget_currentItemChanged(
        QTreeWidgetItem *current, QTreeWidgetItem *previous);
    // The store is about to delete or replace t.
    void templateAboutToBeDeleted(bool isObject, LTTemplate *t);

private:
    // The material template of uuid in the core's store, or null.
    LTTemplate *templateOfUuid(const QString &uuid) const;
    // The template of the material tree's current row, or null.
    LTTemplate *currentTemplate() const;
    // A row the current-item and double-click handlers act on.
    bool admitted(const QTreeWidgetItem *item) const;
    void openPreviewDialog(LTTemplate *t);
    // Marks t's material preview dirty and queues it on the core's material preview.
    void requestPreview(LTTemplate *t);
    void clearInfoPanel();

    Ui::OVMaterialBrowser ui;
    OVCore *m_core = nullptr;
    LTTemplate *m_defaultAdjectiveTemplate = nullptr;
    LTAdjective *m_currentDefaultAdjective = nullptr;
    OVTemplateBrowserBar m_bar;
    // The uuid of the template the info panel shows (empty while it shows none).
    QString m_infoUuid;
    // Whether the adjective page's picture shows a preview of the default adjective template.
    bool m_adjectivePictureShown = false;
};
