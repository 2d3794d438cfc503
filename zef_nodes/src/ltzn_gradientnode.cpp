/*
 * Computes a repeating gradient of up to five stops afresh for every sample, from parameters or
 * linked generators. The constructor creates terminals and parameters under shared names, and
 * onConnect and onDisconnect use those names to bind sources and to switch the matching parameters
 * off and on. onFilterStart has to run before sampling, since it records the picture size that
 * gradientAtPoint divides into tiles. getSample3 passes that colour on with its alpha cleared.
 */
#include "ltzn_gradientnode.h"

#include "ltzn_nodegraph.h"
#include "ltzn_pixelhelpers.h"

#include <QCoreApplication>
#include <QImage>

namespace LTZEFNodes {

namespace {

// Colours read from 8-bit samples are decoded to linear light with this exponent.
constexpr float DecodeExponent = 2.2f;

// The context has to equal the one in the QT_TRANSLATE_NOOP entries below; otherwise the lookup
// finds no translation and the source text is shown.
QString gradientText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::GradientNode", text);
}

// QT_TRANSLATE_NOOP only marks the literals for extraction. The constructor translates them at run
// time through gradientText.
const char *const ColorLabels[GradientNode::MaxStops] = {
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Color 1:"),
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Color 2:"),
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Color 3:"),
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Color 4:"),
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Color 5:"),
};
const char *const PositionLabels[GradientNode::MaxStops] = {
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Position 1:"),
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Position 2:"),
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Position 3:"),
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Position 4:"),
    QT_TRANSLATE_NOOP("LTZEFNodes::GradientNode", "Position 5:"),
};

// "Color n" or "Position n" for stop index i.
QString stopName(const char *kind, int i)
{
    // Index 0 gives "Color 1". The text stays untranslated because it is an identifier: terminals
    // and parameters are created with it, and the link handlers compare against it.
    return QLatin1String(kind) + QLatin1Char(' ') + QString::number(i + 1);
}

} // namespace

// defaultColors must hold at least as many entries as the clamped stop count; they are copied into
// m_colors. The parameters receive the addresses of this object's fields, so the fields have to
// stay in place while the parameters are in use.
GradientNode::GradientNode(int uid, const LTNodes::NodeDescriptor &descriptor, int stops,
    const VAZevir::Color *defaultColors, const QString &helpBody)
    : ZEFNode(uid, QString(), nullptr)
    , m_container(this, descriptor.path, QString())
    , m_stops(qBound(1, stops, int(MaxStops)))
    , m_colorInputs {}
    , m_positionInputs {}
    , m_positions {}
    , m_rotate(0)
    , m_repeat(1)
    , m_width(0)
    , m_height(0)
    , m_proportional(0)
    , m_params {}
{
    const VAZevir::HelpItem none;
    for (int i = 0; i < m_stops; ++i)
        addInTerminal(stopName("Color", i), ColourBit, none);
    for (int i = 0; i < m_stops; ++i)
        addInTerminal(stopName("Position", i), GreyBit, none);
    addOutTerminal(QStringLiteral("out"), ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), gradientText("Basics"), c, 1, false));
    for (int i = 0; i < m_stops; ++i) {
        // The colour first: the parameter takes it as its default.
        m_colors[i] = defaultColors[i];
        const QString colorName = stopName("Color", i);
        const QString positionName = stopName("Position", i);
        m_params[i] = new VAZevir::ColorParameter(
            colorName, gradientText(ColorLabels[i]), c, &m_colors[i], 5);
        // Positions come after all the colours in m_params: with 3 stops, "Position 2" is at index
        // 3 + 1 = 4. The displayed list alternates colour and position instead.
        m_params[m_stops + i] = new VAZevir::NumGroupParameter<int>(positionName,
            gradientText(PositionLabels[i]), c, &m_positions[i], 1, 0, 100, 0, true, 5);
        list.parameters.append(m_params[i]);
        list.parameters.append(m_params[m_stops + i]);
    }
    list.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("Repeat"), gradientText("Repeat:"), c, &m_repeat, 1, 1, 100, 1, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("Proportional"),
        gradientText("Proportional:"), c, &m_proportional, 1, 0, 1, 0, true, 5));
    // The ids 0, 90, 180 and 270 are the values gradientAtPoint switches on.
    VAZevir::ListItem rotations[4];
    for (int i = 0; i < 4; ++i) {
        rotations[i].id = 90 * i;
        rotations[i].name = QString::number(90 * i);
    }
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("Rotate"), gradientText("Rotate:"), c, &m_rotate, rotations, 4, 0, 5));
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(descriptor.caption);
    help.setBody(helpBody);
}

GradientNode::~GradientNode() = default;

