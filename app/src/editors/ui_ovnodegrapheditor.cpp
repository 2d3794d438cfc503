/*
 * Assembles the node-graph editor from two nested splitters and fills in its translated texts. The
 * outer splitter divides the graph area from the control area, and the inner one divides the
 * control area into list, diagram and material preview. Each container gets a layout from
 * tightLayout, so neighbouring parts touch. Widgets are created parent first and added in display
 * order, then the texts are set, and the slots are connected by name at the end.
 */
#include "ui_ovnodegrapheditor.h"

#include "ltngdiagram.h"
#include "ltngnodegraphview.h"
#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Passing the widget to the layout's constructor installs the layout on it, so the widget must not
// have one already. The returned layout belongs to the widget.
QVBoxLayout *tightLayout(QWidget *widget, const char *name)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// Call it once per editor and before retranslateUi, which uses the tree and both labels through
// the members assigned here.
void Ui_OVNodeGraphEditor::setupUi(QWidget *editor)
{
    if (editor->objectName().isEmpty())
        editor->setObjectName(QStringLiteral("OVNodeGraphEditor"));
    editor->resize(1373, 736);
    verticalLayout = tightLayout(editor, "verticalLayout");

    splitter = new QSplitter(editor);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOrientation(Qt::Vertical);

    layoutWidget = new QWidget(splitter);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    verticalLayout_2 = tightLayout(layoutWidget, "verticalLayout_2");
    nodePanel = new QWidget(layoutWidget);
    nodePanel->setObjectName(QStringLiteral("nodePanel"));
    // Only the width has a lower bound here; a minimum height of 0 lets the strip be as flat as
    // its content allows.
    nodePanel->setMinimumSize(QSize(100, 0));
    verticalLayout_2->addWidget(nodePanel);
    nodeGraphView = new LTNGNodeGraphView(layoutWidget);
    nodeGraphView->setObjectName(QStringLiteral("nodeGraphView"));
    verticalLayout_2->addWidget(nodeGraphView);
    // A child created with the splitter as parent is already inserted in it; addWidget moves it to
    // the end. The order of these calls therefore fixes the order on screen, here the graph above
    // the controls.
    splitter->addWidget(layoutWidget);

    controlWidget = new QWidget(splitter);
    controlWidget->setObjectName(QStringLiteral("controlWidget"));
    verticalLayout_3 = tightLayout(controlWidget, "verticalLayout_3");
    splitter_2 = new QSplitter(controlWidget);
    splitter_2->setObjectName(QStringLiteral("splitter_2"));
    splitter_2->setOrientation(Qt::Horizontal);

    listWidget = new QWidget(splitter_2);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    verticalLayout_4 = tightLayout(listWidget, "verticalLayout_4");
    titleBar = new LTTitleBar(listWidget);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    verticalLayout_4->addWidget(titleBar);
    treeWidget = new QTreeWidget(listWidget);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    // The list is flat, so the top-level rows need no expand controls or indentation for them.
    treeWidget->setRootIsDecorated(false);
    // The four columns match the header indices 0 to 3 in retranslateUi; change both together.
    treeWidget->setColumnCount(4);
    verticalLayout_4->addWidget(treeWidget);
    splitter_2->addWidget(listWidget);

    diagramWidget = new LTNGDiagram(splitter_2);
    diagramWidget->setObjectName(QStringLiteral("diagramWidget"));
    splitter_2->addWidget(diagramWidget);

    materialWidget = new QWidget(splitter_2);
    materialWidget->setObjectName(QStringLiteral("materialWidget"));
    materialWidget->setMinimumSize(QSize(200, 180));
    verticalLayout_5 = tightLayout(materialWidget, "verticalLayout_5");
    label_2 = new QLabel(materialWidget);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setAlignment(Qt::AlignCenter);
    verticalLayout_5->addWidget(label_2);
    materialPreview = new QLabel(materialWidget);
    materialPreview->setObjectName(QStringLiteral("materialPreview"));
    materialPreview->setMinimumSize(QSize(180, 180));
    materialPreview->setAlignment(Qt::AlignCenter);
    verticalLayout_5->addWidget(materialPreview);
    // Last of the three panes, so it sits at the right in a left-to-right layout, after the list
    // and the diagram.
    splitter_2->addWidget(materialWidget);

    verticalLayout_3->addWidget(splitter_2);
    splitter->addWidget(controlWidget);
    verticalLayout->addWidget(splitter);

    retranslateUi(editor);
    // Runs after every widget has its name and its place below editor, since the lookup goes
    // through the named descendants.
    QMetaObject::connectSlotsByName(editor);
}

void Ui_OVNodeGraphEditor::retranslateUi(QWidget *editor)
{
    editor->setWindowTitle(QCoreApplication::translate("OVNodeGraphEditor", "Form"));
    QTreeWidgetItem *header = treeWidget->headerItem();
    header->setText(0, QCoreApplication::translate("OVNodeGraphEditor", "Name"));
    header->setText(1, QCoreApplication::translate("OVNodeGraphEditor", "Type"));
    header->setText(2, QCoreApplication::translate("OVNodeGraphEditor", "Input Connections"));
    header->setText(3, QCoreApplication::translate("OVNodeGraphEditor", "Output Connections"));
    label_2->setText(QCoreApplication::translate("OVNodeGraphEditor", "Fast Material Preview"));
    // Setting a text replaces whatever the label shows, a pixmap included, so after a later
    // retranslation the preview picture has to be set again.
    materialPreview->setText(QString());
}
