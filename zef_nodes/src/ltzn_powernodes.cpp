/*
 * Computes pixel colours channel by channel from inputs that are either linked generators or
 * stored colour parameters. A constructor sets up terminals and parameters, onConnect and
 * onDisconnect set or clear the generator pointers, and getSample3 resolves its operands through
 * those pointers for each pixel. Logarithm and Root leave their parameters editable while linked,
 * whereas If and Power grey them out through linkInput. Power also keeps lookup tables shared
 * between the pass start, which fills them, and the row path, which reads them only while they
 * match the current exponent.
 */
#include "ltzn_powernodes.h"

#include "ltzn_nodeparams.h"
#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QColor>
#include <QCoreApplication>
#include <QUrl>
#include <QtMath>

namespace LTZEFNodes {

namespace {

const char *const Context = "LTZEFNodes::PowerNodes";

// Looks the text up under the same context that the constructors hand to the parameter helpers, so
// the strings of these nodes share one translation context.
QString powerText(const char *text)
{
    return QCoreApplication::translate(Context, text);
}

const LTNodes::NodeDescriptor &builtinType(const char *uuid)
{
    // The result of find is dereferenced directly, so the uuid has to be one it knows. The calls
    // come from the initialisers of the static m_descriptor members, hence before any node of
    // these classes can use its descriptor path.
    return *BuiltinZefNodeTypes::find(QUuid(QLatin1String(uuid)));
}

// The error colour of Logarithm and Root: magenta, stored as linear values.
VAZevir::Color errorColour()
{
    VAZevir::Color c;
    c.set(1.0f, 0.0f, 1.0f, 1.0f);
    return c;
}

QRgb operand(const Base3DGenerator *input, const VAZevir::Color &colour, const QPoint &position)
{
    // A linked generator takes precedence over the parameter. The parameter is encoded to 8 bits
    // at each call, so an edited colour counts from the next sample on, without any notification.
    return input ? input->getSample3(position) : colour.toQRgb(NodeParams::Encode);
}

// The unit-scale channels, alpha 0.
QRgb fromUnit(double red, double green, double blue)
{
    QColor c;
    // The callers clamp to 0..1 before this point, the range setRgbF expects. With alpha 0 the
    // colour channels still survive, because QColor does not premultiply them.
    c.setRgbF(red, green, blue, 0.0);
    return c.rgba();
}

// Positions in the "basic" lists of If and Power.
enum IfPosition { Colour1At = 2, Colour2At = 3, ThenAt = 4, ElseAt = 5 };
// These numbers follow the order in which the constructors append the parameters. Inserting or
// moving a parameter there means renumbering here, or linking an input would grey out the wrong
// entry.
enum PowerPosition { BaseAt = 1, ExponentAt = 2 };

// Takes (or clears) the interface of a matching input and greys out (or enables) its parameter.
void linkInput(const LTNodes::Terminal *own, const LTNodes::Terminal *other, const char *name,
    const Base3DGenerator **input, const VAZevir::IParameterContainer &container, int position)
{
    // The name test lets a caller run through all its inputs in a row: the calls whose name is not
    // that of the own terminal change nothing.
    if (!own->named(QLatin1String(name)))
        return;
    // A null other terminal selects the clearing branch. Pointer and parameter state change
    // together, so a parameter is editable exactly when operand would fall back to it.
    if (other) {
        getGeneratorInterface(input, other, nullptr);
        NodeParams::setBasicActive(container, position, false);
    } else {
        *input = nullptr;
        NodeParams::setBasicActive(container, position, true);
    }
}

} // namespace

// --- Logarithm -----------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeLogarithm::m_descriptor
    = builtinType("14903361-8a1a-4f73-9840-725916cc81ff");

// Returns a newly allocated node and keeps no pointer to it here; the create functions of the
// other nodes do the same.
LTNodes::Node *NodeLogarithm::create(int uid)
{
    return new NodeLogarithm(uid);
}

NodeLogarithm::NodeLogarithm(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_sourceGen(nullptr)
    , m_baseGen(nullptr)
    , m_errorGen(nullptr)
    // A new node shows a defined logarithm (grey 127), not the error colour.
    , m_source(NodeParams::colour8(128, 128, 128))
    , m_base(NodeParams::colour8(64, 64, 64))
    , m_error(errorColour())
{
    const VAZevir::HelpItem none;
    // The lower-case terminal names are the ones onConnect and onDisconnect compare with, so both
    // sides must change together. The parameters use separate, capitalised names.
    addInTerminal(QStringLiteral("source"), ColourBit, none);
    addInTerminal(QStringLiteral("base"), ColourBit, none);
    addInTerminal(QStringLiteral("error"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);
    VAZevir::IParameterContainer *c = &m_container;
    // The parameters receive the addresses of the members that getSample3 reads, so those members
    // must live as long as the container does.
    VAZevir::ParameterList list = NodeParams::basicList(c, Context);
    list.parameters.append(NodeParams::colourParameter(c, Context, "Source", "Source:", &m_source));
    list.parameters.append(NodeParams::colourParameter(c, Context, "Base", "Base:", &m_base));
    list.parameters.append(NodeParams::colourParameter(c, Context, "Error", "Error:", &m_error));
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(powerText("The node transforms input colors with logarithm function."));
    help.addLink(VAZevir::HelpLink(
        powerText("Logarithm"), QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Logarithm"))));
}

NodeLogarithm::~NodeLogarithm() = default;

const LTNodes::NodeDescriptor *NodeLogarithm::descriptor() const
{
    return &m_descriptor;
}

// Samples all three operands first, then either returns the error colour for the whole pixel or
// computes the channels. The error input is therefore evaluated even for pixels that do not need
// it.
QRgb NodeLogarithm::getSample3(const QPoint &position) const
{
    const QRgb s = operand(m_sourceGen, m_source, position);
    const QRgb b = operand(m_baseGen, m_base, position);
    const QRgb e = operand(m_errorGen, m_error, position);
    // Rejects whole pixels, not single channels, and treats red more strictly than green and blue.
    // A white source gives the error colour because green and blue are both 255, but (255, 128,
    // 128) passes and its red becomes log 1 = 0. The mask clears alpha, to match the alpha 0 of
    // fromUnit.
    if (qRed(b) == 0 || (qGreen(b) == 0 && qBlue(b) == 0) || qRed(b) == 255
        || (qGreen(s) == 255 && qBlue(s) == 255) || qRed(s) == 0
        || (qGreen(s) == 0 && qBlue(s) == 0))
        return e & 0x00ffffffu;
    const QColor source(s);
    const QColor base(b);
    // The second argument is the base. Source 128 with base 64 gives ln 0.502 / ln 0.251, about
    // 0.499. A source darker than the base gives more than 1 and is clamped: 32 with base 64 is
    // about 1.5 and ends as 1.
    const auto channel = [](double x, double y) { return qBound(0.0, log(x, y), 1.0); };
    return fromUnit(channel(source.redF(), base.redF()), channel(source.greenF(), base.greenF()),
        channel(source.blueF(), base.blueF()));
}

int NodeLogarithm::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Only the generator pointer changes here. The parameter keeps its colour and stays editable,
    // but has no effect on samples while the link exists.
    if (own->named(QStringLiteral("source")))
        getGeneratorInterface(&m_sourceGen, other, nullptr);
    else if (own->named(QStringLiteral("base")))
        getGeneratorInterface(&m_baseGen, other, nullptr);
    else if (own->named(QStringLiteral("error")))
        getGeneratorInterface(&m_errorGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeLogarithm::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Clearing the pointer makes operand return to the parameter colour; otherwise sampling would
    // go on reading the generator that was just unlinked.
    if (own->named(QStringLiteral("source")))
        m_sourceGen = nullptr;
    else if (own->named(QStringLiteral("base")))
        m_baseGen = nullptr;
    else if (own->named(QStringLiteral("error")))
        m_errorGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- If ------------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeIf::m_descriptor
    = builtinType("8648fa19-68af-4fc3-a679-547907cfce52");

LTNodes::Node *NodeIf::create(int uid)
{
    return new NodeIf(uid);
}

// NodePublisher and Node are virtual bases, so this most derived constructor initialises them
// itself, and whatever ZEFNode would pass to them is ignored.
NodeIf::NodeIf(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_in1(nullptr)
    , m_in2(nullptr)
    , m_then(nullptr)
    , m_else(nullptr)
    , m_operation(Less)
    , m_colour1(NodeParams::colour8(0, 0, 255))
    , m_colour2(NodeParams::colour8(255, 0, 0))
    , m_thenColour(NodeParams::colour8(255, 255, 255))
    , m_elseColour(NodeParams::colour8(0, 0, 0))
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgbIn1"), ColourBit, none);
    addInTerminal(QStringLiteral("rgbIn2"), ColourBit, none);
    addInTerminal(QStringLiteral("rgbInThen"), ColourBit, none);
    addInTerminal(QStringLiteral("rgbInElse"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgbOut"), SeveralLinksBit | ColourBit, none);
    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = NodeParams::basicList(c, Context);
    static const char *const operations[] = {"rgbIn1 < rgbIn2", "rgbIn1 > rgbIn2",
        "rgbIn1 <= rgbIn2", "rgbIn1 >= rgbIn2", "rgbIn1 = rgbIn2", "rgbIn1 != rgbIn2"};
    VAZevir::ListItem items[6];
    for (int i = 0; i < 6; ++i) {
        // The id is stored in m_operation and compared with the Operation enumerators, so the
        // labels above must stay in the order of that enum.
        items[i].id = i;
        items[i].name = QLatin1String(operations[i]);
    }
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("operation"), powerText("Operation:"), c, &m_operation, items, 6, Less, 5));
    list.parameters.append(
        NodeParams::colourParameter(c, Context, "color1", "Color 1:", &m_colour1));
    list.parameters.append(
        NodeParams::colourParameter(c, Context, "color2", "Color 2:", &m_colour2));
    list.parameters.append(NodeParams::colourParameter(c, Context, "then", "Then:", &m_thenColour));
    list.parameters.append(NodeParams::colourParameter(c, Context, "else", "Else:", &m_elseColour));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        powerText("The node compares <b>rgbIn1</b> and <b>rgbIn2</b>, and delivers either "
                  "<b>rgbInThen</b> or <b>rgbInElse</b> depending on the result of comparison."));
}

NodeIf::~NodeIf() = default;

const LTNodes::NodeDescriptor *NodeIf::descriptor() const
{
    return &m_descriptor;
}

QRgb NodeIf::getSample3(const QPoint &position) const
{
    const QRgb i1 = operand(m_in1, m_colour1, position);
    const QRgb i2 = operand(m_in2, m_colour2, position);
    const QRgb t = operand(m_then, m_thenColour, position);
    const QRgb e = operand(m_else, m_elseColour, position);
    // Read once, so that the range check and the three channel comparisons all work with the same
    // operation.
    const int operation = m_operation;
    // Without this check an unknown value would reach the default branch below and act as
    // NotEqual.
    if (operation < Less || operation > NotEqual)
        return 0;
    const auto holds = [operation](int a, int b) {
        switch (operation) {
        case Less:
            return a < b;
        case Greater:
            return a > b;
        case LessOrEqual:
            return a <= b;
        case GreaterOrEqual:
            return a >= b;
        case Equal:
            return a == b;
        default:
            return a != b;
        }
    };
    // Each channel chooses on its own, so the result can mix both colours. With the initial
    // settings, blue (0, 0, 255) < red (255, 0, 0) holds only for red (0 < 255); red comes from
    // white and the other two from black, giving (255, 0, 0).
    return qRgba(holds(qRed(i1), qRed(i2)) ? qRed(t) : qRed(e),
        holds(qGreen(i1), qGreen(i2)) ? qGreen(t) : qGreen(e),
        holds(qBlue(i1), qBlue(i2)) ? qBlue(t) : qBlue(e), 0);
}

int NodeIf::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // At most one of these calls acts, since the terminal names differ. Each pairs a terminal name
    // with the position of the parameter it replaces.
    linkInput(own, other, "rgbIn1", &m_in1, m_container, Colour1At);
    linkInput(own, other, "rgbIn2", &m_in2, m_container, Colour2At);
    linkInput(own, other, "rgbInThen", &m_then, m_container, ThenAt);
    linkInput(own, other, "rgbInElse", &m_else, m_container, ElseAt);
    return LTNodes::Node::onConnect(own, other);
}

void NodeIf::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Passes nullptr instead of other, because a non-null terminal would make linkInput attach the
    // input again.
    linkInput(own, nullptr, "rgbIn1", &m_in1, m_container, Colour1At);
    linkInput(own, nullptr, "rgbIn2", &m_in2, m_container, Colour2At);
    linkInput(own, nullptr, "rgbInThen", &m_then, m_container, ThenAt);
    linkInput(own, nullptr, "rgbInElse", &m_else, m_container, ElseAt);
    LTNodes::Node::onDisconnect(own, other);
}

// --- Power ---------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodePower::m_descriptor
    = builtinType("8916f89d-d81a-4091-9eaf-de13323e5e25");

LTNodes::Node *NodePower::create(int uid)
{
    return new NodePower(uid);
}

NodePower::NodePower(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_baseGen(nullptr)
    , m_exponentGen(nullptr)
    , m_base(NodeParams::colour8(0, 0, 255))
    , m_exponent(NodeParams::colour8(0, 255, 0))
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgbInBase"), ColourBit, none);
    addInTerminal(QStringLiteral("rgbInExponent"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgbOut"), SeveralLinksBit | ColourBit, none);
    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = NodeParams::basicList(c, Context);
    list.parameters.append(NodeParams::colourParameter(c, Context, "base", "Base:", &m_base));
    list.parameters.append(
        NodeParams::colourParameter(c, Context, "exponent", "Exponent:", &m_exponent));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(powerText("The node raises the color from <b>rgbInBase</b> "
                                             "input to the power from <b>rgbInExponent</b> "
                                             "input."));
    // Has to come after m_exponent is initialised. It also gives m_tableExponent its first value,
    // which getRow3 compares even if no pass has started.
    buildTables();
}

// Fills three blocks of 256 entries: red from 0, green from 256, blue from 512. With the initial
// exponent (0, 255, 0) each red and blue entry holds 255 in its channel, since x^0 is 1, while the
// green block is the identity.
void NodePower::buildTables()
{
    const QRgb e = m_exponent.toQRgb(NodeParams::Encode);
    for (int level = 0; level < 256; ++level) {
        m_tables[level] = QRgb(powChannel(level, qRed(e))) << 16;
        m_tables[256 + level] = QRgb(powChannel(level, qGreen(e))) << 8;
        m_tables[512 + level] = QRgb(powChannel(level, qBlue(e)));
    }
    // Records the encoded exponent the tables belong to; getRow3 relies on it to detect an edit
    // made since.
    m_tableExponent = e;
}

// Rebuilds even while the exponent is linked; getRow3 ignores the tables in that case, and they
// are ready if the link is removed.
int NodePower::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    buildTables();
    return 0;
}

void NodePower::getRow3(int x, int y, int n, QRgb *out) const
{
    // The tables hold for one constant exponent only. With no base link, a linked exponent or an
    // edited one, the base class row is used, whose samples read the current operands. This const
    // method cannot renew the tables itself.
    if (!m_baseGen || m_exponentGen || m_exponent.toQRgb(NodeParams::Encode) != m_tableExponent) {
        Base3DGenerator::getRow3(x, y, n, out);
        return;
    }
    const QRgb *in = rowOf(m_baseGen, x, y, n, out);
    const QRgb *tables = m_tables;
    for (int i = 0; i < n; ++i) {
        // The pixel is copied before out[i] is written, so the loop also works if rowOf returned
        // the out buffer itself.
        const QRgb c = in[i];
        // The entries are already shifted into separate bytes, so OR joins them without carries.
        // Alpha stays 0, as in getSample3.
        out[i] = tables[qRed(c)] | tables[256 + qGreen(c)] | tables[512 + qBlue(c)];
    }
}

NodePower::~NodePower() = default;

const LTNodes::NodeDescriptor *NodePower::descriptor() const
{
    return &m_descriptor;
}

// Both getSample3 and the tables go through this method, which keeps the two paths equal. The
// exponent is at most 1, so no channel gets darker: base 64 with exponent 128 is 0.251^0.502,
// about 0.4996, hence 127.
int NodePower::powChannel(int base, int exponent) const
{
    return transformFromRealOne(
        qPow(transformToRealOne(base, 0, 255), transformToRealOne(exponent, 0, 255)), 0, 255);
}

QRgb NodePower::getSample3(const QPoint &position) const
{
    const QRgb a = operand(m_baseGen, m_base, position);
    const QRgb b = operand(m_exponentGen, m_exponent, position);
    // With the initial colours, base (0, 0, 255) and exponent (0, 255, 0), red is 0^0 = 1, green
    // 0^1 = 0 and blue 1^0 = 1, which shows as magenta.
    return qRgba(powChannel(qRed(a), qRed(b)), powChannel(qGreen(a), qGreen(b)),
        powChannel(qBlue(a), qBlue(b)), 0);
}

int NodePower::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    linkInput(own, other, "rgbInBase", &m_baseGen, m_container, BaseAt);
    linkInput(own, other, "rgbInExponent", &m_exponentGen, m_container, ExponentAt);
    return LTNodes::Node::onConnect(own, other);
}

void NodePower::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Clearing the exponent link also lets getRow3 use its tables again, provided the base is
    // linked and the exponent still matches.
    linkInput(own, nullptr, "rgbInBase", &m_baseGen, m_container, BaseAt);
    linkInput(own, nullptr, "rgbInExponent", &m_exponentGen, m_container, ExponentAt);
    LTNodes::Node::onDisconnect(own, other);
}

// --- Root ----------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeRoot::m_descriptor
    = builtinType("55777c31-5595-4cc4-8dd9-eea5566293b5");

LTNodes::Node *NodeRoot::create(int uid)
{
    return new NodeRoot(uid);
}

NodeRoot::NodeRoot(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_sourceGen(nullptr)
    , m_degreeGen(nullptr)
    , m_errorGen(nullptr)
    // A new node shows its source unchanged: degree 1 is the identity.
    , m_source(NodeParams::colour8(128, 128, 128))
    , m_degree(NodeParams::colour8(255, 255, 255))
    , m_error(errorColour())
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("source"), ColourBit, none);
    // Like the other input names, this one is repeated in onConnect and onDisconnect and must
    // match there.
    addInTerminal(QStringLiteral("degree"), ColourBit, none);
    addInTerminal(QStringLiteral("error"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);
    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = NodeParams::basicList(c, Context);
    list.parameters.append(NodeParams::colourParameter(c, Context, "Source", "Source:", &m_source));
    list.parameters.append(NodeParams::colourParameter(c, Context, "Degree", "Degree:", &m_degree));
    list.parameters.append(NodeParams::colourParameter(c, Context, "Error", "Error:", &m_error));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(powerText(
        "The node raises the color from <b>source</b> input to 1 / <b>degree</b> power."));
}

NodeRoot::~NodeRoot() = default;

const LTNodes::NodeDescriptor *NodeRoot::descriptor() const
{
    return &m_descriptor;
}

QRgb NodeRoot::getSample3(const QPoint &position) const
{
    const QRgb s = operand(m_sourceGen, m_source, position);
    const QRgb d = operand(m_degreeGen, m_degree, position);
    const QRgb e = operand(m_errorGen, m_error, position);
    // The whole pixel becomes the error colour, with alpha cleared. A degree of (128, 0, 128)
    // passes, because green alone being 0 is handled by the channel formula below.
    if (qRed(d) == 0 || (qGreen(d) == 0 && qBlue(d) == 0))
        return e & 0x00ffffffu;
    // A green or blue degree of 0 makes the exponent infinite: 0, or 1 for a source of 1.
    const auto channel = [](int source, int degree) {
        // The degree is at most 1, so the exponent is at least 1 and the root never brightens:
        // source 128 with degree 128 is 0.502^1.99, about 0.253. Dividing by 255.0 keeps the
        // arithmetic in floating point, where a zero degree yields infinity instead of an integer
        // division by zero.
        return qBound(0.0, qPow(source / 255.0, 1 / (degree / 255.0)), 1.0);
    };
    return fromUnit(
        channel(qRed(s), qRed(d)), channel(qGreen(s), qGreen(d)), channel(qBlue(s), qBlue(d)));
}

int NodeRoot::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("source")))
        getGeneratorInterface(&m_sourceGen, other, nullptr);
    else if (own->named(QStringLiteral("degree")))
        getGeneratorInterface(&m_degreeGen, other, nullptr);
    else if (own->named(QStringLiteral("error")))
        getGeneratorInterface(&m_errorGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeRoot::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // From the next sample on, the unlinked operand comes from its parameter again, with whatever
    // colour was set there in the meantime.
    if (own->named(QStringLiteral("source")))
        m_sourceGen = nullptr;
    else if (own->named(QStringLiteral("degree")))
        m_degreeGen = nullptr;
    else if (own->named(QStringLiteral("error")))
        m_errorGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
