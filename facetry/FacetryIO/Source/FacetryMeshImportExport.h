#pragma once

// Mesh interchange files (OBJ, OFF, OpenMesh's OM, PLY, STL) read and written through OpenMesh's
// file readers and writers; the format follows the file name's extension.

#include "FacetryShared.h"

#include <bitset>
#include <string>

namespace Facetry {

class Mesh;

// Option bits handed to OpenMesh's readers and writers; all clear after construction. Positions
// 1 to 3 have no effect.
class ImportExportOptions
{
public:
    enum Flag {
        Binary = 0,
        VertexNormal = 4,
        VertexColor = 5,
        VertexTexCoord = 6,
        EdgeColor = 7,
        FaceNormal = 8,
        FaceColor = 9,
        ColorAlpha = 10,
    };

    bool check(Flag flag) const { return m_bits.test(static_cast<size_t>(flag)); }
    void set(Flag flag, bool on = true) { m_bits.set(static_cast<size_t>(flag), on); }

    bool isBinary() const { return check(Binary); }
    bool vertexHasNormal() const { return check(VertexNormal); }
    bool vertexHasColor() const { return check(VertexColor); }
    bool vertexHasTexcoord() const { return check(VertexTexCoord); }
    bool edgeHasColor() const { return check(EdgeColor); }
    bool faceHasNormal() const { return check(FaceNormal); }
    bool faceHasColor() const { return check(FaceColor); }
    bool colorHasAlpha() const { return check(ColorAlpha); }

private:
    std::bitset<11> m_bits;
};

// Reading and writing of interchange files; no state. Only what OpenMesh's readers and writers
// handle travels: positions, faces and the standard attributes the options name. The library's
// own properties (corner UVs, material and texture ids, element ids) are neither read nor
// written.
class MeshImportExport
{
public:
    // A new mesh with what the reader found in the file, never null. A file passes
    // ImportCheck before it reaches the reader: one that is missing, has no reader for its
    // extension or is refused by the check, and one whose stored connectivity the reader left
    // broken, gives a mesh with no elements and one warning in the library's log naming the file
    // and the reason. A file the reader stops in gives the elements read before. Attributes the
    // reader hands to elements the kernel does not have are dropped. The mesh keeps OpenMesh's
    // standard normals, vertex colours and texture coordinates, edge and face colours. Normals
    // that the file does not supply (or the options do not ask for) and the library's corner UVs
    // start at zero. The options are not changed.
    static SharedPointer<Mesh> read(const std::string &fileName, ImportExportOptions &options);
    // True when the writer wrote the file; false for an empty name, an extension without writer
    // or an output error. STL files hold triangles only: polygons are written triangulated.
    // Elements marked deleted are not written: the file is that of the mesh after collectGarbage.
    static bool write(
        SharedPointer<Mesh> mesh, const std::string &fileName, ImportExportOptions &options);
};

} // namespace Facetry
