#pragma once

// The form of the proxy widget: no controls; it names the widget "ProxyConfigWidget", sizes it
// 400 x 300, titles it "Form" and connects slots by name.

class QWidget;

class Ui_ProxyConfigWidget
{
public:
    void setupUi(QWidget *ProxyConfigWidget);
    void retranslateUi(QWidget *ProxyConfigWidget);
};
