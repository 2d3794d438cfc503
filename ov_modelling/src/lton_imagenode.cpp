#include "lton_imagenode.h"

#include "lton_imagesearch.h"
#include "lton_mesheditor.h"
#include "lton_meshtexturing.h"

#include "materialdispatcher.h"

#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "FacetryMesh.h"

#include "ltu_color.h"
#include "ltu_params_xml.h"
#include "ltu_picture.h"

#include <QDomDocument>
#include <QDomElement>
#include <QReadLocker>
#include <QThread>
#include <QTime>
#include <QUuid>
#include <QWriteLocker>

#include <cmath>

#ifdef __linux__
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace LTOVNodes {

namespace {

const int Active = 1;
const int Inactive = 0;
const char FileName[] = "fileName";
const char TextureElement[] = "texture";

// --- Pins ----------------------------------------------------------------------------------------
//
// Every thread that samples an image node takes one slot of a process-wide table on its first
// sample and keeps it until it ends. A sample writes the picture it reads into its slot, checks
// that the picture is still the node's, reads, and clears the slot. A replaced picture is freed
// once no slot holds it. Threads beyond the table's size count themselves in a shared number
// instead, which holds back every freeing while it is not 0.
//
// The slot must be visible before the sample reads the node's picture again. Where the kernel
// offers the process-wide expedited barrier, the (rare) freeing side issues it, which orders every
// running thread's memory operations, and a sample needs no fence of its own: a fence per sample
// would keep the pixel reads of successive samples from overlapping. Elsewhere samples fence.

// Whether the expedited barrier is registered for this process.
bool registerExpeditedBarrier()
{
#ifdef __linux__
    const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    if (commands < 0 || !(commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED)
        || !(commands & MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED))
        return false;
    return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
    return false;
#endif
}

const bool expeditedBarrier = registerExpeditedBarrier();

// The freeing side's barrier: after it, every sample that began before has its slot visible.
void freeingBarrier()
{
#ifdef __linux__
    if (expeditedBarrier && syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0)
        return;
#endif
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

const int PinSlotCount = 512;
std::atomic<const void *> pinSlots[PinSlotCount];
std::atomic<bool> pinSlotTaken[PinSlotCount];
std::atomic<int> unslottedReaders {0};

struct ThreadPinSlot
{
    ThreadPinSlot()
    {
        for (int i = 0; i < PinSlotCount; ++i) {
            if (!pinSlotTaken[i].exchange(true)) {
                index = i;
                return;
            }
        }
    }
    ~ThreadPinSlot()
    {
        if (index < 0)
            return;
        pinSlots[index].store(nullptr);
        pinSlotTaken[index].store(false);
    }
    int index = -1;
};

// The thread's slot index, -2 until the thread first samples (a plain thread-local, so that a
// sample reads it without the guard of a constructed one).
thread_local int threadSlotIndex = -2;

int threadSlot()
{
    const int index = threadSlotIndex;
    if (index != -2)
        return index;
    static thread_local ThreadPinSlot holder;
    threadSlotIndex = holder.index;
    return holder.index;
}

// The picture of a node, pinned for the lifetime of the object.
class PicturePin
{
public:
    explicit PicturePin(const std::atomic<const NodeImage::Picture *> &current)
        : m_slot(threadSlot())
    {
        if (m_slot >= 0 && expeditedBarrier) {
            do {
                m_picture = current.load(std::memory_order_acquire);
                pinSlots[m_slot].store(m_picture, std::memory_order_relaxed);
                std::atomic_signal_fence(std::memory_order_seq_cst);
            } while (current.load(std::memory_order_acquire) != m_picture);
        } else if (m_slot >= 0) {
            do {
                m_picture = current.load(std::memory_order_acquire);
                pinSlots[m_slot].store(m_picture);
            } while (current.load() != m_picture);
        } else {
            unslottedReaders.fetch_add(1);
            m_picture = current.load();
        }
    }
    ~PicturePin()
    {
        if (m_slot >= 0)
            pinSlots[m_slot].store(nullptr, std::memory_order_release);
        else
            unslottedReaders.fetch_sub(1, std::memory_order_release);
    }
    PicturePin(const PicturePin &) = delete;
    PicturePin &operator=(const PicturePin &) = delete;

    const NodeImage::Picture &picture() const { return *m_picture; }

private:
    int m_slot;
    const NodeImage::Picture *m_picture;
};

bool pinned(const void *picture)
{
    for (int i = 0; i < PinSlotCount; ++i) {
        if (pinSlots[i].load() == picture)
            return true;
    }
    return false;
}

// --- Pixel addressing ----------------------------------------------------------------------------

// x - floor(x) with an exact 1 folded to 0: in [0, 1).
inline float wrap(float x)
{
    // In floats: far coordinates have no whole part that an int holds.
    const float whole = std::trunc(x) - (x < 0.0f ? 1.0f : 0.0f);
    const float fraction = x - whole;
    return fraction - std::trunc(fraction);
}

// The index of fraction (in [0, 1), or NaN from a non-finite coordinate) in size cells: NaN gives
// 0, a product that rounds up to size gives size - 1.
inline int cellIndex(float fraction, int size)
{
    const float cell = fraction * static_cast<float>(size);
    if (!(cell >= 0.0f))
        return 0;
    const int index = static_cast<int>(cell);
    return index < size ? index : size - 1;
}

// The 32-bit pixel that uv addresses in rows of wordsPerLine words.
inline quint32 addressedPixel(
    const float (&uv)[2], const uchar *bits, int width, int height, int wordsPerLine)
{
    const float fu = wrap(uv[0]);
    const float g = 1.0f - wrap(uv[1]);
    const float fv = g - std::trunc(g);
    const int x = cellIndex(fu, width);
    const int y = cellIndex(fv, height);
    return reinterpret_cast<const quint32 *>(bits)[static_cast<qint64>(y) * wordsPerLine + x];
}

inline void linearColor(quint32 pixel, float *rgb)
{
    rgb[0] = VAZevir::pow_22_tab[(pixel >> 16) & 0xff];
    rgb[1] = VAZevir::pow_22_tab[(pixel >> 8) & 0xff];
    rgb[2] = VAZevir::pow_22_tab[pixel & 0xff];
}

inline float linearAlpha(quint32 pixel)
{
    return VAZevir::pow_22_tab[(pixel >> 24) & 0xff];
}

bool samplable(const QImage &image)
{
    return !image.isNull() && image.depth() == 32 && image.width() > 0 && image.height() > 0;
}

// The picture sampling reads from image (null image: no picture).
NodeImage::Picture *makePicture(const QImage &image)
{
    auto *picture = new NodeImage::Picture;
    picture->image = image;
    if (samplable(image)) {
        picture->bits = picture->image.constBits();
        picture->width = image.width();
        picture->height = image.height();
        picture->wordsPerLine = image.bytesPerLine() / 4;
    }
    return picture;
}

// Whether node is among graph's nodes at any depth.
bool graphHolds(const LTNodes::NodeGraph *graph, const LTNodes::Node *node)
{
    if (!graph || !node)
        return false;
    for (int i = 0; i < graph->numNodes(); ++i) {
        const LTNodes::Node *candidate = graph->node(i);
        if (candidate == node)
            return true;
        if (const LTNodes::NodeGraph *sub = candidate ? candidate->toNodeGraph() : nullptr) {
            if (graphHolds(sub, node))
                return true;
        }
    }
    return false;
}

} // namespace

// --- Free sampling functions ---------------------------------------------------------------------

void bitmapColor(const float (&uv)[2], const QImage &image, float *rgb)
{
    if (!samplable(image)) {
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
        return;
    }
    linearColor(addressedPixel(uv, image.constBits(), image.width(), image.height(),
                    image.bytesPerLine() / 4),
        rgb);
}

float bitmapAlpha(const float (&uv)[2], const QImage &image)
{
    if (!samplable(image))
        return 0.0f;
    return linearAlpha(addressedPixel(
        uv, image.constBits(), image.width(), image.height(), image.bytesPerLine() / 4));
}

// --- File name parameter -------------------------------------------------------------------------

NodeImageFileNameParameter::NodeImageFileNameParameter(const QString &name, const QString &text,
    VAZevir::IParameterContainer *container, QString *value, bool isFileName, int displayFlags)
    : VAZevir::StringParameter(name, text, container, value, isFileName, displayFlags)
    , m_bound(value)
    , m_searchRequested(false)
{ }

int NodeImageFileNameParameter::setValue(const QString &value, bool silent)
{
    const bool search = value.startsWith(QLatin1Char('#'));
    bool changed = false;
    {
        QWriteLocker locker(&m_lock);
        changed = *m_bound != value;
        if (changed) {
            *m_bound = value;
            if (!search)
                embeddedData()->clear();
        }
        // A silent set is no query: nobody is told, so no search follows it.
        if (search && !silent)
            m_searchRequested = true;
    }
    if (changed && !search && !value.isEmpty())
        VAZevir::rememberUserChosenFile(value);
    if (!silent)
        notifyUpdate();
    return 0;
}

int NodeImageFileNameParameter::embedData(QDomElement &section, QDomDocument &document) const
{
    QByteArray bytes;
    {
        QReadLocker locker(&m_lock);
        if (!m_bound->startsWith(QLatin1Char('#'))) {
            locker.unlock();
            return VAZevir::StringParameter::embedData(section, document);
        }
        bytes = *embeddedData();
    }
    if (bytes.isEmpty())
        return 0;
    QDomElement data = document.createElement(QStringLiteral("data"));
    data.setAttribute(QStringLiteral("owner"), name());
    section.appendChild(data);
    return VAZevir::storeBinaryData(document, data, bytes, true);
}

void NodeImageFileNameParameter::setEmbeddedBytes(const QByteArray &bytes)
{
    QWriteLocker locker(&m_lock);
    *embeddedData() = bytes;
}

QByteArray NodeImageFileNameParameter::embeddedBytes() const
{
    QReadLocker locker(&m_lock);
    return *embeddedData();
}

bool NodeImageFileNameParameter::takeSearchRequest()
{
    QWriteLocker locker(&m_lock);
    const bool requested = m_searchRequested;
    m_searchRequested = false;
    return requested;
}

// --- Terminals -----------------------------------------------------------------------------------

NodeImageAlphaTerminal::NodeImageAlphaTerminal(NodeImage *node, const QString &name)
    : Terminal1D(node, name, 0, 3, VAZevir::HelpItem())
    , m_node(node)
{ }

float NodeImageAlphaTerminal::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return m_node->getAlpha(p, uv, footprint);
}

NodeImageLumaTerminal::NodeImageLumaTerminal(NodeImage *node, const QString &name)
    : Terminal1D(node, name, 0, 3, VAZevir::HelpItem())
    , m_node(node)
{ }

float NodeImageLumaTerminal::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return m_node->getLuma(p, uv, footprint);
}

