/*
 * Builds effect graphs through the node API, turns them and the script sources into XML, and hands
 * each back as a named byte array. Each project or example follows one path: a graph is set up
 * with its source and result nodes, nodes are added, parameters set and terminals linked, then the
 * graph is stored to a DOM document, amended there and serialised. Script nodes skip the graph and
 * wrap a source file in one XML element. Failure travels as false or an empty result, and the
 * entry points then return an empty list, not a partial one.
 */
#include "zefcontent.h"

#include "librarygraphs.h"

#include "ltf_template.h"
#include "ltn_terminal.h"
#include "ltu_params.h"
#include "ltzn_blend.h"
#include "ltzn_frame.h"
#include "ltzn_nodegraph.h"
#include "ltzn_script.h"
#include "ltzn_transnodes.h"

#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QUuid>

#include <memory>

namespace Library {

namespace {

// The uuids the shipped content is known by (the example names the Vignette's).
const char *const SoftGlowUuid = "{5b0f3c2e-8a41-4d7e-9c16-2f7a9e4b1d01}";
const char *const OldPhotoUuid = "{7c2d9e41-3b58-4a6f-8e07-1d4c6b9a2f02}";
// Used twice: as the name of the installed script file and as the reference the example project
// stores. Both must stay the same value, or the example points at a script node that is not
// installed under that uuid.
const char *const VignetteUuid = "{9e4a1c7b-6d23-4f85-b0a9-3c8e2d5f7a03}";

// Links out of from to in of to; false, with both names in *error, when refused.
bool link(LTNodes::Node *from, const char *out, LTNodes::Node *to, const char *in, QString *error)
{
    LTNodes::Terminal *source = from->getTerminal(QLatin1String(out));
    LTNodes::Terminal *target = to->getTerminal(QLatin1String(in));
    // The link runs from output to input, and connect reports success as exactly 0, unlike the
    // parameter setters below, which accept any result of 0 or more.
    if (source && target && source->connect(target) == 0)
        return true;
    *error = QStringLiteral("cannot link %1 to %2").arg(QLatin1String(out), QLatin1String(in));
    return false;
}

// Returns the base type; the typed setters below narrow it with dynamic_cast and rely on null for
// a name that is not found.
VAZevir::Parameter *parameter(LTNodes::Node *node, const char *name, QString *error)
{
    VAZevir::Parameter *found = node->paramContainer()->getParamByName(
        QLatin1String(name), VAZevir::ParamAny, VAZevir::ParamAny);
    if (!found)
        *error = QStringLiteral("no parameter %1").arg(QLatin1String(name));
    return found;
}

bool setInt(LTNodes::Node *node, const char *name, int value, QString *error)
{
    // The cast gives null both for a missing parameter and for one of another type, so setValue
    // runs only on a real int parameter. The int and float groups are unrelated types: a float
    // parameter such as the frame's "hmargin" has to go through setFloat.
    auto *p = dynamic_cast<VAZevir::NumGroupParameter<int> *>(parameter(node, name, error));
    if (p && p->setValue(value, 0) >= 0)
        return true;
    *error = QStringLiteral("%1 refused %2").arg(QLatin1String(name)).arg(value);
    return false;
}

bool setFloat(LTNodes::Node *node, const char *name, float value, QString *error)
{
    auto *p = dynamic_cast<VAZevir::NumGroupParameter<float> *>(parameter(node, name, error));
    if (p && p->setValue(value, 0) >= 0)
        return true;
    *error = QStringLiteral("%1 refused %2").arg(QLatin1String(name)).arg(value);
    return false;
}

bool setColour(LTNodes::Node *node, const char *name, QRgb value, QString *error)
{
    // The value is a QRgb, 0xAARRGGBB, and qRgb fills in full alpha: qRgb(58, 40, 24) arrives here
    // as 0xff3a2818.
    auto *p = dynamic_cast<VAZevir::ColorParameter *>(parameter(node, name, error));
    if (p && p->setValue(VAZevir::Color(value, 2.2f)) >= 0)
        return true;
    *error = QStringLiteral("%1 refused its colour").arg(QLatin1String(name));
    return false;
}

bool setListItem(LTNodes::Node *node, const char *name, const char *item, QString *error)
{
    auto *p = dynamic_cast<VAZevir::ListParameter *>(parameter(node, name, error));
    // The item is chosen by its name, so callers do not depend on its position in the list.
    if (p && p->setValueByName(QLatin1String(item)) >= 0)
        return true;
    *error = QStringLiteral("%1 refused %2").arg(QLatin1String(name), QLatin1String(item));
    return false;
}

// A project graph whose source and result nodes exist and are not linked yet, so that the
// project's own nodes go between them.
struct ProjectGraph
{
    explicit ProjectGraph(LTZEFNodes::ZEFNodeGraph *graph)
        : graph(graph)
    {
        // A QImage made from a size has undefined pixels, so they are cleared before the graph is
        // given the picture.
        picture.fill(0);
        // Has to precede the two lookups: result is dereferenced right after them, so its node
        // must be in the graph by then.
        graph->setUp(&picture, nullptr, nullptr, false);
        source = graph->findFirstNode(LTZEFNodes::originalImageUuid(), false);
        result = graph->findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        // Drops whatever already feeds the result's two inputs, leaving the links made by the
        // build function as the only ones there.
        result->getTerminal(QStringLiteral("rgb"))->disconnectAll(false);
        result->getTerminal(QStringLiteral("alpha"))->disconnectAll(false);
    }
    // Creates a node of type T and passes it to the graph; nothing here deletes it. The result may
    // be null, which callers check before using the node.
    template <class T>
    LTNodes::Node *add(const QString &name)
    {
        LTNodes::Node *node = graph->addNode(new T(-1), -1);
        if (node)
            node->setName(name);
        return node;
    }
    QImage picture {4, 4, QImage::Format_ARGB32};
    LTZEFNodes::ZEFNodeGraph *graph;
    LTNodes::Node *source;
    LTNodes::Node *result;
};

// Source, blur, and the blur laid over the source in "Screen": the bright parts glow.
bool buildSoftGlow(ProjectGraph &p, QString *error)
{
    LTNodes::Node *blur = p.add<LTZEFNodes::NodeBlur>(QStringLiteral("Glow Blur"));
    LTNodes::Node *blend = p.add<LTZEFNodes::NodeBlend>(QStringLiteral("Glow Blend"));
    // The && chain stops at the first refusal and leaves the graph half built, which is harmless
    // because the caller then drops it. The source's rgb feeds both the blur and the blend's
    // background, while alpha goes straight to the result, so the blur never touches transparency.
    return blur && blend && setInt(blur, "radius", 8, error)
        && setListItem(blend, "mode", "Screen", error) && setInt(blend, "Opacity", 70, error)
        && link(p.source, "rgb", blur, "in", error)
        && link(blur, "out", blend, "foreground", error)
        && link(p.source, "rgb", blend, "background", error)
        && link(blend, "rgb", p.result, "rgb", error)
        && link(p.source, "alpha", p.result, "alpha", error);
}

// Grey, a warm tint multiplied over it, and a soft dark-brown frame.
bool buildOldPhoto(ProjectGraph &p, QString *error)
{
    LTNodes::Node *grey = p.add<LTZEFNodes::NodeGrayscale>(QStringLiteral("Photo Grey"));
    LTNodes::Node *tint = p.add<LTZEFNodes::NodeBlend>(QStringLiteral("Warm Tint"));
    LTNodes::Node *frame = p.add<LTZEFNodes::NodeFrame>(QStringLiteral("Photo Frame"));
    return grey && tint && frame && setListItem(tint, "mode", "Multiply", error)
        && setColour(tint, "Foreground", qRgb(255, 226, 178), error)
        && setFloat(frame, "hmargin", 0.92f, error) && setFloat(frame, "vmargin", 0.92f, error)
        && setFloat(frame, "hroundness", 4.0f, error) && setFloat(frame, "vroundness", 4.0f, error)
        && setColour(frame, "frame_color", qRgb(58, 40, 24), error)
        && link(p.source, "rgb", grey, "rgb", error)
        && link(grey, "out3d", tint, "background", error)
        && link(tint, "rgb", frame, "in", error)
        && link(frame, "out", p.result, "rgb", error)
        && link(p.source, "alpha", p.result, "alpha", error);
}

// One row per installed project. The name, type and uuid are read as Latin-1 and only the
// description as UTF-8, so other characters belong in the description alone.
struct ProjectText
{
    const char *uuid;
    const char *name;
    const char *type;
    const char *description;
    bool (*build)(ProjectGraph &, QString *);
};

// zefProjects returns files in this order. A uuid becomes a file name, so no two rows may share
// one.
const ProjectText Projects[] = {
    {SoftGlowUuid, "Soft Glow", "Filter",
        "A blurred copy laid over the picture in Screen mode: the bright parts glow softly.",
        buildSoftGlow},
    {OldPhotoUuid, "Old Photo", "Special FX",
        "Grey with a warm tint in a dark, rounded frame, as an old print.", buildOldPhoto},
};

// An installed project: a root graph holding the project graph, whose element carries the
// template (as the template store reads it back: the inner graph is the template's object).
QByteArray projectFile(const ProjectText &text, QString *error)
{
    LTZEFNodes::ZEFNodeGraph root(nullptr);
    LTZEFNodes::ZEFNodeGraph *graph = root.addSubGraph(-1);
    if (!graph) {
        *error = QStringLiteral("no project graph");
        return QByteArray();
    }
    graph->setName(QLatin1String(text.name));
    ProjectGraph project(graph);
    if (!text.build(project, error))
        return QByteArray();
    // store hands over a heap document, which the unique_ptr frees on every return below.
    const std::unique_ptr<QDomDocument> document(root.store(false));
    QDomElement graphElement;
    const QDomNodeList graphs = document->documentElement().elementsByTagName(QStringLiteral("graph"));
    for (int i = 0; i < graphs.count() && graphElement.isNull(); ++i) {
        // The outer graph may be a "graph" element too, so the document element is passed over and
        // the first other one, in document order, is the project's.
        if (graphs.at(i).toElement() != document->documentElement())
            graphElement = graphs.at(i).toElement();
    }
    if (graphElement.isNull()) {
        *error = QStringLiteral("the project graph was not stored");
        return QByteArray();
    }
    // The braces matter: with parentheses this line would declare a function instead of an object.
    LTTemplate record {QString()};
    record.setName(QLatin1String(text.name));
    record.setType(QLatin1String(text.type));
    record.setUuid(QLatin1String(text.uuid));
    record.setDescription(QString::fromUtf8(text.description));
    record.setVersion(QStringLiteral("1.0"));
    // Writes into the element inside the stored document, so the document must be serialised after
    // this and not before.
    record.store(*document, graphElement, 0);
    return documentText(*document);
}

struct ScriptText
{
    const char *uuid;
    const char *name;
    const char *file;
    const char *description;
};

const ScriptText Scripts[] = {
    {VignetteUuid, "Vignette", "vignette.as",
        "Darkens the picture towards its edges; \"strength\" sets how dark the corners get."},
};

} // namespace

QList<ZefFile> zefProjects(QString *error)
{
    QList<ZefFile> files;
    for (const ProjectText &text : Projects) {
        const QByteArray bytes = projectFile(text, error);
        // An empty array is how projectFile signals failure. The project's name is put before the
        // reason, as in "Soft Glow: cannot link out to foreground"; the two-argument arg fills
        // both places in one pass, so a percent sign in the reason is left alone.
        if (bytes.isEmpty()) {
            *error = QStringLiteral("%1: %2").arg(QLatin1String(text.name), *error);
            return {};
        }
        files.append({QLatin1String(text.uuid), bytes});
    }
    return files;
}

QList<ZefFile> zefScriptNodes(const QString &sources, QString *error)
{
    QList<ZefFile> files;
    for (const ScriptText &text : Scripts) {
        // The file name in the table is relative to the "zef" folder under sources, giving for
        // example sources/zef/vignette.as.
        QFile file(sources + QStringLiteral("/zef/") + QLatin1String(text.file));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
            return {};
        }
        // The script is decoded from UTF-8 first because toBase64 takes text, not the file's raw
        // bytes.
        const QString code = QString::fromUtf8(file.readAll());
        // A document type of its own: documentText writes an unnamed one as "<!DOCTYPE >",
        // which no reader takes.
        QDomDocument document(QStringLiteral("zefscriptnode"));
        QDomElement element = document.createElement(QStringLiteral("zefscriptnode"));
        element.setAttribute(
            QStringLiteral("name"), LTTemplate::toBase64(QLatin1String(text.name)));
        element.setAttribute(
            QStringLiteral("version"), LTTemplate::toBase64(QStringLiteral("1.0")));
        element.setAttribute(
            QStringLiteral("createdBy"), LTTemplate::toBase64(QStringLiteral("Lathmere")));
        element.setAttribute(QStringLiteral("description"),
            LTTemplate::toBase64(QString::fromUtf8(text.description)));
        element.setAttribute(QStringLiteral("code"), LTTemplate::toBase64(code));
        // createElement only makes the element; without this step it would not be part of the
        // serialised document.
        document.appendChild(element);
        files.append({QLatin1String(text.uuid), documentText(document)});
    }
    return files;
}