QRgb GradientNode::gradientAtPoint(const QPoint &position) const
{
    const int m = qMin(m_width, m_height);
    // An empty picture has to leave here, because m is a divisor in the proportional branch.
    if (m <= 0)
        return 0;
    // The lower bound keeps a stored repeat of 0 from becoming a divisor.
    const int repeat = qBound(1, m_repeat, 100);
    int qx = position.x();
    int qy = position.y();
    int tileWidth;
    int tileHeight;
    // For a 300 x 200 picture with repeat 3, the plain branch makes tiles of 100 x 66, so x = 250
    // lands at 50 in its tile. The proportional branch first folds the point into a 200 x 200
    // square, giving x = 50, and then uses tiles of 66 x 66. Division remainders start a further,
    // partial tile.
    if (m_proportional != 0) {
        qx %= m;
        qy %= m;
        tileWidth = m / repeat;
        tileHeight = tileWidth;
    } else {
        tileWidth = m_width / repeat;
        tileHeight = m_height / repeat;
    }
    // More repeats than pixels: no tile to lay the gradient on.
    if (tileWidth <= 0 || tileHeight <= 0)
        return 0;
    qx %= tileWidth;
    qy %= tileHeight;

    double t = 0.0;
    bool reversed = false;
    // 0 and 180 run along x, 90 and 270 along y. An angle outside these four leaves t at 0, so the
    // whole picture gets the colour for position 0.
    switch (m_rotate) {
    case 180:
        reversed = true;
        Q_FALLTHROUGH();
    case 0:
        t = transformToRealOne(qx, 0, tileWidth) * 100.0;
        break;
    case 270:
        reversed = true;
        Q_FALLTHROUGH();
    case 90:
        t = transformToRealOne(qy, 0, tileHeight) * 100.0;
        break;
    default:
        break;
    }

    ZEFGradient gradient;
    for (int i = 0; i < m_stops; ++i) {
        const VAZevir::Color color = m_colorInputs[i]
            ? VAZevir::Color(m_colorInputs[i]->getSample3(position), DecodeExponent)
            : m_colors[i];
        // Only the place is taken from the opposite stop; the colour keeps its own index. With
        // places 10, 40 and 100, a reversed gradient puts colour 1 at 100, colour 2 at 40 and
        // colour 3 at 10, without mirroring the places themselves.
        const int s = reversed ? m_stops - 1 - i : i;
        // A stored place outside the scale counts as its nearest end.
        const int place = m_positionInputs[s]
            ? transformToNewBounds(int(m_positionInputs[s]->getSample(position)), 0, 255, 0, 100)
            : qBound(0, m_positions[s], 100);
        gradient.addPoint(ZEFGradientPoint(color, place, i));
    }
    return gradient.colorForPos(t);
}

QRgb GradientNode::getSample3(const QPoint &position) const
{
    return gradientAtPoint(position) & 0x00ffffffu;
}

unsigned char GradientNode::getSample(const QPoint &position) const
{
    Q_UNUSED(position)
    return 0;
}

// Without a graph or picture the size falls back to 0, which makes gradientAtPoint return 0
// instead of using the size of an earlier pass.
int GradientNode::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const QImage *picture = m_graph ? m_graph->originalImage() : nullptr;
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    return 0;
}

int GradientNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    for (int i = 0; i < m_stops; ++i) {
        if (own->named(stopName("Color", i))) {
            // Cleared first, so that no source from an earlier link remains if the new terminal
            // yields no generator.
            m_colorInputs[i] = nullptr;
            getGeneratorInterface(&m_colorInputs[i], other, nullptr);
        } else if (own->named(stopName("Position", i))) {
            m_positionInputs[i] = nullptr;
            getGeneratorInterface(&m_positionInputs[i], other, nullptr);
        }
    }
    // The test is on the bound source, not on the link: a link that gave no generator leaves its
    // parameter as it was.
    for (int i = 0; i < m_stops; ++i) {
        if (m_colorInputs[i])
            m_params[i]->setInactive();
        if (m_positionInputs[i])
            m_params[m_stops + i]->setInactive();
    }
    return LTNodes::Node::onConnect(own, other);
}

void GradientNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    for (int i = 0; i < m_stops; ++i) {
        if (own->named(stopName("Color", i)))
            m_colorInputs[i] = nullptr;
        else if (own->named(stopName("Position", i)))
            m_positionInputs[i] = nullptr;
    }
    // Runs after the pointers are cleared, so the stop just unlinked gets its parameter back along
    // with any other stop that has no source.
    for (int i = 0; i < m_stops; ++i) {
        if (!m_colorInputs[i])
            m_params[i]->setActive();
        if (!m_positionInputs[i])
            m_params[m_stops + i]->setActive();
    }
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
