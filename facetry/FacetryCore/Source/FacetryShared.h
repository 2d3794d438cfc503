#pragma once

// Ownership of the library's shared geometry objects (meshes, curves, commands, draw buffers):
// an intrusive reference count in the object (RefCountedItem) and the smart pointer that holds
// it (SharedPointer), plus the marker base of classes that must not be copied.
//
// Locking: each RefCountedItem has its own mutex, which guards its reference count and nothing
// else. It is never held while another lock is taken, nor while the object is deleted.

#include <atomic>
#include <cstdint>

class QMutex;

namespace Facetry {

// Base of classes that must not be copied: no copy constructor, no assignment.
class NonCopyable
{
public:
    NonCopyable(const NonCopyable &) = delete;
    NonCopyable &operator=(const NonCopyable &) = delete;

protected:
    NonCopyable() { }
    ~NonCopyable() { }
};

// Base of every shared geometry object. A new object has count 0 and belongs to nobody; the
// SharedPointers that take it raise the count, and the release that brings it back to 0 deletes
// the object through its virtual destructor. Objects must therefore live on the heap.
//
// A copy of a derived object starts with count 0 and a lock of its own; assigning one derived
// object to another leaves the target's count and lock as they were.
class RefCountedItem
{
public:
    RefCountedItem();
    RefCountedItem(const RefCountedItem &other);
    RefCountedItem &operator=(const RefCountedItem &other);
    virtual ~RefCountedItem();

    void addRef();
    // Deletes the object when this call brings the count to 0.
    void removeRef();

    // Snapshots of the count, read without the lock.
    std::int32_t getRefCount() const;
    bool isUnique() const { return getRefCount() < 2; }
    bool isShared() const { return getRefCount() > 1; }

private:
    // Changed only under m_lock; atomic so that the unlocked snapshot reads are not data races.
    std::atomic<std::int32_t> m_refCount;
    QMutex *m_lock;
};

// Holder of one shared object (T derives from RefCountedItem). Copies share the object; the
// object lives as long as any holder does. Plain pointers taken from a SharedPointer are
// borrowed: never released by their user and used only while some SharedPointer holds the
// object. One SharedPointer value must not be assigned or destroyed by two threads at once;
// different SharedPointers to the same object may be used from any threads.
template<typename T>
class SharedPointer
{
public:
    SharedPointer() = default;
    SharedPointer(T *object)
        : m_object(object)
    {
        if (m_object)
            m_object->addRef();
    }
    SharedPointer(const SharedPointer &other)
        : SharedPointer(other.m_object)
    { }
    // Moving hands the share over without touching the count (and its lock); the source is left
    // null. Containers of shares grow by moving.
    SharedPointer(SharedPointer &&other) noexcept
        : m_object(other.m_object)
    {
        other.m_object = nullptr;
    }
    ~SharedPointer()
    {
        if (m_object)
            m_object->removeRef();
    }

    // The new object is taken before the old one is released, so an object that only the old
    // one keeps alive survives the assignment.
    SharedPointer &operator=(T *object)
    {
        if (object == m_object)
            return *this;
        if (object)
            object->addRef();
        T *old = m_object;
        m_object = object;
        if (old)
            old->removeRef();
        return *this;
    }
    SharedPointer &operator=(const SharedPointer &other) { return *this = other.m_object; }
    SharedPointer &operator=(SharedPointer &&other) noexcept
    {
        if (this != &other) {
            T *old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            if (old)
                old->removeRef();
        }
        return *this;
    }

    T *operator->() const { return m_object; }
    operator T *() const { return m_object; }
    T *ptr() const { return m_object; }
    // The object; the pointer must not be null.
    T &reference() { return *m_object; }
    const T &reference() const { return *m_object; }

    bool operator!() const { return m_object == nullptr; }
    bool operator==(T *object) const { return m_object == object; }
    bool operator!=(T *object) const { return m_object != object; }
    bool operator!=(const SharedPointer &other) const { return m_object != other.m_object; }

private:
    T *m_object = nullptr;
};

} // namespace Facetry
