#include "lton_meshtoollinks.h"

#include <QUrl>

#include <cstring>

namespace LTOVNodes {

namespace MeshToolLinks {

namespace {

struct LinkText
{
    const char *name;
    const char *url;
};

// Both Catmull-Clark names lead to the article on the subdivision surface, which covers the
// scheme and the surfaces it converges to.
const LinkText Links[] = {
    {"Catmull-Clark Subdivision",
        "https://en.wikipedia.org/wiki/Catmull%E2%80%93Clark_subdivision_surface"},
    {"Catmull-Clark Surface",
        "https://en.wikipedia.org/wiki/Catmull%E2%80%93Clark_subdivision_surface"},
    {"Triangle Mesh", "https://en.wikipedia.org/wiki/Triangle_mesh"},
    {"Surface Normal", "https://en.wikipedia.org/wiki/Normal_(geometry)"},
    {"Polygonal Modelling", "https://en.wikipedia.org/wiki/Polygonal_modeling"},
};

} // namespace

QString address(const char *name)
{
    if (!name)
        return QString();
    for (const LinkText &entry : Links) {
        if (std::strcmp(entry.name, name) == 0)
            return QString::fromLatin1(entry.url);
    }
    return QString();
}

VAZevir::HelpLink link(const char *name)
{
    return VAZevir::HelpLink(QString::fromLatin1(name), QUrl(address(name)));
}

} // namespace MeshToolLinks

} // namespace LTOVNodes
