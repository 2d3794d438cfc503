/*
 * Builds the widget tree of the node dock tabs and sets its two translated texts. setupUi works
 * from the outside in: the outer layout, the title bar, then three pages put into the stacked
 * widget in the order that fixes their indices. The helpers create each page without a parent, and
 * the stacked widget becomes its owner when the page is added. Texts come after the tree, because
 * retranslateUi reaches through a member that setupUi fills, and slots are connected last.
 */
#include "ui_ovnodedocktabwidget.h"

#include "ltnodedescription.h"
#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMetaObject>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A page of the stacked widget with a vertical layout without margins.
QWidget *makePage(const char *name, QVBoxLayout *&layout, int spacing = -1)
{
    // The page has no parent yet, so nothing deletes it until the caller adds it to the stacked
    // widget.
    auto *page = new QWidget();
    page->setObjectName(QLatin1String(name));
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The default of -1 keeps the spacing of the widget style; 0 is a real value and closes the
    // gap between the widgets.
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return page;
}

// A frameless scroll area on page whose content widget follows its size.
QScrollArea *makeScrollArea(QWidget *page, QVBoxLayout *layout, const char *name,
    const char *contentsName, QWidget *&contents)
{
    auto *area = new QScrollArea(page);
    area->setObjectName(QLatin1String(name));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    contents = new QWidget();
    contents->setObjectName(QLatin1String(contentsName));
    // From here the area owns the contents widget; the caller's pointer is only a reference to it.
    area->setWidget(contents);
    layout->addWidget(area);
    return area;
}

} // namespace

void Ui_OVNodeDockTabWidget::setupUi(QWidget *tabs)
{
    if (tabs->objectName().isEmpty())
        tabs->setObjectName(QStringLiteral("OVNodeDockTabWidget"));
    tabs->resize(483, 320);

    verticalLayout = new QVBoxLayout(tabs);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    titleBar = new LTTitleBar(tabs);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    verticalLayout->addWidget(titleBar);

    stackedWidget = new QStackedWidget(tabs);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setFocusPolicy(Qt::NoFocus);

    currentNodeTab = makePage("currentNodeTab", currentNodeLayout);
    currentNodeScrollArea = makeScrollArea(currentNodeTab, currentNodeLayout,
        "currentNodeScrollArea", "currentNodeScrollAreaContents", currentNodeScrollAreaContents);
    stackedWidget->addWidget(currentNodeTab);

    importantNodesTab = makePage("importantNodesTab", importantNodesLayout);
    importantNodeScrollArea = makeScrollArea(importantNodesTab, importantNodesLayout,
        "importantNodeScrollArea", "importantNodeScrollAreaContents",
        importantNodeScrollAreaContents);
    stackedWidget->addWidget(importantNodesTab);

    availableNodesTab = makePage("availableNodesTab", availableNodesLayout, 0);
    availableNodesTreeWidget = new QTreeWidget(availableNodesTab);
    availableNodesTreeWidget->setObjectName(QStringLiteral("availableNodesTreeWidget"));
    availableNodesTreeWidget->setColumnCount(1);
    QSizePolicy treePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Stretch 3 here against 1 for the description below shares the height about three to one: of
    // 400 pixels the tree gets about 300 and the description 100, as far as their minimum sizes
    // allow.
    treePolicy.setVerticalStretch(3);
    availableNodesTreeWidget->setSizePolicy(treePolicy);
    availableNodesTreeWidget->header()->setDefaultSectionSize(120);
    availableNodesLayout->addWidget(availableNodesTreeWidget);
    nodeDescriptionWidget = new LTNodeDescription(availableNodesTab);
    nodeDescriptionWidget->setObjectName(QStringLiteral("nodeDescriptionWidget"));
    QSizePolicy descriptionPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    descriptionPolicy.setVerticalStretch(1);
    nodeDescriptionWidget->setSizePolicy(descriptionPolicy);
    availableNodesLayout->addWidget(nodeDescriptionWidget);
    stackedWidget->addWidget(availableNodesTab);

    verticalLayout->addWidget(stackedWidget);

    retranslateUi(tabs);
    // Index 2 is the available nodes page and exists only once all three pages are added. As the
    // slots are connected afterwards, a slot bound by name does not run for this initial change.
    stackedWidget->setCurrentIndex(2);
    // Searches the descendants of tabs by object name, so names and parents must be in place
    // before this call.
    QMetaObject::connectSlotsByName(tabs);
}

void Ui_OVNodeDockTabWidget::retranslateUi(QWidget *tabs)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVNodeDockTabWidget", text); };
    tabs->setWindowTitle(tr("Form"));
    availableNodesTreeWidget->headerItem()->setText(0, tr("Type"));
}
