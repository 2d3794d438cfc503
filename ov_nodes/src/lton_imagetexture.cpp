/*
 * Hands out one shared type uuid, parsed on the first call.
 */
#include "lton_imagetexture.h"

namespace LTOVNodes {

const QUuid &imageTextureType()
{
    // Static, so the returned reference stays valid after the call.
    static const QUuid type(QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}"));
    return type;
}

} // namespace LTOVNodes
