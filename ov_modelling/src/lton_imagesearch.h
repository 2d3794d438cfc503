#pragma once

// The web image search that the image texture node asks for a picture when its file name begins
// with "#". The application installs its search client at start-up; without one such a name
// fetches nothing. Tests install a fake.

#include <QByteArray>
#include <QString>

namespace LTOVNodes {

// One synchronous image search. Used on the interface thread only.
class IImageSearch
{
public:
    virtual ~IImageSearch();

    // The raw bytes of the result at offset (0 the first) among the images found for query;
    // empty when the search or the download fails or finds nothing.
    virtual QByteArray firstImage(const QString &query, int offset) = 0;
};

// The installed search; null until one is installed (and after null is installed). Not owned:
// the installer keeps it alive while it is installed.
void setImageSearch(IImageSearch *search);
IImageSearch *imageSearch();

} // namespace LTOVNodes
