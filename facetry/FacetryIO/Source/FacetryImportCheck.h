#pragma once

// The check an interchange file passes before OpenMesh's readers see it. Those readers trust
// what a file declares: a PLY header without its end is parsed for ever, a property line before
// any element crashes the PLY header parser, a vertex, face or corner count larger than the
// file makes the OFF and PLY readers loop or allocate far beyond the file's size, and the OBJ
// and OM readers assert on forms they do not expect. The check reads each format's header with
// code of its own, bounds every declared count by what the file's size can hold, and walks the
// element data of the counted formats (OFF, PLY, OM) the way the reader will consume it,
// refusing anything the reader would read out of step. A file it accepts is read by OpenMesh as
// before, in time and memory proportional to its size.

#include "FacetryMeshImportExport.h"

#include <cstddef>
#include <string>

namespace Facetry {

// Checks of interchange files against their format and against what OpenMesh's readers handle.
// No state; any thread may call. Each check returns the reason the file must not be read, a
// sentence fragment such as "its PLY header has no end_header line", or an empty string when the
// file may go to the reader. The checks never read outside the bytes they are given, and take
// time and memory proportional to them, whatever the bytes are.
class ImportCheck
{
public:
    enum class Format { Unknown, Obj, Off, Om, Ply, Stl, StlAscii, StlBinary };

    // The reader OpenMesh picks for the name: by its extension after the last dot, in any case
    // ("obj", "off", "om", "ply", "stl", "stla", "stlb"). Unknown for any other name; OpenMesh
    // itself would also take names whose extension is only a part of one of these (such as "st"
    // or an empty one) and hand them to whichever reader it finds first, so those are refused.
    static Format formatOf(const std::string &fileName);

    // Runs the check of the name's format on the file. A name without a known extension, a
    // missing file and anything but a regular file (a pipe or a device never ends) are refused
    // as well. The file is mapped into memory for the check and released before it returns.
    static std::string checkFile(const std::string &fileName, const ImportExportOptions &options);

    // OBJ: line based, without counts. Every face corner starts with a vertex index, and the
    // material libraries ("mtllib", looked up beside the file as the reader does) are regular
    // files, folders or missing.
    static std::string checkObj(const char *data, size_t size, const std::string &fileName);
    // OFF, text or binary: the first line [ST][C][N]OFF [BINARY], three counts, then the
    // vertices and faces as the reader consumes them. The reader's binary layout depends on the
    // options (face colours and alpha), so the check takes them too.
    static std::string checkOff(const char *data, size_t size, const ImportExportOptions &options);
    // OpenMesh's own format, versions 2.0 to 2.2: the 16-byte header (magic, mesh kind,
    // version, three counts bounded by the file's size), then every chunk up to the end mark in
    // a form the writer makes, in an order that adds the elements before naming them, with its
    // data inside the file and its connectivity values naming elements the header counts.
    // Custom properties are taken only of fixed-size types and under names the mesh does not
    // use itself. Whether the connectivity is whole is checked after the read.
    static std::string checkOm(const char *data, size_t size);
    // PLY, text or binary of either byte order: the header's keywords, types and list forms,
    // its end within a bounded length, then every element row as the reader consumes it.
    static std::string checkPly(const char *data, size_t size);
    // STL: a binary file's triangle count must match its size exactly; a text file starts with
    // "solid". Format Stl decides between the two as the reader does (binary when the size
    // matches the count), StlAscii and StlBinary are the forced forms of "stla" and "stlb".
    static std::string checkStl(const char *data, size_t size, Format format);
};

} // namespace Facetry
