#pragma once

// The quads of a grid of vertices laid out row by row, written straight into the kernel's links
// on the shared workers instead of face by face: a terrain's mesh of a hundred thousand cells is
// built in a fraction of the time face-by-face adding takes.

namespace Facetry {

class Mesh;

// Adds face r * (columns - 1) + c for every cell (r, c) of a grid of columns x rows vertices,
// vertex r * columns + c, with the corners g, g + 1, g + columns + 1, g + columns in that order
// (g = r * columns + c). The mesh must hold exactly columns * rows vertices, none with a
// halfedge, and no edge or face: then the faces are those addFace gives for the same corner
// lists, each iterated from its first corner, every border vertex's halfedge on the border, the
// new elements with zero normals and corner coordinates and default flags and ids. Only the
// numbering of edges and halfedges differs (gridCornerHalfedge gives it). Answers false and
// changes nothing for any other mesh, or for fewer than two columns or rows.
bool addGridQuads(Mesh &mesh, int columns, int rows);

// The halfedge that ends at corner k (0 to 3, in the order above) of face `face` of a grid made
// by addGridQuads with these dimensions.
int gridCornerHalfedge(int columns, int rows, int face, int corner);

} // namespace Facetry
