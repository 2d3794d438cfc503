#ifndef LTU_PARAMS_COLOR_H
#define LTU_PARAMS_COLOR_H

// The colour parameter: one editable, keyframable Color with a default.
//
// Locking. The parameter guards its edited colour, default, keys and current key with its own
// non-recursive lock (Parameter::m_lock), so a render thread that reads the colour through
// value() always sees a whole colour. Shared: value, isKeyframe, keyframes, clone (on the source)
// and the comparison step of the 8-bit setValue forms. Exclusive: setValue, the key operations,
// removeAllKeyframes and the frame change inside setCurrentFrame. The owning container's
// numFrames is asked before the lock is taken (lock order: container, then parameter), and
// notifyUpdate and the setCurrentFrame that follows a key change run after it is released.

#include "ltu_color.h"
#include "ltu_params_base.h"

#include <QList>
#include <QString>

namespace VAZevir {

// The colour of a colour parameter at one frame. Created on the heap and owned by the key list
// of its parameter.
class ColorKey
{
public:
    ColorKey(int keyFrame, const Color &keyColor)
        : frame(keyFrame)
        , color(keyColor)
    { }

    int frame; // 0 or more
    Color color;
};

// Parameter kind that edits one Color (type ParamColor). The colour lives in storage the owner
// hands in (the owner keeps it and reads it as a plain member) or, when none is given, in the
// parameter itself. Rejects invalid colours (alpha outside 0..1, a negative colour channel),
// keeps a default and holds per-frame keys, sorted by frame and owned by the parameter, between
// which the colour is interpolated linearly. The current key is the key the colour at the
// current frame was taken from; edits made there are written into it as well, so they last.
class ColorParameter : public Parameter
{
public:
    // Edits *value when given (the default becomes a copy of it), else an own colour that starts
    // as the default, opaque white.
    ColorParameter(const QString &name, const QString &text, IParameterContainer *container,
        Color *value, int displayFlags);
    // As above, but the edited colour is set to def and def is the default.
    ColorParameter(const QString &name, const QString &text, IParameterContainer *container,
        Color *value, const Color &def, int displayFlags);
    // Deletes the keys; the owner's colour keeps its last value.
    ~ColorParameter() override;

    ParamType type() const override { return ParamColor; }
    operator ColorParameter *() override { return this; }
    operator const ColorParameter *() const override { return this; }

    // A copy of the edited colour, taken under the read lock.
    Color value() const;
    // Sets the colour: 0 when set or already equal (equal notifies nothing), -1 when rejected
    // (a channel that is NaN or infinite, alpha outside 0..1 or a negative colour channel; no
    // finite upper bound on the colour channels).
    // Also writes the current key. Notifies after releasing the lock unless silent.
    int setValue(const Color &c, bool silent = false);
    // Sets the colour from gamma-encoded bytes (red, green, blue, alpha) decoded with
    // decodeExponent; no change when the current colour, encoded with encodeExponent, gives the
    // same four bytes. Editors pass a QColor's bytes with 2.2 and 1 / 2.2.
    int setValue(
        const unsigned char *rgba, float decodeExponent, float encodeExponent, bool silent);
    // The same for the scaled high-range form.
    int setValue(const ScaledRgb &s, float decodeExponent, float encodeExponent, bool silent);

    bool supportsDefaults() const override { return true; }
    // setValue(default, silent).
    int resetToDefaults(bool silent) override;

    // A new colour parameter owned by the caller: same name and text, the given container (not
    // appended to its lists), storage as its caller colour (a Color*, or null for an own one), this
    // default, display flags 1, this colour unless defaultValue is true, and no keys.
    ColorParameter *clone(
        IParameterContainer *container, void *storage, bool defaultValue) const override;

    // Keyframes. Frames run from 0 to the owning container's numFrames() - 1 (no upper bound
    // without a container). Results: 0 success, -1 refusal with nothing changed. Every successful
    // key change re-applies the current frame.
    bool supportsKeyframes() const override { return true; }
    bool isKeyframe(int frame) const override;
    // Frames of all keys in ascending order.
    QList<int> keyframes() const override;
    // Adds a key holding the edited colour; -1 when the frame already has one.
    int setKeyframeAt(int frame) override;
    // Removes and deletes the key at frame; -1 when there is none.
    int deleteKeyframe(int frame) override;
    // Gives the key at from the frame to; a key already at to is replaced and deleted.
    int moveKeyframe(int from, int to) override;
    // Stores frame as the current frame, takes the colour at that frame from the keys and sets
    // it (notifying when it changes). Without keys the colour stays as it is.
    int setCurrentFrame(int frame) override;
    // Deletes every key and clears the current key; the colour stays and nothing is notified.
    void removeAllKeyframes() override;
    // Stored form: colour, default and one "keyframe" child per key. Reading replaces the keys
    // (sorted by frame, the first of equal frames kept) and does not test the colours.
    int storeSpecific(QDomElement &element, QDomDocument &document) const override;
    int loadSpecific(const QDomElement &element) override;
    // Adds a key holding c, which is not tested: a current frame that takes an invalid key colour
    // keeps the previous colour, with that key current.
    virtual int setKeyframeAt(int frame, const Color &c);

    // The colour at frame into out: the edited colour without keys, the nearest key's colour at
    // or beyond the ends, else interpolated between the surrounding keys. Returns the key the
    // colour was taken from (null when interpolated or without keys). The caller holds the lock.
    ColorKey *calcFrameColor(int frame, Color &out);

private:
    // Refuses negative frames and, with an owning container, frames at or beyond its numFrames.
    // Called before the lock is taken.
    bool frameInRange(int frame) const;
    // Inserts a key at frame holding *c, or the edited colour when c is null.
    int insertKey(int frame, const Color *c);
    // Deletes every key and clears the current key. The caller holds the write lock.
    void clearKeysLocked();

    Color *m_value; // the owner's colour (not owned) or &m_ownColor
    Color m_ownColor;
    Color m_default;
    QList<ColorKey *> m_keys; // owned, strictly ascending by frame
    ColorKey *m_currentKey; // null or an element of m_keys
};

} // namespace VAZevir

#endif // LTU_PARAMS_COLOR_H
