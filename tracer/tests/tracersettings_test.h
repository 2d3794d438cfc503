#pragma once

// Look-ups into a parameter container shared by the tracer's settings tests.

#include "ltu_params.h"

#include <QString>
#include <QStringList>

namespace TracerTest {

// Index of the list of that name; -1 when there is none.
inline int listIndex(const VAZevir::IParameterContainer &c, const QString &name)
{
    for (int i = 0; i < c.paramLists().size(); ++i) {
        if (c.paramLists().at(i).name == name)
            return i;
    }
    return -1;
}

inline bool listActive(const VAZevir::IParameterContainer &c, const QString &name)
{
    const int i = listIndex(c, name);
    return i >= 0 && c.paramLists().at(i).active;
}

inline QStringList listNames(const VAZevir::IParameterContainer &c)
{
    QStringList names;
    for (const VAZevir::ParameterList &list : c.paramLists())
        names << list.name;
    return names;
}

inline QStringList parameterNames(const VAZevir::IParameterContainer &c, const QString &list)
{
    QStringList names;
    const int i = listIndex(c, list);
    if (i < 0)
        return names;
    for (const VAZevir::Parameter *p : c.paramLists().at(i).parameters)
        names << p->name();
    return names;
}

// The parameter's active bit (display flag 1); false for a missing parameter.
inline bool paramActive(const VAZevir::IParameterContainer &c, const QString &name)
{
    const VAZevir::Parameter *p = c.getParamByName(name);
    return p && (p->displayFlags() & 1) != 0;
}

} // namespace TracerTest
