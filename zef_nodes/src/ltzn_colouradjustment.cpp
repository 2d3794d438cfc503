#include "ltzn_colouradjustment.h"

#include "ltzn_nodetypes.h"

#include <QColor>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace LTZEFNodes {

namespace {

const LTNodes::NodeDescriptor &builtinType(const char *uuid)
{
    return *BuiltinZefNodeTypes::find(QUuid(QLatin1String(uuid)));
}

QString adjustmentText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::ColourAdjustment", text);
}

int clampChannel(int value)
{
    return qBound(0, value, 255);
}

// A stored graph's values are not range-tested when loaded: an offset outside its range counts as
// its nearest bound, so the sums cannot overflow.
int offset(int value, int bound)
{
    return qBound(-bound, value, bound);
}

// The gamma setting as an exponent of the unit scale: g below 0 darkens, above 0 brightens; −100
// gives an infinite exponent (every level below the top goes to 0).
double gammaExponent(int gamma)
{
    const int g = qBound(-100, gamma, 100);
    if (g == -100)
        return std::numeric_limits<double>::infinity();
    if (g < 0)
        return 100.0 / (100 - std::abs(g));
    if (g > 0)
        return 5.0 / (g + 5);
    return 1.0;
}

// The "basic" list opened by its group box, to which a node appends its parameters.
VAZevir::ParameterList basicList(VAZevir::IParameterContainer *container)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), adjustmentText("Basics"), container, 1, false));
    return list;
}

// An int slider of one value bound to value, its current value as default, display flags 5.
VAZevir::NumGroupParameter<int> *intSlider(VAZevir::IParameterContainer *container,
    const char *name, const char *text, int *value, int min, int max)
{
    return new VAZevir::NumGroupParameter<int>(
        QLatin1String(name), adjustmentText(text), container, value, 1, min, max, *value, true, 5);
}

// QColor's double-precision unit value of an 8-bit channel: the channel widened to 16 bits
// (times 0x101) over 0xffff.
const std::array<double, 256> UnitOfChannel = [] {
    std::array<double, 256> units {};
    for (int k = 0; k < 256; ++k)
        units[size_t(k)] = double(k * 0x101) / double(0xffff);
    return units;
}();

// A whole-degree hue as QColor splits it into its sector (hue in hundredths of a degree over 6000)
// and the fraction f within it; the middle level of the sector falls with f in odd sectors and
// rises in even ones, so the table keeps f for odd sectors and 1 − f for even ones.
struct HueSector
{
    int sector;
    double share;
};
const std::array<HueSector, 360> SectorOfHue = [] {
    std::array<HueSector, 360> sectors {};
    for (int h = 0; h < 360; ++h) {
        const double position = double(h * 100) / 6000.0;
        const int sector = int(position);
        const double fraction = position - sector;
        sectors[size_t(h)] = HueSector {sector, sector & 1 ? fraction : 1.0 - fraction};
    }
    return sectors;
}();

// QColor's rounding of a non-negative double to an int.
inline int roundUp(double value)
{
    return int(value + 0.5);
}

// QColor's 16-bit channel as an 8-bit one.
inline int channelOf16(int value)
{
    return (value + 128) / 257;
}

// A unit value as QColor stores it (16 bits), then read as 8 bits.
inline int channelOfUnit(double value)
{
    return channelOf16(roundUp(value * 65535.0));
}

// The steps of the HSV conversions that depend on one or two channels only, made once: the 8-bit
// value of a largest channel, the 8-bit saturation of a largest and a smallest channel, and the
// bottom level of a value and a saturation, each by the same double-precision steps as QColor.
struct HsvTables
{
    unsigned char value[256];
    // [high × 256 + low], for low below high.
    unsigned char saturation[256 * 256];
    // [value × 256 + saturation].
    unsigned char bottom[256 * 256];
};

const HsvTables &hsvTables()
{
    static const std::unique_ptr<const HsvTables> tables = [] {
        auto made = std::make_unique<HsvTables>();
        for (int high = 0; high < 256; ++high) {
            const double max = UnitOfChannel[size_t(high)];
            made->value[high] = static_cast<unsigned char>(channelOfUnit(max));
            for (int low = 0; low < 256; ++low) {
                const double delta = max - UnitOfChannel[size_t(low)];
                made->saturation[high * 256 + low] = low < high
                    ? static_cast<unsigned char>(channelOfUnit(delta / max))
                    : 0;
                const double v = UnitOfChannel[size_t(high)];
                const double sat = UnitOfChannel[size_t(low)];
                made->bottom[high * 256 + low]
                    = static_cast<unsigned char>(channelOfUnit(v * (1.0 - sat)));
            }
        }
        return std::unique_ptr<const HsvTables>(std::move(made));
    }();
    return *tables;
}

