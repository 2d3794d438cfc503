/*
 * Finds templates by uuid with a linear scan that ignores letter case, and tears both lists down
 * one entry at a time.
 */
#include "ltf_templatecontainer.h"

#include "ltf_template.h"

namespace {

LTTemplate *findByUuid(const QList<LTTemplate *> &templates, const QString &uuid)
{
    for (LTTemplate *candidate : templates) {
        if (candidate->uuid().compare(uuid, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return nullptr;
}

} // namespace

LTTemplateContainer::~LTTemplateContainer()
{
    clear();
}

LTTemplate *LTTemplateContainer::getObjectTemplateFromUuid(const QString &uuid) const
{
    return findByUuid(m_objectTemplates, uuid);
}

LTTemplate *LTTemplateContainer::getMaterialTemplateFromUuid(const QString &uuid) const
{
    return findByUuid(m_materialTemplates, uuid);
}

void LTTemplateContainer::clear()
{
    // takeFirst() unlinks the entry before its instance and then the template itself are deleted,
    // so a lookup made during those deletions cannot return a template that is half gone.
    while (!m_objectTemplates.isEmpty()) {
        LTTemplate *first = m_objectTemplates.takeFirst();
        first->deleteObjectInstance();
        delete first;
    }
    while (!m_materialTemplates.isEmpty()) {
        LTTemplate *first = m_materialTemplates.takeFirst();
        first->deleteMaterialInstance();
        delete first;
    }
}
