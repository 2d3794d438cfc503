/*
 * Holds a process-wide configurator, created at the first instance() call, and a form widget that
 * fills itself through its own Ui object.
 */
#include "proxyconfigurator.h"

#include "ui_proxyconfigwidget.h"

#include <QCoreApplication>
#include <QMetaObject>

ProxyConfigurator *ProxyConfigurator::instance()
{
    // Never destroyed: it lives until the process ends, as its callers expect.
    static ProxyConfigurator *const configurator = new ProxyConfigurator;
    return configurator;
}

void Ui_ProxyConfigWidget::setupUi(QWidget *ProxyConfigWidget)
{
    // A name set before setupUi is kept; the constructor below arrives with none and gets the
    // default.
    if (ProxyConfigWidget->objectName().isEmpty())
        ProxyConfigWidget->setObjectName(QStringLiteral("ProxyConfigWidget"));
    ProxyConfigWidget->resize(400, 300);
    retranslateUi(ProxyConfigWidget);
    QMetaObject::connectSlotsByName(ProxyConfigWidget);
}

void Ui_ProxyConfigWidget::retranslateUi(QWidget *ProxyConfigWidget)
{
    ProxyConfigWidget->setWindowTitle(
        QCoreApplication::translate("ProxyConfigWidget", "Form", nullptr));
}

ProxyConfigWidget::ProxyConfigWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ProxyConfigWidget)
{
    ui->setupUi(this);
}

ProxyConfigWidget::~ProxyConfigWidget()
{
    // The Ui object was allocated without a parent, so only this frees it.
    delete ui;
}
