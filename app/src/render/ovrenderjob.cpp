// The scene copy of a background render job.

#include "ovrenderjob.h"

#include "ltu_xmlcheck.h"
#include "ovcore.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include <QBuffer>
#include <QDomDocument>
#include <QTextStream>

#include <memory>

namespace OVRenderJob {

QByteArray storeScene(OVCore *main)
{
    LTOVNodes::OVNodeGraph *graph = main ? main->tracer()->graph() : nullptr;
    if (!graph)
        return QByteArray();
    const std::unique_ptr<QDomDocument> document(graph->store(false));
    if (!document)
        return QByteArray();
    QDomElement last = document->lastChildElement();
    main->tracer()->paramContainer()->storeState(*document, last, false, false);
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    document->save(stream, 4, QDomNode::EncodingFromDocument);
    stream.flush();
    return content;
}

bool loadScene(OVCore *job, const QByteArray &content)
{
    if (!job || content.isEmpty())
        return false;
    QDomDocument document;
    if (!VAZevir::readOutsideXml(document, content, QStringLiteral("the render job's scene")))
        return false;
    const QDomElement root = document.documentElement();
    LTOVNodes::OVNodeGraph *graph = job->tracer()->graph();
    if (root.isNull() || !graph)
        return false;

    graph->removeNodes(true);
    graph->unload();
    if (graph->load(root, true, LTNodes::LoadAllConnections, nullptr, nullptr) < 0)
        return false;
    job->tracer()->setGraph(job->tracer()->graph());
    job->initCamera(false);
    for (QDomElement settings = root.firstChildElement(QStringLiteral("basetracer"));
         !settings.isNull(); settings = settings.nextSiblingElement(QStringLiteral("basetracer")))
        job->tracer()->paramContainer()->loadState(settings);
    return true;
}

} // namespace OVRenderJob