// --- Node ----------------------------------------------------------------------------------------

const OVNodeDescriptor &NodeImage::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}")));

LTNodes::Node *NodeImage::create(int uid)
{
    return new NodeImage(uid);
}

NodeImage::NodeImage(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_loading(false)
    , m_fileNameParam(nullptr)
    , m_resolution {1, 1}
    , m_painter(nullptr)
    , m_painterFactory(nullptr)
    , m_painterId(-1)
    , m_picture(makePicture(QImage()))
{
    addTerminal(QStringLiteral("rgb"), 0, 5, VAZevir::HelpItem());
    LTNodes::Node::addTerminal(new NodeImageAlphaTerminal(this, QStringLiteral("alpha")));
    LTNodes::Node::addTerminal(new NodeImageLumaTerminal(this, QStringLiteral("luma")));

    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_params, Active, false));
    m_fileNameParam = new NodeImageFileNameParameter(
        QLatin1String(FileName), tr("File name:"), &m_params, &m_fileName, true, Active);
    basic.parameters.append(m_fileNameParam);
    basic.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("resolution"),
        tr("Resolution:"), &m_params, m_resolution, 2, 1, 1000000, 1, false, Inactive));
    m_params.paramLists().append(basic);

    m_params.helpItem().setTitle(m_descriptor.caption);
    m_params.helpItem().setBody(
        tr("Image import node. Allows to load pictures from your hard drive as well as from the "
           "internet. If, for example, you need a wood texture, type \"#wood texture\" in "
           "<b>File name:</b> box and you will get a random wood texture from Google image "
           "search."));
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeImage>, this});
    m_fileName = QStringLiteral("");
}

