/*
 * Shows the open documents as tabs above one shared scroll canvas. Each tab carries its document's
 * id as tab data, and the signals to the outside pass that id, since tab positions shift when a
 * tab is removed. Choosing and closing are only announced here; a tab goes away when
 * removeDocument is called.
 */
#include "canvas/paintcanvas.h"

#include "canvas/innerpaintcanvas.h"
#include "canvas/scrollcanvas.h"

#include <QTabBar>
#include <QVBoxLayout>

PaintCanvas::PaintCanvas(QWidget *parent)
    : QWidget(parent)
    , m_scrollCanvas(new ScrollCanvas(this))
    , m_tabBar(new QTabBar(this))
    , m_layout(new QVBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_tabBar);
    m_layout->addWidget(m_scrollCanvas);
    m_tabBar->setTabsClosable(false);
    connect(m_tabBar, &QTabBar::currentChanged, this, &PaintCanvas::onChooseDocument);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &PaintCanvas::onCloseDocument);
    connect(this, &PaintCanvas::documentChanged, m_scrollCanvas, &ScrollCanvas::documentChanged);
}

void PaintCanvas::setShowTabBar(bool show)
{
    m_tabBar->setVisible(show);
}

bool PaintCanvas::isTabBarShowed() const
{
    // False also while a parent is hidden, even after setShowTabBar(true).
    return m_tabBar->isVisible();
}

void PaintCanvas::setScaleComboBox(DiscretValueComboBoxOption *option)
{
    m_scrollCanvas->setScaleOption(option);
}

InnerPaintCanvas *PaintCanvas::canvas() const
{
    return m_scrollCanvas->canvas();
}

void PaintCanvas::addDocument(int id, QString title)
{
    const int index = m_tabBar->addTab(title);
    m_tabBar->setTabData(index, id);
    // Selecting the new tab runs onChooseDocument at once; the flag keeps it from announcing a
    // document that is just being added. The very first tab becomes current inside addTab, before
    // its id is stored, and there the count of 1 keeps the slot quiet.
    m_adding = true;
    m_tabBar->setCurrentIndex(index);
    m_adding = false;
    m_tabBar->setTabsClosable(true);
    emit documentChanged();
}

void PaintCanvas::removeDocument(int id)
{
    for (int index = 0; index < m_tabBar->count(); ++index) {
        if (m_tabBar->tabData(index).toInt() == id) {
            m_tabBar->removeTab(index);
            break;
        }
    }
    // The slot sends no choice when the bar runs empty, so -1, meaning no document, is sent from
    // here.
    if (m_tabBar->count() == 0)
        emit chooseDocument(-1);
}

void PaintCanvas::updateDocumectName(int index, QString name)
{
    for (int tab = 0; tab < m_tabBar->count(); ++tab)
        if (m_tabBar->tabData(tab).toInt() == index)
            m_tabBar->setTabText(tab, name);
}

void PaintCanvas::setCursor(CursorBuilder *builder)
{
    canvas()->setCursorBuilder(builder);
}

void PaintCanvas::onChooseDocument(int index)
{
    if (!m_adding && m_tabBar->count() > 1)
        emit chooseDocument(index < 0 ? -1 : m_tabBar->tabData(index).toInt());
    emit documentChanged();
}

void PaintCanvas::onCloseDocument(int index)
{
    emit closeDocument(m_tabBar->tabData(index).toInt());
}
