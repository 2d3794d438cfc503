/*
 * Builds the script editor panel as a tool row above a splitter, then sets the texts and connects
 * the slots by name. Two small helpers keep creation and naming in one expression, since the
 * connection step finds objects by name. The tool row keeps its natural height while the splitter
 * takes the rest, and the errors pane starts hidden inside it.
 */
#include "ui_ovscriptedit.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the pointer with its own type, so a new object can be named and assigned to its typed
// member in one step.
template<typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QFrame *verticalLine(QWidget *parent, const char *name)
{
    auto *line = named(new QFrame(parent), name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

void Ui_OVScriptEdit::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVScriptEdit"));
    form->resize(800, 600);

    // The object name differs from the member's name, so a lookup by name has to ask for
    // scriptEditLayout.
    verticalLayout = named(new QVBoxLayout(form), "scriptEditLayout");
    verticalLayout->setContentsMargins(12, 6, 12, 6);

    scriptTitleBar = named(new QWidget(form), "scriptTitleBar");
    titleBarLayout = named(new QHBoxLayout(scriptTitleBar), "titleBarLayout");
    titleBarLayout->setContentsMargins(0, 0, 0, 0);
    label = named(new QLabel(scriptTitleBar), "label");
    findEdit = named(new QLineEdit(scriptTitleBar), "findEdit");
    findNextButton = named(new QToolButton(scriptTitleBar), "findNextButton");
    line = verticalLine(scriptTitleBar, "line");
    importButton = named(new QToolButton(scriptTitleBar), "importButton");
    exportButton = named(new QToolButton(scriptTitleBar), "exportButton");
    infoButton = named(new QToolButton(scriptTitleBar), "infoButton");
    // Checkable, so the button holds an on or off state. It starts unchecked, which agrees with
    // the errors pane being hidden below.
    infoButton->setCheckable(true);
    line_2 = verticalLine(scriptTitleBar, "line_2");
    functionsComboBox = named(new QComboBox(scriptTitleBar), "functionsComboBox");
    functionsComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The casts give the braced list one element type, which the loop needs because the pointers
    // have different classes. The list order is the order on screen from the start of the row.
    for (QWidget *widget : {static_cast<QWidget *>(label), static_cast<QWidget *>(findEdit),
             static_cast<QWidget *>(findNextButton), static_cast<QWidget *>(line),
             static_cast<QWidget *>(importButton), static_cast<QWidget *>(exportButton),
             static_cast<QWidget *>(infoButton), static_cast<QWidget *>(line_2),
             static_cast<QWidget *>(functionsComboBox)})
        titleBarLayout->addWidget(widget);
    // The stretch absorbs the spare width, so the tools stay together at the start of the row.
    titleBarLayout->addStretch(1);
    verticalLayout->addWidget(scriptTitleBar);

    splitter = named(new QSplitter(Qt::Vertical, form), "splitter");
    scriptEdit = named(new QsciScintilla(splitter), "scriptEdit");
    infoTextEdit = named(new QTextEdit(splitter), "infoTextEdit");
    infoTextEdit->setReadOnly(true);
    infoTextEdit->setAcceptRichText(true);
    // An explicit hide lasts when the panel is shown, so the pane stays out of sight until code
    // shows it.
    infoTextEdit->hide();
    splitter->addWidget(scriptEdit);
    splitter->addWidget(infoTextEdit);
    // The sizes act as weights, not pixels: with both panes visible, 550 pixels split into about
    // 500 and 50, as far as minimum sizes allow.
    splitter->setSizes({1000, 100});
    verticalLayout->addWidget(splitter, 1);

    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

// The parameter is unnamed because no text is set on the form itself, not even a window title.
void Ui_OVScriptEdit::retranslateUi(QWidget *)
{
    const auto translated
        = [](const char *source) { return QCoreApplication::translate("OVScriptEdit", source); };
    label->setText(translated("Find:"));
    findNextButton->setText(translated("Next"));
    // These three buttons get only a tooltip; the form gives them neither a text nor an icon.
    importButton->setToolTip(translated("Import Script"));
    exportButton->setToolTip(translated("Export Script"));
    infoButton->setToolTip(translated("Show Script Errors and Warnings"));
}
