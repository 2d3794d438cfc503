#include "ovnlpextensionengine.h"

#include "ovnlpextension.h"

OVNLPExtensionEngine::OVNLPExtensionEngine(const QString &storageRoot)
    : m_storageRoot(storageRoot)
{ }

OVNLPExtensionEngine::~OVNLPExtensionEngine()
{
    qDeleteAll(m_extensions);
}

void OVNLPExtensionEngine::addExtension(OVNLPExtension *extension)
{
    if (extension)
        m_extensions.append(extension);
}