NodeImage::~NodeImage()
{
    m_params.removeFromParamCallbacks(this);
    if (m_painter) {
        removePaintedTexture();
        // The painted texture (a picture of the painter's document, which it may share) goes
        // before the painter: the painter's removal gives the freed memory back to the system,
        // which a picture freed after it would miss.
        publish(makePicture(QImage()));
        releasePainter();
    }
    // The links go while this class's terminals can still answer them.
    removeAllTerminals();
    m_retired.push_back(m_picture.exchange(nullptr));
    while (!m_retired.empty()) {
        reclaim();
        if (!m_retired.empty())
            QThread::yieldCurrentThread();
    }
}

void NodeImage::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    Q_UNUSED(p)
    Q_UNUSED(footprint)
    const PicturePin pin(m_picture);
    const Picture &picture = pin.picture();
    if (!picture.bits) {
        colour[0] = colour[1] = colour[2] = 0.0f;
        return;
    }
    linearColor(
        addressedPixel(uv, picture.bits, picture.width, picture.height, picture.wordsPerLine),
        colour);
}

float NodeImage::getLuma(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    Q_UNUSED(p)
    Q_UNUSED(footprint)
    const PicturePin pin(m_picture);
    const Picture &picture = pin.picture();
    if (!picture.bits)
        return 0.0f;
    VAZevir::Color colour(0.0f, 0.0f, 0.0f, 1.0f);
    linearColor(
        addressedPixel(uv, picture.bits, picture.width, picture.height, picture.wordsPerLine),
        &colour[0]);
    return colour.Y();
}

