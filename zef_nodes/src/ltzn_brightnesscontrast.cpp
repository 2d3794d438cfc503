/*
 * Adjusts pixels one at a time in two nodes. The first applies contrast per channel, then scales
 * the HSV value; onFilterStart bakes the slider values into tables, and getSample3 and getRow3 use
 * those as long as the sliders they depend on still match and no factor input is linked, otherwise
 * each leaves the tables aside. The second takes the logarithm of the HSL lightness and works from
 * nothing but its parameter and input.
 */
#include "ltzn_brightnesscontrast.h"

#include "ltzn_colouradjustment.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QColor>
#include <QCoreApplication>

namespace LTZEFNodes {

namespace {

const LTNodes::NodeDescriptor &builtinType(const char *uuid)
{
    return *BuiltinZefNodeTypes::find(QUuid(QLatin1String(uuid)));
}

// Both nodes look up their texts under this one context, so translations have to be filed there.
QString correctionText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::BrightnessContrast", text);
}

// The "basic" list opened by its group box, to which a node appends its parameters.
VAZevir::ParameterList basicList(VAZevir::IParameterContainer *container)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), correctionText("Basics"), container, 1, false));
    return list;
}

// An int slider of one value bound to value, its current value as default, display flags 5.
VAZevir::NumGroupParameter<int> *intSlider(VAZevir::IParameterContainer *container,
    const char *name, const char *text, int *value, int min, int max)
{
    // The default is what *value holds at this moment, so the member has to be initialised before
    // its slider is made.
    return new VAZevir::NumGroupParameter<int>(
        QLatin1String(name), correctionText(text), container, value, 1, min, max, *value, true, 5);
}

// A stored graph's values are not range-tested when loaded: a factor outside -100..100 counts as
// its nearest bound, so that 100 + factor cannot overflow.
double factorOf(int value)
{
    // Maps -100, 0, 50 and 100 to 0, 1, 1.5 and 2.
    return (100 + qBound(-100, value, 100)) / 100.0;
}

} // namespace

// Stretches a level around the middle, 0.5, by the squared factor: 150 with factor 1.5 becomes
// 0.588, 0.088, 0.199, 0.699 and at last 178. A factor of 0 turns each level into 127.
int contrastChannel(int value, double factor)
{
    // One operation a statement, in this order: the result depends on the roundings between them.
    double x = value / 255.0;
    x = x - 0.5;
    x = x * (factor * factor);
    x = x + 0.5;
    x = x * 255;
    // Bounded before the cast, since high factors push levels past both ends; the fraction is cut
    // off, not rounded.
    return static_cast<int>(qBound(0.0, x, 255.0));
}

QRgb contrast(QRgb colour, double factorRed, double factorGreen, double factorBlue)
{
    return qRgba(contrastChannel(qRed(colour), factorRed),
        contrastChannel(qGreen(colour), factorGreen), contrastChannel(qBlue(colour), factorBlue),
        qAlpha(colour));
}

QRgb brightness(QRgb colour, double factor)
{
    // QColor's float HSV round trip, without its per-call cost.
    return scaledHsvValue(colour, factor);
}

// --- Brightness / Contrast -----------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeBrightnessContrast::m_descriptor
    = builtinType("5a4a7be6-7a00-4364-8786-26e2bb3b1102");

LTNodes::Node *NodeBrightnessContrast::create(int uid)
{
    return new NodeBrightnessContrast(uid);
}

