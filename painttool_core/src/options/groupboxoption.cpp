/*
 * Puts a fresh panel of another option into a titled box and passes stream calls straight through
 * to that option.
 */
#include "options/groupboxoption.h"

#include <QGroupBox>
#include <QVBoxLayout>

GroupBoxOption::GroupBoxOption(Option *option, const QString &title, QObject *parent)
    : Option(parent)
    , m_option(option)
    , m_title(title)
{ }

QWidget *GroupBoxOption::makeWidget()
{
    if (!m_option)
        return nullptr;
    auto *box = new QGroupBox(m_title);
    auto *layout = new QVBoxLayout(box);
    // The layout makes the panel a child of the box, so the two are destroyed together.
    layout->addWidget(m_option->makeWidget());
    registerCreatedWidget(box);
    return box;
}

void GroupBoxOption::serialize(QDataStream *stream) const
{
    if (m_option)
        m_option->serialize(stream);
}

void GroupBoxOption::deserialize(QDataStream *stream)
{
    if (m_option)
        m_option->deserialize(stream);
}
