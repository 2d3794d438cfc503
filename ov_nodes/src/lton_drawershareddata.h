#pragma once

#include "lton_ovnode.h"

#include <QReadWriteLock>

namespace LTOVNodes {

// Per-node state that every viewport's drawer of a node shares: what does not depend on one
// OpenGL context (display meshes, cached draw objects, the state of an edit, one display
// setting). Drawer kinds derive their own shared types from it. Owned by the node (see OVNode);
// drawers and tools only hold handles.
//
// Locking: drawers take lock() for writing while they rebuild the shared objects, and for reading
// while they draw from them. The lock is not recursive.
class DrawerSharedDataInstance
{
public:
    DrawerSharedDataInstance();
    virtual ~DrawerSharedDataInstance();

    DrawerSharedDataInstance(const DrawerSharedDataInstance &) = delete;
    DrawerSharedDataInstance &operator=(const DrawerSharedDataInstance &) = delete;

    QReadWriteLock *lock() { return &m_lock; }

    // One per-node display setting a drawer may keep here (so that all views agree); 0 at first.
    int sharedSetting;

private:
    QReadWriteLock m_lock;
};

// A typed handle to a node's shared drawer data, as a T (a DrawerSharedDataInstance or a type
// derived from it). An empty handle holds null. The handle owns nothing; it must not outlive the
// node.
template<typename T>
class DrawerSharedData
{
public:
    explicit DrawerSharedData(T *data = nullptr)
        : m_data(data)
    { }
    DrawerSharedData(const DrawerSharedData &other) = default;
    DrawerSharedData &operator=(const DrawerSharedData &other) = default;
    virtual ~DrawerSharedData() { }

    T *data() { return m_data; }
    const T *data() const { return m_data; }
    // The data's read-write lock; null for an empty handle.
    QReadWriteLock *lock() { return m_data ? m_data->lock() : nullptr; }

private:
    T *m_data;
};

// The process-wide access point that creates a node's shared drawer data on the first request and
// stores it in the node. The first request fixes the data's type: drawers whose shared type
// derives from another request the derived type first.
//
// Creation is not locked; it happens on the interface thread (drawer and tool construction).
class DrawerSingleton
{
public:
    // The single instance, created on first use and destroyed at exit.
    static DrawerSingleton &instance();

    // A handle to node's shared data as a T, created (default-constructed) when the node has none
    // yet. When the node's data exists but is not a T (a request with an unrelated type), the
    // handle is empty; the data stays as it is. Null node: an empty handle.
    template<typename T>
    DrawerSharedData<T> getSharedData(const OVNode *node)
    {
        if (!node)
            return DrawerSharedData<T>();
        if (!node->m_sharedData)
            node->m_sharedData = new T();
        return DrawerSharedData<T>(dynamic_cast<T *>(node->m_sharedData));
    }

private:
    DrawerSingleton() = default;
};

} // namespace LTOVNodes
