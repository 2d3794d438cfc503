#pragma once

// Named document sizes ("templates") by category for the size dialog: the built-in presets of
// the file "document_presets.xml" beside the program (only ever read) and the user's own presets,
// kept as one presets document in the setting "custom_size_presets" and written back whole after
// every change. Presets are equal by unit name and size alone; a duplicate is not listed.
//
// Both sources are read bounded (at most 1 MiB each; a longer setting counts as empty) and a
// text that declares entities is refused; a syntax error ends the reading, keeping the presets
// read before it. The store is made on first use and lives until the program ends.
// ImageStorage: a process-wide table of images loaded from files by path, each loaded once
// (a failure is remembered as a null image); nothing is evicted or reloaded. GUI thread only.

#include "base/units.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

class QIODevice;

class SizeTemplate
{
public:
    SizeTemplate() = default;
    SizeTemplate(
        const QString &menuName, const QSize &size, const QString &category, const QString &units);

    QString menuName() const { return m_menuName; }
    QSize size() const { return m_size; }
    QString category() const { return m_category; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    QString units() const { return m_unit.toString(); }
    bool isValid() const { return m_unit.isValid(); }
    // Same unit name and size; the menu name and the category do not count.
    bool operator==(const SizeTemplate &other) const;

private:
    QString m_menuName;
    QSize m_size;
    QString m_category;
    Unit m_unit;
};

class DocumentPresets
{
public:
    enum Status {
        Saved = 0,
        SettingsError = 1,
        AlreadyExists = 2,
        IncorrectInput = 3,
    };

    // The settings key of the user's presets and the bound of each source.
    static inline const QString SETTINGS_KEY = QStringLiteral("custom_size_presets");
    static constexpr qint64 MaximumSourceBytes = 1024 * 1024;
    // "Custom presets", translated in the context QObject when the store is made.
    static QString NAME_OF_CUSTOM_CATEGORY;

    // The store, made and loaded on the first call from the file beside the program.
    static DocumentPresets *instance();
    // Makes the store anew over the given presets file and the settings as they are now (the
    // former store goes); for tests and for hosts that ship the file elsewhere.
    static DocumentPresets *reload(const QString &presetsFile);
    // The path of the shipped presets file: the program's folder, a slash, the file name.
    static QString presetsFilePath();

    QMap<QString, QStringList> allPresets() const { return m_categories; }
    // The last preset of that menu name; an empty preset (size -1 x -1, no unit) without one.
    SizeTemplate sizeTemplateAt(const QString &menuName) const;
    Status addCustomPreset(const QString &menuName, const QSize &size, const QString &units);
    void removeCustomPreset(const QString &menuName, const QSize &size, const QString &units);
    bool isCustomTemplate(const SizeTemplate &preset) const;
    Status statusOperation() const { return m_status; }
    QList<SizeTemplate> customPresets() const { return m_userPresets; }

    // Reads presets XML from device (user presets when custom); stops at a syntax error.
    void readFromXML(QIODevice *device, bool custom);
    // The user presets as a presets document.
    void writeToXML(QIODevice *device) const;
    // Reads presets XML from bytes after the bound and entity checks; false when refused.
    bool readBytes(const QByteArray &bytes, bool custom);

private:
    DocumentPresets() = default;
    void setupSourceSettings(const QString &presetsFile);
    // Writes the user presets to the setting; false when the store reports an error.
    bool storeSettings() const;

    static DocumentPresets *m_instance;
    QMap<QString, QStringList> m_categories;
    QList<SizeTemplate> m_allPresets;
    QList<SizeTemplate> m_userPresets;
    Status m_status = Saved;
};

class ImageStorage
{
public:
    static QImage loadImage(const QString &path);

private:
    static QHash<QString, QImage> m_LoadedImages;
};
