/*
 * Builds a frameless popup from a small hand-laid form. The constructor has the form object create
 * its widgets inside the window, then turns the window into a popup; showNear() places it before
 * showing it.
 */
#include "ovpopupactionwindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPoint>
#include <QToolBox>

void Ui_Popup_Action_Window::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("Popup_Action_Window"));
    form->resize(425, 166);
    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    toolBox = new QToolBox(form);
    toolBox->setObjectName(QStringLiteral("toolBox"));
    // Made without a parent; addItem() below hands the page to the tool box.
    page_2 = new QWidget();
    page_2->setObjectName(QStringLiteral("page_2"));
    page_2->setGeometry(QRect(0, 0, 425, 137));
    toolBox->addItem(page_2, QStringLiteral("Page 2"));
    horizontalLayout->addWidget(toolBox);

    // Must follow addItem(): the page's text is set through indexOf(page_2), which is -1 for a
    // page not yet added.
    retranslateUi(form);
    toolBox->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(form);
}

void Ui_Popup_Action_Window::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("Popup_Action_Window", "Form"));
    toolBox->setItemText(toolBox->indexOf(page_2),
        QCoreApplication::translate("Popup_Action_Window", "Page 2"));
}

OVPopupActionWindow::OVPopupActionWindow(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_Popup_Action_Window)
{
    ui->setupUi(this);
    // A Qt::Popup window closes by itself when the user clicks outside it.
    setWindowFlags(Qt::Popup);
}

OVPopupActionWindow::~OVPopupActionWindow()
{
    // Frees just the struct of pointers; the widgets are children of this window and go with it.
    delete ui;
}

void OVPopupActionWindow::showNear(const QPoint &globalPosition)
{
    move(globalPosition);
    show();
}

bool OVPopupActionWindow::setSubtools(const QList<const LTOVNodes::ToolDescriptor *> &tools,
    const QList<const LTOVNodes::OVNodeGraph *> &graphs)
{
    Q_UNUSED(tools)
    Q_UNUSED(graphs)
    return false;
}
