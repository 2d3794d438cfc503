#include "ltngdiagram.h"

#include "ltf_ngobject.h"
#include "ltui_titlebar.h"

#include <QPushButton>
#include <QResizeEvent>

LTNGDiagram::LTNGDiagram(QWidget *parent)
    : QWidget(parent)
{ }

LTNGDiagram::~LTNGDiagram()
{
    clearList();
}

void LTNGDiagram::setGraph(LTNGObject *newObject)
{
    m_object = newObject;
    createDiagram();
}

void LTNGDiagram::createDiagram()
{
    clearList();
    if (m_object) {
        auto *button = new QPushButton(this);
        button->setText(m_object->name());
        // A child without layout takes its size hint only when first shown; sizing it here
        // centres it by the width it will have, not by the default width of a new widget.
        button->resize(button->sizeHint());
        button->move((width() - button->width()) / 2, 10);
        button->show();
        m_buttons.append(button);
    }
    update();
}

void LTNGDiagram::clearList()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
}

void LTNGDiagram::paintEvent(QPaintEvent *)
{
    ltPaintTitleBarStrip(this, QStringLiteral("LTDocumentEditorTitleBar"));
}

void LTNGDiagram::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    createDiagram();
}
