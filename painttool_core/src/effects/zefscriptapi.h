#pragma once

// The host types that image-effect scripts see besides the parameter container and the instance:
// "Rgb" (ZEFScriptRgb), "ListParameter" (ZEFListParameter), and the host-side copy of a stored
// script array (ZEFScriptArray). The registration of all four script types is
// ZEFScriptInstance::registerScriptFunctions (zefscriptnodehandler.h).

#include <QRgb>
#include <QStringList>

#include <string>

class ZEFScriptRgb
{
public:
    ZEFScriptRgb() = default;
    // Red, green and blue of rgb; the alpha is dropped.
    explicit ZEFScriptRgb(QRgb rgb);

    void addRef() { ++count; }
    // Deletes the object at 0.
    void release();
    int minComponent() const;
    int maxComponent() const;

    int count = 1;
    int red = 0;
    int green = 0;
    int blue = 0;
};

class ZEFListParameter
{
public:
    void addRef() { ++count; }
    void release();
    // Appends the UTF-8 text as the next item.
    void addListItem(const std::string &text);

    int count = 1;
    QStringList items;
};

// A copy of a script array of 32-bit int, float or double elements.
class ZEFScriptArray
{
public:
    ZEFScriptArray(const void *elements, int count, int elementTypeId);
    ~ZEFScriptArray();

    ZEFScriptArray(const ZEFScriptArray &) = delete;
    ZEFScriptArray &operator=(const ZEFScriptArray &) = delete;

    // The size of one element of the type id (4 or 8); 0 for any other type.
    static int elementSize(int elementTypeId);

    unsigned char *data = nullptr;
    int count = 0;
    int elementTypeId = 0;
};

ZEFScriptRgb *ZEFScriptRgb_Factory();
ZEFListParameter *ZEFListParameter_Factory();

// The time each kind of script run may take before it is stopped: building a node's parameters
// 2 s, a filter start 5 s, one pixel 1 s. Tests shorten them; read at every run.
class ZEFScriptLimits
{
public:
    static int parameters();
    static int filterStart();
    static int sample();
    static void set(int parametersMs, int filterStartMs, int sampleMs);
    // Back to the defaults.
    static void reset();

    static constexpr int defaultParameters = 2000;
    static constexpr int defaultFilterStart = 5000;
    static constexpr int defaultSample = 1000;
};
