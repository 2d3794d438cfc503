// The script engine's store of records and its shortcut slots.

#include "ovscriptengine.h"

#include "ovscriptfile.h"

#include "ltu_versiontext.h"
#include "scriptconsent.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

constexpr int SlotCount = 5;

} // namespace

void OVScriptEngine::loadScripts()
{
    const QDir folder(OVScriptFile::folder());
    if (!folder.exists())
        return;
    // QDir::Files without QDir::Hidden leaves hidden files out; NoSymLinks the links.
    const QFileInfoList files
        = folder.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        // The image-effect script nodes kept beside the scripts belong to the paint editor; each
        // file is read once, for that question and for the record.
        auto script = std::make_unique<OVScript>(file.fileName());
        if (!OVScriptFile::loadStored(script.get(), file.filePath()))
            continue;
        keepStoredUuid(script.get(), file.fileName());
        // A record of this very file name (the folder read again) is no second file.
        OVScript *other = nullptr;
        for (OVScript *held : qAsConst(m_scripts)) {
            if (held->uuid() != script->uuid()
                && held->uuid().compare(script->uuid(), Qt::CaseInsensitive) == 0) {
                other = held;
                break;
            }
        }
        if (!other) {
            m_scripts.append(script.release());
            continue;
        }
        // Two files of one uuid in other letter case (an update written under the uuid as the
        // service wrote it, or a copy): the newer version stays, at equal versions the file
        // changed last. Both files stay where they are; only the store forgets one.
        const QString otherPath = folder.filePath(other->uuid());
        int order = VAZevir::compareVersionTexts(script->version(), other->version());
        if (order == 0)
            order = file.lastModified() > QFileInfo(otherPath).lastModified() ? 1 : -1;
        qWarning("The files %s and %s hold the script %s; the version %s of %s is kept.",
            qPrintable(otherPath), qPrintable(file.filePath()), qPrintable(script->uuid()),
            qPrintable((order > 0 ? script->version() : other->version()).left(80)),
            qPrintable(order > 0 ? file.filePath() : otherPath));
        if (order > 0) {
            m_scripts.replace(m_scripts.indexOf(other), script.release());
            emit scriptAboutToBeDeleted(other);
            delete other;
        }
    }
}

void OVScriptEngine::keepStoredUuid(OVScript *script, const QString &uuid)
{
    // A stored script is known by its file name: the downloaded mark, its file and the other
    // records' uuids all go by it. A file claiming another uuid would slip past the mark or stand
    // in for another script's file.
    if (script->uuid() == uuid || !OVScriptFile::isScriptFileUuid(uuid))
        return;
    qWarning("The script file %s names the uuid %s; it is known by its file name.",
        qPrintable(uuid), qPrintable(script->uuid().left(80)));
    script->setUuid(uuid);
}

void OVScriptEngine::addScript(OVScript *script)
{
    if (script)
        m_scripts.append(script);
}

void OVScriptEngine::deleteScript(OVScript *script)
{
    if (!script)
        return;
    m_scripts.removeAll(script);
    const QString uuid = script->uuid();
    if (OVScriptFile::isScriptFileUuid(uuid))
        QFile::remove(OVScriptFile::folder() + uuid);
    else
        qWarning("The file of the script \"%s\" was left alone: its uuid is no script file name.",
            qPrintable(script->name().left(80)));
    VEDoriro::ScriptConsent::forget(uuid);
    emit scriptAboutToBeDeleted(script);
    delete script;
}

void OVScriptEngine::clear()
{
    const QList<OVScript *> scripts = m_scripts;
    m_scripts.clear();
    for (OVScript *script : scripts) {
        emit scriptAboutToBeDeleted(script);
        delete script;
    }
}

QList<OVScript *> OVScriptEngine::getScriptListOfType(OVScript::ScriptType type) const
{
    QList<OVScript *> found;
    for (OVScript *script : m_scripts) {
        if (script->type() == type)
            found.append(script);
    }
    return found;
}

OVScript *OVScriptEngine::getScriptFromUuid(const QString &uuid) const
{
    for (OVScript *script : m_scripts) {
        if (script->uuid().compare(uuid, Qt::CaseInsensitive) == 0)
            return script;
    }
    return nullptr;
}

void OVScriptEngine::addUpdatedScript(const QString &uuid, const QString &path)
{
    if (!OVScriptFile::isScriptFileUuid(uuid)) {
        qWarning(
            "A script was not installed: \"%s\" is not a script uuid.", qPrintable(uuid.left(80)));
        return;
    }
    if (OVScript *old = getScriptFromUuid(uuid)) {
        m_scripts.removeAll(old);
        emit scriptAboutToBeDeleted(old);
        delete old;
    }
    auto *script = new OVScript(uuid);
    loadScriptFromFile(script, path);
    keepStoredUuid(script, uuid);
    m_scripts.append(script);
    emit scriptUpdated(script);
}

void OVScriptEngine::loadScriptFromFile(OVScript *script, const QString &path)
{
    if (script)
        OVScriptFile::load(script, path);
}

bool OVScriptEngine::saveScriptToFile(OVScript *script, const QString &path)
{
    return script && OVScriptFile::save(*script, path);
}

QString OVScriptEngine::shortcutKey(int slot)
{
    if (slot < 0 || slot >= SlotCount)
        return QString();
    return QStringLiteral("ScriptShortcut_").mid(slot);
}

OVScript *OVScriptEngine::scriptForShortcut(int slot) const
{
    const QString key = shortcutKey(slot);
    if (key.isEmpty())
        return nullptr;
    const QSettings settings;
    if (!settings.contains(key))
        return nullptr;
    return getScriptFromUuid(settings.value(key).toString());
}

int OVScriptEngine::shortcutForScript(OVScript *script) const
{
    if (!script)
        return -1;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const OVScript *assigned = scriptForShortcut(slot);
        if (assigned && assigned->uuid() == script->uuid())
            return slot;
    }
    return -1;
}

void OVScriptEngine::setScriptShortcut(OVScript *script, int slot)
{
    if (!script || slot < -1 || slot >= SlotCount)
        return;
    QSettings settings;
    const int old = shortcutForScript(script);
    if (old != -1)
        settings.remove(shortcutKey(old));
    if (slot != -1)
        settings.setValue(shortcutKey(slot), script->uuid());
}
