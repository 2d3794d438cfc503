#pragma once

namespace VEDoriro {

// The reference that a handle argument ("Rgb@", "Terminal@") brings into an operation that only
// uses the object: released when the operation returns, on every path. A null handle brings
// none.
template<class T>
class HandleArgument
{
public:
    explicit HandleArgument(T *object)
        : m_object(object)
    { }
    ~HandleArgument()
    {
        if (m_object)
            m_object->release();
    }
    HandleArgument(const HandleArgument &) = delete;
    HandleArgument &operator=(const HandleArgument &) = delete;

    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T *m_object;
};

} // namespace VEDoriro
