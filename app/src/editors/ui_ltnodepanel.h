#pragma once

// The form of the node panel above the node-graph editor's view: one row, 26 pixels high (top and
// bottom margins 2), of the node's colour field, its name edit, the button that removes a custom
// colour, the five preset colour buttons and the scale label and slider, which the editor hides.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
class QWidget;
QT_END_NAMESPACE

class LTColorField;

// Built once by setupUi on the editor's "nodePanel" widget, which owns every widget through Qt
// parents; the form only points at them. Interface thread only.
class Ui_LTNodePanel
{
public:
    QHBoxLayout *horizontalLayout;
    LTColorField *nodeColorField;
    QLineEdit *nodeNameEdit;
    QToolButton *nodeColorCloseButton;
    QToolButton *nodeColor1Button;
    QToolButton *nodeColor2Button;
    QToolButton *nodeColor3Button;
    QToolButton *nodeColor4Button;
    QToolButton *nodeColor5Button;
    QLabel *scaleLabel;
    QSlider *scaleSlider;

    void setupUi(QWidget *panel);
    void retranslateUi(QWidget *panel);
};

namespace Ui {
class LTNodePanel : public Ui_LTNodePanel
{
};
} // namespace Ui
