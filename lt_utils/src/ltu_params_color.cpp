#include "ltu_params_color.h"

#include <QReadLocker>
#include <QWriteLocker>
#include <QtAlgorithms>

#include <cmath>

namespace VAZevir {

ColorParameter::ColorParameter(const QString &name, const QString &text,
    IParameterContainer *container, Color *value, int displayFlags)
    : Parameter(name, text, container, displayFlags)
    , m_value(value ? value : &m_ownColor)
    , m_ownColor(Color::white())
    , m_default(value ? *value : Color::white())
    , m_currentKey(nullptr)
{ }

ColorParameter::ColorParameter(const QString &name, const QString &text,
    IParameterContainer *container, Color *value, const Color &def, int displayFlags)
    : Parameter(name, text, container, displayFlags)
    , m_value(value ? value : &m_ownColor)
    , m_ownColor(def)
    , m_default(def)
    , m_currentKey(nullptr)
{
    *m_value = def;
}

ColorParameter::~ColorParameter()
{
    qDeleteAll(m_keys);
}

Color ColorParameter::value() const
{
    QReadLocker locker(&m_lock);
    return *m_value;
}

int ColorParameter::setValue(const Color &c, bool silent)
{
    {
        QWriteLocker locker(&m_lock);
        if (c == *m_value)
            return 0;
        // Every range test is false for NaN: a non-finite channel is refused on its own.
        if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b)
            || !std::isfinite(c.a))
            return -1;
        if (c.a < 0.0f || c.a > 1.0f)
            return -1;
        if (c.r < 0.0f || c.g < 0.0f || c.b < 0.0f)
            return -1;
        *m_value = c;
        if (m_currentKey && m_currentKey->color != c)
            m_currentKey->color = c;
    }
    if (!silent)
        notifyUpdate();
    return 0;
}

int ColorParameter::setValue(
    const unsigned char *rgba, float decodeExponent, float encodeExponent, bool silent)
{
    {
        QReadLocker locker(&m_lock);
        if (m_value->isEqualA(rgba, encodeExponent))
            return 0;
    }
    return setValue(Color(rgba, decodeExponent), silent);
}

int ColorParameter::setValue(
    const ScaledRgb &s, float decodeExponent, float encodeExponent, bool silent)
{
    {
        QReadLocker locker(&m_lock);
        if (m_value->isEqual(s, encodeExponent))
            return 0;
    }
    return setValue(Color(s, decodeExponent), silent);
}

int ColorParameter::resetToDefaults(bool silent)
{
    Color def;
    {
        QReadLocker locker(&m_lock);
        def = m_default;
    }
    return setValue(def, silent);
}

ColorParameter *ColorParameter::clone(
    IParameterContainer *container, void *storage, bool defaultValue) const
{
    ColorParameter *copy;
    Color current;
    {
        QReadLocker locker(&m_lock);
        copy = new ColorParameter(
            name(), text(), container, static_cast<Color *>(storage), m_default, 1);
        current = *m_value;
    }
    // Set after releasing this parameter's lock: the copy may notify its container.
    if (!defaultValue)
        copy->setValue(current, false);
    return copy;
}

bool ColorParameter::frameInRange(int frame) const
{
    if (frame < 0)
        return false;
    const IParameterContainer *owner = container();
    return !owner || frame < owner->numFrames();
}

bool ColorParameter::isKeyframe(int frame) const
{
    if (!frameInRange(frame))
        return false;
    QReadLocker locker(&m_lock);
    for (const ColorKey *key : m_keys) {
        if (key->frame == frame)
            return true;
        if (key->frame > frame)
            break;
    }
    return false;
}

QList<int> ColorParameter::keyframes() const
{
    QReadLocker locker(&m_lock);
    QList<int> frames;
    frames.reserve(m_keys.size());
    for (const ColorKey *key : m_keys)
        frames.append(key->frame);
    return frames;
}

int ColorParameter::setKeyframeAt(int frame)
{
    return insertKey(frame, nullptr);
}

int ColorParameter::setKeyframeAt(int frame, const Color &c)
{
    return insertKey(frame, &c);
}

