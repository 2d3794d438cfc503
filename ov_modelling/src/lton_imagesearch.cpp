/*
 * Keeps one process-wide search pointer that setImageSearch replaces and imageSearch returns,
 * without any locking.
 */
#include "lton_imagesearch.h"

namespace LTOVNodes {

namespace {

IImageSearch *installedSearch = nullptr;

} // namespace

IImageSearch::~IImageSearch() = default;

void setImageSearch(IImageSearch *search)
{
    installedSearch = search;
}

IImageSearch *imageSearch()
{
    return installedSearch;
}

} // namespace LTOVNodes
