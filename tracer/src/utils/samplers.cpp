#include "samplers.h"

#include "sampletables.h"

#include <QtGlobal>

namespace LTTracer {

namespace {

// Table entry i, component k, for the three table shapes.
inline float entry(const float *table, int i, int)
{
    return table[i];
}
inline float entry(const float (*table)[2], int i, int k)
{
    return table[i][k];
}
inline float entry(const float (*table)[3], int i, int k)
{
    return table[i][k];
}

// a + b for a, b in [0, 1), brought back into [0, 1). The subtraction is exact.
inline float wrapSum(float a, float b)
{
    const float v = a + b;
    return v >= 1.0f ? v - 1.0f : v;
}

// The plain run: entries first..last, numbers beyond the table read modulo its size. The caller's
// write(index of the output element, table entry) stores one element.
template<int Size, typename Table, typename Write>
void plainRun(const Table &table, int first, int last, Write write)
{
    Q_ASSERT(first >= 0 || last < first);
    int written = 0;
    for (int i = first; i <= last; ++i) {
        if (i >= Size) {
            const int wraps = i / Size;
            i -= wraps * Size;
            last -= wraps * Size;
        }
        write(written++, table, i);
    }
}

// The shifted run for tables of Dim components: the shift starts as offset and grows by a table
// entry at every wrap; write(index of the output element, shifted components) stores one element.
template<int Size, int Dim, typename Table, typename Write>
void shiftedRun(const Table &table, int first, int last, const float (&offset)[Dim], Write write)
{
    Q_ASSERT(first >= 0 || last < first);
    float shift[Dim];
    for (int k = 0; k < Dim; ++k)
        shift[k] = offset[k];

    int written = 0;
    for (int i = first; i <= last; ++i) {
        if (i >= Size) {
            const int wraps = i / Size;
            i -= wraps * Size;
            last -= wraps * Size;
            const int shiftEntry = wraps % Size;
            for (int k = 0; k < Dim; ++k)
                shift[k] = wrapSum(shift[k], entry(table, shiftEntry, k));
        }
        float value[Dim];
        for (int k = 0; k < Dim; ++k)
            value[k] = wrapSum(entry(table, i, k), shift[k]);
        write(written++, value);
    }
}

} // namespace

void Sampler1D::getSamples(float *out, int first, int last)
{
    plainRun<SampleTable1DSize>(bc_sample_tab_1d, first, last,
        [out](int n, const float *table, int i) { out[n] = table[i]; });
}

void Sampler1D::getSamples(float *out, int first, int last, float offset)
{
    const float shift[1] = {offset};
    shiftedRun<SampleTable1DSize, 1>(
        bc_sample_tab_1d, first, last, shift, [out](int n, const float(&v)[1]) { out[n] = v[0]; });
}

void Sampler2D::getSamples(float (*out)[2], int first, int last)
{
    plainRun<SampleTable2DSize>(
        bc_sample_tab_2d, first, last, [out](int n, const float(*table)[2], int i) {
            out[n][0] = table[i][0];
            out[n][1] = table[i][1];
        });
}

void Sampler2D::getSamples(float (*out)[2], int first, int last, float ox, float oy)
{
    const float shift[2] = {ox, oy};
    shiftedRun<SampleTable2DSize, 2>(
        bc_sample_tab_2d, first, last, shift, [out](int n, const float(&v)[2]) {
            out[n][0] = v[0];
            out[n][1] = v[1];
        });
}

void Sampler3D::getSamples(VAZevir::Point *out, int first, int last)
{
    plainRun<SampleTable3DSize>(bc_sample_tab_3d, first, last,
        [out](int n, const float(*table)[3], int i) { out[n].set(table[i]); });
}

void Sampler3D::getSamples(VAZevir::Point *out, int first, int last, float ox, float oy, float oz)
{
    const float shift[3] = {ox, oy, oz};
    shiftedRun<SampleTable3DSize, 3>(bc_sample_tab_3d, first, last, shift,
        [out](int n, const float(&v)[3]) { out[n].set(v[0], v[1], v[2]); });
}

} // namespace LTTracer