int ColorParameter::insertKey(int frame, const Color *c)
{
    if (!frameInRange(frame))
        return -1;
    int currentFrame;
    {
        QWriteLocker locker(&m_lock);
        int position = 0;
        for (; position < m_keys.size(); ++position) {
            if (m_keys[position]->frame == frame)
                return -1;
            if (m_keys[position]->frame > frame)
                break;
        }
        m_keys.insert(position, new ColorKey(frame, c ? *c : *m_value));
        currentFrame = m_currentFrame;
    }
    setCurrentFrame(currentFrame);
    return 0;
}

int ColorParameter::deleteKeyframe(int frame)
{
    if (!frameInRange(frame))
        return -1;
    int currentFrame;
    {
        QWriteLocker locker(&m_lock);
        int index = 0;
        for (; index < m_keys.size(); ++index) {
            if (m_keys[index]->frame == frame)
                break;
            if (m_keys[index]->frame > frame)
                return -1;
        }
        if (index == m_keys.size())
            return -1;
        ColorKey *key = m_keys.takeAt(index);
        if (key == m_currentKey)
            m_currentKey = nullptr;
        delete key;
        currentFrame = m_currentFrame;
    }
    setCurrentFrame(currentFrame);
    return 0;
}

int ColorParameter::moveKeyframe(int from, int to)
{
    if (from < 0)
        return -1;
    if (const IParameterContainer *owner = container()) {
        const int frames = owner->numFrames();
        if (from >= frames || to >= frames)
            return -1;
    }
    int currentFrame;
    {
        QWriteLocker locker(&m_lock);
        if (from == to || to < 0)
            return -1;
        const int last = qMax(from, to);
        int fromIndex = -1;
        int toIndex = -1;
        for (int i = 0; i < m_keys.size(); ++i) {
            const int frame = m_keys[i]->frame;
            if (frame == from)
                fromIndex = i;
            else if (frame == to)
                toIndex = i;
            if ((fromIndex >= 0 && toIndex >= 0) || frame >= last)
                break;
        }
        if (fromIndex < 0)
            return -1;

        ColorKey *moved = m_keys[fromIndex];
        moved->frame = to;
        if (toIndex < 0) {
            m_keys.removeAt(fromIndex);
            int position = 0;
            while (position < m_keys.size() && m_keys[position]->frame <= to)
                ++position;
            m_keys.insert(position, moved);
        } else {
            ColorKey *replaced = m_keys[toIndex];
            m_keys[toIndex] = moved;
            m_keys.removeAt(fromIndex);
            if (replaced == m_currentKey)
                m_currentKey = nullptr;
            delete replaced;
        }
        currentFrame = m_currentFrame;
    }
    setCurrentFrame(currentFrame);
    return 0;
}

int ColorParameter::setCurrentFrame(int frame)
{
    if (!frameInRange(frame))
        return -1;
    Color atFrame;
    {
        QWriteLocker locker(&m_lock);
        m_currentFrame = frame;
        m_currentKey = calcFrameColor(frame, atFrame);
    }
    setValue(atFrame, false);
    return 0;
}

void ColorParameter::removeAllKeyframes()
{
    // Also called by the container under its own lock; the lock order (container, then
    // parameter) allows taking ours, which keeps a concurrent setValue off the deleted keys.
    QWriteLocker locker(&m_lock);
    clearKeysLocked();
}

void ColorParameter::clearKeysLocked()
{
    qDeleteAll(m_keys);
    m_keys.clear();
    m_currentKey = nullptr;
}

ColorKey *ColorParameter::calcFrameColor(int frame, Color &out)
{
    if (m_keys.isEmpty()) {
        out = *m_value;
        return nullptr;
    }
    ColorKey *previous = nullptr;
    ColorKey *next = nullptr;
    for (ColorKey *key : m_keys) {
        if (key->frame <= frame)
            previous = key;
        if (key->frame >= frame) {
            next = key;
            break;
        }
    }

    ColorKey *taken = nullptr;
    if (!next || (previous && previous->frame == frame))
        taken = previous;
    else if (!previous || next->frame == frame)
        taken = next;
    if (taken) {
        out = taken->color;
        return taken;
    }
    // Each key is weighted by the distance to the other one; alpha comes from the previous key.
    out = interpolateLinear<int>(
        previous->color, next->color, next->frame - frame, frame - previous->frame);
    return nullptr;
}

} // namespace VAZevir
