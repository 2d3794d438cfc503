#pragma once

// Small image-effect nodes for the tests, one per kind of interface: grey only, colour only, both
// (a one-in, one-out node that passes its input on), grey from a terminal of its own, and none.
// Each has a descriptor of its own; none is among a graph's node types.

#include "ltzn_nodegraph.h"
#include "ltzn_sourcenodes.h"
#include "ltzn_transnodes.h"

#include <QDomDocument>
#include <QRgb>
#include <QUuid>
#include <QVector>

#include <initializer_list>
#include <utility>

namespace ZefTest {

using LTZEFNodes::Base1DGenerator;
using LTZEFNodes::Base3DGenerator;

inline const LTNodes::NodeDescriptor &testType()
{
    static const LTNodes::NodeDescriptor type(QStringLiteral("zeftest.node"),
        QUuid(QStringLiteral("{7b7b7b7b-1111-2222-3333-444444444444}")),
        QStringLiteral("Test Node"), QString(), nullptr);
    return type;
}

// What every test node shares: a container, the test descriptor, a name.
template<typename Base>
class TestNode : public Base
{
public:
    template<typename... Args>
    explicit TestNode(const QString &name, Args... args)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , Base(args...)
        , m_container(this, QStringLiteral("zeftest"), QString())
    {
        LTNodes::Node::setName(name);
    }

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override { return &testType(); }

    // Pass hooks are counted and written to a shared journal when one is given.
    int onFilterStart(VAZevir::StatusObserver *observer) override
    {
        if (journal)
            journal->append(LTNodes::Node::name());
        return failStart ? -1 : Base::onFilterStart(observer);
    }
    void onFilterStop(VAZevir::StatusObserver *observer) override
    {
        ++stops;
        Base::onFilterStop(observer);
    }

    QStringList *journal = nullptr;
    bool failStart = false;
    int stops = 0;

private:
    LTNodes::NodeParameterContainer m_container;
};

// Grey only: the value at every pixel, output "out" (bits 3).
class GreyNode : public TestNode<LTZEFNodes::Base1DGeneratorNode>
{
public:
    GreyNode(const QString &name, unsigned char value)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , TestNode(name, 0)
        , m_value(value)
    {
        addOutTerminal(QStringLiteral("out"), 3, VAZevir::HelpItem());
    }
    unsigned char getSample(const QPoint &) const override { return m_value; }

private:
    unsigned char m_value;
};

// Colour only: the colour at every pixel, output "out" (bits 5).
class ColourNode : public TestNode<LTZEFNodes::Base3DGeneratorNode>
{
public:
    ColourNode(const QString &name, QRgb colour)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , TestNode(name, 0)
        , m_colour(colour)
    {
        addOutTerminal(QStringLiteral("out"), 5, VAZevir::HelpItem());
    }
    QRgb getSample3(const QPoint &) const override { return m_colour; }

private:
    QRgb m_colour;
};

// Colour only, output "out" (bits 5): records every position it is asked for and answers
// positionColour of it, so a test sees where a node reads its input. Not for filter threads.
class ProbeNode : public TestNode<LTZEFNodes::Base3DGeneratorNode>
{
public:
    explicit ProbeNode(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , TestNode(name, 0)
    {
        addOutTerminal(QStringLiteral("out"), 5, VAZevir::HelpItem());
    }
    // Red from x, green from y (each modulo 256), blue 7 and alpha 255.
    static QRgb positionColour(const QPoint &p)
    {
        return qRgba(p.x() & 0xff, p.y() & 0xff, 7, 255);
    }
    QRgb getSample3(const QPoint &p) const override
    {
        asked.append(p);
        return positionColour(p);
    }
    // The last position asked (a null point before any request).
    QPoint last() const { return asked.isEmpty() ? QPoint() : asked.last(); }

    mutable QVector<QPoint> asked;
};

// Both: input "in", output "out"; passes its input on (colour, or grey as a grey colour); the
// neutral values without input.
class PassNode : public TestNode<LTZEFNodes::BaseGeneratorNode>
{
public:
    explicit PassNode(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , TestNode(name, 0, QStringLiteral("in"), QStringLiteral("out"))
    { }
    unsigned char getSample(const QPoint &p) const override
    {
        if (m_input1D)
            return m_input1D->getSample(p);
        return m_input3D ? static_cast<unsigned char>(qRed(m_input3D->getSample3(p))) : 128;
    }
    QRgb getSample3(const QPoint &p) const override
    {
        if (m_input3D)
            return m_input3D->getSample3(p);
        if (m_input1D) {
            const int g = m_input1D->getSample(p);
            return qRgba(g, g, g, 0);
        }
        return LTZEFNodes::NeutralColour;
    }
    const Base1DGenerator *input1D() const { return m_input1D; }
    const Base3DGenerator *input3D() const { return m_input3D; }
};

// Grey from its own terminal: output "channel" (bits 3) is a Terminal1D giving value.
class ChannelTerminal : public LTZEFNodes::Terminal1D
{
public:
    ChannelTerminal(LTZEFNodes::ZEFNode *host, unsigned char value)
        : Terminal1D(host, QStringLiteral("channel"), 0, 3, VAZevir::HelpItem())
        , m_value(value)
    { }
    unsigned char getSample(const QPoint &) const override { return m_value; }

private:
    unsigned char m_value;
};

class ChannelNode : public TestNode<LTZEFNodes::ZEFNode>
{
public:
    ChannelNode(const QString &name, unsigned char value)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , TestNode(name, 0, QString(), nullptr)
    {
        channel = new ChannelTerminal(this, value);
        LTNodes::Node::addTerminal(channel);
    }
    ChannelTerminal *channel;
};

// No interface at all: output "out" (bits 7), input "in" (bits 6).
class MuteNode : public TestNode<LTZEFNodes::ZEFNode>
{
public:
    explicit MuteNode(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , TestNode(name, 0, QString(), nullptr)
    {
        addInTerminal(QStringLiteral("in"), 6, VAZevir::HelpItem());
        addOutTerminal(QStringLiteral("out"), 7, VAZevir::HelpItem());
    }
};

// A plain node of the node-graph core, which no image-effect graph takes.
class PlainNode : public LTNodes::Node
{
public:
    PlainNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("plain"), nullptr)
        , m_container(this, QStringLiteral("plain"), QString())
    { }
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override { return &testType(); }

private:
    LTNodes::NodeParameterContainer m_container;
};

// The terminal of node named name.
inline LTNodes::Terminal *term(LTNodes::Node *node, const char *name)
{
    return node->getTerminal(QLatin1String(name));
}

// Loads into node's parameters a list named list holding the integer parameters given, as a
// stored graph would (values are not range-tested when read); the load's result.
inline int loadStoredInts(LTNodes::Node *node,
    std::initializer_list<std::pair<const char *, int>> values, const char *list = "basic")
{
    QDomDocument document;
    QDomElement section = document.createElement(QStringLiteral("node"));
    QDomElement paramset = document.createElement(QStringLiteral("paramset"));
    paramset.setAttribute(QStringLiteral("name"), QLatin1String(list));
    for (const auto &value : values) {
        QDomElement param = document.createElement(QStringLiteral("param"));
        param.setAttribute(QStringLiteral("name"), QLatin1String(value.first));
        param.setAttribute(QStringLiteral("value"), value.second);
        paramset.appendChild(param);
    }
    section.appendChild(paramset);
    return node->paramContainer()->loadState(section);
}

} // namespace ZefTest
