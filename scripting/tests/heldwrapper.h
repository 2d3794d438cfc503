#pragma once

// Releases the one reference a case holds on a script object when the case ends.
template<class T>
struct Held
{
    explicit Held(T *object)
        : object(object)
    { }
    ~Held()
    {
        if (object)
            object->release();
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    T *get() const { return object; }
    T *operator->() const { return object; }
    T &operator*() const { return *object; }
    // One more reference, for an operation that takes a handle argument over.
    T *handle() const
    {
        object->addRef();
        return object;
    }
    // Lets go of the object before the case ends.
    void reset()
    {
        if (object)
            object->release();
        object = nullptr;
    }

    T *object;
};
