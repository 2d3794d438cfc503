/*
 * Keeps a number group's live values, defaults and frame-sorted keys consistent with one another
 * under the parameter's lock. A plain set writes the live values and, when the current frame has a
 * key, that key too, then notifies once the lock is free. Edits of single keys change the list
 * under the write lock and then call setCurrentFrame, which computes the frame's values with
 * calcFrameValues and hands them to assignValues. That last step also refreshes m_currentKey, so
 * skipping it after a key edit would leave setters writing to the wrong key or to none.
 */
#include "ltu_params_numgroup.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <algorithm>
#include <climits>

namespace VAZevir {

namespace {

// Wide enough for a * wa + b * wb of any two int pairs, which can reach 2^63.
__extension__ typedef __int128 WideInt;

// Largest count that resize accepts.
constexpr int MaxGroupSize = 262144;

} // namespace

// Worked example: a = 10, b = 20, wa = 1, wb = 3 gives d = 4, s = 70 and h = 2, so r = 72 / 4 = 18
// for the exact 17.5. With -10 and -20, s is -70, h is subtracted and the result is -18.
int interpolateLinear(int a, int b, int wa, int wb)
{
    const WideInt d = WideInt(wa) + WideInt(wb);
    if (d == 0)
        return a;
    WideInt s = WideInt(a) * wa + WideInt(b) * wb;
    // Adding half the divisor before the truncating division rounds halves away from zero.
    const WideInt h = d / 2;
    s = s >= 0 ? s + h : s - h;
    const WideInt r = s / d;
    // Two positive weights keep the mean between a and b, so the clamps matter for weights of
    // opposite sign: a = INT_MAX, b = 0, wa = 2, wb = -1 gives twice INT_MAX.
    if (r > INT_MAX)
        return INT_MAX;
    if (r < INT_MIN)
        return INT_MIN;
    return static_cast<int>(r);
}

// The weights must not add up to 0 here, as there is no early return for that. calcFrameValues
// keeps to this: its weights add up to the distance between two keys at different frames.
float interpolateLinear(float a, float b, int wa, int wb)
{
    const float fa = static_cast<float>(wa);
    const float fb = static_cast<float>(wb);
    return (a * fa + b * fb) / (fa + fb);
}

// A negative count becomes an empty group. m_defaults is sized from m_count, which works because
// m_count is declared earlier in the class and so is initialised first.
template<typename T>
NumGroupParameter<T>::NumGroupParameter(const QString &name, const QString &text,
    IParameterContainer *container, T *storage, int count, T min, T max, T def, bool showAsSlider,
    int displayFlags)
    : Parameter(name, text, container, displayFlags)
    , m_count(std::max(count, 0))
    , m_values(storage)
    , m_minimum(min)
    , m_maximum(max)
    , m_defaults(new T[m_count])
    , m_showAsSlider(showAsSlider)
    , m_currentKey(nullptr)
{
    // m_ownArray stays null when the caller hands in storage, so destruction and resize free only
    // what the group allocated itself.
    if (!m_values) {
        m_ownArray.reset(new T[m_count]);
        m_values = m_ownArray.get();
    }
    std::fill_n(m_defaults.get(), m_count, def);
    // This overwrites whatever the caller's storage held before.
    std::fill_n(m_values, m_count, def);
}

// defs is read only during construction, so a temporary may be passed; its defaults are copied
// twice, as defaults and as starting values.
template<typename T>
NumGroupParameter<T>::NumGroupParameter(const QString &name, const QString &text,
    IParameterContainer *container, T *storage, const NumGroupRangeDefs<T> &defs, bool showAsSlider,
    int displayFlags)
    : Parameter(name, text, container, displayFlags)
    , m_count(std::max(defs.numValues(), 0))
    , m_values(storage)
    , m_minimum(defs.minimum())
    , m_maximum(defs.maximum())
    , m_defaults(new T[m_count])
    , m_showAsSlider(showAsSlider)
    , m_currentKey(nullptr)
{
    if (!m_values) {
        m_ownArray.reset(new T[m_count]);
        m_values = m_ownArray.get();
    }
    std::copy_n(defs.defaults(), m_count, m_defaults.get());
    std::copy_n(defs.defaults(), m_count, m_values);
}

template<typename T>
NumGroupParameter<T>::~NumGroupParameter() = default;

// Decided by the group's shape, not its class. Parameter::store calls this with the read lock
// already held, so it must not take the lock itself.
template<>
ParamType NumGroupParameter<int>::type() const
{
    return m_count == 1 && m_minimum == 0 && m_maximum == 1 ? ParamCheckBox : ParamIntGroup;
}

template<>
ParamType NumGroupParameter<float>::type() const
{
    return ParamFloatGroup;
}

template<typename T>
int NumGroupParameter<T>::resetToDefaults(bool silent)
{
    // A copy, so that a concurrent resize cannot pull the defaults away under setValues.
    std::vector<T> defaults;
    {
        QReadLocker locker(&m_lock);
        // Should a resize shrink the group after this copy, the copy's length exceeds the new
        // count and assignValues cuts it down.
        defaults.assign(m_defaults.get(), m_defaults.get() + m_count);
    }
    // The defaults are values the group can hold even where they lie outside its range (a
    // default direction of -90 degrees on a 0..360 dial), so they are written without the range
    // test.
    return assignValues(defaults.data(), static_cast<int>(defaults.size()), silent, false);
}

template<typename T>
NumGroupParameter<T> *NumGroupParameter<T>::clone(
    IParameterContainer *container, void *storage, bool defaultValue) const
{
    std::vector<T> values;
    std::vector<T> defaults;
    T min;
    T max;
    {
        QReadLocker locker(&m_lock);
        values.assign(m_values, m_values + m_count);
        defaults.assign(m_defaults.get(), m_defaults.get() + m_count);
        min = m_minimum;
        max = m_maximum;
    }
    // The copy notifies its own container, so the source's lock is released by now.
    auto *copy = new NumGroupParameter<T>(name(), text(), container, static_cast<T *>(storage),
        static_cast<int>(values.size()), min, max, defaults.empty() ? T() : defaults.front(), false,
        1);
    // The constructor could take only one default and used it for every entry; this puts the
    // separate defaults of the source back.
    std::copy(defaults.begin(), defaults.end(), copy->m_defaults.get());
    if (!defaultValue)
        copy->setValues(values.data(), -1, false);
    return copy;
}

// Asks the container, so it has to run before the group's lock is taken. With 100 frames it
// accepts 0 to 99; without a container there is no upper limit.
template<typename T>
bool NumGroupParameter<T>::frameAccepted(int frame) const
{
    if (frame < 0)
        return false;
    IParameterContainer *owner = container();
    return !owner || frame < owner->numFrames();
}

// The pointer stays good while other keys are inserted or erased, since the vector moves only the
// unique_ptrs and not the keys. m_currentKey relies on this.
template<typename T>
NumGroupKey<T> *NumGroupParameter<T>::findKey(int frame) const
{
    for (const auto &key : m_keys) {
        if (key->frame == frame)
            return key.get();
    }
    return nullptr;
}

// For keys at 0, 10 and 20, frame 15 gives 2 and frame 25 gives 3, which appends. An equal frame
// would land behind the existing key, so callers first make sure that there is none.
template<typename T>
int NumGroupParameter<T>::insertionIndex(int frame) const
{
    const auto it = std::find_if(
        m_keys.begin(), m_keys.end(), [frame](const auto &key) { return key->frame > frame; });
    return static_cast<int>(it - m_keys.begin());
}

template<typename T>
void NumGroupParameter<T>::insertKey(std::unique_ptr<NumGroupKey<T>> key)
{
    const int index = insertionIndex(key->frame);
    m_keys.insert(m_keys.begin() + index, std::move(key));
}

template<typename T>
bool NumGroupParameter<T>::isKeyframe(int frame) const
{
    if (!frameAccepted(frame))
        return false;
    for (const auto &key : m_keys) {
        if (key->frame == frame)
            return true;
        // The keys are sorted, so no later one can match.
        if (key->frame > frame)
            break;
    }
    return false;
}

template<typename T>
QList<int> NumGroupParameter<T>::keyframes() const
{
    QList<int> frames;
    for (const auto &key : m_keys)
        frames.append(key->frame);
    return frames;
}

// Adding a key can change the live values although it starts out as a copy of them: the frame that
// is current may now lie between other neighbours than before.
template<typename T>
int NumGroupParameter<T>::setKeyframeAt(int frame)
{
    if (!frameAccepted(frame))
        return -1;
    int current;
    {
        QWriteLocker locker(&m_lock);
        if (findKey(frame))
            return -1;
        std::unique_ptr<NumGroupKey<T>> key(new NumGroupKey<T>(frame, m_count));
        std::copy_n(m_values, m_count, key->values);
        insertKey(std::move(key));
        // Read under the lock for use after it; setCurrentFrame takes the same non-recursive lock,
        // so calling it inside this block would deadlock.
        current = m_currentFrame;
    }
    // If the new key sits at the current frame, this makes it the current key, and later sets are
    // written into it as well. The result is ignored: the key has been stored either way.
    setCurrentFrame(current);
    return 0;
}

// values must hold at least the group's value count, which is read only under the lock below.
template<typename T>
int NumGroupParameter<T>::setKeyframeAt(int frame, const T *values)
{
    if (!values || !frameAccepted(frame))
        return -1;
    int current;
    {
        QWriteLocker locker(&m_lock);
        if (findKey(frame))
            return -1;
        std::unique_ptr<NumGroupKey<T>> key(new NumGroupKey<T>(frame, m_count));
        std::copy_n(values, m_count, key->values);
        insertKey(std::move(key));
        current = m_currentFrame;
    }
    setCurrentFrame(current);
    return 0;
}

template<typename T>
int NumGroupParameter<T>::deleteKeyframe(int frame)
{
    if (!frameAccepted(frame))
        return -1;
    int current;
    {
        QWriteLocker locker(&m_lock);
        const auto it = std::find_if(
            m_keys.begin(), m_keys.end(), [frame](const auto &key) { return key->frame == frame; });
        if (it == m_keys.end())
            return -1;
        // Until setCurrentFrame below picks the new current key, setters must not write into
        // the destroyed one.
        if (it->get() == m_currentKey)
            m_currentKey = nullptr;
        m_keys.erase(it);
        current = m_currentFrame;
    }
    // Without the key the frame may get interpolated or held values. When the last key went,
    // calcFrameValues returns the live values and nothing changes.
    setCurrentFrame(current);
    return 0;
}

template<typename T>
int NumGroupParameter<T>::moveKeyframe(int from, int to)
{
    if (IParameterContainer *owner = container()) {
        const int frames = owner->numFrames();
        if (from >= frames || to >= frames)
            return -1;
    }
    int current;
    {
        QWriteLocker locker(&m_lock);
        // A move onto its own frame must stop here: source and target would be the same slot, and
        // the erase in the replacing branch would delete the key.
        if (from == to || to < 0)
            return -1;
        const auto source = std::find_if(
            m_keys.begin(), m_keys.end(), [from](const auto &key) { return key->frame == from; });
        if (source == m_keys.end())
            return -1;
        const auto target = std::find_if(
            m_keys.begin(), m_keys.end(), [to](const auto &key) { return key->frame == to; });
        if (target == m_keys.end()) {
            // Ownership is taken out first, so the erase removes an empty slot and not the key.
            // The key is then inserted afresh because its place in the order may differ.
            std::unique_ptr<NumGroupKey<T>> moved = std::move(*source);
            m_keys.erase(source);
            moved->frame = to;
            insertKey(std::move(moved));
        } else {
            // The moved key takes the place of the key at to, which is destroyed.
            if (target->get() == m_currentKey)
                m_currentKey = nullptr;
            (*source)->frame = to;
            *target = std::move(*source);
            // Only now may the slot go, since erasing earlier would invalidate target. Moving 0 to
            // 20 among keys 0, 10 and 20 puts the moved key into the last slot and leaves 10 and
            // 20, still sorted.
            m_keys.erase(source);
        }
        current = m_currentFrame;
    }
    setCurrentFrame(current);
    return 0;
}

template<typename T>
int NumGroupParameter<T>::setCurrentFrame(int frame)
{
    if (!frameAccepted(frame))
        return -1;
    std::vector<T> scratch;
    {
        QWriteLocker locker(&m_lock);
        // Sized under the same lock as the calculation, because calcFrameValues writes exactly
        // m_count values.
        scratch.resize(static_cast<size_t>(m_count));
        m_currentFrame = frame;
        m_currentKey = calcFrameValues(frame, scratch.data());
    }
    // Passing the scratch length (rather than all values) keeps the copy within the scratch
    // array should a resize slip in between. The keys copy values the group held, which may lie
    // outside its range as the defaults may (a default direction of -90 degrees on a 0..360
    // dial, keyed before it was turned): the frame's values are written without the range test,
    // or such a key would never be played back.
    assignValues(scratch.data(), static_cast<int>(scratch.size()), false, false);
    return 0;
}

template<typename T>
void NumGroupParameter<T>::removeAllKeyframes()
{
    // Setters write through m_currentKey, so it must not outlive the keys.
    m_currentKey = nullptr;
    m_keys.clear();
}

template<typename T>
NumGroupKey<T> *NumGroupParameter<T>::calcFrameValues(int frame, T *out)
{
    if (m_keys.empty()) {
        std::copy_n(m_values, m_count, out);
        return nullptr;
    }
    NumGroupKey<T> *previous = nullptr;
    NumGroupKey<T> *next = nullptr;
    // Finds the last key at or before the frame and the first at or after it. With keys at 10, 20
    // and 30, frame 15 gives 10 and 20, frame 20 gives the key at 20 for both, and frame 35 gives
    // 30 and null.
    for (const auto &key : m_keys) {
        if (key->frame <= frame)
            previous = key.get();
        if (key->frame >= frame) {
            next = key.get();
            break;
        }
    }

    NumGroupKey<T> *source = nullptr;
    if (!next || (previous && previous->frame == frame))
        source = previous;
    else if (!previous)
        source = next;

    if (source) {
        // Before the first key and after the last the values are held at the nearest key's.
        std::copy_n(source->values, m_count, out);
        // A held value returns null, not the key it came from; otherwise a set at frame 35 would
        // alter the key at 30.
        return source->frame == frame ? source : nullptr;
    }

    // The weights are crossed so that the nearer key counts more. Between key 10 with value 0 and
    // key 20 with value 100, frame 13 has weights 7 and 3 and gets 300 / 10 = 30.
    const int weightPrevious = next->frame - frame;
    const int weightNext = frame - previous->frame;
    for (int i = 0; i < m_count; ++i)
        out[i]
            = interpolateLinear(previous->values[i], next->values[i], weightPrevious, weightNext);
    return nullptr;
}

template<typename T>
int NumGroupParameter<T>::numValues() const
{
    QReadLocker locker(&m_lock);
    return m_count;
}

// The lock covers only the reading of pointer and count. The array is used after its release, and
// a resize may free it if it is the group's own.
template<typename T>
T *NumGroupParameter<T>::values(int *count) const
{
    QReadLocker locker(&m_lock);
    if (count)
        *count = m_count;
    return m_values;
}

template<typename T>
T NumGroupParameter<T>::value(int index) const
{
    QReadLocker locker(&m_lock);
    if (m_count <= 0)
        return T();
    if (index < 0 || index >= m_count)
        index = 0;
    return m_values[index];
}

template<typename T>
int NumGroupParameter<T>::getValues(T *out, int n) const
{
    if (!out)
        return 0;
    QReadLocker locker(&m_lock);
    if (n < 0 || n > m_count)
        n = m_count;
    std::copy_n(m_values, n, out);
    return n;
}

template<typename T>
int NumGroupParameter<T>::getRange(T *min, T *max, T *def) const
{
    QReadLocker locker(&m_lock);
    if (min)
        *min = m_minimum;
    if (max)
        *max = m_maximum;
    if (def)
        *def = m_count > 0 ? m_defaults[0] : T();
    return 0;
}

template<typename T>
int NumGroupParameter<T>::setValue(T value, int index, bool silent)
{
    {
        QWriteLocker locker(&m_lock);
        if (index < 0 || index >= m_count)
            return -1;
        // Tested before the range, so setting a value again that already lies outside it, such as
        // a default of -90 on 0..360, gives 0 and not -1.
        if (value == m_values[index])
            return 0;
        if (outsideRange(value))
            return -1;
        m_values[index] = value;
        if (m_currentKey)
            m_currentKey->values[index] = value;
    }
    // Runs after the lock is released, so that a listener can read the group through value or
    // getValues, which take the same lock.
    if (!silent)
        notifyUpdate();
    return 1;
}

template<typename T>
int NumGroupParameter<T>::setValues(const T *values, int n, bool silent)
{
    return assignValues(values, n, silent, true);
}

template<typename T>
int NumGroupParameter<T>::assignValues(const T *values, int n, bool silent, bool rangeTested)
{
    if (!values)
        return 0;
    {
        QWriteLocker locker(&m_lock);
        if (n < 0 || n > m_count)
            n = m_count;
        bool changed = false;
        // The whole input is checked before anything is written. Entries that stay the same are
        // not range-tested: on 0..360 with live values (-90, 0), setting (-90, 45) returns 2,
        // while (-90, 400) returns -1 and changes nothing.
        for (int i = 0; i < n; ++i) {
            // A NaN never equals anything, so it always counts as a change.
            if (values[i] != m_values[i]) {
                changed = true;
                if (rangeTested && outsideRange(values[i]))
                    return -1;
            }
        }
        if (!changed)
            return 0;
        // values may be the live array itself, as returned by values(). Only a NaN in it counts as
        // a change then, and copying an array onto itself is avoided.
        if (values != m_values)
            std::copy_n(values, n, m_values);
        if (m_currentKey && m_currentKey->values != values)
            std::copy_n(values, n, m_currentKey->values);
    }
    if (!silent)
        notifyUpdate();
    return n;
}

template<typename T>
int NumGroupParameter<T>::resize(T *storage, int count)
{
    if (count < 0 || count > MaxGroupSize)
        return -1;
    {
        QWriteLocker locker(&m_lock);
        // Growing from 2 to 4 values with a new own array turns live values (5, 6) into (5, 6, 0,
        // 0) and a key (7, 8) into (7, 8, 0, 0). With storage handed in, entries 2 and 3 keep what
        // the storage held, and the keys take those.
        const int kept = std::min(m_count, count);

        // The current own array cannot be the new storage: it is freed below.
        std::unique_ptr<T[]> ownArray;
        T *target = storage;
        if (!target || target == m_ownArray.get()) {
            ownArray.reset(new T[count]());
            target = ownArray.get();
        }
        if (target != m_values)
            std::copy_n(m_values, kept, target);

        std::unique_ptr<T[]> defaults(new T[count]());
        std::copy_n(m_defaults.get(), kept, defaults.get());
        m_defaults = std::move(defaults);

        // Keys stay exactly value-count long; new entries take the new live values, so that a
        // key set before the resize keeps those values when its frame becomes current.
        for (const auto &key : m_keys) {
            T *keyValues = new T[count];
            std::copy_n(key->values, kept, keyValues);
            std::copy(target + kept, target + count, keyValues + kept);
            delete[] key->values;
            key->values = keyValues;
        }

        // Frees the previous own array, so it has to come after the live values were copied out of
        // it.
        m_ownArray = std::move(ownArray);
        m_values = target;
        m_count = count;
    }
    notifyUpdate();
    return 0;
}

// These cover the members defined above. storeSpecific and loadSpecific are defined in
// ltu_params_xml.cpp and are instantiated there.
template class NumGroupParameter<int>;
template class NumGroupParameter<float>;

CheckParameter::CheckParameter(const QString &name, const QString &text,
    IParameterContainer *container, int *storage, int def, int displayFlags)
    : NumGroupParameter<int>(name, text, container, storage, 1, 0, 1, def, false, displayFlags)
{ }

CheckParameter::~CheckParameter() = default;

} // namespace VAZevir
