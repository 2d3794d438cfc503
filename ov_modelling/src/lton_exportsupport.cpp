#include "lton_exportsupport.h"

#include "lton_mesheditor.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtDebug>

namespace LTOVNodes {

namespace {

struct FailureReport
{
    QMutex mutex;
    QStringList lines;
};

FailureReport &failureReport()
{
    static FailureReport report;
    return report;
}

QString meshEditorType()
{
    return NodeMeshEditor::m_descriptor.uuid.toString();
}

} // namespace

// ---- InterchangeFailure ----

void InterchangeFailure::clear()
{
    FailureReport &report = failureReport();
    QMutexLocker locker(&report.mutex);
    report.lines.clear();
}

void InterchangeFailure::add(const QString &fileName, const QString &reason)
{
    const QString line = tr("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
    qWarning().noquote() << "Model interchange failed:" << line;
    FailureReport &report = failureReport();
    QMutexLocker locker(&report.mutex);
    report.lines.append(line);
}

QString InterchangeFailure::text()
{
    FailureReport &report = failureReport();
    QMutexLocker locker(&report.mutex);
    return report.lines.join(QLatin1Char('\n'));
}

// ---- Nodes and instances ----

QList<NodeMeshEditor *> exportMeshEditors(const OVNodeGraph *graph)
{
    QList<NodeMeshEditor *> editors;
    if (!graph)
        return editors;
    QList<LTNodes::Node *> found;
    graph->findNode(meshEditorType(), &found, true);
    editors.reserve(found.size());
    for (LTNodes::Node *node : qAsConst(found)) {
        auto *ovNode = dynamic_cast<OVNode *>(node);
        if (NodeMeshEditor *editor = ovNode ? static_cast<NodeMeshEditor *>(*ovNode) : nullptr)
            editors.append(editor);
    }
    return editors;
}

bool holdsMeshEditor(const OVNodeGraph *graph)
{
    return graph && graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, true);
}

QList<const VAZevir::AffineTransform *> exportInstances(const LTTracer::BaseGeometricNode *node)
{
    QList<const VAZevir::AffineTransform *> instances;
    if (!node)
        return instances;
    for (const TransPathRef &ref : node->transPathRefs())
        instances.append(ref.ownTransform);
    return instances;
}

VAZevir::Vector tangentNormal(const VAZevir::Vector &n, const VAZevir::AffineTransform *transform)
{
    VAZevir::Vector t = VAZevir::crossProduct(n, VAZevir::Vector(1.0f, 0.0f, 0.0f));
    if (t.magnitude2() < 0.0001f)
        t = VAZevir::crossProduct(n, VAZevir::Vector(0.0f, 1.0f, 0.0f));
    VAZevir::Vector b = VAZevir::crossProduct(n, t);
    if (transform) {
        transform->toWorld(t);
        transform->toWorld(b);
    }
    return VAZevir::crossProduct(t, b);
}

// ---- ExportFile ----

ExportFile::ExportFile(const QString &fileName)
    : m_fileName(fileName)
    , m_file(fileName)
{ }

bool ExportFile::open()
{
    // Unbuffered: the count write() returns is what reached the file, not what went into a buffer
    // whose later flush could come up short.
    m_opened = m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!m_opened)
        InterchangeFailure::add(m_fileName, m_file.errorString());
    return m_opened;
}

bool ExportFile::commit(const QByteArray &bytes)
{
    if (!m_opened)
        return false;
    m_opened = false;
    const qint64 written = m_file.write(bytes);
    if (written != qint64(bytes.size())) {
        // A write cut short sets no error on the file; its count is the only sign of it.
        QString reason = InterchangeFailure::tr(
            "Only %1 of %2 bytes could be written (the disk may be full or the file too large).")
                             .arg(qMax<qint64>(written, 0))
                             .arg(bytes.size());
        if (m_file.error() != QFileDevice::NoError)
            reason += QLatin1Char(' ') + m_file.errorString();
        m_file.cancelWriting();
        InterchangeFailure::add(m_fileName, reason);
        return false;
    }
    if (!m_file.commit()) {
        InterchangeFailure::add(m_fileName, m_file.errorString());
        return false;
    }
    return true;
}

bool writeExportFile(const QString &fileName, const QByteArray &bytes)
{
    ExportFile file(fileName);
    return file.open() && file.commit(bytes);
}

} // namespace LTOVNodes
