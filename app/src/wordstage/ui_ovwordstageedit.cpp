/*
 * Builds the text-to-scene form as nested containers: an outer splitter, a page stack inside it,
 * and an inner splitter that divides the page into graph and text halves. setupUi works from the
 * outside in and adds each finished part to its container afterwards, then calls retranslateUi for
 * the window title and legend texts. The graph, swatches, title bar and script editor are custom
 * widgets that are only created, named and placed here.
 */
#include "ui_ovwordstageedit.h"

#include "ovnlpinstancegraph.h"

#include "ltui_colorfield.h"
#include "ltui_scripteditor.h"
#include "ltui_titlebar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

// Needs a form without a layout. The members hold no usable pointers until this has run.
void Ui_OVWordstageEdit::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVWordstageEdit"));
    form->resize(803, 446);

    verticalLayout_2 = new QVBoxLayout(form);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    // Holds a single pane here, so it shows no handle to drag; a widget added to it later would go
    // below that pane.
    splitter_2 = new QSplitter(form);
    splitter_2->setObjectName(QStringLiteral("splitter_2"));
    splitter_2->setOrientation(Qt::Vertical);
    layoutWidget_1 = new QWidget(splitter_2);
    layoutWidget_1->setObjectName(QStringLiteral("layoutWidget_1"));
    verticalLayout_9 = new QVBoxLayout(layoutWidget_1);
    verticalLayout_9->setObjectName(QStringLiteral("verticalLayout_9"));
    verticalLayout_9->setSpacing(0);
    verticalLayout_9->setContentsMargins(0, 0, 0, 0);
    availableLanguageStackedWidget = new QStackedWidget(layoutWidget_1);
    availableLanguageStackedWidget->setObjectName(QStringLiteral("availableLanguageStackedWidget"));
    // Created without a parent; availableLanguageStackedWidget takes ownership when the page is
    // added near the end.
    nlpWidget = new QWidget();
    nlpWidget->setObjectName(QStringLiteral("nlpWidget"));
    verticalLayout_8 = new QVBoxLayout(nlpWidget);
    verticalLayout_8->setObjectName(QStringLiteral("verticalLayout_8"));
    verticalLayout_8->setContentsMargins(0, 0, 0, 0);
    languageEditorSplitter = new QSplitter(nlpWidget);
    languageEditorSplitter->setObjectName(QStringLiteral("languageEditorSplitter"));
    languageEditorSplitter->setOrientation(Qt::Vertical);

    layoutWidget = new QWidget(languageEditorSplitter);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    verticalLayout = new QVBoxLayout(layoutWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    languageGraph = new OVNLPInstanceGraph(layoutWidget);
    languageGraph->setObjectName(QStringLiteral("languageGraph"));
    QSizePolicy graphPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    graphPolicy.setHorizontalStretch(0);
    // The box layout reads this factor from the size policy because addWidget passes none. The
    // legend row below has factor 0, so added height goes to the graph.
    graphPolicy.setVerticalStretch(4);
    languageGraph->setSizePolicy(graphPolicy);
    verticalLayout->addWidget(languageGraph);

    historyWidget = new QWidget(layoutWidget);
    historyWidget->setObjectName(QStringLiteral("historyWidget"));
    verticalLayout_10 = new QVBoxLayout(historyWidget);
    verticalLayout_10->setObjectName(QStringLiteral("verticalLayout_10"));
    verticalLayout_10->setContentsMargins(2, 4, 0, 4);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // A margin of -1 leaves top and bottom to Qt's default, while left and right are set to 4.
    horizontalLayout->setContentsMargins(4, -1, 4, -1);
    itemInfoEdit = new QLineEdit(historyWidget);
    itemInfoEdit->setObjectName(QStringLiteral("itemInfoEdit"));
    itemInfoEdit->setReadOnly(true);
    horizontalLayout->addWidget(itemInfoEdit);
    // A fixed gap of 20 pixels between the info field and the legend. A spacer is no widget and
    // has no Qt parent; the layout owns it and deletes it.
    horizontalSpacer = new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    // Appends one swatch and its text to the legend row. Both pointers come in as references to
    // members, so the call fills them. historyWidget and horizontalLayout must already exist, and
    // the order of the calls is the order from left to right.
    auto legendEntry = [this](const char *fieldName, const char *labelName, LTColorField *&field,
                           QLabel *&text) {
        field = new LTColorField(historyWidget);
        field->setObjectName(QLatin1String(fieldName));
        horizontalLayout->addWidget(field);
        text = new QLabel(historyWidget);
        text->setObjectName(QLatin1String(labelName));
        horizontalLayout->addWidget(text);
    };
    // Only the object names are given here. The swatches get no colour in this method, and the
    // texts follow in retranslateUi.
    legendEntry("nounColorField", "label", nounColorField, label);
    legendEntry("adjectiveColorField", "label_2", adjectiveColorField, label_2);
    legendEntry("materialColorField", "label_3", materialColorField, label_3);
    legendEntry("extensionColorField", "label_4", extensionColorField, label_4);
    verticalLayout_10->addLayout(horizontalLayout);
    verticalLayout->addWidget(historyWidget);

    widget_2 = new QWidget(languageEditorSplitter);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    verticalLayout_3 = new QVBoxLayout(widget_2);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    titleBar = new LTTitleBar(widget_2);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    // Equal limits keep the bar at 27 pixels when the splitter is dragged.
    titleBar->setMinimumHeight(27);
    titleBar->setMaximumHeight(27);
    verticalLayout_3->addWidget(titleBar);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    languageEdit = new LTScriptEditor(widget_2);
    languageEdit->setObjectName(QStringLiteral("languageEdit"));
    horizontalLayout_2->addWidget(languageEdit);
    languageOutput = new QPlainTextEdit(widget_2);
    languageOutput->setObjectName(QStringLiteral("languageOutput"));
    // The pane keeps a width of 200 pixels, so the text editor beside it takes up every change in
    // width.
    languageOutput->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding));
    languageOutput->setMinimumWidth(200);
    languageOutput->setMaximumWidth(200);
    horizontalLayout_2->addWidget(languageOutput);
    verticalLayout_3->addLayout(horizontalLayout_2);

    // Both halves entered the splitter on creation, through their parent. Adding them in this
    // order moves each to the end, so the graph half is at index 0 and the text half at index 1.
    languageEditorSplitter->addWidget(layoutWidget);
    languageEditorSplitter->addWidget(widget_2);
    verticalLayout_8->addWidget(languageEditorSplitter);
    availableLanguageStackedWidget->addWidget(nlpWidget);
    verticalLayout_9->addWidget(availableLanguageStackedWidget);
    splitter_2->addWidget(layoutWidget_1);
    verticalLayout_2->addWidget(splitter_2);

    // Must follow the legend entries, since it writes to the four labels they create.
    retranslateUi(form);
    availableLanguageStackedWidget->setCurrentIndex(0);
}

// Sets only the texts listed here, so a later call leaves the contents of the info field, the
// editor and the report as they are.
void Ui_OVWordstageEdit::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QApplication::translate("OVWordstageEdit", "Form"));
    // The numbering follows the legendEntry calls: label stands beside nounColorField, label_2
    // beside adjectiveColorField, label_3 beside materialColorField and label_4 beside
    // extensionColorField. Reordering one side alone would put a text next to the wrong swatch.
    label->setText(QApplication::translate("OVWordstageEdit", "Noun"));
    label_2->setText(QApplication::translate("OVWordstageEdit", "Adjective"));
    label_3->setText(QApplication::translate("OVWordstageEdit", "Material"));
    label_4->setText(QApplication::translate("OVWordstageEdit", "Extension"));
}
