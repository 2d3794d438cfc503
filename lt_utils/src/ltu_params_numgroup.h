#ifndef LTU_PARAMS_NUMGROUP_H
#define LTU_PARAMS_NUMGROUP_H

// Number groups (one to four ints or floats sharing one range, with linear keyframes) and the
// check box, an int group of one value in 0..1.
//
// Locking. A group guards its value count, live values, range, defaults, keys and current key
// with the parameter's own non-recursive lock (Parameter::m_lock). Shared: numValues, values,
// value, getValues, getRange and clone (on the source). Exclusive: setValue, setValues, resize,
// both setKeyframeAt, deleteKeyframe, moveKeyframe and the frame change inside setCurrentFrame.
// No lock: type, defaults, showAsSlider, isKeyframe, keyframes and removeAllKeyframes; callers
// must not run the last three while another thread changes the keys. The owning container's
// numFrames is asked before the lock is taken (lock order: container, then parameter), and
// notifyUpdate and the setCurrentFrame that follows a key change run after it is released.

#include "ltu_params_base.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

namespace VAZevir {

// Weighted mean (a * wa + b * wb) / (wa + wb) rounded to the nearest integer, halves away from
// zero (for positive weights). Computed in 64 bits; a result beyond the int range is clamped to
// it. Weights that add up to 0 give a.
int interpolateLinear(int a, int b, int wa, int wb);
// Weighted mean (a * wa + b * wb) / (wa + wb) in single precision, not rounded.
float interpolateLinear(float a, float b, int wa, int wb);

// The values of a number group at one frame. Owned by its group, which keeps the array exactly
// as long as its own value count; the key itself does not record the length.
template<typename T>
class NumGroupKey
{
public:
    NumGroupKey(int frame, int count)
        : frame(frame)
        , values(new T[count > 0 ? count : 0]())
    { }
    virtual ~NumGroupKey() { delete[] values; }

    NumGroupKey(const NumGroupKey &) = delete;
    NumGroupKey &operator=(const NumGroupKey &) = delete;

    int frame;
    T *values; // owned
};

// Range and defaults of a number group, handed to the group's constructor as a temporary, which
// copies what it needs. One range for all values and one default per value; made only through
// NumGroupRangeDefs1 to NumGroupRangeDefs4.
template<typename T>
class NumGroupRangeDefs
{
public:
    virtual ~NumGroupRangeDefs() { delete[] m_defaults; }

    NumGroupRangeDefs(const NumGroupRangeDefs &) = delete;
    NumGroupRangeDefs &operator=(const NumGroupRangeDefs &) = delete;

    int numValues() const { return m_count; }
    T minimum() const { return m_minimum; }
    T maximum() const { return m_maximum; }
    const T *defaults() const { return m_defaults; }

protected:
    NumGroupRangeDefs(T min, T max, std::initializer_list<T> defaults)
        : m_count(static_cast<int>(defaults.size()))
        , m_minimum(min)
        , m_maximum(max)
        , m_defaults(new T[defaults.size()])
    {
        int i = 0;
        for (T d : defaults)
            m_defaults[i++] = d;
    }

private:
    int m_count;
    T m_minimum;
    T m_maximum;
    T *m_defaults; // owned, m_count long
};

// Range with one default, e.g. a strength in 0..1 with default 0.5.
template<typename T>
class NumGroupRangeDefs1 : public NumGroupRangeDefs<T>
{
public:
    NumGroupRangeDefs1(T min, T max, T d0)
        : NumGroupRangeDefs<T>(min, max, {d0})
    { }
    ~NumGroupRangeDefs1() override { }
};

// Range with two defaults, e.g. a 2D size.
template<typename T>
class NumGroupRangeDefs2 : public NumGroupRangeDefs<T>
{
public:
    NumGroupRangeDefs2(T min, T max, T d0, T d1)
        : NumGroupRangeDefs<T>(min, max, {d0, d1})
    { }
    ~NumGroupRangeDefs2() override { }
};

// Range with three defaults, e.g. a 3-vector in -100..100 with default (0, -1, 0).
template<typename T>
class NumGroupRangeDefs3 : public NumGroupRangeDefs<T>
{
public:
    NumGroupRangeDefs3(T min, T max, T d0, T d1, T d2)
        : NumGroupRangeDefs<T>(min, max, {d0, d1, d2})
    { }
    ~NumGroupRangeDefs3() override { }
};

// Range with four defaults.
template<typename T>
class NumGroupRangeDefs4 : public NumGroupRangeDefs<T>
{
public:
    NumGroupRangeDefs4(T min, T max, T d0, T d1, T d2, T d3)
        : NumGroupRangeDefs<T>(min, max, {d0, d1, d2, d3})
    { }
    ~NumGroupRangeDefs4() override { }
};

// One to four numbers of type T (int or float) that share one range and have one default each.
// The live values are value-count consecutive elements in storage that the owner hands in (its
// member variables), or in an array the group owns when none is given; the owner's storage is
// never freed. Accepted changes are written into the live values and into the current key, the
// key at the parameter's current frame, if there is one. Keys are owned, sorted by frame, at
// most one per frame; the values at any other frame are interpolated linearly between them.
//
// A range whose maximum is below its minimum is open: no value is refused. Setter results: 1 (or
// the count for setValues) when the value changed, 0 when there was nothing to change, -1 when
// refused.
template<typename T>
class NumGroupParameter : public Parameter
{
public:
    // count values in storage (null: an own array); every value and every default is set to def.
    NumGroupParameter(const QString &name, const QString &text, IParameterContainer *container,
        T *storage, int count, T min, T max, T def, bool showAsSlider, int displayFlags);
    // The count, range and defaults come from defs; value i starts at default i.
    NumGroupParameter(const QString &name, const QString &text, IParameterContainer *container,
        T *storage, const NumGroupRangeDefs<T> &defs, bool showAsSlider, int displayFlags);
    ~NumGroupParameter() override;

