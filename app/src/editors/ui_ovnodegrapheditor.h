#pragma once

// The form of the node-graph editor tab (1373 x 736, every layout without margins or spacing): a
// vertical splitter with the node panel strip above the node-graph view at the top and, at the
// bottom, a horizontal splitter of the node list under its title bar, the object diagram and the
// fast material preview (the caption "Fast Material Preview" above a centred 180 x 180 label).
// Every widget bears the object name of its member, so that the editor's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QLabel;
class QSplitter;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTNGDiagram;
class LTNGNodeGraphView;
class LTTitleBar;

// Built once by setupUi on the editor, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVNodeGraphEditor
{
public:
    QVBoxLayout *verticalLayout;
    QSplitter *splitter;
    QWidget *layoutWidget;
    QVBoxLayout *verticalLayout_2;
    QWidget *nodePanel;
    LTNGNodeGraphView *nodeGraphView;
    QWidget *controlWidget;
    QVBoxLayout *verticalLayout_3;
    QSplitter *splitter_2;
    QWidget *listWidget;
    QVBoxLayout *verticalLayout_4;
    LTTitleBar *titleBar;
    QTreeWidget *treeWidget;
    LTNGDiagram *diagramWidget;
    QWidget *materialWidget;
    QVBoxLayout *verticalLayout_5;
    QLabel *label_2;
    QLabel *materialPreview;

    void setupUi(QWidget *editor);
    void retranslateUi(QWidget *editor);
};

namespace Ui {
class OVNodeGraphEditor : public Ui_OVNodeGraphEditor
{
};
} // namespace Ui
