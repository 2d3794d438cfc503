// The scene copy of a background render job.

#include "ovrenderjob.h"

#include "ltu_xmlcheck.h"
#include "ovcore.h"
#include "ovprojectfile.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include <QDomDocument>

namespace OVRenderJob {

// The scene is stored through the graph's own store(), and the tracer's settings are then written
// into that same document, so one text carries both.
std::unique_ptr<QDomDocument> storeDocument(OVCore *main)
{
    LTOVNodes::OVNodeGraph *graph = main ? main->tracer()->graph() : nullptr;
    if (!graph)
        return nullptr;
    std::unique_ptr<QDomDocument> document(graph->store(false));
    if (!document)
        return nullptr;
    QDomElement last = document->lastChildElement();
    // A document has a single root element, so last is the graph's root. The settings go beneath
    // it, where loadScene looks for its direct "basetracer" children.
    main->tracer()->paramContainer()->storeState(*document, last, false, false);
    return document;
}

QByteArray storeScene(OVCore *main)
{
    const std::unique_ptr<QDomDocument> document = storeDocument(main);
    // A text stream with indentation 4 and the document's own encoding, as a project's text.
    return document ? OVProjectFile::documentText(*document) : QByteArray();
}

bool readScene(const QByteArray &content, QDomDocument *document)
{
    if (content.isEmpty())
        return false;
    QDomDocument parsed;
    // Parsed into a local document first, so a failed parse never touches the caller's *document.
    if (!VAZevir::readOutsideXml(parsed, content, QStringLiteral("the render job's scene")))
        return false;
    *document = parsed;
    return true;
}

bool loadScene(OVCore *job, const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    LTOVNodes::OVNodeGraph *graph = job ? job->tracer()->graph() : nullptr;
    // Both checks stand before removeNodes, because from there on the job's old scene is gone and
    // a false return can no longer leave it untouched.
    if (root.isNull() || !graph)
        return false;

    graph->removeNodes(true);
    graph->unload();
    if (graph->load(root, true, LTNodes::LoadAllConnections, nullptr, nullptr) < 0)
        return false;
    job->tracer()->setGraph(job->tracer()->graph());
    job->initCamera(false);
    // Runs after the graph is loaded and handed over. A root without such an element leaves the
    // job's render settings as they are.
    for (QDomElement settings = root.firstChildElement(QStringLiteral("basetracer"));
         !settings.isNull(); settings = settings.nextSiblingElement(QStringLiteral("basetracer")))
        job->tracer()->paramContainer()->loadState(settings);
    return true;
}

bool loadScene(OVCore *job, const QByteArray &content)
{
    QDomDocument document;
    return job && readScene(content, &document) && loadScene(job, document);
}

} // namespace OVRenderJob
