#pragma once

// Small commands that change one attribute of one mesh element (position, normal, tangent, state
// snapshot, status, edge sharpness) or the selection flag of every element of one kind. Elements
// are named by their ids, taken at construction and resolved every time the command runs, so a
// command stays valid through garbage collection by other commands and when it is retargeted to
// an equal copy of the mesh. A command whose element no longer resolves does nothing.

#include "FacetryCommand.h"
#include "FacetryElementState.h"
#include "FacetryStatusInfo.h"
#include "FacetryTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Facetry {

// Moves a vertex: execute and redo write the new position, undo the position the vertex had at
// construction. Normals are not recomputed.
class SetVertexCmd : public Command
{
public:
    SetVertexCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex, const Vec3 &position,
        const std::string &text);
    ~SetVertexCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    VertexDynHandle m_vertex;
    Vec3 m_oldPosition;
    Vec3 m_newPosition;
};

// Marks an edge sharp or smooth. Every run writes the value it holds and keeps the value it
// replaced, so undo and redo are the same swap. A mesh without sharpness data reads as smooth and
// gets the data on the first write.
class SetEdgeSharpnessCmd : public Command
{
public:
    SetEdgeSharpnessCmd(
        SharedPointer<Mesh> mesh, const EdgeHandle &edge, bool sharp, const std::string &text);
    ~SetEdgeSharpnessCmd() override;

    // Reports started and completed to the observer around the change.
    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The commands below follow SetVertexCmd: the value read at construction is written back by
// undo, the given value by execute and redo.

class SetVertexNormalCmd : public Command
{
public:
    SetVertexNormalCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex, const Vec3 &normal,
        const std::string &text);
    ~SetVertexNormalCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    VertexDynHandle m_vertex;
    Vec3 m_oldNormal;
    Vec3 m_newNormal;
};

class SetVertexTangentCmd : public Command
{
public:
    SetVertexTangentCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex, const Vec3 &tangent,
        const std::string &text);
    ~SetVertexTangentCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    VertexDynHandle m_vertex;
    Vec3 m_oldTangent;
    Vec3 m_newTangent;
};

// Applying a snapshot also gives the vertex the snapshot's id; the command finds the vertex under
// the id it had at construction, so the given snapshot should carry that id.
class SetVertexStateCmd : public Command
{
public:
    SetVertexStateCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex,
        const VertexState &state, const std::string &text);
    ~SetVertexStateCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    VertexDynHandle m_vertex;
    VertexState m_oldState;
    VertexState m_newState;
};

class SetVertexStatusCmd : public Command
{
public:
    SetVertexStatusCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex,
        const StatusInfo &status, const std::string &text);
    ~SetVertexStatusCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    VertexDynHandle m_vertex;
    StatusInfo m_oldStatus;
    StatusInfo m_newStatus;
};

class SetFaceNormalCmd : public Command
{
public:
    SetFaceNormalCmd(SharedPointer<Mesh> mesh, const FaceHandle &face, const Vec3 &normal,
        const std::string &text);
    ~SetFaceNormalCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    FaceDynHandle m_face;
    Vec3 m_oldNormal;
    Vec3 m_newNormal;
};

// Applying a snapshot also gives the face the snapshot's id; the command finds the face under the
// id it had at construction, so the given snapshot should carry that id.
class SetFaceStateCmd : public Command
{
public:
    SetFaceStateCmd(SharedPointer<Mesh> mesh, const FaceHandle &face, const FaceState &state,
        const std::string &text);
    ~SetFaceStateCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    FaceDynHandle m_face;
    FaceState m_oldState;
    FaceState m_newState;
};

class SetFaceStatusCmd : public Command
{
public:
    SetFaceStatusCmd(SharedPointer<Mesh> mesh, const FaceHandle &face, const StatusInfo &status,
        const std::string &text);
    ~SetFaceStatusCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    FaceDynHandle m_face;
    StatusInfo m_oldStatus;
    StatusInfo m_newStatus;
};

// Applying a snapshot also gives the edge the snapshot's id; the command finds the edge under the
// id it had at construction, so the given snapshot should carry that id.
class SetEdgeStateCmd : public Command
{
public:
    SetEdgeStateCmd(SharedPointer<Mesh> mesh, const EdgeHandle &edge, const EdgeState &state,
        const std::string &text);
    ~SetEdgeStateCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    EdgeDynHandle m_edge;
    EdgeState m_oldState;
    EdgeState m_newState;
};

class SetEdgeStatusCmd : public Command
{
public:
    SetEdgeStatusCmd(SharedPointer<Mesh> mesh, const EdgeHandle &edge, const StatusInfo &status,
        const std::string &text);
    ~SetEdgeStatusCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    EdgeDynHandle m_edge;
    StatusInfo m_oldStatus;
    StatusInfo m_newStatus;
};

// Selection of every element of one kind: execute and redo select or deselect all of them; undo
// gives back the selection that execute found (recorded by element ids).
class SetVerticesSelectionCmd : public Command
{
public:
    SetVerticesSelectionCmd(SharedPointer<Mesh> mesh, bool selected, const std::string &text);
    ~SetVerticesSelectionCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    bool m_selected;
    // The vertices that were selected when execute ran.
    std::vector<VertexDynHandle> m_previouslySelected;
};

class SetFacesSelectionCmd : public Command
{
public:
    SetFacesSelectionCmd(SharedPointer<Mesh> mesh, bool selected, const std::string &text);
    ~SetFacesSelectionCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    bool m_selected;
    std::vector<FaceDynHandle> m_previouslySelected;
};

class SetEdgesSelectionCmd : public Command
{
public:
    SetEdgesSelectionCmd(SharedPointer<Mesh> mesh, bool selected, const std::string &text);
    ~SetEdgesSelectionCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    bool m_selected;
    std::vector<EdgeDynHandle> m_previouslySelected;
};

} // namespace Facetry
