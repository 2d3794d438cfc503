// A plug-in node library of image-effect types for the tests: a one-in, one-out node that inverts
// its input ("zeftest.invert"), a constant colour ("zeftest.colour", (10, 20, 30)) and a constant
// grey ("zeftest.grey", 77). It counts how often it is initialised. The image-effect classes come
// from the program that loads it.

#include "ltzn_node.h"

#include <QtGlobal>

namespace {

int initCalls = 0;

// Declared ahead because the references run in a circle: the node constructors need these
// descriptors, the descriptors hold the create functions, and those need the complete node
// classes.
const LTNodes::NodeDescriptor &invertType();
const LTNodes::NodeDescriptor &colourType();
const LTNodes::NodeDescriptor &greyType();

// What the three share: a container and a descriptor.
template<typename Base>
class PluginNode : public Base
{
public:
    // NodePublisher and Node are virtual bases, so the most derived class constructs them and the
    // two initialisers here are skipped when an InvertNode, ColourNode or GreyNode is built. That
    // is why each of those classes repeats them; a new node class must do the same. The container
    // takes its path from the descriptor, so type must not be null.
    template<typename... Args>
    PluginNode(const LTNodes::NodeDescriptor *type, int uid, Args... args)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , Base(uid, args...)
        , m_container(this, type->path, QString())
        , m_type(type)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    // The void pointer drops the type: it holds the address of this PluginNode part, which may
    // differ from that of the Node base, so cast it back to this class and not to Node.
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override { return m_type; }

private:
    LTNodes::NodeParameterContainer m_container;
    // Not owned: it points to a function-local static that all nodes of the type share.
    const LTNodes::NodeDescriptor *m_type;
};

class InvertNode : public PluginNode<LTZEFNodes::BaseGeneratorNode>
{
public:
    explicit InvertNode(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , PluginNode(&invertType(), uid, QStringLiteral("in"), QStringLiteral("out"))
    { }
    unsigned char getSample(const QPoint &p) const override
    {
        // Without a connected input the sample counts as 128, giving 127; a connected grey of 77
        // gives 178.
        return static_cast<unsigned char>(255 - (m_input1D ? m_input1D->getSample(p) : 128));
    }
    QRgb getSample3(const QPoint &p) const override
    {
        // The mask flips red, green and blue but leaves alpha as it came: (10, 20, 30, 0) becomes
        // (245, 235, 225, 0). Unconnected, the result is 0x007f7f7f.
        return (m_input3D ? m_input3D->getSample3(p) : 0x808080u) ^ 0x00ffffffu;
    }
};

class ColourNode : public PluginNode<LTZEFNodes::Base3DGeneratorNode>
{
public:
    explicit ColourNode(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , PluginNode(&colourType(), uid)
    {
        addOutTerminal(QStringLiteral("out"), 5, VAZevir::HelpItem());
    }
    QRgb getSample3(const QPoint &) const override { return qRgba(10, 20, 30, 0); }
};

class GreyNode : public PluginNode<LTZEFNodes::Base1DGeneratorNode>
{
public:
    explicit GreyNode(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , PluginNode(&greyType(), uid)
    {
        addOutTerminal(QStringLiteral("out"), 3, VAZevir::HelpItem());
    }
    unsigned char getSample(const QPoint &) const override { return 77; }
};

LTNodes::Node *createInvert(int uid)
{
    return new InvertNode(uid);
}

LTNodes::Node *createColour(int uid)
{
    return new ColourNode(uid);
}

LTNodes::Node *createGrey(int uid)
{
    return new GreyNode(uid);
}

const LTNodes::NodeDescriptor &invertType()
{
    // Built on the first call and kept, so a node's descriptor() and getNodeDescriptor return the
    // same address.
    static const LTNodes::NodeDescriptor type(QStringLiteral("zeftest.invert"),
        QUuid(QStringLiteral("{8c8c8c8c-1111-2222-3333-444444444444}")), QStringLiteral("Invert"),
        QString(), createInvert);
    return type;
}

const LTNodes::NodeDescriptor &colourType()
{
    static const LTNodes::NodeDescriptor type(QStringLiteral("zeftest.colour"),
        QUuid(QStringLiteral("{8c8c8c8c-2222-2222-3333-444444444444}")), QStringLiteral("Colour"),
        QString(), createColour);
    return type;
}

const LTNodes::NodeDescriptor &greyType()
{
    static const LTNodes::NodeDescriptor type(QStringLiteral("zeftest.grey"),
        QUuid(QStringLiteral("{8c8c8c8c-3333-2222-3333-444444444444}")), QStringLiteral("Grey"),
        QString(), createGrey);
    return type;
}

} // namespace

extern "C" {

Q_DECL_EXPORT int initNodes()
{
    ++initCalls;
    return 0;
}

Q_DECL_EXPORT int numOfNodes()
{
    // Must match the cases in getNodeDescriptor, whose valid indices are 0 to 2.
    return 3;
}

Q_DECL_EXPORT const LTNodes::NodeDescriptor *getNodeDescriptor(int index)
{
    switch (index) {
    case 0:
        return &invertType();
    case 1:
        return &colourType();
    case 2:
        return &greyType();
    // Negative indices end up here too.
    default:
        return nullptr;
    }
}

// For the tests: how often initNodes was called.
Q_DECL_EXPORT int effectInitNodesCalls()
{
    return initCalls;
}
}