float NodeImage::getAlpha(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    Q_UNUSED(p)
    Q_UNUSED(footprint)
    const PicturePin pin(m_picture);
    const Picture &picture = pin.picture();
    if (!picture.bits)
        return 0.0f;
    return linearAlpha(
        addressedPixel(uv, picture.bits, picture.width, picture.height, picture.wordsPerLine));
}

void NodeImage::paramChanged(VAZevir::Parameter *parameter)
{
    const bool fileName = parameter && parameter->named(QLatin1String(FileName));
    // Only a "#" value set through the parameter is a query: the file name's display flags
    // changing, or a loaded state, search nothing.
    if (fileName && m_fileNameParam->takeSearchRequest()
        && m_fileName.startsWith(QLatin1Char('#')))
        loadPictureFromGoogle();
    if (!parameter || fileName)
        loadBitmap();
}

int NodeImage::loadBitmap()
{
    if (m_loading)
        return 0;
    QImage image;
    m_loading = true;
    if (m_painter) {
        image = m_painter->texture();
        if (!image.isNull()) {
            m_fileNameParam->setInactive();
            m_fileNameParam->VAZevir::StringParameter::setValue(QString(), false);
        } else {
            m_fileNameParam->setActive();
        }
    } else {
        m_fileNameParam->setActive();
    }
    m_loading = false;

    if (image.isNull()) {
        // The name stays when its file cannot be read (a texture folder that is away must not
        // lose the reference at the next save); the carried bytes are tried instead.
        const QString name = m_fileName;
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')))
            VAZevir::readPictureFile(name, image);
        if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
            image = QImage();
            const QByteArray bytes = m_fileNameParam->embeddedBytes();
            if (!bytes.isEmpty())
                VAZevir::readPictureData(bytes, image);
        }
        if (!image.isNull() && image.format() != QImage::Format_RGB32
            && image.format() != QImage::Format_ARGB32) {
            image = image.convertToFormat(
                image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        }
    } else if (image.depth() != 32) {
        // Sampling reads 32-bit words.
        image = image.convertToFormat(QImage::Format_ARGB32);
    }

    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        publish(makePicture(QImage()));
        return -1;
    }
    m_resolution[0] = image.width();
    m_resolution[1] = image.height();
    publish(makePicture(image));
    return 0;
}

void NodeImage::loadPictureFromGoogle()
{
    IImageSearch *search = imageSearch();
    if (!search)
        return;
    const QString query = m_fileName.mid(1);
    const int offset = QTime::currentTime().msec() % 8;
    const QByteArray bytes = search->firstImage(query, offset);
    if (bytes.isEmpty())
        return;
    m_fileNameParam->setEmbeddedBytes(bytes);
    removeUvPainter();
}

const QImage &NodeImage::getImage() const
{
    return m_picture.load()->image;
}

QImage *NodeImage::image() const
{
    return const_cast<QImage *>(&m_picture.load()->image);
}

void NodeImage::publish(const Picture *picture)
{
    m_retired.push_back(m_picture.exchange(picture));
    reclaim();
}

