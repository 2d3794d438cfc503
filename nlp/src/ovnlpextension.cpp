#include "ovnlpextension.h"

#include <QUuid>

OVNLPExtension::OVNLPExtension()
    : m_uuid(QUuid::createUuid().toString())
{ }

OVNLPExtension::OVNLPExtension(const QString &uuid)
    : m_uuid(uuid)
{ }
