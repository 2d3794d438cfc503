#include "panels/tablmwidget.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TabLMWidget::TabLMWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(tr("Image"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(tr("New Image Contents"), this);
    layout->addWidget(box);
    auto *boxLayout = new QVBoxLayout(box);
    m_transparent = new QRadioButton(tr("Transparent"), box);
    m_white = new QRadioButton(tr("White"), box);
    m_black = new QRadioButton(tr("Black"), box);
    boxLayout->addWidget(m_transparent);
    boxLayout->addWidget(m_white);
    boxLayout->addWidget(m_black);
    boxLayout->addStretch();
    m_transparent->setChecked(true);
    connect(m_transparent, &QRadioButton::clicked, this, &TabLMWidget::setTransparent);
    connect(m_white, &QRadioButton::clicked, this, &TabLMWidget::setWhite);
    connect(m_black, &QRadioButton::clicked, this, &TabLMWidget::setBlack);
}

void TabLMWidget::setBackground(int b)
{
    setPrivateBackground(static_cast<Background>(b));
    if (b == Black)
        m_black->setChecked(true);
    else if (b == White)
        m_white->setChecked(true);
    else if (b == Transparent)
        m_transparent->setChecked(true);
}

void TabLMWidget::setTransparent(bool on)
{
    if (on)
        setPrivateBackground(Transparent);
}

void TabLMWidget::setWhite(bool on)
{
    if (on)
        setPrivateBackground(White);
}

void TabLMWidget::setBlack(bool on)
{
    if (on)
        setPrivateBackground(Black);
}

void TabLMWidget::setPrivateBackground(Background b)
{
    m_background = b;
    emit backgroundChanged(b);
}