inline HsvColour hsvOfRgb(const HsvTables &tables, QRgb colour)
{
    const int red = qRed(colour);
    const int green = qGreen(colour);
    const int blue = qBlue(colour);
    const int high = std::max(red, std::max(green, blue));
    const int low = std::min(red, std::min(green, blue));
    HsvColour hsv;
    hsv.value = tables.value[high];
    // Distinct channels differ by at least 1/255, so QColor's fuzzy tests are exact ones here.
    if (high == low) {
        hsv.hue = -1;
        hsv.saturation = 0;
        return hsv;
    }
    const double delta = UnitOfChannel[size_t(high)] - UnitOfChannel[size_t(low)];
    hsv.saturation = tables.saturation[high * 256 + low];
    // The sector of the largest channel (red first, then green, then blue) and the two others in
    // its order, chosen by index rather than by branches, as the largest channel varies from pixel
    // to pixel. Sector 0 adds 0.0, which leaves the quotient as it is (the difference of equal
    // channels is +0).
    static constexpr double SectorStart[3] = {0.0, 2.0, 4.0};
    // 0 where red is the largest, else 1 where green is, else 2: by arithmetic, as a branch on
    // it would be mispredicted for every other pixel of a picture.
    const int redHigh = int(red == high);
    const int greenHigh = int(green == high);
    const int sector = (1 - redHigh) * (2 - greenHigh);
    static constexpr int From[3] = {1, 2, 0};
    static constexpr int Minus[3] = {2, 0, 1};
    const int channel[3] = {red, green, blue};
    const int from = channel[From[sector]];
    const int minus = channel[Minus[sector]];
    double hue = SectorStart[sector]
        + (UnitOfChannel[size_t(from)] - UnitOfChannel[size_t(minus)]) / delta;
    hue *= 60.0;
    hue += 360.0 * double(hue < 0.0);
    // QColor keeps hundredths of a degree and answers whole degrees.
    hsv.hue = roundUp(hue * 100.0) / 100;
    return hsv;
}

inline QRgb rgbOfHsv(const HsvTables &tables, int hue, int saturation, int value)
{
    if (saturation == 0)
        return qRgba(value, value, value, 0);
    const double s = UnitOfChannel[size_t(saturation)];
    const double v = UnitOfChannel[size_t(value)];
    const HueSector &sector = SectorOfHue[size_t(hue)];
    // The three levels of the sector: the value, the middle level and the bottom; each sector
    // puts them into red, green and blue in its order, here as the bit position of each level.
    // Shifted rather than branched on or indexed, as the sector varies from pixel to pixel.
    static constexpr unsigned char Shift[6][3]
        = {{16, 8, 0}, {8, 16, 0}, {8, 0, 16}, {0, 8, 16}, {0, 16, 8}, {16, 0, 8}};
    const unsigned char *shift = Shift[sector.sector];
    const QRgb top = tables.value[value];
    const QRgb middle = QRgb(channelOfUnit(v * (1.0 - (s * sector.share))));
    const QRgb bottom = tables.bottom[value * 256 + saturation];
    return (top << shift[0]) | (middle << shift[1]) | (bottom << shift[2]);
}

} // namespace

HsvColour hsvOfRgb(QRgb colour)
{
    return hsvOfRgb(hsvTables(), colour);
}

QRgb rgbOfHsv(int hue, int saturation, int value)
{
    return rgbOfHsv(hsvTables(), hue, saturation, value);
}

