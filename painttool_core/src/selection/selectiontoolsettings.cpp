#include "selection/selectiontoolsettings.h"

#include "options/comboboxoption.h"
#include "options/valueoptions.h"

#include "khv_checkedstream.h"
#include "ltu_picture.h"
#include "ltui_userprompts.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSize>
#include <QWidget>

// --- StorageEntry ---

SelectionToolSettings::StorageEntry::StorageEntry() = default;

SelectionToolSettings::StorageEntry::StorageEntry(const KHSelection &selection, const QImage &image)
    : selection(selection)
    , image(image)
{ }

SelectionToolSettings::StorageEntry::StorageEntry(const StorageEntry &other) = default;

SelectionToolSettings::StorageEntry &SelectionToolSettings::StorageEntry::operator=(
    const StorageEntry &other)
    = default;

SelectionToolSettings::StorageEntry::~StorageEntry() = default;

// --- SelectionToolSettings ---

const QString SelectionToolSettings::CurrentID = QStringLiteral("CurrentID");
const QString SelectionToolSettings::StoredID = QStringLiteral("StoredID");
const QString SelectionToolSettings::FileFilter = QStringLiteral("Adobe Illustrator (*.ai)");

namespace {

const QString fileSuffix = QStringLiteral(".ai");

// The least an entry takes in the stream: an id (a null string is its 32-bit length alone), a
// selection (a double and an empty path, which is its 32-bit count alone) and a null image (its
// 32-bit marker).
constexpr qint64 minimumEntryBytes = 4 + (8 + 4) + 4;

bool streamOk(const QDataStream *stream)
{
    return stream->status() == QDataStream::Ok;
}

// Marks a stream that ended before a field as cut short (an earlier fault stays).
void stopAtEnd(QDataStream *stream)
{
    stream->setStatus(QDataStream::ReadPastEnd);
}

// The bytes the sub-option's field takes: the fields of these sub-options have a fixed width, so
// the width of what the option writes now is the width of what it reads.
qint64 fieldBytes(const Option *option, const QDataStream *stream)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(stream->version());
    out.setByteOrder(stream->byteOrder());
    out.setFloatingPointPrecision(stream->floatingPointPrecision());
    option->serialize(&out);
    return bytes.size();
}

// Whether the stream can be asked how many bytes it still holds.
bool knowsBytesLeft(const QDataStream *stream)
{
    return stream->device() && !stream->device()->isSequential();
}

// An image in the data-stream form of QImage (a 32-bit marker, 0 for a null image, then the
// picture), read through the guarded picture reader: its size is checked before anything is
// decoded. False, with the stream at a fault, when it does not read.
bool readImage(QDataStream *stream, QImage &image)
{
    image = QImage();
    // Streams of version 5 (Qt 3.1) on carry the marker.
    if (stream->version() >= QDataStream::Qt_3_1) {
        qint32 marker = 0;
        *stream >> marker;
        if (!streamOk(stream))
            return false;
        if (marker == 0)
            return true;
    }
    QIODevice *device = stream->device();
    if (!device) {
        stopAtEnd(stream);
        return false;
    }
    QImage picture;
    if (!VAZevir::readPicture(*device, QStringLiteral("selection content"), picture)) {
        stream->setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    image = picture;
    return true;
}

} // namespace

SelectionToolSettings::SelectionToolSettings(Option *parent)
    : Option(parent)
    , m_modeOption(std::make_unique<ComboBoxOption>(QStringLiteral("Mode")))
    , m_smoothingOption(new RefinedCurveOption(Option::FormLayout, this))
    , m_transformContentOption(new BoolOption(true, QStringLiteral("Transform Content"), this))
    , m_circleOption(new BoolOption(false, QStringLiteral("Circle"), this))
    , m_squareOption(new BoolOption(false, QStringLiteral("Square"), this))
    , m_positionOption(new SizeOption(QStringLiteral("Position"), this))
{
    connect(m_modeOption.get(), qOverload<int>(&ComboBoxOption::valueChanged), this,
        &SelectionToolSettings::onCurrentModeChanged);
    connect(
        m_positionOption, &SizeOption::changed, this, &SelectionToolSettings::onPositionChanged);
    m_dialogDirectory = QDir::currentPath();
    m_fileFilter = FileFilter;
    m_positionOption->setWidthSuffix(tr("px"));
    m_positionOption->setHeightSuffix(tr("px"));
    m_positionOption->setLabels(QStringLiteral("X"), QStringLiteral("Y"));
    m_positionOption->setConfig(
        SizeOptionConfig(QSize(-10000, -10000), QSize(10000, 10000), QSize(0, 0), SyncNone));
    // The smoothing option brings its two sub-options, "Smoothing" and "Optimization".
    addSuboption(m_smoothingOption);
    addSuboption(m_transformContentOption);
    addSuboption(m_circleOption);
    addSuboption(m_squareOption);
    addSuboption(m_positionOption);
    store(CurrentID, KHSelection(), QImage());
    store(StoredID, KHSelection(), QImage());
}

SelectionToolSettings::~SelectionToolSettings() = default;

QWidget *SelectionToolSettings::makeWidget()
{
    createWidget();
    populateSubOptions();

    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *save = new QPushButton(tr("Save"));
    auto *load = new QPushButton(tr("Load"));
    auto *createLayerButton = new QPushButton(tr("Create Layer"));
    layout->addWidget(save);
    layout->addWidget(load);
    layout->addWidget(createLayerButton);
    connect(load, &QPushButton::pressed, this, &SelectionToolSettings::onLoadAction);
    connect(save, &QPushButton::pressed, this, &SelectionToolSettings::onSaveAction);
    connect(createLayerButton, &QPushButton::pressed, this, &SelectionToolSettings::createLayer);

    addWidgetToCurrent(buttons, QString());
    return currentWidget();
}

