#pragma once

#include <QList>
#include <QString>

class LTTemplate;

// The object-template and material-template lists; owns the templates of both. The template store
// derives from it and fills the lists. Interface thread only.
class LTTemplateContainer
{
public:
    LTTemplateContainer() = default;
    LTTemplateContainer(const LTTemplateContainer &) = delete;
    LTTemplateContainer &operator=(const LTTemplateContainer &) = delete;
    // Calls clear().
    ~LTTemplateContainer();

    QList<LTTemplate *> objectTemplates() const { return m_objectTemplates; }
    QList<LTTemplate *> materialTemplates() const { return m_materialTemplates; }

    // The first template of the list whose uuid equals uuid ignoring letter case, or null.
    LTTemplate *getObjectTemplateFromUuid(const QString &uuid) const;
    LTTemplate *getMaterialTemplateFromUuid(const QString &uuid) const;

    // Deletes every template with its instance object, the instance's graph and undo stack:
    // object templates first, then material templates, each list from its first entry.
    void clear();

protected:
    QList<LTTemplate *> m_objectTemplates;
    QList<LTTemplate *> m_materialTemplates;
};
