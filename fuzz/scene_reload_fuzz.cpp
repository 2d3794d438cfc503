// Fuzz target of whole scenes through save and reload: the input is a project file (".ovg",
// opened by the user, handed over by the desktop, downloaded), decoded and parsed by the project
// reader the application uses under a cap of 1 MiB, and read as a project is opened: into an
// empty root scene graph with the application's view-state hooks, stored uids kept and every link
// found. The root offers every node type the program registers (the tracer's and the modelling
// library's, also those a root lists only once they are offered, such as the lofted object), so
// that object graphs of every kind are read.
//
// Whatever part of the scene was read is then saved as a project is saved (the root stored whole
// with the hooks, in the project file's compressed form), and the saved file is read into a new
// root the same way: that must succeed, whole. Saved and read once more, the scene must read
// back the same way again and save to the same text as the reopened scene did: the first
// reopening may still settle what the input left unsettled (numbers are stored with six
// significant digits, so a value computed from stored keys can move in its last digit), and node
// and link order are compared as sets (cyclic links leave the level order open).

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "ovnodegraphiocallbacks.h"
#include "ovprojectfile.h"

#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using LTOVNodes::OVNodeGraph;

constexpr int cap = 1024 * 1024;

// Node parameters may hold pictures, which need the application object; the node types are
// registered once, as the program does at start-up.
void ensureApplication()
{
    static const bool ready = [] {
        FuzzSupport::ensureGuiApplication("fuzz_scene_reload");
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    Q_UNUSED(ready)
}

// An empty root scene graph that also offers the registered types no root lists by itself.
std::unique_ptr<OVNodeGraph> newRoot()
{
    auto root = std::make_unique<OVNodeGraph>(nullptr, nullptr);
    for (const LTOVNodes::OVNodeDescriptor *type : LTOVNodes::BuiltinNodeTypes::all()) {
        if (type->create)
            root->addNodeType(type);
    }
    return root;
}

// The project file's bytes for the scene of root, as a project is saved.
QByteArray save(OVNodeGraph &root)
{
    OVNodeGraphIOCallbacks callbacks(nullptr, false, true);
    LTNodes::NodeGraphStoreCallback registration(&root, &xmlStoreCallback, &callbacks);
    const std::unique_ptr<QDomDocument> document(root.store(true));
    return OVProjectFile::encode(OVProjectFile::documentText(*document), OVProjectFile::Compressed);
}

// Reads the project file's bytes as a project is opened: false when the reader refuses them;
// *whole tells whether every node of the document was read.
bool open(const QByteArray &bytes, OVNodeGraph &root, bool *whole)
{
    QByteArray text;
    QDomDocument document;
    if (!OVProjectFile::decode(bytes, &text, nullptr, cap)
        || !OVProjectFile::parse(text, &document, nullptr))
        return false;
    OVNodeGraphIOCallbacks callbacks(nullptr, false, true);
    LTNodes::NodeGraphLoadCallback registration(&root, &xmlLoadCallback, &callbacks);
    *whole = root.load(
                 document.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr, nullptr)
        == 0;
    root.paramContainer()->setCurrentFrame(0);
    return true;
}

// The saved scene's text for comparison: attributes sorted, nodes and links as sets.
QString canonicalScene(const QByteArray &bytes)
{
    QByteArray text;
    QDomDocument document;
    FuzzSupport::require(OVProjectFile::decode(bytes, &text, nullptr, cap)
            && OVProjectFile::parse(text, &document, nullptr),
        "a saved scene reads as a project file");
    const QStringList unordered {QStringLiteral("nodes"), QStringLiteral("connections")};
    return FuzzSupport::canonicalText(document.documentElement(), unordered);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    const QByteArray input = FuzzSupport::bytesOf(data, size);

    bool whole = false;
    const std::unique_ptr<OVNodeGraph> opened = newRoot();
    if (!open(input, *opened, &whole))
        return 0;
    const QByteArray saved = save(*opened);

    const std::unique_ptr<OVNodeGraph> reopened = newRoot();
    FuzzSupport::require(open(saved, *reopened, &whole), "a saved scene is read");
    FuzzSupport::require(whole, "a saved scene is read whole");
    FuzzSupport::require(reopened->totalNumNodes() == opened->totalNumNodes(),
        "a saved scene reads back with as many nodes");
    const QByteArray settled = save(*reopened);

    const std::unique_ptr<OVNodeGraph> again = newRoot();
    FuzzSupport::require(open(settled, *again, &whole) && whole, "a saved scene is read whole");
    FuzzSupport::require(canonicalScene(save(*again)) == canonicalScene(settled),
        "a reopened scene saves to the same text");
    return 0;
}