NodeBrightnessContrast::NodeBrightnessContrast(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_inputGen(nullptr)
    , m_brightnessGen(nullptr)
    , m_contrastGen(nullptr)
    , m_contrast(0)
    , m_brightness(0)
    , m_tableBrightness(0)
    , m_valueScale(factorOf(0))
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addInTerminal(QStringLiteral("contrast"), ColourBit, none);
    addInTerminal(QStringLiteral("brightness"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = basicList(c);
    m_contrastParam = intSlider(c, "Contrast Factor", "Contrast:", &m_contrast, -100, 100);
    m_brightnessParam = intSlider(c, "Brightness Factor", "Brightness:", &m_brightness, -100, 100);
    list.parameters.append(m_contrastParam);
    list.parameters.append(m_brightnessParam);
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(correctionText("Adjusts brightness and contrast of the image."));
    // m_tableContrast and the contrast table get their first values here, so a sample asked for
    // before the first pass start already finds a matching table.
    buildContrastTable();
}

int NodeBrightnessContrast::onFilterStart(VAZevir::StatusObserver *)
{
    buildContrastTable();
    return 0;
}

void NodeBrightnessContrast::buildContrastTable()
{
    // Kept beside the table so that getSample3 and getRow3 can tell when the slider has moved
    // since.
    m_tableContrast = m_contrast;
    const double factor = factorOf(m_contrast);
    for (int level = 0; level < 256; ++level)
        m_contrastTable[level] = static_cast<unsigned char>(contrastChannel(level, factor));
    // The value scale joins both steps, contrast table and brightness factor, which is why getRow3
    // needs only one apply.
    m_tableBrightness = m_brightness;
    // The value scale's tables are made again only for another factor or contrast table.
    if (!m_valueScale.madeFor(factorOf(m_brightness), m_contrastTable))
        m_valueScale = HsvValueScale(factorOf(m_brightness), m_contrastTable);
}

NodeBrightnessContrast::~NodeBrightnessContrast() = default;

const LTNodes::NodeDescriptor *NodeBrightnessContrast::descriptor() const
{
    return &m_descriptor;
}

QRgb NodeBrightnessContrast::getSample3(const QPoint &position) const
{
    if (!m_inputGen)
        return NeutralColour;
    const QRgb s = m_inputGen->getSample3(position);
    // m_tableBrightness need not match here: only the contrast comes from the table, while the
    // brightness factor is read afresh below.
    if (!m_contrastGen && !m_brightnessGen && m_contrast == m_tableContrast) {
        const QRgb contrasted = qRgb(m_contrastTable[qRed(s)], m_contrastTable[qGreen(s)],
            m_contrastTable[qBlue(s)]);
        return brightness(contrasted, factorOf(m_brightness)) & 0x00ffffffu;
    }
    double red;
    double green;
    double blue;
    // A linked source gives each channel its own factor, shifted up by 0.5, where the slider gives
    // all three the same one. contrastChannel squares either.
    if (m_contrastGen) {
        const QRgb c = m_contrastGen->getSample3(position);
        red = 0.5 + transformToRealOne(qRed(c), 0, 255);
        green = 0.5 + transformToRealOne(qGreen(c), 0, 255);
        blue = 0.5 + transformToRealOne(qBlue(c), 0, 255);
    } else {
        red = green = blue = factorOf(m_contrast);
    }
    // A linked pixel counts by its HSV value, its largest channel: 51, 102, 204 gives 0.8. Such a
    // factor ends at 1, while the slider reaches 2.
    const double factor = m_brightnessGen ? QColor(m_brightnessGen->getSample3(position)).valueF()
                                          : factorOf(m_brightness);
    // Contrast comes first, as in the table path; it clips at 0 and 255, so the other order would
    // give other pixels.
    return brightness(contrast(s, red, green, blue), factor) & 0x00ffffffu;
}

void NodeBrightnessContrast::getRow3(int x, int y, int n, QRgb *out) const
{
    // m_valueScale has both sliders built in, so both have to match, unlike in getSample3.
    // Otherwise, and without an input, the row goes to the base class.
    if (!m_inputGen || m_contrastGen || m_brightnessGen || m_contrast != m_tableContrast
        || m_brightness != m_tableBrightness) {
        Base3DGenerator::getRow3(x, y, n, out);
        return;
    }
    // out first takes the input's row and is then changed in place, so no second buffer is needed.
    m_inputGen->getRow3(x, y, n, out);
    m_valueScale.apply(out, n);
}

int NodeBrightnessContrast::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("in"))) {
        getGeneratorInterface(&m_inputGen, other, nullptr);
    } else if (own->named(QStringLiteral("contrast"))) {
        // A linked factor also ends the use of the tables, since it can differ from pixel to
        // pixel.
        getGeneratorInterface(&m_contrastGen, other, nullptr);
        m_contrastParam->setInactive();
    } else if (own->named(QStringLiteral("brightness"))) {
        getGeneratorInterface(&m_brightnessGen, other, nullptr);
        m_brightnessParam->setInactive();
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeBrightnessContrast::onDisconnect(
    const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("in"))) {
        m_inputGen = nullptr;
    } else if (own->named(QStringLiteral("contrast"))) {
        m_contrastGen = nullptr;
        m_contrastParam->setActive();
    } else if (own->named(QStringLiteral("brightness"))) {
        m_brightnessGen = nullptr;
        m_brightnessParam->setActive();
    }
    LTNodes::Node::onDisconnect(own, other);
}