void NodeImage::reclaim()
{
    if (m_retired.empty())
        return;
    freeingBarrier();
    if (unslottedReaders.load() != 0)
        return;
    std::vector<const Picture *> kept;
    for (const Picture *picture : m_retired) {
        if (!picture)
            continue;
        if (pinned(picture))
            kept.push_back(picture);
        else
            delete picture;
    }
    m_retired.swap(kept);
}

LTTracer::NodeMaterialDispatcher *NodeImage::dispatcher() const
{
    return dynamic_cast<LTTracer::NodeMaterialDispatcher *>(
        GraphUtils::findMaterialDispatcher(LTNodes::Node::parentGraph()));
}

UvPainter *NodeImage::uvPainter()
{
    if (m_painter)
        return m_painter;
    OVNodeGraph *graph = parentGraph();
    const UvPainterFactory *factory = graph ? graph->uvPainterFactory() : nullptr;
    if (!factory)
        return nullptr;
    m_painter = factory->newInstance(m_painterId);
    if (m_painter) {
        m_painterFactory = factory;
        m_painter->setOwner(this);
    }
    return m_painter;
}

void NodeImage::removePaintedTexture()
{
    NodeMeshEditor *meshNode = m_painter ? m_painter->atlas().meshNode() : nullptr;
    // The mesh node may be gone already (a graph deleting its nodes); only one still in the
    // graph is touched.
    if (!meshNode || !graphHolds(LTNodes::Node::parentGraph(), meshNode))
        return;
    Facetry::SharedPointer<Facetry::Mesh> mesh = mesh_for_texturing(meshNode);
    if (mesh)
        mesh->removeTexture(m_painter->atlas().activeTextureId());
}

void NodeImage::releasePainter()
{
    UvPainter *painter = m_painter;
    const UvPainterFactory *factory = m_painterFactory;
    m_painter = nullptr;
    m_painterFactory = nullptr;
    if (painter && factory)
        factory->deleteInstance(painter);
}

void NodeImage::removeUvPainter()
{
    if (!m_painter)
        return;
    if (LTTracer::NodeMaterialDispatcher *materials = dispatcher())
        materials->uvPainterDeleted(m_painter);
    removePaintedTexture();
    releasePainter();
}

void NodeImage::textureUpdated()
{
    loadBitmap();
    if (LTTracer::NodeMaterialDispatcher *materials = dispatcher())
        materials->textureUpdated(uvPainter());
}

void NodeImage::generateAtlasPreview(QImage &image, VAZevir::StatusObserver *observer) const
{
    if (LTTracer::NodeMaterialDispatcher *materials = dispatcher())
        materials->generateAtlasPreview(image, m_painter, observer);
}

int NodeImage::storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(embed)
    if (!m_painter || m_painter->texture().isNull())
        return 0;
    QDomElement texture = document.createElement(QLatin1String(TextureElement));
    element.appendChild(texture);
    m_painter->storePaintState(texture, document);
    return 0;
}

int NodeImage::loadStateSpecific(const QDomElement &element)
{
    const QDomElement texture = element.firstChildElement(QLatin1String(TextureElement));
    if (texture.isNull()) {
        removeUvPainter();
        m_fileNameParam->setActive();
        // The file name's change loads the picture; an element whose parameters were not read
        // (a section without its name) but whose carried bytes were has none yet.
        if (getImage().isNull())
            loadBitmap();
        return 0;
    }
    if (!m_painter) {
        OVNodeGraph *graph = parentGraph();
        const UvPainterFactory *factory = graph ? graph->uvPainterFactory() : nullptr;
        if (factory) {
            m_painter = factory->newInstance(-1);
            if (m_painter) {
                m_painterFactory = factory;
                m_painter->setOwner(this);
            }
        }
    }
    if (m_painter)
        m_painter->loadPaintState(texture);
    return 0;
}

NodeImage &NodeImage::operator=(const NodeImage &other)
{
    if (&other == this)
        return *this;
    if (m_painter)
        releasePainter();
    if (other.m_painter && other.m_painterFactory) {
        m_painter = other.m_painterFactory->clone(other.m_painter);
        if (m_painter) {
            m_painterFactory = other.m_painterFactory;
            m_painter->setOwner(this);
            m_painterId = m_painter->documentId();
        }
    }
    m_fileName = other.m_fileName;
    const QByteArray bytes = other.m_fileNameParam->embeddedBytes();
    if (!bytes.isEmpty())
        m_fileNameParam->setEmbeddedBytes(bytes);
    loadBitmap();
    return *this;
}

} // namespace LTOVNodes