QRgb scaledHsvValue(QRgb colour, double factor)
{
    const int red = qRed(colour);
    const int green = qGreen(colour);
    const int blue = qBlue(colour);
    const int high = std::max(red, std::max(green, blue));
    const int low = std::min(red, std::min(green, blue));
    // QColor's 16-bit value of an 8-bit colour is its largest channel widened, and valueF that
    // over 0xffff; the new value is stored back in 16 bits.
    const double max = UnitOfChannel[size_t(high)];
    const double v = qBound(0.0, max * factor, 1.0);
    const int value = roundUp(v * 65535.0);
    if (high == low) {
        // A grey keeps no hue and comes back as its value in every channel.
        const int grey = channelOf16(value);
        return qRgb(grey, grey, grey);
    }
    // Hue (hundredths of a degree) and 16-bit saturation as hsvOfRgb finds them; hueF() and
    // saturationF() given back to setHsvF store the same whole numbers again.
    const double delta = max - UnitOfChannel[size_t(low)];
    const double s = double(roundUp(delta / max * 65535.0)) / 65535.0;
    static constexpr double SectorStart[3] = {0.0, 2.0, 4.0};
    const int sector = red == high ? 0 : green == high ? 1 : 2;
    const int from = sector == 0 ? green : sector == 1 ? blue : red;
    const int minus = sector == 0 ? blue : sector == 1 ? red : green;
    double hue = SectorStart[sector]
        + (UnitOfChannel[size_t(from)] - UnitOfChannel[size_t(minus)]) / delta;
    hue *= 60.0;
    hue += hue < 0.0 ? 360.0 : 0.0;
    const int hundredths = roundUp(hue * 100.0);
    // Back to RGB as QColor does from its 16-bit HSV form.
    const double h = hundredths == 36000 ? 0.0 : double(hundredths) / 6000.0;
    const double unitValue = double(value) / 65535.0;
    const int i = int(h);
    const double f = h - i;
    const double share = i & 1 ? f : 1.0 - f;
    const int levels[3] = {channelOfUnit(unitValue),
        channelOfUnit(unitValue * (1.0 - (s * share))), channelOfUnit(unitValue * (1.0 - s))};
    static constexpr unsigned char Order[6][3]
        = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    const unsigned char *order = Order[i];
    return qRgb(levels[order[0]], levels[order[1]], levels[order[2]]);
}

namespace {

// Marks a middle channel's entry whose level depends on more than the largest channel and itself.
constexpr unsigned short MiddleMark = 0x100;
// At least the largest distance of QColor's middle share (1 − s × share, s the 16-bit saturation
// and share from the hue in hundredths) from the exact c / H over every colour, 8.96e-5, with room
// for the roundings of the bounds themselves.
constexpr double MiddleShareMargin = 9.2e-5;

// The larger and smaller of two channels as plain selections, which compile to conditional moves:
// a branch on them would be mispredicted for every other pixel of a picture.
inline int largerOf(int a, int b)
{
    return a > b ? a : b;
}
inline int smallerOf(int a, int b)
{
    return a < b ? a : b;
}

} // namespace

HsvValueScale::HsvValueScale(double factor, const unsigned char *levels)
    : m_factor(factor)
    , m_entries(size_t(2) * 256 * 256, 0)
{
    for (int level = 0; level < 256; ++level)
        m_channelLevels[level] = levels ? levels[level] : static_cast<unsigned char>(level);
    for (int level = 255; level >= 0; --level) {
        m_lastOfSameLevel[level] = level < 255 && m_channelLevels[level + 1] == m_channelLevels[level]
            ? m_lastOfSameLevel[level + 1]
            : static_cast<unsigned char>(level);
    }
    for (int high = 0; high < 256; ++high) {
        // The steps of scaledHsvValue that depend only on the largest channel.
        const double v = qBound(0.0, UnitOfChannel[size_t(high)] * factor, 1.0);
        const int value = roundUp(v * 65535.0);
        m_unitValue[high] = double(value) / 65535.0;
        m_level[high] = static_cast<unsigned char>(channelOfUnit(m_unitValue[high]));
        m_grey[high] = static_cast<unsigned char>(channelOf16(value));
    }
    // The levels of each largest and other channel after the levels are applied.
    std::vector<unsigned short> other(size_t(256) * 256, 0);
    std::vector<unsigned short> smallest(size_t(256) * 256, 0);
    for (int high = 0; high < 256; ++high) {
        const double unitValue = m_unitValue[high];
        const double max = UnitOfChannel[size_t(high)];
        for (int c = 0; c < high; ++c) {
            // The bottom level of scaledHsvValue, from its 16-bit saturation.
            const double s = double(roundUp((max - UnitOfChannel[size_t(c)]) / max * 65535.0))
                / 65535.0;
            smallest[size_t(high * 256 + c)]
                = static_cast<unsigned short>(channelOfUnit(unitValue * (1.0 - s)));
            // A middle channel: its level is monotone in the share, so one level at both ends of
            // the margin is the level of every colour with this largest and middle channel.
            const double share = double(c) / double(high);
            const int below = channelOfUnit(unitValue * (share - MiddleShareMargin));
            const int above = channelOfUnit(unitValue * (share + MiddleShareMargin));
            other[size_t(high * 256 + c)]
                = below == above ? static_cast<unsigned short>(below) : MiddleMark;
        }
        // The largest channel (two equal largest ones: the middle level at share 0 is the same),
        // and a grey, whose three channels are all the smallest.
        other[size_t(high * 256 + high)] = m_level[high];
        smallest[size_t(high * 256 + high)] = m_grey[high];
    }
    for (int high = 0; high < 256; ++high) {
        for (int c = 0; c <= high; ++c) {
            const size_t at = size_t(m_channelLevels[high] * 256 + m_channelLevels[c]);
            m_entries[size_t(high * 256 + c)] = other[at];
            m_entries[size_t(256 * 256 + high * 256 + c)] = smallest[at];
        }
    }
}