    // An int group of one value in 0..1 answers ParamCheckBox.
    ParamType type() const override;
    operator NumGroupParameter<T> *() override { return this; }
    operator const NumGroupParameter<T> *() const override { return this; }

    bool supportsDefaults() const override { return true; }
    // setValues with the defaults, which are written even where they lie outside the range;
    // returns its result.
    int resetToDefaults(bool silent) override;
    // A group with the same name, text, count, range and defaults, the slider off, display flags
    // 1 and no keys, owned by the caller. Unless defaultValue is true it then takes the source's
    // values through setValues (notifying container when they differ from the first default).
    NumGroupParameter<T> *clone(
        IParameterContainer *container, void *storage, bool defaultValue) const override;

    bool supportsKeyframes() const override { return true; }
    bool isKeyframe(int frame) const override;
    QList<int> keyframes() const override;
    // A key holding the live values; -1 when the frame is refused or already has a key.
    int setKeyframeAt(int frame) override;
    int deleteKeyframe(int frame) override;
    // Moves the key at from to to, replacing a key there.
    int moveKeyframe(int from, int to) override;
    // Makes frame current and sets the values computed for it from the keys, without the range
    // test (a key may hold a default that lies outside the range).
    int setCurrentFrame(int frame) override;
    // Drops every key; the live values stay. No notification.
    void removeAllKeyframes() override;
    // Stored form: range, defaults, values and one "keyframe" child per key. Reading replaces
    // the keys (sorted by frame, the first of equal frames kept) and does not clamp to the range.
    int storeSpecific(QDomElement &element, QDomDocument &document) const override;
    int loadSpecific(const QDomElement &element) override;
    // A key holding value-count values read from values (not range-tested); -1 when values is
    // null, the frame is refused or already has a key.
    virtual int setKeyframeAt(int frame, const T *values);

    int numValues() const;
    // The live values; the count is written to count unless it is null.
    T *values(int *count) const;
    // The value at index; an index outside the group reads the first value.
    T value(int index) const;
    // Copies the first n values to out (n < 0 or beyond the count: all); returns n, or 0 when out
    // is null.
    int getValues(T *out, int n) const;
    // Writes the minimum, the maximum and the first default to the outputs that are not null.
    int getRange(T *min, T *max, T *def) const;
    const T *defaults() const { return m_defaults.get(); }
    bool showAsSlider() const { return m_showAsSlider; }

    // 1 when stored, 0 when equal to the current value (not range-tested), -1 when outside the
    // range or when index is outside the group.
    int setValue(T value, int index, bool silent = false);
    // All or nothing over the first n values (n < 0 or beyond the count: all): n when any
    // changed, 0 when none did or values is null, -1 when a changed value is outside the range.
    int setValues(const T *values, int n, bool silent = false);
    // Moves the live values to storage (null: a new own array) and sets the value count. The
    // defaults and every key follow the new count: new defaults are 0, new key entries take the
    // new live values, new entries of a new own array are 0. Notifies in every case; -1 when
    // count lies outside 0..262144.
    int resize(T *storage, int count);

    // The values at frame, written to out (value-count long); returns the key at frame, or null
    // when frame has no key. To be called with the write lock held.
    NumGroupKey<T> *calcFrameValues(int frame, T *out);

protected:
    // The checks made before the lock: frame not negative and below the owner's number of frames.
    bool frameAccepted(int frame) const;
    // The key at frame, or null. Call with the lock held.
    NumGroupKey<T> *findKey(int frame) const;
    // Index of the first key whose frame is greater than frame. Call with the lock held.
    int insertionIndex(int frame) const;
    // Inserts key at its insertion point. Call with the write lock held.
    void insertKey(std::unique_ptr<NumGroupKey<T>> key);
    // setValues, with the range test only when rangeTested is true.
    int assignValues(const T *values, int n, bool silent, bool rangeTested);
    bool outsideRange(T value) const
    {
        return m_minimum <= m_maximum && (value < m_minimum || value > m_maximum);
    }

    int m_count;
    T *m_values;
    std::unique_ptr<T[]> m_ownArray;
    T m_minimum;
    T m_maximum;
    std::unique_ptr<T[]> m_defaults;
    bool m_showAsSlider;
    std::vector<std::unique_ptr<NumGroupKey<T>>> m_keys;
    NumGroupKey<T> *m_currentKey;
};

template<>
ParamType NumGroupParameter<int>::type() const;
template<>
ParamType NumGroupParameter<float>::type() const;

extern template class NumGroupParameter<int>;
extern template class NumGroupParameter<float>;

// A check box: an int group of one value in 0..1 with the slider off. It has no behaviour of its
// own; any int group of that shape reports the check-box type.
class CheckParameter : public NumGroupParameter<int>
{
public:
    CheckParameter(const QString &name, const QString &text, IParameterContainer *container,
        int *storage, int def, int displayFlags);
    ~CheckParameter() override;
};

} // namespace VAZevir

#endif // LTU_PARAMS_NUMGROUP_H
