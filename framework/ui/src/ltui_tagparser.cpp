#include "ltui_tagparser.h"

#include "ltui_connectingline.h"
#include "ltui_styleconfig.h"
#include "ltui_xmlstanza.h"

#include "ltu_picture.h"

#include <QDebug>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPen>
#include <QPixmap>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>

#include <cmath>

namespace {

const QString &attributeText(const XmlStanza &element, const char *name)
{
    return element.tag().attrs().attr(QString::fromLatin1(name)).value();
}

// A base-10 integer; text that does not read gives 0.
int integerOf(const QString &text)
{
    return text.toInt();
}

// A floating-point number; text that does not read, and infinities and NaN (which would reach
// the painting code as coordinates), give 0.
double finiteNumberOf(const QString &text)
{
    const double number = text.toDouble();
    return std::isfinite(number) ? number : 0.0;
}

// The decimal components of a colour text: sections split at commas, semicolons and spaces, runs
// of separators counting as one. Missing or non-numeric sections read 0.
QColor colorOfSections(const QString &text, int count)
{
    static const QRegularExpression separators(QStringLiteral("[,; ]"));
    const QStringList sections = text.split(separators, Qt::SkipEmptyParts);
    int components[4] = {0, 0, 0, 255};
    for (int i = 0; i < count; ++i) {
        components[i] = i < sections.count() ? integerOf(sections.at(i)) : 0;
        if (components[i] < 0 || components[i] > 255)
            return QColor();
    }
    return QColor(components[0], components[1], components[2], components[3]);
}

// Both lists are compared ignoring case, the "true" words first.
const char *const trueWords[] = {"true", "1", "yes", "on", "enabled", "enable"};
const char *const falseWords[] = {"0", "false", "no", "off", "disabled", "disable"};

bool isOneOf(const QString &text, const char *const (&words)[6])
{
    for (const char *word : words) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

LTTagParser::~LTTagParser() = default;

QVariant LTTagPrefixParser::parse(const XmlStanza &element, const LTStyleConfig &) const
{
    const QString &path = attributeText(element, "path");
    if (path.isEmpty())
        return QVariant();
    return path;
}

QVariant LTTagSizeParser::parse(const XmlStanza &element, const LTStyleConfig &) const
{
    const QString &width = attributeText(element, "width");
    const QString &height = attributeText(element, "height");
    if (width.isEmpty() || height.isEmpty())
        return QVariant();
    const QSize size(integerOf(width), integerOf(height));
    if (size.isNull())
        return QVariant();
    return size;
}

QVariant LTTagFontParser::parse(const XmlStanza &element, const LTStyleConfig &) const
{
    QFont font;
    const QString &name = attributeText(element, "name");
    if (!name.isEmpty())
        font.setFamily(name);
    const QString &size = attributeText(element, "size");
    if (!size.isEmpty()) {
        bool isNumber = false;
        const int pixels = size.toInt(&isNumber);
        if (isNumber && pixels > 0)
            font.setPixelSize(pixels);
    }
    const QString &type = attributeText(element, "type");
    if (type.contains(QLatin1Char('b')))
        font.setBold(true);
    if (type.contains(QLatin1Char('i')))
        font.setItalic(true);
    if (type.contains(QLatin1Char('u')))
        font.setUnderline(true);
    return font;
}

QColor LTTagColorParser::parseRgbDec(const QString &text) const
{
    return colorOfSections(text, 3);
}

QColor LTTagColorParser::parseRgbaDec(const QString &text) const
{
    return colorOfSections(text, 4);
}

bool LTTagColorParser::readColor(const XmlStanza &element, QColor &color) const
{
    const QString &type = attributeText(element, "type");
    const QString &rgb = attributeText(element, "rgb");
    const QString &rgba = attributeText(element, "rgba");
    if (rgb.isEmpty() && rgba.isEmpty())
        return false;
    if (type.isEmpty() || type == QLatin1String("hex") || type == QLatin1String("name")) {
        color = QColor(rgba.isEmpty() ? rgb : rgba);
        return true;
    }
    if (type == QLatin1String("dec")) {
        color = rgba.isEmpty() ? parseRgbDec(rgb) : parseRgbaDec(rgba);
        return true;
    }
    return false;
}

QVariant LTTagColorParser::parse(const XmlStanza &element, const LTStyleConfig &) const
{
    QColor color;
    if (!readColor(element, color))
        return QVariant();
    return color;
}

QVariant LTTagPenParser::parse(const XmlStanza &element, const LTStyleConfig &) const
{
    QColor color;
    if (!readColor(element, color))
        return QVariant();
    QPen pen(color);
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(1);

    const QString &style = attributeText(element, "style");
    if (!style.isEmpty()) {
        if (style == QLatin1String("solid"))
            pen.setStyle(Qt::SolidLine);
        else if (style == QLatin1String("dash"))
            pen.setStyle(Qt::DashLine);
        else if (style == QLatin1String("dot"))
            pen.setStyle(Qt::DotLine);
        else if (style == QLatin1String("dashdot"))
            pen.setStyle(Qt::DashDotLine);
        else if (style == QLatin1String("dashdotdot"))
            pen.setStyle(Qt::DashDotDotLine);
        else
            return QVariant();
    }
    const QString &width = attributeText(element, "width");
    if (!width.isEmpty()) {
        bool isNumber = false;
        const int pixels = width.toInt(&isNumber);
        if (!isNumber)
            return QVariant();
        pen.setWidth(pixels);
    }
    return pen;
}

QVariant LTTagLinearGradientParser::parse(const XmlStanza &element, const LTStyleConfig &store) const
{
    QLinearGradient gradient;
    const LTTagColorParser colorParser;
    for (const XmlStanza &child : element.childs()) {
        if (child.tag().name() != QLatin1String("color"))
            return QVariant();
        QColor color;
        const QString &defined = attributeText(child, "defined");
        if (!defined.isEmpty()) {
            color = store.value<QColor>(defined);
        } else {
            const QVariant own = colorParser.parse(child, store);
            if (own.isNull())
                return QVariant();
            color = own.value<QColor>();
        }
        const QString &at = attributeText(child, "at");
        if (at.isEmpty())
            return QVariant();
        const float position = at.toFloat();
        // The gradient itself drops positions outside 0..1, but would keep NaN.
        if (position >= 0.0f && position <= 1.0f)
            gradient.setColorAt(position, color);
    }
    return QVariant::fromValue(gradient);
}

namespace {

// The skin picture of the file (or resource) path as a pixmap; none when it cannot be read or is
// refused by the checks of readPicture, which warns about it.
QVariant pictureOf(const QString &path)
{
    QImage picture;
    if (!VAZevir::readPictureFile(path, picture))
        return QVariant();
    return QPixmap::fromImage(picture);
}

} // namespace

QVariant LTTagImageParser::parse(const XmlStanza &element, const LTStyleConfig &store) const
{
    const QString &name = attributeText(element, "name");
    if (name.isEmpty())
        return QVariant();
    const QString &prefix = attributeText(element, "prefix");
    if (prefix.isEmpty())
        return pictureOf(name);
    const QString folder = store.containsValue(prefix) ? store.value<QString>(prefix) : QString();
    if (folder.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Parsing image ") + name + QStringLiteral(" prefix is empty");
        return QVariant();
    }
    const QString path = folder + name;
    if (!QFile::exists(path)) {
        qDebug().noquote() << QStringLiteral("file not found: ") + path;
        return QVariant();
    }
    return pictureOf(path);
}

QVariant LTTagConnectingLineParser::parse(const XmlStanza &element, const LTStyleConfig &store) const
{
    ConnectingLine line(QPointF(0, 0), QPointF(0, 0), false, false);
    const XmlAttributes &attributes = element.tag().attrs();
    if (attributes.has(QStringLiteral("arrow_size")))
        line.setArrowLength(finiteNumberOf(attributeText(element, "arrow_size")));
    if (attributes.has(QStringLiteral("arc_radius")))
        line.setArcRadius(finiteNumberOf(attributeText(element, "arc_radius")));
    if (attributes.has(QStringLiteral("topbottom"))) {
        const QString word = attributeText(element, "topbottom").toLower();
        line.setTopBottom(word == QLatin1String("true") || word == QLatin1String("1")
            || word == QLatin1String("yes"));
    }
    if (attributes.has(QStringLiteral("top_horisontal"))) {
        const QString word = attributeText(element, "top_horisontal").toLower();
        line.setBumpHorizontalLine(word == QLatin1String("true") || word == QLatin1String("yes")
            || word == QLatin1String("1"));
    }

    const LTTagPenParser penParser;
    for (const XmlStanza &child : element.childs()) {
        if (child.tag().name() != QLatin1String("pen"))
            continue;
        const QVariant read = penParser.parse(child, store);
        const QPen pen = read.isNull() ? QPen() : read.value<QPen>();
        const QString &name = attributeText(child, "name");
        if (name == QLatin1String("pen_arrow"))
            line.setPenArrow(pen);
        else if (name == QLatin1String("pen_line"))
            line.setPenLine(pen);
    }
    return QVariant::fromValue(line);
}

QVariant LTTagBoolParser::parse(const XmlStanza &element, const LTStyleConfig &) const
{
    const QString &value = attributeText(element, "value");
    if (isOneOf(value, trueWords))
        return true;
    if (isOneOf(value, falseWords))
        return false;
    return QVariant();
}
