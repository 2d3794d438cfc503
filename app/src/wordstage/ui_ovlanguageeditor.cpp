/*
 * Builds the widget tree of the language editor and fills in its texts. setupUi works from the
 * outside in: a container is made first, its contents are created inside it, and it is then added
 * to its tab widget, stack or splitter. The helpers named and column shorten the repeated steps.
 * The texts come from retranslateUi, which setupUi calls once the widgets exist and before it
 * measures the legend row, selects the start pages and connects slots by name.
 */
#include "ui_ovlanguageeditor.h"

#include "ovnlpinstancegraph.h"

#include "ltui_colorfield.h"
#include "ltui_scripteditor.h"
#include "ltui_titlebar.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Returns the pointer it was given with its own type, so that creating, naming and assigning fit
// in one expression: named(new QTabWidget(form), "tabWidget") is still a QTabWidget pointer. It
// works for layouts as well as widgets, since both are QObjects.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// A vertical layout on parent with margins 0 and, when given, that spacing.
QVBoxLayout *column(QWidget *parent, const char *name, int spacing = -1)
{
    // Constructing the layout with a parent also installs it as that widget's layout, so callers
    // need no setLayout.
    auto *layout = named(new QVBoxLayout(parent), name);
    layout->setContentsMargins(0, 0, 0, 0);
    // The default of -1 keeps the style's own spacing, whereas 0 counts as given and closes the
    // gaps.
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return layout;
}

} // namespace

