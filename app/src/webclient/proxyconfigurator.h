#pragma once

// The process-wide notifier of proxy changes, and the proxy form widget. Web requests go through
// Qt's application-wide proxy, which the preferences install; neither object here sets a proxy.

#include <QObject>
#include <QWidget>

// At most one per process, made without a parent by the first instance() call (on the interface
// thread) and alive until the process ends. No component emits or connects proxyChanged() yet.
class ProxyConfigurator : public QObject
{
    Q_OBJECT

public:
    static ProxyConfigurator *instance();

signals:
    // The proxy set-up has changed.
    void proxyChanged();

private:
    ProxyConfigurator() = default;
};

class Ui_ProxyConfigWidget;

// The proxy form: an empty 400 x 300 widget titled "Form" (the proxy fields are edited on the
// preferences' network page). Owns its form object; lives as long as its parent.
class ProxyConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProxyConfigWidget(QWidget *parent = nullptr);
    ~ProxyConfigWidget() override;

private:
    Ui_ProxyConfigWidget *ui;
};
