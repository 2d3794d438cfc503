#pragma once

// Wraps another option's panel in a titled group box (the positioning option's groups). The
// wrapped option is not owned; the group boxes made are owned through the option framework.
// GUI thread only.

#include "options/option.h"

#include <QString>

// Named with an empty name, so that a parent panel gives the group box a whole row without a
// label; the title shows on the box alone. Its stream state is exactly the wrapped option's.
class GroupBoxOption : public Option
{
    Q_OBJECT

public:
    GroupBoxOption(Option *option, const QString &title, QObject *parent = nullptr);

    void setOption(Option *option) { m_option = option; }
    Option *option() const { return m_option; }
    QString title() const { return m_title; }

    // A group box around a new panel of the wrapped option; null without one.
    QWidget *makeWidget() override;
    // Forwarded to the wrapped option; nothing without one.
    void serialize(QDataStream *stream) const override;
    void deserialize(QDataStream *stream) override;

private:
    Option *m_option;
    QString m_title;
};