bool HsvValueScale::madeFor(double factor, const unsigned char *levels) const
{
    for (int level = 0; level < 256; ++level) {
        if (m_channelLevels[level] != (levels ? levels[level] : level))
            return false;
    }
    return factor == m_factor;
}

void HsvValueScale::apply(QRgb *colours, int n) const
{
    constexpr int Piece = 256;
    int marked[Piece];
    QRgb pending[Piece];
    const unsigned short *table = m_entries.data();
    for (int start = 0; start < n; start += Piece) {
        QRgb *run = colours + start;
        const int k = std::min(Piece, n - start);
        int m = 0;
        for (int i = 0; i < k; ++i) {
            const QRgb colour = run[i];
            const int red = qRed(colour);
            const int green = qGreen(colour);
            const int blue = qBlue(colour);
            const int high = largerOf(red, largerOf(green, blue));
            // Every channel up to this one is the smallest after the levels; two equal smallest
            // channels both take the bottom level (a middle channel equal to the smallest one has
            // share 1).
            const int lastSmallest = m_lastOfSameLevel[smallerOf(red, smallerOf(green, blue))];
            const unsigned short *row = table + (high << 8);
            const unsigned r = row[(int(red <= lastSmallest) << 16) | red];
            const unsigned g = row[(int(green <= lastSmallest) << 16) | green];
            const unsigned b = row[(int(blue <= lastSmallest) << 16) | blue];
            run[i] = ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu);
            // Written for every colour, kept for a marked one.
            pending[m] = colour;
            marked[m] = i;
            m += int(((r | g | b) & MiddleMark) != 0);
        }
        if (m > 0) {
            for (int j = 0; j < m; ++j) {
                const QRgb c = pending[j];
                pending[j] = qRgb(m_channelLevels[qRed(c)], m_channelLevels[qGreen(c)],
                    m_channelLevels[qBlue(c)]);
            }
            applyStepByStep(pending, m);
            for (int j = 0; j < m; ++j)
                run[marked[j]] = pending[j];
        }
    }
}

