// The background pictures of the scene views: the three reference pictures of the orthographic
// views (front/back, top/bottom, left/right), whose files and placement are parameters of the
// "Snap" container, and the camera view's picture, the tracer's background image. Their OpenGL
// textures are made on demand while a view draws and kept until the slot is marked invalid (a
// changed file name, through paramChanged).

#include "ovcore.h"

#include "ovbackgroundreftexture.h"

#include "itracer.h"

#include "ltu_picture.h"

#include <QImage>

namespace {

// View types (of the scene views) with a picture of their own.
constexpr int FrontView = 0;
constexpr int BackView = 1;
constexpr int TopView = 2;
constexpr int BottomView = 3;
constexpr int RightView = 5;
constexpr int CameraView = 7;

// The reference slot of an orthographic view type; every type other than front, back, top and
// bottom answers the left slot.
OVCore::BackgroundReferenceSlot referenceSlotOf(int viewType)
{
    switch (viewType) {
    case FrontView:
    case BackView:
        return OVCore::FrontReference;
    case TopView:
    case BottomView:
        return OVCore::TopReference;
    default:
        return OVCore::LeftReference;
    }
}

// The picture of a reference file as the views draw it: premultiplied ARGB32. Null when the name
// is empty or the file cannot be read or is refused (readPicture warns about it).
QImage readReferencePicture(const QString &fileName)
{
    if (fileName.isEmpty())
        return QImage();
    QImage picture;
    VAZevir::readPictureFile(fileName, picture);
    if (!picture.isNull() && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

// Replaces a slot's texture by one of picture. The slot becomes valid only when a texture was
// made: without a picture it stays invalid, so that the next draw tries again. The picture's
// own size goes to params when given, also when the texture had to be made smaller.
void loadSlotTexture(
    const QImage &picture, LTCore::BackgroundRefParams *params, bool &valid, unsigned &textureId)
{
    OVBackgroundRefTexture::deleteTexture(textureId);
    textureId = 0;
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return;
    if (params) {
        params->width = picture.width();
        params->height = picture.height();
    }
    textureId = OVBackgroundRefTexture::createTexture(picture);
    valid = textureId != 0;
}

} // namespace

int OVCore::getBackgroundRefTextureId(int viewType)
{
    if (viewType == CameraView) {
        if (m_backgroundImageTextureValid)
            return int(m_backgroundImageTextureId);
        const QImage *background = m_tracer ? m_tracer->backgroundImage() : nullptr;
        // The camera slot's placement is not used by the views; only the texture is kept.
        loadSlotTexture(background ? *background : QImage(), nullptr, m_backgroundImageTextureValid,
            m_backgroundImageTextureId);
        return int(m_backgroundImageTextureId);
    }
    if (viewType < FrontView || viewType > RightView)
        return 0;

    BackgroundReference &slot = m_backgroundRefs[referenceSlotOf(viewType)];
    if (slot.textureValid)
        return int(slot.textureId);
    loadSlotTexture(
        readReferencePicture(slot.fileName), &slot.params, slot.textureValid, slot.textureId);
    return int(slot.textureId);
}

void OVCore::getBackgroundRefParams(int viewType, LTCore::BackgroundRefParams &params) const
{
    params = m_backgroundRefs[referenceSlotOf(viewType)].params;
}

float OVCore::getBackgroundRefAlpha(bool backgroundImage) const
{
    return backgroundImage ? m_backgroundImageAlpha : m_backgroundRefAlpha;
}

void OVCore::clearBackgroundRefParams()
{
    // Through the container, so that paramChanged clears the valid flags of the pictures whose
    // file name changes and the views redraw.
    VAZevir::ParameterContainer &c = m_snapSettings;
    const QString empty = QStringLiteral("");
    c.setStringParam(QStringLiteral("backRefFrontFileName"), empty);
    c.setFloatParam(QStringLiteral("backRefFrontScale"), 1.0f);
    c.setFloatParam(QStringLiteral("backRefFrontAspect"), 1.0f);
    c.setFloatParam(QStringLiteral("backRefFrontHorzOff"), 0.0f);
    c.setFloatParam(QStringLiteral("frontVertOff"), 0.0f);
    c.setStringParam(QStringLiteral("backRefTopFileName"), empty);
    c.setFloatParam(QStringLiteral("backRefTopScale"), 1.0f);
    c.setFloatParam(QStringLiteral("backRefTopAspect"), 1.0f);
    c.setFloatParam(QStringLiteral("backRefTopHorzOff"), 0.0f);
    c.setFloatParam(QStringLiteral("backRefTopVertOff"), 0.0f);
    c.setStringParam(QStringLiteral("backRefLeftFileName"), empty);
    c.setFloatParam(QStringLiteral("backRefLeftScale"), 1.0f);
    c.setFloatParam(QStringLiteral("backRefLeftAspect"), 1.0f);
    c.setFloatParam(QStringLiteral("backRefLeftHorzOff"), 0.0f);
    c.setFloatParam(QStringLiteral("backRefLeftVertOff"), 0.0f);
    c.setFloatParam(QStringLiteral("backRefAlpha"), 0.3f);
}
