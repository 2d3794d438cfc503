/*
 * Builds the list of page-size presets from an XML file beside the application and a second XML
 * text held in QSettings, and caches pictures by path. The first instance() call runs reload(),
 * which fills a fresh object from the file and then from the settings; both sources go through
 * readBytes() into readFromXML(). Adding or removing a custom preset changes the lists in memory
 * and then writes the user's presets back through storeSettings(). The full list, the names by
 * category and the user's own list are kept side by side, so an edit has to touch all three.
 */
#include "document/documentpresets.h"

#include "ltu_fileread.h"
#include "ltu_picture.h"
#include "ltu_xmlcheck.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QObject>
#include <QSettings>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString PresetsFileName = QStringLiteral("document_presets.xml");

// Gives 0 for a missing attribute or one that is not wholly a decimal number, so "12px" counts as
// 0, not 12.
int numberOf(const QXmlStreamAttributes &attributes, const QString &name)
{
    bool ok = false;
    const int value = attributes.value(name).toString().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

SizeTemplate::SizeTemplate(
    const QString &menuName, const QSize &size, const QString &category, const QString &units)
    : m_menuName(menuName)
    , m_size(size)
    , m_category(category)
    , m_unit(units)
{ }

// Name and category are left out, so two presets of one size in the same units are equal whatever
// they are called. The contains() and removeOne() calls below rely on this.
bool SizeTemplate::operator==(const SizeTemplate &other) const
{
    return units() == other.units() && m_size == other.m_size;
}

DocumentPresets *DocumentPresets::m_instance = nullptr;
QString DocumentPresets::NAME_OF_CUSTOM_CATEGORY;
QHash<QString, QImage> ImageStorage::m_LoadedImages;

QString DocumentPresets::presetsFilePath()
{
    static const QString path
        = QCoreApplication::applicationDirPath() + QLatin1Char('/') + PresetsFileName;
    return path;
}

DocumentPresets *DocumentPresets::instance()
{
    if (!m_instance)
        reload(presetsFilePath());
    return m_instance;
}

// Deletes the previous object, so a pointer taken from instance() earlier must not be used after
// this call. The category name is translated anew each time and is empty until the first call.
DocumentPresets *DocumentPresets::reload(const QString &presetsFile)
{
    delete m_instance;
    NAME_OF_CUSTOM_CATEGORY = QObject::tr("Custom presets");
    m_instance = new DocumentPresets();
    m_instance->setupSourceSettings(presetsFile);
    return m_instance;
}

// The file is read before the stored text, so on equal presets the file's name and category are
// the ones listed.
void DocumentPresets::setupSourceSettings(const QString &presetsFile)
{
    QByteArray file;
    if (VAZevir::readFileBounded(presetsFile, MaximumSourceBytes, &file))
        readBytes(file, false);
    const QByteArray stored = QSettings().value(SETTINGS_KEY, QByteArray()).toByteArray();
    // A value longer than any presets document counts as none.
    if (!stored.isEmpty() && stored.size() <= MaximumSourceBytes)
        readBytes(stored, true);
}

bool DocumentPresets::readBytes(const QByteArray &bytes, bool custom)
{
    if (bytes.size() > MaximumSourceBytes)
        return false;
    // A malformed text still gives the presets before its fault; one that declares entities gives
    // nothing.
    if (!VAZevir::xmlNestingWithin(bytes, VAZevir::OutsideXmlDepth) && bytes.contains("<!ENTITY"))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    readFromXML(&buffer, custom);
    return true;
}

void DocumentPresets::readFromXML(QIODevice *device, bool custom)
{
    QXmlStreamReader reader(device);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        if (!reader.isStartElement() || reader.name() != QLatin1String("size"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const int width = numberOf(attributes, QStringLiteral("width"));
        const int height = numberOf(attributes, QStringLiteral("height"));
        const QString units = attributes.value(QStringLiteral("units")).toString();
        // Zero passes here, so an entry with an unreadable width is still kept, with width 0; only
        // negative sizes and unknown units are skipped.
        if (!UnitsOperation::hasUnits(units) || width < 0 || height < 0)
            continue;
        const SizeTemplate preset(attributes.value(QStringLiteral("menu_name")).toString(),
            QSize(width, height), attributes.value(QStringLiteral("category")).toString(), units);
        if (!m_allPresets.contains(preset)) {
            m_allPresets.append(preset);
            m_categories[preset.category()].append(preset.menuName());
        }
        // Done even when the preset was already listed. A stored 800 x 600 equal to one from the
        // file adds no second menu name, yet stays in the user's list, and the next writeToXML()
        // writes it out again.
        if (custom)
            m_userPresets.append(preset);
    }
}

void DocumentPresets::writeToXML(QIODevice *device) const
{
    QXmlStreamWriter writer(device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("document"));
    for (const SizeTemplate &preset : m_userPresets) {
        writer.writeEmptyElement(QStringLiteral("size"));
        writer.writeAttribute(QStringLiteral("width"), QString::number(preset.width()));
        writer.writeAttribute(QStringLiteral("height"), QString::number(preset.height()));
        writer.writeAttribute(QStringLiteral("units"), preset.units());
        writer.writeAttribute(QStringLiteral("menu_name"), preset.menuName());
        writer.writeAttribute(QStringLiteral("category"), preset.category());
    }
    writer.writeEndElement();
    writer.writeEndDocument();
}

bool DocumentPresets::storeSettings() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeToXML(&buffer);
    QSettings settings;
    settings.setValue(SETTINGS_KEY, buffer.data());
    // Writes the value out now; without it status() could not yet report a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

SizeTemplate DocumentPresets::sizeTemplateAt(const QString &menuName) const
{
    // Searches from the end, so among presets sharing a menu name the one added last wins: with
    // names A, B, A the entry at index 2 is returned. An unknown name gives a default-made
    // template.
    for (int i = m_allPresets.size() - 1; i >= 0; --i) {
        if (m_allPresets.at(i).menuName() == menuName)
            return m_allPresets.at(i);
    }
    return SizeTemplate();
}

DocumentPresets::Status DocumentPresets::addCustomPreset(
    const QString &menuName, const QSize &size, const QString &units)
{
    const SizeTemplate preset(menuName, size, NAME_OF_CUSTOM_CATEGORY, units);
    if (size.width() <= 0 || size.height() <= 0) {
        // The size is checked before the duplicate test, and neither refusal changes a list or the
        // settings.
        m_status = IncorrectInput;
    } else if (m_allPresets.contains(preset)) {
        m_status = AlreadyExists;
    } else {
        m_categories[NAME_OF_CUSTOM_CATEGORY].append(menuName);
        m_allPresets.append(preset);
        m_userPresets.append(preset);
        // On SettingsError the preset stays in the lists and is usable until the next reload.
        m_status = storeSettings() ? Saved : SettingsError;
    }
    return m_status;
}

void DocumentPresets::removeCustomPreset(
    const QString &menuName, const QSize &size, const QString &units)
{
    const SizeTemplate preset(menuName, size, NAME_OF_CUSTOM_CATEGORY, units);
    QStringList names = m_categories.value(NAME_OF_CUSTOM_CATEGORY);
    names.removeOne(menuName);
    m_categories.insert(NAME_OF_CUSTOM_CATEGORY, names);
    m_allPresets.removeOne(preset);
    m_userPresets.removeOne(preset);
    storeSettings();
}

bool DocumentPresets::isCustomTemplate(const SizeTemplate &preset) const
{
    return preset.category() == NAME_OF_CUSTOM_CATEGORY;
}

QImage ImageStorage::loadImage(const QString &path)
{
    const auto found = m_LoadedImages.constFind(path);
    if (found != m_LoadedImages.constEnd())
        return found.value();
    QImage image;
    if (!VAZevir::readPictureFile(path, image))
        image = QImage();
    // A failed read is remembered too, as a null image, so later calls with that path return null
    // without trying the file again.
    m_LoadedImages.insert(path, image);
    return image;
}