void HsvValueScale::applyStepByStep(QRgb *colours, int n) const
{
    static constexpr double SectorStart[3] = {0.0, 2.0, 4.0};
    // The channels (red 0, green 1, blue 2) whose difference makes the hue in the sector of each
    // largest channel, as scaledHsvValue takes them.
    static constexpr int From[3] = {1, 2, 0};
    static constexpr int Minus[3] = {2, 0, 1};
    // The bit position of each of the three levels (value, middle, bottom) in every hue sector,
    // after the order of scaledHsvValue.
    static constexpr unsigned char Shift[6][3]
        = {{16, 8, 0}, {8, 16, 0}, {8, 0, 16}, {0, 8, 16}, {0, 16, 8}, {16, 0, 8}};
    // The steps of scaledHsvValue go stage by stage over pieces of the run, each stage a loop
    // whose pixels do not wait for one another (one pixel's chain of divisions and conversions
    // is long), and selections are made by arithmetic and masks: with a branch on the colour
    // every other pixel of a picture would cost a misprediction.
    constexpr int Piece = 64;
    unsigned char high[Piece];
    int grey[Piece];
    int sector[Piece];
    double max[Piece];
    double delta[Piece];
    double difference[Piece];
    double s[Piece];
    int part[Piece];
    double share[Piece];
    for (int start = 0; start < n; start += Piece) {
        QRgb *run = colours + start;
        const int k = std::min(Piece, n - start);
        for (int i = 0; i < k; ++i) {
            const QRgb colour = run[i];
            const int channel[3] = {qRed(colour), qGreen(colour), qBlue(colour)};
            const int largest = std::max(channel[0], std::max(channel[1], channel[2]));
            const int smallest = std::min(channel[0], std::min(channel[1], channel[2]));
            const int redHigh = int(channel[0] == largest);
            const int greenHigh = int(channel[1] == largest);
            // 0 where red is the largest, else 1 where green is, else 2.
            const int at = (1 - redHigh) * (2 - greenHigh);
            high[i] = static_cast<unsigned char>(largest);
            grey[i] = int(largest == smallest);
            sector[i] = at;
            max[i] = UnitOfChannel[size_t(largest)];
            delta[i] = max[i] - UnitOfChannel[size_t(smallest)];
            difference[i] = UnitOfChannel[size_t(channel[From[at]])]
                - UnitOfChannel[size_t(channel[Minus[at]])];
        }
        for (int i = 0; i < k; ++i) {
            // A grey (delta 0) divides by 1 instead: its hue and saturation are not used.
            const double g = double(grey[i]);
            s[i] = double(roundUp(delta[i] / (max[i] + g) * 65535.0)) / 65535.0;
            double hue = SectorStart[sector[i]] + difference[i] / (delta[i] + g);
            hue *= 60.0;
            hue += 360.0 * double(hue < 0.0);
            int hundredths = roundUp(hue * 100.0);
            hundredths -= 36000 * int(hundredths == 36000);
            const double h = double(hundredths) / 6000.0;
            const int p = int(h);
            const double f = h - p;
            const double odd = double(p & 1);
            // f in odd sectors, 1 - f in even ones (one of the two products is 0).
            share[i] = odd * f + (1.0 - odd) * (1.0 - f);
            part[i] = p;
        }
        for (int i = 0; i < k; ++i) {
            const double unitValue = m_unitValue[high[i]];
            const QRgb middle = QRgb(channelOfUnit(unitValue * (1.0 - (s[i] * share[i]))));
            const QRgb bottom = QRgb(channelOfUnit(unitValue * (1.0 - s[i])));
            const unsigned char *shift = Shift[part[i]];
            const QRgb coloured = (QRgb(m_level[high[i]]) << shift[0]) | (middle << shift[1])
                | (bottom << shift[2]);
            const QRgb greyMask = 0u - QRgb(grey[i]);
            run[i] = (QRgb(m_grey[high[i]]) * 0x010101u & greyMask) | (coloured & ~greyMask);
        }
    }
}

QRgb correctionLUT(QRgb colour, const GammaLUT &lut)
{
    return qRgb(lut.table[qRed(colour)], lut.table[qGreen(colour)], lut.table[qBlue(colour)]);
}

QRgb gammaCorrection(QRgb colour, int gamma)
{
    const double e = gammaExponent(gamma);
    const QColor in(colour);
    QColor out;
    out.setRedF(std::pow(in.redF(), e));
    out.setGreenF(std::pow(in.greenF(), e));
    out.setBlueF(std::pow(in.blueF(), e));
    return out.rgb();
}

// --- Inversion -----------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeInversion::m_descriptor
    = builtinType("21051af5-3c09-487b-ab7b-e4a35fdff084");

LTNodes::Node *NodeInversion::create(int uid)
{
    return new NodeInversion(uid);
}

NodeInversion::NodeInversion(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_rgbGen(nullptr)
    , m_grayGen(nullptr)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("inRgb"), ColourBit, none);
    addInTerminal(QStringLiteral("in"), GreyBit, none);
    addOutTerminal(QStringLiteral("outRgb"), SeveralLinksBit | ColourBit, none);
    addOutTerminal(QStringLiteral("out"), SeveralLinksBit | GreyBit, none);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(adjustmentText("The node inverts image colors."));
}

NodeInversion::~NodeInversion() = default;

const LTNodes::NodeDescriptor *NodeInversion::descriptor() const
{
    return &m_descriptor;
}

unsigned char NodeInversion::getSample(const QPoint &position) const
{
    return m_grayGen ? static_cast<unsigned char>(255 - m_grayGen->getSample(position)) : 128;
}