void SelectionToolSettings::serialize(QDataStream *stream) const
{
    Option::serialize(stream);
    *stream << m_dialogDirectory;
    *stream << m_transformContentOption->value();
    *stream << qint32(m_storage.size());
    for (auto entry = m_storage.cbegin(); entry != m_storage.cend(); ++entry)
        *stream << entry.key() << entry.value().selection << entry.value().image;
}

void SelectionToolSettings::deserialize(QDataStream *stream)
{
    const QList<Option *> fields = suboptions();
    bool whole = streamOk(stream);
    for (Option *field : fields) {
        if (!whole)
            break;
        if (knowsBytesLeft(stream)
            && stream->device()->bytesAvailable() < fieldBytes(field, stream)) {
            stopAtEnd(stream);
            whole = false;
            break;
        }
        field->deserialize(stream);
        whole = streamOk(stream);
    }

    if (whole) {
        QString directory;
        *stream >> directory;
        whole = streamOk(stream);
        if (whole)
            m_dialogDirectory = directory;
    }
    if (whole) {
        bool transform = false;
        *stream >> transform;
        whole = streamOk(stream);
        if (whole)
            m_transformContentOption->setValue(transform);
    }
    if (whole)
        readEntries(stream);
    emit deserialized();
}

void SelectionToolSettings::readEntries(QDataStream *stream)
{
    qint32 count = 0;
    *stream >> count;
    if (!streamOk(stream) || count <= 0)
        return;
    // No more entries are tried than the bytes could hold; a count beyond that ends the read
    // with the stream marked as cut short once the entries that are there have been read.
    qint64 attempts = count;
    if (knowsBytesLeft(stream))
        attempts = qMin<qint64>(attempts, stream->device()->bytesAvailable() / minimumEntryBytes);
    for (qint64 index = 0; index < attempts; ++index) {
        QString id;
        *stream >> id;
        if (!streamOk(stream))
            return;
        KHSelection selection;
        *stream >> selection;
        if (!streamOk(stream))
            return;
        QImage image;
        if (!readImage(stream, image))
            return;
        store(id, selection, image);
    }
    if (attempts < count)
        stopAtEnd(stream);
}

QString SelectionToolSettings::currentModeName() const
{
    return m_modeOption->currentValue();
}

void SelectionToolSettings::addSelectionMode(const QString &mode)
{
    m_modeOption->addValue(mode, QVariant(), false);
}

void SelectionToolSettings::setCurrentMode(const QString &mode)
{
    m_modeOption->setCurrentValue(mode);
}

RefinedCurveOptionConfig SelectionToolSettings::optimizationConfig() const
{
    return m_smoothingOption->config();
}

bool SelectionToolSettings::transformContent() const
{
    return m_transformContentOption->value();
}

bool SelectionToolSettings::makeCircle() const
{
    return m_circleOption->value();
}

bool SelectionToolSettings::makeSquare() const
{
    return m_squareOption->value();
}

void SelectionToolSettings::setOptimizationOptionEnabled(bool enabled)
{
    setSuboptionVisible(m_smoothingOption, enabled);
}

void SelectionToolSettings::setSquareOptionEnabled(bool enabled)
{
    setSuboptionVisible(m_squareOption, enabled);
}

void SelectionToolSettings::setCircleOptionEnabled(bool enabled)
{
    setSuboptionVisible(m_circleOption, enabled);
}

void SelectionToolSettings::store(
    const QString &id, const KHSelection &selection, const QImage &image)
{
    m_storage.insert(id, StorageEntry(selection, image));
}

void SelectionToolSettings::setCurrentSelection(const KHSelection &selection)
{
    m_storage[CurrentID].selection = selection;
    updatePositionOption(selection);
}

KHSelection SelectionToolSettings::currentSelection() const
{
    return m_storage.value(CurrentID).selection;
}

QImage SelectionToolSettings::selectionContent() const
{
    return m_storage.value(CurrentID).image;
}

void SelectionToolSettings::setSelectionContent(const QImage &image)
{
    m_storage[CurrentID].image = image;
}

KHSelection SelectionToolSettings::storedSelection() const
{
    return m_storage.value(StoredID).selection;
}

void SelectionToolSettings::setStoredSelection(const KHSelection &selection)
{
    m_storage[StoredID].selection = selection;
}

void SelectionToolSettings::updatePositionOption(const KHSelection &selection)
{
    const QPoint corner = selection.boundingRect(false).topLeft().toPoint();
    const QSize position(corner.x(), corner.y());
    if (m_positionOption->value() == position)
        return;
    m_positionOption->setValue(position);
}

void SelectionToolSettings::onCurrentModeChanged(int index)
{
    emit currentModeChanged(m_modeOption->itemText(index));
}

void SelectionToolSettings::onPositionChanged(SizeOptionConfig cfg)
{
    emit positionChanged(cfg.value.width(), cfg.value.height());
}

void SelectionToolSettings::onLoadAction()
{
    const QString path = OVUserPrompts::openFileName(
        nullptr, tr("Load Selection"), m_dialogDirectory, m_fileFilter);
    if (!path.isEmpty())
        emit loadAction(path);
}

void SelectionToolSettings::onSaveAction()
{
    QString path = OVUserPrompts::saveFileName(
        nullptr, tr("Save Selection"), m_dialogDirectory, m_fileFilter);
    if (path.isEmpty())
        return;
    // Case-sensitive: "x.AI" is saved as "x.AI.ai".
    if (!path.endsWith(fileSuffix, Qt::CaseSensitive))
        path += fileSuffix;
    emit saveAction(path);
}
