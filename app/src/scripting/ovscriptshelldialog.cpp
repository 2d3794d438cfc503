/*
 * Wraps one shell widget in a dialog and adds title bar controls that act on it. The constructor
 * builds the form, hands the core to the shell and then wires the controls; after that, the
 * shell's scriptExecuted signal refreshes the node graph name. Ok and the close box meet in
 * closeEvent, which leaves the deletion to the core.
 */
#include "ovscriptshelldialog.h"

#include "ui_ovscriptshelldialog.h"

#include "ovcore.h"
#include "ovscriptcommandbar.h"
#include "ovscriptengine.h"
#include "ovscriptshellwidget.h"

#include "ngnodegraph.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>

OVScriptShellDialog::OVScriptShellDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , ui(new Ui_OVScriptShellDialog)
    , m_core(core)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    ui->shellWidget->setCore(core);

    LTTitleBar *titleBar = ui->titleBar;
    titleBar->addSpacerItem(new QSpacerItem(4, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_resetButton = new QToolButton(titleBar);
    m_resetButton->setObjectName(QStringLiteral("resetShellButton"));
    m_resetButton->setText(tr("Reset Shell"));
    m_resetButton->setToolTip(tr("Reset Shell"));
    setSkinIcon(m_resetButton, "ResetTransformsIcon");
    connect(m_resetButton, &QToolButton::clicked, this, &OVScriptShellDialog::resetShell);
    titleBar->addToolButton(m_resetButton);
    titleBar->addSeparator();
    auto *label = new QLabel(tr("Current NodeGraph:"), titleBar);
    label->setObjectName(QStringLiteral("currentGraphLabel"));
    titleBar->addWidget(label);
    m_currentGraphField = new QLineEdit(titleBar);
    m_currentGraphField->setObjectName(QStringLiteral("currentGraphField"));
    m_currentGraphField->setReadOnly(true);
    m_currentGraphField->setMaximumWidth(120);
    titleBar->addWidget(m_currentGraphField);
    titleBar->addSeparator();
    m_infoButton = new QToolButton(titleBar);
    m_infoButton->setObjectName(QStringLiteral("shellInfoButton"));
    m_infoButton->setCheckable(true);
    m_infoButton->setToolTip(tr("Show Info"));
    setSkinIcon(m_infoButton, "info");
    // clicked follows the user's presses and is not emitted by setChecked, so the end of the
    // constructor sets the button and the panel separately.
    connect(m_infoButton, &QToolButton::clicked, ui->shellWidget,
        &OVScriptShellWidget::setShellInfoVisible);
    titleBar->addToolButton(m_infoButton);
    titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Fills the field once at the start, so m_currentGraphField must be set by now.
    scriptExecuted();

    connect(ui->shellWidget, &OVScriptShellWidget::scriptExecuted, this,
        &OVScriptShellDialog::scriptExecuted);
    // Return in the command line runs the line and nothing else.
    ui->okButton->setDefault(false);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Return could press Ok
    // and close the window.
    ui->okButton->setAutoDefault(false);
    m_infoButton->setChecked(true);
    ui->shellWidget->setShellInfoVisible(true);
}

OVScriptShellDialog::~OVScriptShellDialog()
{
    delete ui;
}

void OVScriptShellDialog::resetShell()
{
    ui->shellWidget->resetShell();
}

void OVScriptShellDialog::scriptExecuted()
{
    VEDoriro::NGNodeGraph *current = m_core ? m_core->scriptEngine()->current() : nullptr;
    m_currentGraphField->setText(current ? QString::fromStdString(current->name()) : QString());
    // Gives back the reference from current(), after the name has been copied out.
    if (current)
        current->release();
}

void OVScriptShellDialog::on_okButton_clicked()
{
    close();
}

void OVScriptShellDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Deletion waits for the event loop because this handler still runs on the dialog. With the
    // core as context, Qt drops the call if the core is destroyed first.
    if (m_core)
        QTimer::singleShot(0, m_core, &OVCore::deleteScriptShellWindow);
}
