#pragma once

// kdtools::pimpl_ptr<T>: owning pointer for private implementation objects.
// Owns exactly one T, deletes it on destruction and cannot be copied or
// moved. Constness propagates: a const pimpl_ptr only hands out const T.
// Not thread-safe beyond what T itself guarantees.

namespace kdtools {

template <typename T>
class pimpl_ptr
{
public:
    // Creates a new default-constructed T.
    pimpl_ptr() : d(new T) {}
    // Takes ownership of t (which may be null).
    explicit pimpl_ptr(T *t) : d(t) {}
    ~pimpl_ptr() { delete d; }

    pimpl_ptr(const pimpl_ptr &) = delete;
    pimpl_ptr &operator=(const pimpl_ptr &) = delete;

    T *get() { return d; }
    const T *get() const { return d; }

    T *operator->() { return d; }
    const T *operator->() const { return d; }

    T &operator*() { return *d; }
    const T &operator*() const { return *d; }

private:
    T *d;
};

} // namespace kdtools
