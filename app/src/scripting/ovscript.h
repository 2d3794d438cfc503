#pragma once

#include <QCoreApplication>
#include <QString>

QT_BEGIN_NAMESPACE
class QTreeWidgetItem;
QT_END_NAMESPACE

// One user script of the script engine's store: identity (uuid, also its file name in the
// storage folder's "scripts"), display name (the name "#import" directives look for), type,
// the class the engine instantiates, version, description and source code, with the line and
// changed flag that the script editors keep. The record owns its item in a script list of the
// interface and deletes it with itself. Interface thread only.
class OVScript
{
    Q_DECLARE_TR_FUNCTIONS(OVScript)

public:
    // Fixed to int: a file may name any type number, which the record keeps as it is read.
    enum ScriptType : int { Generic = 0, Tool = 1, Include = 2, Component = 3 };

    // A new script: a new random uuid (braced), version "00.000".
    OVScript();
    // A script read from a file or installed from a download: that uuid, no version.
    explicit OVScript(const QString &uuid);
    ~OVScript();

    OVScript(const OVScript &) = delete;
    OVScript &operator=(const OVScript &) = delete;

    QString name() const { return m_name; }
    QString className() const { return m_className; }
    QString uuid() const { return m_uuid; }
    QString code() const { return m_code; }
    QString version() const { return m_version; }
    QString description() const { return m_description; }
    ScriptType type() const { return m_type; }
    QTreeWidgetItem *treeWidgetItem() const { return m_treeWidgetItem; }
    int lineNumber() const { return m_lineNumber; }
    bool isChanged() const { return m_changed; }

    // These store the value and mark the record changed.
    void setName(const QString &name);
    void setType(ScriptType type);
    void setVersion(const QString &version);
    void setDescription(const QString &description);
    void setCode(const QString &code);
    // The class-name rule: the prefix of the current type ("Generic_", "Tool_", "Component_";
    // none for an Include) unless the text begins with it, then white space simplified and every
    // blank made "_". Marks the record changed.
    void setClassName(const QString &text);

    // These do not mark the record changed.
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    void setTreeWidgetItem(QTreeWidgetItem *item) { m_treeWidgetItem = item; }
    void setLineNumber(int line) { m_lineNumber = line; }
    void setIsChanged(bool changed) { m_changed = changed; }

    // "Generic", "Tool", "Include" or "Component" (translated); empty for any other value.
    static QString scriptTypeName(ScriptType type);

private:
    QString m_name;
    QString m_className;
    QTreeWidgetItem *m_treeWidgetItem = nullptr;
    ScriptType m_type = Generic;
    QString m_uuid;
    QString m_code;
    QString m_version;
    QString m_description;
    int m_lineNumber = 0;
    bool m_changed = false;
};
