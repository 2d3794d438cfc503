/*
 * Builds a power-law curve from five integer settings and offers it both as a function and as a
 * drawn preview. A parameter change reaches updateView, which replaces the stored Gamma value;
 * valueAt and pathCurve then read that value. The preview code in ZEFCurveNode knows only the
 * unit-square path from pathCurve, so another curve node can reuse it by supplying its own.
 * Terminals, parameters and input pointers share one index order, which connecting and
 * disconnecting rely on.
 */
#include "ltzn_gammacurve.h"

#include "ltzn_nodeparams.h"
#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <QUrl>
#include <QtMath>

#include <cstdlib>

namespace LTZEFNodes {

namespace {

const char *const Context = "LTZEFNodes::NodeGammaCurve";

QString curveText(const char *text)
{
    return QCoreApplication::translate(Context, text);
}

// The five inputs, each with the parameter of the same name, in terminal and list order.
const char *const InputNames[5] = {"Gamma", "Start", "End", "Minimum", "Maximum"};

} // namespace

double gammaExpFrom(int value)
{
    const int g = qBound(-100, value, 100);
    // Positive settings give exponents below 1, which lift the middle of the curve: 10 gives 0.5,
    // so an input of 0.25 becomes 0.5.
    if (g > 0)
        return 10.0 / (g + 10);
    if (g == 0)
        return 1.0;
    // With g in -100..-1 the divisor stays within 10..100, so it cannot reach zero. A setting of
    // -60 gives 100 / 50 = 2, and -100 gives 10.
    return 100.0 / (100 - std::abs(g + 10));
}

// --- Gamma ---------------------------------------------------------------------------------------

Gamma::Gamma(double exponent, double x0, double x1, double y0, double y1)
    : m_exponent(exponent)
    , m_inputLow(qMin(x0, x1))
    , m_inputHigh(qMax(x0, x1))
    , m_outputLow(qMin(y0, y1))
    , m_outputHigh(qMax(y0, y1))
{ }

double Gamma::valueAt(double x) const
{
    // qBound needs its lower bound not above its upper one, which the constructor ensures by
    // sorting both pairs. Swapped Start and End settings therefore give the same curve and do not
    // invert it.
    const double xc = qBound(m_inputLow, x, m_inputHigh);
    const double span = m_inputHigh - m_inputLow;
    // The span test avoids dividing by zero when both ends of the input range are equal; u is then
    // 0 and the result is 1 minus the low output.
    double u = span > 0 ? qBound(0.0, (xc - m_inputLow) / span, 1.0) : 0.0;
    u = qPow(u, m_exponent);
    const double w
        = qBound(m_outputLow, m_outputLow + u * (m_outputHigh - m_outputLow), m_outputHigh);
    // Callers receive the flipped level: with exponent 2 and full ranges, x = 0.5 gives w = 0.25
    // and returns 0.75.
    return 1 - w;
}

QPainterPath Gamma::path() const
{
    QPainterPath path;
    path.moveTo(0, valueAt(0));
    // The first line point repeats the starting point. The step is not exact in binary, so the sum
    // drifts slightly and the last point lies near 0.999.
    for (double x = 0; x <= 1; x += 0.001)
        path.lineTo(x, valueAt(x));
    return path;
}

// --- Curve interface and curve nodes -------------------------------------------------------------

BaseCurveGenerator::~BaseCurveGenerator() = default;

const BaseCurveGenerator *BaseCurveGenerator::toBaseCurveGenerator() const
{
    return nullptr;
}

ZEFCurveNode::ZEFCurveNode(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
{ }

int ZEFCurveNode::getPreview(QImage *image) const
{
    if (!image || image->isNull())
        return 0;
    // QPainter draws on 32-bit pictures; others are replaced by one of the same size.
    if (image->depth() != 32)
        *image = QImage(image->size(), QImage::Format_ARGB32);
    image->fill(0);
    const QPainterPath path = pathCurve();
    const int side = qMin(image->width(), image->height());
    // One pixel larger than the scale, because a path scaled to 0..side touches side + 1 pixel
    // positions.
    QRect box(0, 0, side + 1, side + 1);
    box.moveCenter(image->rect().center());
    const QPainterPath scaled = QTransform::fromScale(side, side).map(path);

    // Drawing into a separate picture lets the path use coordinates from 0 and cuts the wide pen
    // off at the square; the result has the size of the box, so it is copied without scaling.
    QImage scratch(box.size(), QImage::Format_ARGB32);
    scratch.fill(0);
    {
        // The inner scope ends this painter before the scratch picture is read below.
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QBrush(Qt::green), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawPath(scaled);
    }
    QPainter painter(image);
    painter.drawImage(box, scratch);
    // This painter still has its default pen and no brush, so only a thin black outline is added
    // over the curve.
    painter.drawRect(box);
    return 0;
}

// --- Gamma curve ---------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeGammaCurve::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("e8cd6000-5ae1-4588-bef5-b5be009a6db8")));

LTNodes::Node *NodeGammaCurve::create(int uid)
{
    return new NodeGammaCurve(uid);
}

NodeGammaCurve::NodeGammaCurve(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFCurveNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_inputs {}
    , m_gamma(0)
    , m_start(0)
    , m_end(100)
    , m_maximum(100)
    , m_minimum(0)
    , m_curve(1, 0, 1, 0, 1)
    , m_parameters {}
{
    const VAZevir::HelpItem none;
    for (const char *name : InputNames)
        addInTerminal(QLatin1String(name), GreyBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | CurveBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = NodeParams::basicList(c, Context);
    // The indices must follow InputNames, with Minimum at 3 and Maximum at 4, although the members
    // are declared the other way round.
    m_parameters[0]
        = NodeParams::intParameter(c, Context, "Gamma", "Gamma:", &m_gamma, -100, 100, true);
    m_parameters[1]
        = NodeParams::intParameter(c, Context, "Start", "Start:", &m_start, 0, 100, true);
    m_parameters[2] = NodeParams::intParameter(c, Context, "End", "End:", &m_end, 0, 100, true);
    m_parameters[3]
        = NodeParams::intParameter(c, Context, "Minimum", "Minimum:", &m_minimum, 0, 100, true);
    m_parameters[4]
        = NodeParams::intParameter(c, Context, "Maximum", "Maximum:", &m_maximum, 0, 100, true);
    for (VAZevir::Parameter *p : m_parameters)
        list.parameters.append(p);
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(curveText("The node generates a curve for gamma correction."));
    help.addLink(VAZevir::HelpLink(curveText("Gamma Correction"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Gamma_correction"))));
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeGammaCurve>, this});
    // In a constructor this virtual call runs this class's own version. It replaces the
    // placeholder curve from the initialiser list with one built from the parameter values.
    paramChanged(nullptr);
    updateView();
}

NodeGammaCurve::~NodeGammaCurve() = default;

const LTNodes::NodeDescriptor *NodeGammaCurve::descriptor() const
{
    return &m_descriptor;
}

void NodeGammaCurve::updateView()
{
    m_curve = Gamma(gammaExpFrom(m_gamma), transformToRealOne(m_start, 0, 100),
        transformToRealOne(m_end, 0, 100), transformToRealOne(m_minimum, 0, 100),
        transformToRealOne(m_maximum, 0, 100));
}

void NodeGammaCurve::paramChanged(VAZevir::Parameter *)
{
    // Also without a parameter: that is how a load of the stored parameters ends, and the curve
    // would otherwise keep the shape from before it.
    updateView();
}

int NodeGammaCurve::inputIndex(const LTNodes::Terminal *own) const
{
    for (int i = 0; i < 5; ++i) {
        // The name alone is not enough: a terminal without input flags yields -1, so the callers
        // leave inputs and parameters untouched for it.
        if (own->named(QLatin1String(InputNames[i])))
            return own->inConnectFlags() != 0 ? i : -1;
    }
    return -1;
}

int NodeGammaCurve::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int i = inputIndex(own);
    // One index serves both arrays, so the link and the parameter made inactive belong to the same
    // name.
    if (i >= 0) {
        getGeneratorInterface(&m_inputs[i], other, nullptr);
        m_parameters[i]->setInactive();
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeGammaCurve::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int i = inputIndex(own);
    if (i >= 0) {
        // The pointer is borrowed from the other node, so it goes with the link, and the parameter
        // becomes active again.
        m_inputs[i] = nullptr;
        m_parameters[i]->setActive();
    }
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
