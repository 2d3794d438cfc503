#pragma once

// The arrow tool's two settings widgets: the panel of the tool settings container and the compact
// bar of the quick settings. Each offers the path receivers in a "Tools" choice, starting with
// "No Tool", and on "Apply" announces the chosen receiver's uuid (nothing for "No Tool"). The
// forms are the .ui files beside this header. Owned by whoever takes them from the tool.
// GUI thread only.

#include "options/toolwidget.h"

#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QPushButton;
QT_END_NAMESPACE

class ComboBoxOption;
class Ui_ArrowToolSettings;
class Ui_ArrowToolTopSettings;

class ArrowToolSettings : public ToolWidget
{
    Q_OBJECT

public:
    explicit ArrowToolSettings(QWidget *parent = nullptr);
    ~ArrowToolSettings() override;

    // One more receiver, with its uuid as data; the current entry stays.
    void addTool(const QString &text, const QString &uuid);
    ComboBoxOption *tools() const { return toolsOption; }
    QPushButton *applyButton() const { return m_applyButton; }

signals:
    void applyPath(QString uuid);

public slots:
    // Announces the current entry's uuid unless it is empty.
    void onApply();

private:
    Ui_ArrowToolSettings *ui;
    ComboBoxOption *toolsOption;
    QPushButton *m_applyButton;
};

class ArrowToolTopSettings : public QWidget
{
    Q_OBJECT

public:
    explicit ArrowToolTopSettings(QWidget *parent = nullptr);
    ~ArrowToolTopSettings() override;

    void addTool(const QString &text, const QString &uuid);
    ComboBoxOption *tools() const { return toolsOption; }
    QPushButton *button() const { return applyButton; }

signals:
    void applyPath(QString uuid);

private slots:
    void onApplyClicked();

private:
    Ui_ArrowToolTopSettings *ui;
    ComboBoxOption *toolsOption;
    QPushButton *applyButton;
};
