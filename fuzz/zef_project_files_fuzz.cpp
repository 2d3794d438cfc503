// Fuzz target of the image-effect files that come from outside (downloads and files the user
// opens). Byte 0 picks the reader, the rest is the file:
// - 0: a local project (".zefsg"), loaded with the load callback into a root graph; its script
//   nodes are bound in turn to three records (one that works, one whose pixels never end, stopped
//   after 50 ms, and one that does not compile), set up on a 12 x 9 picture and filtered once; the
//   graph is stored and reopened twice, and from the first reopening on it must read back
//   unchanged.
// - 1: an installed project (template file), read into a graph made under a root graph.
// - 2: an installed script-node file, read into a record whose texts are then used.
// Documents of more than 64 nodes are passed over.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "effects/zefprojectfiles.h"
#include "effects/zefscriptapi.h"
#include "effects/zefscriptnode.h"
#include "effects/zefscriptnodehandler.h"

#include "ltf_template.h"
#include "ltn_nodegraph.h"
#include "ltzn_nodegraph.h"
#include "ltzn_script.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using LTZEFNodes::ZEFNodeGraph;

using namespace ZefProjectFiles;

namespace {

const int MaximumNodes = 64;

int countNodes(const QDomElement &element)
{
    int count = 0;
    for (QDomElement nodes = element.firstChildElement(QStringLiteral("nodes")); !nodes.isNull();
         nodes = nodes.nextSiblingElement(QStringLiteral("nodes"))) {
        for (QDomElement node = nodes.firstChildElement(); !node.isNull();
             node = node.nextSiblingElement())
            count += 1 + countNodes(node);
    }
    return count;
}

QDomDocument storeWhole(const ZEFNodeGraph &graph)
{
    const std::unique_ptr<QDomDocument> stored(graph.store(true));
    QDomDocument written;
    FuzzSupport::require(
        written.setContent(stored->toString()), "a stored graph is well-formed XML");
    return written;
}

// The three records a project's script nodes are bound to, made once.
struct Records
{
    Records()
        : working(QStringLiteral("{11111111-2222-4333-8444-555555555555}"))
        , failing(QStringLiteral("{21111111-2222-4333-8444-555555555555}"))
        , looping(QStringLiteral("{31111111-2222-4333-8444-555555555555}"))
    {
        working.setCode(QStringLiteral(
            "class ZEFScript {\n"
            "  void onParameterContainer( ParameterContainer &container ) {\n"
            "    container.addIntParameter(\"strength\", \"Strength\", 5, 0, 10); }\n"
            "  Rgb@ getSample( Instance &instance, int x, int y ) {\n"
            "    Rgb@ c = instance.getSourcePixel(x, y);\n"
            "    c.red = c.red + instance.getIntParameterValue(\"strength\"); return c; } }\n"));
        failing.setCode(QStringLiteral("class ZEFScript { void f() { int a = ; } }"));
        looping.setCode(QStringLiteral("class ZEFScript {\n"
                                       "  Rgb@ getSample( Instance &instance, int x, int y ) {\n"
                                       "    while (true) {} return null; } }\n"));
    }
    ZEFScriptNode working;
    ZEFScriptNode failing;
    ZEFScriptNode looping;
};

void fuzzProject(const QByteArray &bytes)
{
    QDomDocument input;
    if (!VAZevir::readOutsideXml(
            input, bytes, QStringLiteral("the input"), nullptr, ZefProjectFileMaxDepth)
        || countNodes(input.documentElement()) > MaximumNodes)
        return;
    static Records records;
    ZEFScriptLimits::set(50, 50, 50);

    ZEFNodeGraph graph(nullptr);
    loadZefProjectBytes(bytes, &graph);
    QList<LTNodes::Node *> scripts;
    graph.findNode(LTZEFNodes::NodeScript::m_descriptor.uuid.toString(), &scripts, true);
    // In this order, so that a project with two script nodes runs the looping one.
    ZEFScriptNode *const bound[] = {&records.working, &records.looping, &records.failing};
    std::vector<std::unique_ptr<ZEFScriptNodeHandler>> handlers;
    for (int i = 0; i < scripts.size(); ++i)
        handlers.emplace_back(new ZEFScriptNodeHandler(nullptr, scripts.at(i), bound[i % 3]));

    QImage picture(12, 9, QImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 12; ++x)
            picture.setPixel(x, y, qRgba(x * 20, y * 28, (x + y) * 12, (x * y * 7) & 0xff));
    }
    FuzzSupport::require(
        graph.setUp(&picture, nullptr, nullptr, false) == 0, "an ARGB32 picture is taken");
    if (graph.filter(nullptr, 2) == 0) {
        const QImage *result = graph.filteredImage();
        FuzzSupport::require(result && result->size() == picture.size(),
            "a pass gives a picture of the picture's size");
    }

    const QDomDocument stored = storeWhole(graph);
    handlers.clear();
    ZEFNodeGraph reopened(nullptr);
    FuzzSupport::require(
        loadZefProjectBytes(stored.toByteArray(), &reopened), "a stored project loads");
    const QDomDocument settled = storeWhole(reopened);
    ZEFNodeGraph again(nullptr);
    FuzzSupport::require(
        loadZefProjectBytes(settled.toByteArray(), &again), "a stored project loads");
    const QStringList unordered {QStringLiteral("nodes"), QStringLiteral("connections")};
    FuzzSupport::require(FuzzSupport::canonicalText(storeWhole(again).documentElement(), unordered)
            == FuzzSupport::canonicalText(settled.documentElement(), unordered),
        "a stored project reads back unchanged");
}

void fuzzInstalledProject(const QByteArray &bytes)
{
    QDomDocument input;
    if (!FuzzSupport::parseXml(reinterpret_cast<const uint8_t *>(bytes.constData()),
            static_cast<size_t>(bytes.size()), input)
        || countNodes(input.documentElement()) > MaximumNodes)
        return;
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    {
        QFile file(path);
        FuzzSupport::require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
            "the scratch file is written");
    }
    ZEFNodeGraph root(nullptr);
    ZEFNodeGraph graph(&root);
    const std::unique_ptr<LTTemplate> project(readInstalledProject(path, &graph));
    if (project) {
        const QString text = project->name() + project->description() + project->uuid()
            + project->version() + project->type();
        Q_UNUSED(text)
        project->version().toDouble();
    }
}

void fuzzScriptNode(const QByteArray &bytes)
{
    const std::unique_ptr<ZEFScriptNode> record(
        readScriptNodeBytes(bytes, QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B")));
    if (!record)
        return;
    FuzzSupport::require(
        zefUuidsMatch(record->uuid(), QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}")),
        "the file's name is the record's uuid");
    const QString texts = record->name() + record->version() + record->createdBy()
        + record->description() + record->code();
    FuzzSupport::require(texts.size() >= 0, "the texts are read");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureGuiApplication("fuzz_zef_project_files");
    if (size < 1)
        return 0;
    const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        fuzzProject(bytes);
        break;
    case 1:
        fuzzInstalledProject(bytes);
        break;
    default:
        fuzzScriptNode(bytes);
        break;
    }
    return 0;
}
