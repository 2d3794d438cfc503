/*
 * Restores a choice from its stored id alone and passes an accepted id to the listener set
 * beforehand, within the same call.
 */
#include "customlistparameter.h"

#include <QDomElement>

namespace LTTracer {

CustomListParameter::CustomListParameter(const QString &name, const QString &text,
    VAZevir::IParameterContainer *container, int *value, const VAZevir::ListItem *items, int count,
    int defaultId, int displayFlags)
    : VAZevir::ListParameter(name, text, container, value, items, count, defaultId, displayFlags)
{ }

int CustomListParameter::load(const QDomElement &element)
{
    // toInt gives 0 for an empty or non-numeric text, which is the documented reading.
    const int id = element.attribute(QStringLiteral("value")).trimmed().toInt();
    // A negative result means the id was refused, as for an id without an item; the listener then
    // hears nothing.
    if (setValue(id, false) < 0)
        return 0;
    if (m_loadListener)
        m_loadListener(this, id, m_loadListenerData);
    return 0;
}

void CustomListParameter::setLoadListener(LoadListener listener, void *userData)
{
    m_loadListener = listener;
    m_loadListenerData = userData;
}

} // namespace LTTracer
