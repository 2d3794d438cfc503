#include "panels/flatbutton.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

void Ui_FlatButton::setupUi(QWidget *FlatButton)
{
    if (FlatButton->objectName().isEmpty())
        FlatButton->setObjectName(QStringLiteral("FlatButton"));
    FlatButton->resize(400, 300);
    retranslateUi(FlatButton);
    QMetaObject::connectSlotsByName(FlatButton);
}

void Ui_FlatButton::retranslateUi(QWidget *FlatButton)
{
    FlatButton->setWindowTitle(QCoreApplication::translate("FlatButton", "Form"));
}

FlatButton::FlatButton(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_FlatButton)
{
    ui->setupUi(this);
}

FlatButton::~FlatButton()
{
    delete ui;
}

void FlatButton::setIcon(const QImage &icon)
{
    m_icon = icon;
    rescale();
    update();
}

void FlatButton::setIconSize(const QSize &size)
{
    m_iconSize = size;
    rescale();
    update();
}

void FlatButton::setChecked(bool checked)
{
    if (m_checkable)
        m_checked = checked;
}

void FlatButton::setCheckeble(bool b)
{
    m_checkable = b;
    setChecked(b);
}

void FlatButton::rescale()
{
    m_scaled = m_icon.isNull()
        ? QImage()
        : m_icon.scaled(m_iconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void FlatButton::paintEvent(QPaintEvent *event)
{
    (void)event;
    if (m_scaled.isNull())
        return;
    QPainter painter(this);
    if (!m_checked)
        painter.setOpacity(m_opacity);
    QRectF target(QPointF(0, 0), QSizeF(m_iconSize));
    target.moveCenter(QRectF(rect()).center());
    painter.drawImage(target, m_scaled);
}

void FlatButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
    if (m_checkable)
        m_checked = !m_checked;
    emit clicked(m_checked);
}
