#pragma once

// NOT THERE YET: the custom library browser, the user's own collection of objects and materials.
// This stand-in gives the material browser its page: it records whether it was switched to its
// materials mode and holds an empty materials tree for the page's filter and drags, so that the
// page works before the library exists. It lists nothing.

#include <QWidget>

QT_BEGIN_NAMESPACE
class QTreeWidget;
QT_END_NAMESPACE

// A panel of one browser page; it owns its tree (a child). Interface thread only.
class OVCustomBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit OVCustomBrowser(QWidget *parent = nullptr);

    // Records that the browser shows materials.
    void setMaterialMode();
    bool materialMode() const { return m_materialMode; }
    // The materials tree; never null, empty.
    QTreeWidget *materialTreeWidget() const { return m_materialTree; }

private:
    QTreeWidget *m_materialTree;
    bool m_materialMode = false;
};