QList<ZefFile> zefExamples(QString *error)
{
    // Source, the Vignette script node, result: the node names its installed script node.
    LTZEFNodes::ZEFNodeGraph graph(nullptr);
    graph.setName(QStringLiteral("Vignette"));
    // Here the top graph is itself the project, with no inner graph and no template record as in
    // projectFile.
    ProjectGraph project(&graph);
    LTNodes::Node *script = project.add<LTZEFNodes::NodeScript>(QStringLiteral("Vignette"));
    if (!script || !link(project.source, "rgb", script, "in", error)
        || !link(project.source, "alpha", script, "inAlpha", error)
        || !link(script, "out", project.result, "rgb", error)
        || !link(script, "outAlpha", project.result, "alpha", error))
        return {};
    const std::unique_ptr<QDomDocument> document(graph.store(false));
    bool marked = false;
    // If there is no "nodes" element this is null, the loop does not run, and the unset flag turns
    // that into the error below.
    const QDomElement nodes
        = document->documentElement().firstChildElement(QStringLiteral("nodes"));
    for (QDomElement element = nodes.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        // Compared as QUuid values, not as text, so a difference in letter case does not matter. A
        // missing attribute parses to the null uuid.
        if (QUuid(element.attribute(QStringLiteral("uuid")))
            == LTZEFNodes::NodeScript::m_descriptor.uuid) {
            // DOM elements are handles onto shared nodes, so setting the attribute on this copy
            // changes the document that is serialised below.
            element.setAttribute(QStringLiteral("ZEFScriptNodeUuid"), QLatin1String(VignetteUuid));
            marked = true;
        }
    }
    if (!marked) {
        *error = QStringLiteral("the example's script node was not stored");
        return {};
    }
    return {{QStringLiteral("vignette.zefsg"), documentText(*document)}};
}

} // namespace Library
