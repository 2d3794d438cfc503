/*
 * Starts a script record under a given uuid or a random one.
 */
#include "effects/zefscriptnode.h"

#include <QUuid>

ZEFScriptNode::ZEFScriptNode(QString uuid)
    : m_uuid(std::move(uuid))
{ }

ZEFScriptNode::ZEFScriptNode()
    : m_uuid(QUuid::createUuid().toString())
    , m_version(QStringLiteral("00.000"))
{ }
