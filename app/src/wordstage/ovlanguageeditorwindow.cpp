/*
 * Fills the tools form, hands it to the editor beside it in a splitter, and takes both down in
 * reverse order.
 */
#include "ovlanguageeditorwindow.h"

#include "ovlanguageeditor.h"
#include "ui_ovlanguagetools.h"

#include <QHBoxLayout>
#include <QSplitter>

OVLanguageEditorWindow::OVLanguageEditorWindow(QWidget *parent, OVCore *core, OVWordstage *wordstage)
    : QWidget(parent, Qt::Window)
    , m_tools(new Ui::OVLanguageTools)
{
    setObjectName(QStringLiteral("OVLanguageEditorWindow"));
    setWindowTitle(tr("Language Editor"));
    resize(1240, 720);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("languageEditorWindowSplitter"));
    m_toolsWidget = new QWidget(m_splitter);
    // The form's widget pointers are set here, so this must come before the editor receives the
    // form.
    m_tools->setupUi(m_toolsWidget);
    m_editor = new OVLanguageEditor(m_splitter, core, m_tools, wordstage);
    m_splitter->addWidget(m_toolsWidget);
    m_splitter->addWidget(m_editor);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({320, 920});
    layout->addWidget(m_splitter);
}

OVLanguageEditorWindow::~OVLanguageEditorWindow()
{
    // A deleted child leaves its parent, so the splitter won't delete it again later.
    delete m_editor;
    m_editor = nullptr;
    delete m_toolsWidget;
    // The form object is no widget, so no parent frees it.
    delete m_tools;
}
