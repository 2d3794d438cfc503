#pragma once

#include <QList>
#include <QObject>
#include <QString>

class OVNLPExtension;

// The language extensions of the text-to-scene engine, in list order (new ones at the end); the
// engine owns them. The order matters to the lookups of a parse: when two extensions of one type
// declare the same pattern, the first one is meant. Interface thread only.
class OVNLPExtensionEngine : public QObject
{
    Q_OBJECT

public:
    // An engine for the storage root (empty: the application's storage location) with no
    // extension yet.
    explicit OVNLPExtensionEngine(const QString &storageRoot);
    ~OVNLPExtensionEngine() override;

    QString storageRoot() const { return m_storageRoot; }
    // A copy of the list.
    QList<OVNLPExtension *> extensionList() const { return m_extensions; }
    // Appends the extension; the engine owns it from now on.
    void addExtension(OVNLPExtension *extension);

private:
    QString m_storageRoot;
    QList<OVNLPExtension *> m_extensions;
};
