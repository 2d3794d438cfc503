#pragma once

namespace VEDoriro {

// The reference count every script type of the object model carries: 1 at creation, addRef adds
// one, release takes one and deletes the object at zero. Derived is the concrete wrapper class
// (no virtual destructor is needed: the count deletes the class it belongs to). Counts are plain
// ints: wrappers live on the thread that runs the scripts.
template<class Derived>
class NGRefCounted
{
public:
    NGRefCounted() = default;
    NGRefCounted(const NGRefCounted &) = delete;
    NGRefCounted &operator=(const NGRefCounted &) = delete;

    int addRef() { return ++m_refCount; }
    void release()
    {
        if (--m_refCount == 0)
            delete static_cast<Derived *>(this);
    }
    int refCount() const { return m_refCount; }

protected:
    ~NGRefCounted() = default;

private:
    int m_refCount = 1;
};

} // namespace VEDoriro
