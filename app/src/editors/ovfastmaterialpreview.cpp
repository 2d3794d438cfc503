/*
 * Renders a material preview on a worker thread and keeps the latest result as a picture.
 * startRender stores an input and starts the thread; run copies that input, renders from the copy,
 * stores the image under the lock and signals. The image getters return deep copies, so a later
 * render cannot change what a caller holds.
 */
#include "ovfastmaterialpreview.h"

#include "ltf_ngobject.h"

#include <QMutexLocker>

#include <memory>

namespace {

constexpr int previewSize = 180;

} // namespace

OVFastMaterialPreview::OVFastMaterialPreview()
    : QThread(nullptr)
    , m_image(previewSize, previewSize, QImage::Format_ARGB32)
{
    m_image.fill(Qt::transparent);
    m_previewer.setSimplePreviewMode();
}

OVFastMaterialPreview::~OVFastMaterialPreview()
{
    // Members are destroyed after this body, so run must have returned before it ends.
    wait();
}

QImage OVFastMaterialPreview::clearMaterialImage()
{
    QMutexLocker locker(&m_lock);
    m_image.fill(Qt::transparent);
    return m_image.copy();
}

void OVFastMaterialPreview::setMaterialObject(LTNGObject *object)
{
    m_materialObject = object;
}

QImage OVFastMaterialPreview::materialImage() const
{
    QMutexLocker locker(&m_lock);
    return m_image.copy();
}

bool OVFastMaterialPreview::startRender(const OVMaterialPreview::SimplePreviewInput &input)
{
    if (isRunning())
        return false;
    {
        QMutexLocker locker(&m_lock);
        m_input = input;
    }
    start(QThread::LowestPriority);
    return true;
}

void OVFastMaterialPreview::setRenderer(Renderer renderer)
{
    m_renderer = std::move(renderer);
}

void OVFastMaterialPreview::run()
{
    OVMaterialPreview::SimplePreviewInput input;
    {
        QMutexLocker locker(&m_lock);
        input = m_input;
    }
    const std::unique_ptr<QImage> rendered(
        m_renderer ? m_renderer(input) : m_previewer.renderSimplePreview(input));
    {
        QMutexLocker locker(&m_lock);
        if (rendered)
            m_image = rendered->convertToFormat(QImage::Format_ARGB32);
        else
            m_image.fill(Qt::transparent);
    }
    // Emitted after the lock is released, so a directly connected receiver can take the
    // non-recursive mutex without a deadlock.
    emit materialPreviewRendered(&m_image);
}