QRgb NodeInversion::getSample3(const QPoint &position) const
{
    if (m_rgbGen) {
        const QRgb c = m_rgbGen->getSample3(position);
        return qRgba(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c), 0);
    }
    const int v = getSample(position);
    return qRgba(v, v, v, 0);
}

void NodeInversion::getRow(int x, int y, int n, unsigned char *out) const
{
    if (!m_grayGen) {
        std::fill(out, out + std::max(n, 0), static_cast<unsigned char>(128));
        return;
    }
    m_grayGen->getRow(x, y, n, out);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(255 - out[i]);
}

void NodeInversion::getRow3(int x, int y, int n, QRgb *out) const
{
    if (!m_rgbGen) {
        Base3DGenerator::getRow3(x, y, n, out);
        return;
    }
    // 255 - c in each channel, alpha 0; the input read in place where it is stored.
    const QRgb *in = rowOf(m_rgbGen, x, y, n, out);
    for (int i = 0; i < n; ++i)
        out[i] = ~in[i] & 0x00ffffffu;
}

int NodeInversion::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("inRgb")))
        getGeneratorInterface(&m_rgbGen, other, nullptr);
    else if (own->named(QStringLiteral("in")))
        getGeneratorInterface(&m_grayGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeInversion::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("inRgb")))
        m_rgbGen = nullptr;
    else if (own->named(QStringLiteral("in")))
        m_grayGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- RGBA ----------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeRGBA::m_descriptor
    = builtinType("054b2fdc-02c0-42ed-abf7-9a782d18dfd7");

LTNodes::Node *NodeRGBA::create(int uid)
{
    return new NodeRGBA(uid);
}

NodeRGBA::NodeRGBA(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_rgbGen(nullptr)
    , m_alphaGen(nullptr)
    , m_red(0)
    , m_green(0)
    , m_blue(0)
    , m_alpha(255)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgb"), ColourBit, none);
    addInTerminal(QStringLiteral("alpha"), GreyBit, none);
    addOutTerminal(QStringLiteral("out rgb"), ColourBit, none);
    addOutTerminal(QStringLiteral("out alpha"), GreyBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = basicList(c);
    list.parameters.append(intSlider(c, "Red", "Red:", &m_red, -255, 255));
    list.parameters.append(intSlider(c, "Green", "Green:", &m_green, -255, 255));
    list.parameters.append(intSlider(c, "Blue", "Blue:", &m_blue, -255, 255));
    list.parameters.append(intSlider(c, "Alpha", "Alpha:", &m_alpha, -255, 255));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        adjustmentText("Allows to adjust each channel in RGB color model"));
}

NodeRGBA::~NodeRGBA() = default;

const LTNodes::NodeDescriptor *NodeRGBA::descriptor() const
{
    return &m_descriptor;
}

unsigned char NodeRGBA::getSample(const QPoint &position) const
{
    if (!m_alphaGen)
        return 255;
    return static_cast<unsigned char>(
        clampChannel(m_alphaGen->getSample(position) + offset(m_alpha, 255)));
}

QRgb NodeRGBA::getSample3(const QPoint &position) const
{
    const QRgb c = m_rgbGen ? m_rgbGen->getSample3(position) : 0;
    return qRgba(clampChannel(qRed(c) + offset(m_red, 255)),
        clampChannel(qGreen(c) + offset(m_green, 255)),
        clampChannel(qBlue(c) + offset(m_blue, 255)), 0);
}

