#pragma once

#include <QString>

class ZEFScriptParamContainer;

// An installed image-effect script node: its script source with a few lines of description. A
// plain holder of texts that validates nothing; the handlers bound to it read its code and record
// here the parameter builder they made, the latest one winning.
class ZEFScriptNode
{
public:
    // The record of an installed file: uuid is the file's name, every other text is empty.
    explicit ZEFScriptNode(QString uuid);
    // A new record of its own: version "00.000", a fresh braced random uuid, no code.
    ZEFScriptNode();

    ZEFScriptNode(const ZEFScriptNode &) = delete;
    ZEFScriptNode &operator=(const ZEFScriptNode &) = delete;

    void setName(QString name) { m_name = std::move(name); }
    void setVersion(QString version) { m_version = std::move(version); }
    void setCreatedBy(QString createdBy) { m_createdBy = std::move(createdBy); }
    void setDescription(QString description) { m_description = std::move(description); }
    void setCode(QString code) { m_code = std::move(code); }

    QString version() const { return m_version; }
    QString uuid() const { return m_uuid; }
    QString code() const { return m_code; }
    // The display name, which messages about the script name.
    QString name() const { return m_name; }
    QString createdBy() const { return m_createdBy; }
    QString description() const { return m_description; }

    // Not owned: the builder's handler deletes it and clears this pointer when it still points
    // to it.
    void setScriptParamContainer(ZEFScriptParamContainer *container)
    {
        m_scriptParamContainer = container;
    }
    ZEFScriptParamContainer *scriptParamContainer() const { return m_scriptParamContainer; }

private:
    QString m_name;
    ZEFScriptParamContainer *m_scriptParamContainer = nullptr;
    QString m_uuid;
    QString m_code;
    QString m_version;
    QString m_createdBy;
    QString m_description;
};
