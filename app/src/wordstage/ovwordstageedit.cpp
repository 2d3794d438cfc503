/*
 * Puts a title field and the process button into the form's title bar and passes the processing
 * requests on to one OVNLPProcessing. The whole text goes from the editor through processLanguage
 * to that routine, which reports into the output and the graph handed along with it. setCore has
 * to come before any processing, because it gives the routine its core and parser.
 */
#include "ovwordstageedit.h"

#include "ovnlpinstancegraph.h"
#include "ovnlpprocessing.h"
#include "ui_ovwordstageedit.h"

#include "ltui_scripteditor.h"
#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpacerItem>
#include <QSplitter>
#include <QToolButton>

OVWordstageEdit::OVWordstageEdit(QWidget *parent)
    : QWidget(parent)
    , m_form(new Ui_OVWordstageEdit)
    , m_processing(std::make_unique<OVNLPProcessing>(OVNLPProcessing::wordstageEditOptions()))
{
    m_form->setupUi(this);
    m_form->languageGraph->setInfoEdit(m_form->itemInfoEdit);

    OVNLPInstanceGraph::setupLegend(m_form->nounColorField, m_form->adjectiveColorField,
        m_form->materialColorField, m_form->extensionColorField);

    m_titleEdit = new QLineEdit();
    m_processButton = new QToolButton(this);
    m_processButton->setToolTip(tr("Process Language"));
    m_processButton->setIcon(
        LTStyleIcon(QStringLiteral("processtext")));
    m_processButton->setIconSize(QSize(40, 18));
    m_processButton->setMaximumHeight(22);
    // The button is not part of the form, so its click is connected here explicitly.
    connect(m_processButton, &QToolButton::clicked, this, &OVWordstageEdit::processLanguage);

    LTTitleBar *bar = m_form->titleBar;
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addWidget(new QLabel(tr("Title:")));
    bar->addWidget(m_titleEdit);
    bar->addSeparator();
    bar->addToolButton(m_processButton);
    bar->addHelpButton(QStringLiteral("Wordstage How to"));
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The sizes act as relative weights: two equal values halve the splitter, even when it is far
    // from 2000 pixels long.
    m_form->languageEditorSplitter->setSizes({1000, 1000});
}

OVWordstageEdit::~OVWordstageEdit()
{
    // Only the struct of pointers goes here. m_processing is destroyed after this body, and the
    // child widgets last, by the QWidget base.
    delete m_form;
}

void OVWordstageEdit::setCore(OVCore *core, OVScriptBrowser *scriptBrowser)
{
    m_scriptBrowser = scriptBrowser;
    m_processing->setCore(core);
}

OVCore *OVWordstageEdit::core() const
{
    return m_processing->core();
}

void OVWordstageEdit::deleteNLP()
{
    m_processing->deleteParser();
}

void OVWordstageEdit::processLanguage()
{
    // The returned instance can be ignored, since the routine owns it and keeps it as the current
    // one.
    m_processing->processLanguage(
        m_form->languageEdit->toPlainText(), m_form->languageOutput, m_form->languageGraph);
}

void OVWordstageEdit::processIncrementalLanguage(OVSceneRender *pane, QString &text)
{
    m_processing->processIncrementalLanguage(pane, text);
}

LTNGObject *OVWordstageEdit::createNLPObject(LTTemplate *templ)
{
    return m_processing->createNLPObject(templ);
}
