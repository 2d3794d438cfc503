/*
 * Loads an integer group as its base class does, then discards the keyframes that came with it.
 */
#include "intparameternokeyframes.h"

IntParameterNoKeyframes::IntParameterNoKeyframes(const QString &name, const QString &text,
    VAZevir::IParameterContainer *container, int *storage, int count, int min, int max, int def,
    bool showAsSlider, int displayFlags)
    : VAZevir::NumGroupParameter<int>(
        name, text, container, storage, count, min, max, def, showAsSlider, displayFlags)
{ }

IntParameterNoKeyframes::~IntParameterNoKeyframes() = default;

int IntParameterNoKeyframes::loadSpecific(const QDomElement &element)
{
    const int result = VAZevir::NumGroupParameter<int>::loadSpecific(element);
    // Runs under the parameter's write lock (held by load), like the reading above.
    m_currentKey = nullptr;
    // Cleared after the base reading, which may fill the list, and after m_currentKey is reset, so
    // that pointer never refers to a dropped keyframe.
    m_keys.clear();
    return result;
}
