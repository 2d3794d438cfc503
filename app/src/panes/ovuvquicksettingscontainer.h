#pragma once

// The quick-settings strip of a UV Paint pane's document: the compact settings widgets of the
// active paint tool, swapped when another tool is activated. Widgets every tool shares stand
// between the active tool's first and second group and stay when no tool is active.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
QT_END_NAMESPACE

#include "base/tool.h"

// The strip of one pane. The tools are borrowed from the paint editor and are set up once; the
// widgets kept from them become the strip's children at once (a widget destroyed elsewhere is
// skipped afterwards), those dropped are handed over as toolWidgets tells, and at its end the
// strip gives the tools back the widgets they keep. Interface thread only.
class OVUvQuickSettingsContainer : public QWidget
{
    Q_OBJECT

public:
    explicit OVUvQuickSettingsContainer(QWidget *parent = nullptr);
    ~OVUvQuickSettingsContainer() override;

    // Takes the strip widgets of each tool in list order and follows the tools' activation:
    // a widget placed 0x10 is shared when also placed 0x4 (dropped otherwise); any other joins
    // its tool's first group when placed 0x2, else its second group when placed 0x4, else it is
    // dropped. A null widget stands for a separator. Shows the last active tool's widgets, or
    // the shared ones when no tool is active.
    void setupTools(const QList<Tool *> &tools);
    // Hides every widget of the strip and takes it out of the layout.
    void hideAll();

    // What the strip holds, for its tests: the widgets in the layout, in order.
    QList<QWidget *> shownWidgets() const;

private slots:
    void onToolActivate(QString uuid);
    void onToolDeactivate(QString uuid);

private:
    void showWidgets(const QList<QPointer<QWidget>> &widgets);

    QHBoxLayout *m_layout;
    ToolWidgetHost m_hosted;
    QList<QPointer<QWidget>> m_commonWidgets;
    QHash<QString, QList<QPointer<QWidget>>> m_firstGroups;
    QHash<QString, QList<QPointer<QWidget>>> m_secondGroups;
};
