#pragma once

#include <QColor>
#include <QVariant>

class LTStyleConfig;
class QString;
class XmlStanza;

// The parsers of the skin description's value tags: each turns one value element (and, for some
// tags, its children) into one typed value. A null result (an empty variant, a null string, a
// 0 x 0 size, a null picture) means the element yields no value; the description walker then
// fails the load or, when tolerant, skips the element. Some malformed inputs are not null and
// come out as they are: an unreadable colour is an invalid colour, a non-numeric number is 0.
//
// Attributes are read by exact name, a missing one as empty text; no text is trimmed. The
// parsers hold no state; the walker owns one of each, and a parser may make others as locals.
class LTTagParser
{
public:
    virtual ~LTTagParser();
    // The value of element; store is the skin as read so far (for links and picture folders).
    virtual QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const = 0;
};

// "prefix": the picture folder in "path" (a QString, to be joined directly in front of picture
// names, so it ends with a separator). Null when "path" is empty.
class LTTagPrefixParser : public LTTagParser
{
public:
    QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const override;
};

// "size": a QSize of the integers "width" by "height" (non-numeric reads 0, negatives stay).
// Null when either attribute is empty or both are 0.
class LTTagSizeParser : public LTTagParser
{
public:
    QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const override;
};

// "font": the application's default font with the family "name", the pixel size "size" (a
// positive integer, else the default size) and the letters b, i and u of "type" making it bold,
// italic and underlined. Never null.
class LTTagFontParser : public LTTagParser
{
public:
    QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const override;
};

// "color": a QColor from "rgba" when that is not empty, else from "rgb". With "type" "hex",
// "name" or empty the text is a colour name (#rgb, #rrggbb, #aarrggbb, SVG keywords,
// "transparent"); with "dec" it is decimal components split at commas, semicolons and spaces.
// An unreadable text gives an invalid colour. Null when "type" is another word or both texts
// are empty.
class LTTagColorParser : public LTTagParser
{
public:
    QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const override;

    // Red, green and blue from sections 0 to 2 of text, alpha 255; a missing or non-numeric
    // section reads 0, a component outside 0..255 gives an invalid colour.
    QColor parseRgbDec(const QString &text) const;
    // As parseRgbDec with alpha from section 3 (missing: 0).
    QColor parseRgbaDec(const QString &text) const;

protected:
    // The colour of element's colour attributes; false when it is null.
    bool readColor(const XmlStanza &element, QColor &color) const;
};

// "pen": a solid pen of width 1 in the element's colour; "style" one of "solid", "dash", "dot",
// "dashdot", "dashdotdot" (case-sensitive), "width" an integer (0 a cosmetic pen). Null when the
// colour is null or a non-empty "style" or "width" does not read.
class LTTagPenParser : public LTTagColorParser
{
public:
    QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const override;
};

// "linear_gradient": a QLinearGradient with one stop per "color" child at its "at" position;
// a child's colour is its own colour attributes or, with "defined", the store's colour under
// that key (an undefined key gives an invalid colour). Positions outside 0..1 (and positions
// that are no number at all, such as "nan") are dropped. Null when a child is not "color", a
// child's own colour is null or its "at" is empty.
class LTTagLinearGradientParser : public LTTagParser
{
public:
    QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const override;
};

// "image": the QPixmap of the file "name", in the folder stored under the key "prefix" or,
// without "prefix", relative to the current folder. Null when "name" is empty, the folder is
// empty or undefined, or the file is missing or no picture.
class LTTagImageParser : public LTTagParser
{
public:
    QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const override;
};

// "connect_line": a ConnectingLine from (0, 0) to (0, 0) with the arrow length "arrow_size", the
// arc radius "arc_radius", top-to-bottom routing when "topbottom" is true, 1 or yes (any case),
// the bump when "top_horisontal" is, and the pens of its "pen" children named "pen_line" and
// "pen_arrow" (a null pen gives the default pen). Numbers that do not read, infinite ones
// included, read 0. Never null. Constructing the line sets the process-wide antialiasing flag
// from the store of the program.
class LTTagConnectingLineParser : public LTTagParser
{
public:
    QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const override;
};

// "bool": "value" compared ignoring case with "true", "1", "yes", "on", "enabled", "enable"
// (true) and "0", "false", "no", "off", "disabled", "disable" (false). Null otherwise.
class LTTagBoolParser : public LTTagParser
{
public:
    QVariant parse(const XmlStanza &element, const LTStyleConfig &store) const override;
};
