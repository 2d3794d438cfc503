#include "FacetryShared.h"

#include <QMutex>
#include <QMutexLocker>

namespace Facetry {

RefCountedItem::RefCountedItem()
    : m_refCount(0)
    , m_lock(new QMutex)
{ }

// A copy is a new object: it neither takes over the count nor shares the lock of the source.
RefCountedItem::RefCountedItem(const RefCountedItem &)
    : m_refCount(0)
    , m_lock(new QMutex)
{ }

// Assigning contents leaves this object's holders, and so its count and lock, as they were.
RefCountedItem &RefCountedItem::operator=(const RefCountedItem &)
{
    return *this;
}

RefCountedItem::~RefCountedItem()
{
    delete m_lock;
}

void RefCountedItem::addRef()
{
    QMutexLocker locker(m_lock);
    m_refCount.store(m_refCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void RefCountedItem::removeRef()
{
    bool released = false;
    {
        QMutexLocker locker(m_lock);
        const std::int32_t count = m_refCount.load(std::memory_order_relaxed) - 1;
        m_refCount.store(count, std::memory_order_relaxed);
        released = count == 0;
    }
    // Deleted only after the lock is released: the lock dies with the object. The mutex hand-over
    // orders every earlier holder's work on the object before this deletion.
    if (released)
        delete this;
}

std::int32_t RefCountedItem::getRefCount() const
{
    return m_refCount.load(std::memory_order_relaxed);
}

} // namespace Facetry