int NodeRGBA::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgb")))
        getGeneratorInterface(&m_rgbGen, other, nullptr);
    else if (own->named(QStringLiteral("alpha")))
        getGeneratorInterface(&m_alphaGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeRGBA::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgb")))
        m_rgbGen = nullptr;
    else if (own->named(QStringLiteral("alpha")))
        m_alphaGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- HSV -----------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeHSV::m_descriptor
    = builtinType("0439d18f-779c-4657-9434-6fc51db08b8d");

LTNodes::Node *NodeHSV::create(int uid)
{
    return new NodeHSV(uid);
}

NodeHSV::NodeHSV(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_rgbGen(nullptr)
    , m_alphaGen(nullptr)
    , m_hue(0)
    , m_saturation(0)
    , m_value(0)
    , m_alpha(255)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgb"), ColourBit, none);
    addInTerminal(QStringLiteral("alpha"), GreyBit, none);
    addOutTerminal(QStringLiteral("out rgb"), SeveralLinksBit | ColourBit, none);
    addOutTerminal(QStringLiteral("out alpha"), SeveralLinksBit | GreyBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = basicList(c);
    list.parameters.append(intSlider(c, "Hue", "Hue:", &m_hue, -359, 359));
    list.parameters.append(intSlider(c, "Saturation", "Saturation:", &m_saturation, -255, 255));
    list.parameters.append(intSlider(c, "Value", "Value:", &m_value, -255, 255));
    list.parameters.append(intSlider(c, "Alpha", "Alpha:", &m_alpha, -255, 255));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        adjustmentText("The node adjusts image colors in terms of HSV color space."));
}

NodeHSV::~NodeHSV() = default;

const LTNodes::NodeDescriptor *NodeHSV::descriptor() const
{
    return &m_descriptor;
}

unsigned char NodeHSV::getSample(const QPoint &position) const
{
    if (!m_alphaGen)
        return 128;
    return static_cast<unsigned char>(
        clampChannel(m_alphaGen->getSample(position) + offset(m_alpha, 255)));
}

QRgb NodeHSV::getSample3(const QPoint &position) const
{
    if (!m_rgbGen)
        return NeutralColour;
    // QColor's conversions, step for step: an achromatic colour reads hue −1.
    const HsvColour colour = hsvOfRgb(m_rgbGen->getSample3(position));
    const int h = qBound(0, colour.hue + offset(m_hue, 359), 359);
    const int s = clampChannel(colour.saturation + offset(m_saturation, 255));
    const int v = clampChannel(colour.value + offset(m_value, 255));
    return rgbOfHsv(h, s, v);
}

void NodeHSV::getRow3(int x, int y, int n, QRgb *out) const
{
    if (!m_rgbGen) {
        Base3DGenerator::getRow3(x, y, n, out);
        return;
    }
    const HsvTables &tables = hsvTables();
    const int hue = offset(m_hue, 359);
    const int saturation = offset(m_saturation, 255);
    const int value = offset(m_value, 255);
    const QRgb *in = rowOf(m_rgbGen, x, y, n, out);
    for (int i = 0; i < n; ++i) {
        const HsvColour colour = hsvOfRgb(tables, in[i]);
        out[i] = rgbOfHsv(tables, qBound(0, colour.hue + hue, 359),
            clampChannel(colour.saturation + saturation), clampChannel(colour.value + value));
    }
}

int NodeHSV::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgb")))
        getGeneratorInterface(&m_rgbGen, other, nullptr);
    else if (own->named(QStringLiteral("alpha")))
        getGeneratorInterface(&m_alphaGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeHSV::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgb")))
        m_rgbGen = nullptr;
    else if (own->named(QStringLiteral("alpha")))
        m_alphaGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- Levels --------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeLevels::m_descriptor
    = builtinType("262aed10-f3a4-4e4a-b535-de2ed9d10c3d");

LTNodes::Node *NodeLevels::create(int uid)
{
    return new NodeLevels(uid);
}

NodeLevels::NodeLevels(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_sourceGen(nullptr)
    , m_blackGen(nullptr)
    , m_whiteGen(nullptr)
    , m_gammaGen(nullptr)
    , m_black(0)
    , m_white(255)
    , m_gamma(0)
    , m_channelTables {}
    , m_tableSource(nullptr)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("source"), GreyBit | ColourBit, none);
    addInTerminal(QStringLiteral("black point"), GreyBit, none);
    addInTerminal(QStringLiteral("white point"), GreyBit, none);
    addInTerminal(QStringLiteral("gamma"), GreyBit, none);
    addOutTerminal(QStringLiteral("out"), SeveralLinksBit | GreyBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = basicList(c);
    m_blackParam = intSlider(c, "Black point", "Black Level:", &m_black, 0, 254);
    m_whiteParam = intSlider(c, "White point", "White Level:", &m_white, 1, 255);
    m_gammaParam = intSlider(c, "Gamma", "Gamma:", &m_gamma, -100, 100);
    list.parameters.append(m_blackParam);
    list.parameters.append(m_whiteParam);
    list.parameters.append(m_gammaParam);
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(adjustmentText(
        "The node performs image color curve correction by means of dynamic range compression "
        "and gamma adjustment.<br>Pixels darker than <b>Black Level</b> become black, and pixels "
        "brighter than <b>White Level</b> become white. Pixels having brightness between those "
        "two are scaled to fit the new range and then gamma corrected."));
    // A sample taken before the first pass (a preview) reads the starting parameters' table.
    rebuildTable();
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeLevels>, this});
}

