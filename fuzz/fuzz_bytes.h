#pragma once

// The input of a fuzz target read from the front as small values; every read past the end gives 0,
// so any input, however short, is a whole one.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace FuzzSupport {

class ByteReader
{
public:
    ByteReader(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    { }

    uint8_t byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    bool atEnd() const { return m_position >= m_size; }
    // A number in 0..count-1.
    int below(int count) { return count > 0 ? byte() % count : 0; }
    // An index in -1..count+1, so that -1 and indices past the end occur.
    int index(int count) { return byte() % (count + 3) - 1; }
    // A signed byte divided by 4.
    float coordinate() { return static_cast<float>(static_cast<int8_t>(byte())) / 4.0f; }
    // Three coordinates, as a vector type built from (x, y, z).
    template<typename Vector>
    Vector vector()
    {
        const float x = coordinate();
        const float y = coordinate();
        return Vector(x, y, coordinate());
    }
    // Two bytes, little end first, unsigned and signed.
    int word() { return byte() | (byte() << 8); }
    int signedWord() { return int16_t(uint16_t(word())); }
    // sizeof(T) bytes taken as the bits of a T.
    template<typename T>
    T raw()
    {
        uint8_t bytes[sizeof(T)];
        for (uint8_t &b : bytes)
            b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};

} // namespace FuzzSupport