// Expects a form that has no layout yet, because column installs one on it. The member pointers
// have no initial values, so none may be read before this has run.
void Ui_OVLanguageEditor::setupUi(QWidget *form)
{
    // A name the caller has already given to the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVLanguageEditor"));
    form->resize(914, 632);

    verticalLayout_4 = column(form, "verticalLayout_4");
    tabWidget = named(new QTabWidget(form), "tabWidget");

    // Tab "Language Editor".
    nounTab = named(new QWidget(), "nounTab");
    verticalLayout_2 = column(nounTab, "verticalLayout_2", 0);
    splitter_2 = named(new QSplitter(nounTab), "splitter_2");
    splitter_2->setOrientation(Qt::Vertical);
    // A child created with a splitter as its parent is inserted into it at once. The addWidget
    // calls further down therefore only move it, and their order decides which part is on top.
    layoutWidget_1 = named(new QWidget(splitter_2), "layoutWidget_1");
    verticalLayout_9 = column(layoutWidget_1, "verticalLayout_9", 0);
    availableLanguageStackedWidget
        = named(new QStackedWidget(layoutWidget_1), "availableLanguageStackedWidget");
    nlpWidget = named(new QWidget(), "nlpWidget");
    verticalLayout_8 = column(nlpWidget, "verticalLayout_8");
    languageEditorSplitter = named(new QSplitter(nlpWidget), "languageEditorSplitter");
    languageEditorSplitter->setOrientation(Qt::Vertical);

    layoutWidget = named(new QWidget(languageEditorSplitter), "layoutWidget");
    verticalLayout = column(layoutWidget, "verticalLayout", 0);
    languageGraph = named(new OVNLPInstanceGraph(layoutWidget), "languageGraph");
    QSizePolicy graphPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    graphPolicy.setHorizontalStretch(0);
    graphPolicy.setVerticalStretch(4);
    languageGraph->setSizePolicy(graphPolicy);
    languageGraph->setMinimumSize(QSize(0, 0));
    languageGraph->setMaximumSize(QSize(16777215, 16777215));
    verticalLayout->addWidget(languageGraph);

    historyWidget = named(new QWidget(languageEditorSplitter), "historyWidget");
    verticalLayout_10 = named(new QVBoxLayout(historyWidget), "verticalLayout_10");
    verticalLayout_10->setContentsMargins(2, 4, 0, 4);
    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    // The -1 leaves the top and bottom margins unset, so Qt's default for the layout applies
    // there; only left and right are fixed at 4.
    horizontalLayout->setContentsMargins(4, -1, 4, -1);
    itemInfoEdit = named(new QLineEdit(historyWidget), "itemInfoEdit");
    itemInfoEdit->setReadOnly(true);
    horizontalLayout->addWidget(itemInfoEdit);
    // A spacer is a layout item and not a QObject, so it takes no object name and belongs to the
    // layout.
    horizontalSpacer = new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    // Appends a colour field and then its label to the row. The two members are taken as
    // references to pointers so that the call can assign them. The order of the four calls is the
    // order of the legend from left to right.
    auto legendEntry = [this](const char *fieldName, const char *labelName, LTColorField *&field,
                           QLabel *&text) {
        field = named(new LTColorField(historyWidget), fieldName);
        horizontalLayout->addWidget(field);
        text = named(new QLabel(historyWidget), labelName);
        horizontalLayout->addWidget(text);
    };
    legendEntry("nounColorField", "label", nounColorField, label);
    legendEntry("adjectiveColorField", "label_2", adjectiveColorField, label_2);
    legendEntry("materialColorField", "label_3", materialColorField, label_3);
    legendEntry("extensionColorField", "label_4", extensionColorField, label_4);
    verticalLayout_10->addLayout(horizontalLayout);

    languageEditorSplitter->addWidget(layoutWidget);
    languageEditorSplitter->addWidget(historyWidget);
    verticalLayout_8->addWidget(languageEditorSplitter);
    availableLanguageStackedWidget->addWidget(nlpWidget);
    verticalLayout_9->addWidget(availableLanguageStackedWidget);

    layoutWidget_2 = named(new QWidget(splitter_2), "layoutWidget_2");
    verticalLayout_3 = column(layoutWidget_2, "verticalLayout_3", 0);
    titleBar = named(new LTTitleBar(layoutWidget_2), "titleBar");
    titleBar->setMinimumHeight(27);
    titleBar->setMaximumHeight(27);
    verticalLayout_3->addWidget(titleBar);
    languageEdit = named(new LTScriptEditor(layoutWidget_2), "languageEdit");
    verticalLayout_3->addWidget(languageEdit);

    splitter_2->addWidget(layoutWidget_1);
    splitter_2->addWidget(layoutWidget_2);
    // The indexes refer to widgets already in the splitter, so this has to follow the addWidget
    // calls. The factors weigh the graph part 3 to 2 against the text part when height is shared
    // out; they are not sizes.
    splitter_2->setStretchFactor(0, 3);
    splitter_2->setStretchFactor(1, 2);
    verticalLayout_2->addWidget(splitter_2);
    // The tab is added without a text; retranslateUi sets it afterwards.
    tabWidget->addTab(nounTab, QString());

    // Tab "Extension Editor".
    extensionsTab = named(new QWidget(), "extensionsTab");
    verticalLayout_5 = column(extensionsTab, "verticalLayout_5");
    extensionEdit = named(new QsciScintilla(extensionsTab), "extensionEdit");
    verticalLayout_5->addWidget(extensionEdit);
    tabWidget->addTab(extensionsTab, QString());

    // Tab "Available Language".
    availableLanguageTab = named(new QWidget(), "availableLanguageTab");
    verticalLayout_6 = column(availableLanguageTab, "verticalLayout_6", 0);
    splitter = named(new QSplitter(availableLanguageTab), "splitter");
    splitter->setOrientation(Qt::Horizontal);
    languageTreeWidget = named(new QTreeWidget(splitter), "languageTreeWidget");
    languageTreeWidget->setColumnCount(2);
    languageTreeWidget->setRootIsDecorated(true);
    languageStackedWidget = named(new QStackedWidget(splitter), "languageStackedWidget");
    nounAdjectivePage = named(new QWidget(), "nounAdjectivePage");
    verticalLayout_7 = column(nounAdjectivePage, "verticalLayout_7");
    adjectiveTreeWidget = named(new QTreeWidget(nounAdjectivePage), "adjectiveTreeWidget");
    adjectiveTreeWidget->setRootIsDecorated(false);
    verticalLayout_7->addWidget(adjectiveTreeWidget);
    // The order of adding fixes the indexes in this stack: the adjectives become page 0 and the
    // text page 1, which the setCurrentIndex call near the end relies on.
    languageStackedWidget->addWidget(nounAdjectivePage);
    nounRelationsPage = named(new QWidget(), "nounRelationsPage");
    verticalLayout_11 = column(nounRelationsPage, "verticalLayout_11");
    textEdit = named(new QTextEdit(nounRelationsPage), "textEdit");
    verticalLayout_11->addWidget(textEdit);
    languageStackedWidget->addWidget(nounRelationsPage);
    splitter->addWidget(languageTreeWidget);
    splitter->addWidget(languageStackedWidget);
    verticalLayout_6->addWidget(splitter);
    tabWidget->addTab(availableLanguageTab, QString());

    verticalLayout_4->addWidget(tabWidget);

    // The labels need their texts before the size hint below is taken, or the row would be
    // measured with empty labels.
    retranslateUi(form);
    // The legend row keeps the height of its texts; the splitter gives the rest to the graph.
    historyWidget->setMaximumHeight(historyWidget->sizeHint().height());
    availableLanguageStackedWidget->setCurrentIndex(0);
    // Starts on the page with the text field, not on the adjective list.
    languageStackedWidget->setCurrentIndex(1);
    tabWidget->setCurrentIndex(0);
    // Runs last because it finds the children by object name: a slot of the form called
    // on_name_signal is connected to the child bearing that name. Renaming a widget would break
    // such a match.
    QMetaObject::connectSlotsByName(form);
}

// Sets texts only and creates nothing, so it can run again after a change of language, but not
// before setupUi has made the widgets.
void Ui_OVLanguageEditor::retranslateUi(QWidget *form)
{
    // The context string is part of the key for the translation lookup; under another context the
    // texts would stay in English.
    auto tr = [](const char *text) { return QApplication::translate("OVLanguageEditor", text); };
    form->setWindowTitle(tr("Form"));
    label->setText(tr("Noun"));
    label_2->setText(tr("Adjective"));
    label_3->setText(tr("Material"));
    label_4->setText(tr("Extension"));
    // Each tab is looked up by its page, so the texts stay right if the tabs are reordered.
    tabWidget->setTabText(tabWidget->indexOf(nounTab), tr("Language Editor"));
    tabWidget->setTabText(tabWidget->indexOf(extensionsTab), tr("Extension Editor"));
    tabWidget->setTabText(tabWidget->indexOf(availableLanguageTab), tr("Available Language"));
    languageTreeWidget->setHeaderLabels({tr("Name"), tr("Type")});
    adjectiveTreeWidget->setHeaderLabels({tr("Adjective")});
}