NodeLevels::~NodeLevels() = default;

const LTNodes::NodeDescriptor *NodeLevels::descriptor() const
{
    return &m_descriptor;
}

void NodeLevels::rebuildTable()
{
    const int white = clampChannel(m_white);
    const int black = clampChannel(m_black);
    initGammaLUT(qMax(white, black), qMin(white, black), m_gamma, m_table);
    for (int i = 0; i < 256; ++i) {
        const QRgb entry = m_table.table[i];
        m_channelTables[i] = entry << 16;
        m_channelTables[256 + i] = entry << 8;
        m_channelTables[512 + i] = entry;
    }
}

void NodeLevels::updatePath()
{
    m_tableSource = m_blackGen || m_whiteGen || m_gammaGen ? nullptr : m_sourceGen;
}

int NodeLevels::onFilterStart(VAZevir::StatusObserver *)
{
    rebuildTable();
    return 0;
}

QRgb NodeLevels::getSample3(const QPoint &position) const
{
    // The per-pixel path is a call of its own, so that the table path keeps few registers.
    if (!m_tableSource)
        return correctedSample(position);
    const QRgb c = m_tableSource->getSample3(position);
    return m_channelTables[qRed(c)] | m_channelTables[256 + qGreen(c)]
        | m_channelTables[512 + qBlue(c)];
}

void NodeLevels::getRow3(int x, int y, int n, QRgb *out) const
{
    if (!m_tableSource) {
        Base3DGenerator::getRow3(x, y, n, out);
        return;
    }
    const QRgb *in = rowOf(m_tableSource, x, y, n, out);
    const QRgb *tables = m_channelTables;
    for (int i = 0; i < n; ++i) {
        const QRgb c = in[i];
        out[i] = tables[qRed(c)] | tables[256 + qGreen(c)] | tables[512 + qBlue(c)];
    }
}

QRgb NodeLevels::correctedSample(const QPoint &position) const
{
    if (!m_sourceGen)
        return NeutralColour;
    const QRgb c = m_sourceGen->getSample3(position);
    // Stored levels outside 0..255 count as their nearest bound.
    const int white = m_whiteGen ? m_whiteGen->getSample(position) : clampChannel(m_white);
    const int black = m_blackGen ? m_blackGen->getSample(position) : clampChannel(m_black);
    // A linked gamma sample (0..255) is the setting itself, so it can only brighten.
    const int gamma = m_gammaGen ? m_gammaGen->getSample(position) : m_gamma;
    const QRgb r = gammaCorrection(linearCorrection(c, static_cast<unsigned>(qMax(white, black)),
                                       static_cast<unsigned>(qMin(white, black))),
        gamma);
    return r & 0x00ffffffu;
}

int NodeLevels::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("source"))) {
        getGeneratorInterface(&m_sourceGen, other, nullptr);
    } else if (own->named(QStringLiteral("black point"))) {
        getGeneratorInterface(&m_blackGen, other, nullptr);
        m_blackParam->setInactive();
    } else if (own->named(QStringLiteral("gamma"))) {
        getGeneratorInterface(&m_gammaGen, other, nullptr);
        m_gammaParam->setInactive();
    } else if (own->named(QStringLiteral("white point"))) {
        getGeneratorInterface(&m_whiteGen, other, nullptr);
        m_whiteParam->setInactive();
    }
    updatePath();
    return LTNodes::Node::onConnect(own, other);
}

void NodeLevels::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("source"))) {
        m_sourceGen = nullptr;
    } else if (own->named(QStringLiteral("black point"))) {
        m_blackGen = nullptr;
        m_blackParam->setActive();
    } else if (own->named(QStringLiteral("gamma"))) {
        m_gammaGen = nullptr;
        m_gammaParam->setActive();
    } else if (own->named(QStringLiteral("white point"))) {
        m_whiteGen = nullptr;
        m_whiteParam->setActive();
    }
    updatePath();
    LTNodes::Node::onDisconnect(own, other);
}

void NodeLevels::paramChanged(VAZevir::Parameter *parameter)
{
    if (!parameter)
        return;
    if (parameter == m_blackParam && m_black >= m_white)
        m_whiteParam->setValue(m_black + 1, 0, false);
    else if (parameter == m_whiteParam && m_white <= m_black)
        m_blackParam->setValue(m_white - 1, 0, false);
}

} // namespace LTZEFNodes