// --- Logarithmic Correction ----------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeLogarithmicCorrection::m_descriptor
    = builtinType("00ac9fc2-78dd-457a-8d1a-00d1b77c43fa");

LTNodes::Node *NodeLogarithmicCorrection::create(int uid)
{
    return new NodeLogarithmicCorrection(uid, QString(), nullptr);
}

NodeLogarithmicCorrection::NodeLogarithmicCorrection(
    int uid, const QString &name, ZEFNodeGraph *graph)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, name, graph)
    , ZEFNode(uid, name, graph)
    , m_container(this, m_descriptor.path, QString())
    , m_inputGen(nullptr)
    , m_value(10)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgbIn"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgbOut"), SeveralLinksBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = basicList(c);
    // Stored in tenths: the default 10 stands for a multiplier of 1.0, the top value 100 for 10.0.
    list.parameters.append(intSlider(c, "Filter Value", "Value:", &m_value, 1, 100));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        correctionText("The node performs logarithmic image correction."));
}

NodeLogarithmicCorrection::~NodeLogarithmicCorrection() = default;

const LTNodes::NodeDescriptor *NodeLogarithmicCorrection::descriptor() const
{
    return &m_descriptor;
}

int NodeLogarithmicCorrection::onFilterStart(VAZevir::StatusObserver *)
{
    // Nothing to prepare: getSample3 reads m_value anew for each pixel.
    return 0;
}

QRgb NodeLogarithmicCorrection::getSample3(const QPoint &position) const
{
    if (!m_inputGen)
        return NeutralColour;
    // One conversion to HSL gives all three components; a grey reads hue -1 and stays grey.
    QColor hsl = QColor(m_inputGen->getSample3(position)).toHsl();
    // A stored value outside 1..100 counts as its nearest bound.
    const double k = qBound(1, m_value, 100) / 10.0;
    // Adding 1 keeps the logarithm at 0 or above, and black stays black. With base 10, white gives
    // log 2 = 0.301, so the multiplier 1.0 darkens it to about 0.3, and 4.0 would pass 1 and be
    // cut there.
    const double d = qBound(0.0, k * LTZEFNodes::log(1 + hsl.lightnessF(), 10), 1.0);
    hsl.setHslF(hsl.hslHueF(), hsl.hslSaturationF(), d, 0.0);
    const QColor rgb = hsl.toRgb();
    return qRgba(rgb.red(), rgb.green(), rgb.blue(), 0);
}

int NodeLogarithmicCorrection::onConnect(
    const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // rgbIn is the only terminal with a source to bind; the base class hears of each link.
    if (own->named(QStringLiteral("rgbIn")))
        getGeneratorInterface(&m_inputGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeLogarithmicCorrection::onDisconnect(
    const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgbIn")))
        m_inputGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
