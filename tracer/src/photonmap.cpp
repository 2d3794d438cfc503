#include "photonmap.h"

#include "ltu_boundingbox.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace LTTracer {

namespace {

// Ranges shorter than this are scanned instead of descended.
constexpr int LinearScanLength = 32;
constexpr float Pi = 3.14159265358979f;
// Search radius (squared) and result count of the radiance estimate at each radiance position.
constexpr float RadianceSearchRadius2 = 0.1f;
constexpr int RadianceSearchCount = 30;

int clampedMaxPhotons(int maxPhotons)
{
    return std::clamp(maxPhotons, 4, 4000000);
}

int clampedThreadCount(int numThreads)
{
    return std::max(numThreads, 1);
}

// Offers one photon to the tank when it lies within r2 and passes the normal filter.
inline void testPhoton(
    const Photon &photon, NearPhotonTank &tank, const Point &point, float &r2, const Vector *normal)
{
    float d2 = photon.position.distTo2(point);
    if (!(d2 < r2))
        return;
    if (normal) {
        if (!(VAZevir::dotProduct(*normal, photon.direction) < 0.0f))
            return;
        // A photon exactly at the point has no direction from it and keeps distance 0.
        if (d2 > 0.0f) {
            const float c2
                = std::min(VAZevir::cosVectors2(*normal, Vector(point, photon.position)), 0.9f);
            d2 /= 1.0f - c2;
            if (!(d2 < r2))
                return;
        }
    }
    tank.storePhoton(&photon, d2, r2);
}

} // namespace

void NearPhotonTank::storePhoton(const Photon *photon, float d2, float &r2)
{
    if (capacity <= 0)
        return;
    if (capacity == 1) {
        buffer[0] = NearPhoton(photon, d2);
        count = 1;
        r2 = d2;
        return;
    }
    if (count < capacity) {
        buffer[count++] = NearPhoton(photon, d2);
        if (count == capacity) {
            std::make_heap(buffer, buffer + count);
            r2 = buffer[0].distance2;
        }
        return;
    }
    std::pop_heap(buffer, buffer + count);
    buffer[count - 1] = NearPhoton(photon, d2);
    std::push_heap(buffer, buffer + count);
    r2 = buffer[0].distance2;
}

void splitSegment(Photon **pointers, int begin, int end)
{
    if (end <= begin + 1) {
        if (end > begin)
            pointers[begin]->axis = -1;
        return;
    }
    VAZevir::BoundingBox box;
    box.reset();
    for (int i = begin; i < end; ++i)
        box += pointers[i]->position;
    const float ex = box.span(0);
    const float ey = box.span(1);
    const float ez = box.span(2);
    // The longest extent; a tie goes to the lower axis, so y wins over z when both are longer
    // than x (never a split across an axis on which the range may be flat).
    int axis = 0;
    if (ey > ex && ey >= ez)
        axis = 1;
    else if (ez > ex && ez > ey)
        axis = 2;

    const int m = (begin + end) / 2;
    std::nth_element(pointers + begin, pointers + m, pointers + end, PhotonComparator(axis));
    pointers[m]->axis = axis;
    splitSegment(pointers, begin, m);
    if (end > m + 1)
        splitSegment(pointers, m + 1, end);
}

namespace {

// Scans photons[begin, end) in order as the search's linear step does. With the array's
// coordinates at hand (see m_coords), four photons at a time are picked by their squared distance,
// in the same operations and order as the plain test, so that the photons offered and the results
// stay those of the plain scan; each candidate then takes the whole test, against the tank's
// radius as it has shrunk.
void scanRange(const Photon *photons, const float *coords, int count, int begin, int end,
    NearPhotonTank &tank, const Point &point, float &r2, const Vector *normal)
{
    int i = begin;
#ifdef __SSE2__
    if (coords) {
        const float *xs = coords;
        const float *ys = coords + count;
        const float *zs = coords + 2 * std::size_t(count);
        const __m128 px = _mm_set1_ps(point.x());
        const __m128 py = _mm_set1_ps(point.y());
        const __m128 pz = _mm_set1_ps(point.z());
        for (; i + 4 <= end; i += 4) {
            const __m128 dx = _mm_sub_ps(_mm_loadu_ps(xs + i), px);
            const __m128 dy = _mm_sub_ps(_mm_loadu_ps(ys + i), py);
            const __m128 dz = _mm_sub_ps(_mm_loadu_ps(zs + i), pz);
            const __m128 d2 = _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            int candidates = _mm_movemask_ps(_mm_cmplt_ps(d2, _mm_set1_ps(r2)));
            while (candidates) {
                const int k = __builtin_ctz(unsigned(candidates));
                candidates &= candidates - 1;
                testPhoton(photons[i + k], tank, point, r2, normal);
            }
        }
    }
#else
    static_cast<void>(coords);
    static_cast<void>(count);
#endif
    for (; i < end; ++i)
        testPhoton(photons[i], tank, point, r2, normal);
}

// The search of checkBranch over an array of count photons, with its coordinates when given.
void searchBranch(const Photon *photons, const float *coords, int count, int begin, int end,
    NearPhotonTank &tank, const Point &point, float &r2, const Vector *normal)
{
    const int m = (begin + end) / 2;
    // Short ranges are scanned; so is a range whose node carries no split axis, which only an
    // array that was never sorted has.
    if (end < begin + LinearScanLength || photons[m].axis < 0 || photons[m].axis > 2) {
        scanRange(photons, coords, count, begin, end, tank, point, r2, normal);
        return;
    }
    const Photon &node = photons[m];
    const int axis = node.axis;
    const float delta = node.position[axis] - point[axis];
    if (point[axis] < node.position[axis]) {
        if (begin < m)
            searchBranch(photons, coords, count, begin, m, tank, point, r2, normal);
        if (delta * delta < r2 && m + 1 < end)
            searchBranch(photons, coords, count, m + 1, end, tank, point, r2, normal);
    } else {
        if (m + 1 < end)
            searchBranch(photons, coords, count, m + 1, end, tank, point, r2, normal);
        if (delta * delta < r2 && begin < m)
            searchBranch(photons, coords, count, begin, m, tank, point, r2, normal);
    }
    if (delta * delta < r2)
        testPhoton(node, tank, point, r2, normal);
}

} // namespace

void checkBranch(const Photon *photons, int begin, int end, NearPhotonTank &tank,
    const Point &point, float &r2, const Vector *normal)
{
    searchBranch(photons, nullptr, 0, begin, end, tank, point, r2, normal);
}

void PhotonMap::Permits::acquire(int n)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_released.wait(lock, [this, n] { return m_free >= n; });
    m_free -= n;
}

void PhotonMap::Permits::release(int n)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free += n;
    }
    m_released.notify_all();
}

PhotonMap::PhotonMap(int numThreads, int maxPhotons)
    : m_workers(clampedThreadCount(numThreads))
    , m_maxPhotons(clampedMaxPhotons(maxPhotons))
    , m_numThreads(clampedThreadCount(numThreads))
{
    for (int i = 0; i < 3; ++i)
        m_photons[i].reset(new Photon[m_maxPhotons]);
    m_radiancePositions.reset(new RadPhotonPos[m_maxPhotons / 4]);
}

PhotonMap::~PhotonMap() = default;

void PhotonMap::reset()
{
    m_full = false;
    m_sortedCount = 0;
    m_radianceProgress = 0;
    m_complete = false;
    for (int i = 0; i < 3; ++i) {
        m_photons[i].reset();
        m_photons[i].reset(new Photon[m_maxPhotons]);
    }
    m_photons[Radiance].reset();
    for (std::unique_ptr<float[]> &coords : m_coords)
        coords.reset();
    for (int &count : m_counts)
        count = 0;
    if (!m_radiancePositions)
        m_radiancePositions.reset(new RadPhotonPos[m_maxPhotons / 4]);
}

bool PhotonMap::storePhotons(const Photon *photons, int n, int map)
{
    std::lock_guard<std::mutex> locker(m_photonLock);
    const int room = m_maxPhotons - m_counts[map];
    if (n >= room) {
        n = room;
        m_full = true;
    }
    if (n > 0) {
        std::copy(photons, photons + n, m_photons[map].get() + m_counts[map]);
        m_counts[map] += n;
    }
    return m_full;
}

bool PhotonMap::storeRadiancePhotons(const RadPhotonPos *positions, int n)
{
    std::lock_guard<std::mutex> locker(m_radianceLock);
    const int room = m_maxPhotons / 4 - m_counts[Radiance];
    if (room <= 0)
        return true;
    const bool full = n >= room;
    if (full)
        n = room;
    if (n > 0) {
        std::copy(positions, positions + n, m_radiancePositions.get() + m_counts[Radiance]);
        m_counts[Radiance] += n;
    }
    return full;
}

void PhotonMap::notifyStart()
{
    m_workers.acquire(1);
}

void PhotonMap::notifyDone(int n)
{
    {
        std::lock_guard<std::mutex> locker(m_photonLock);
        m_counts[4] += n;
    }
    m_workers.release(1);
}

int PhotonMap::sortTrees()
{
    m_sortLock.lock();
    if (m_sortedCount == 0) {
        // Every registered participant has finished shooting once all permits are free.
        m_workers.acquire(m_numThreads);
        m_workers.release(m_numThreads);
    }
    if (m_sortedCount > 2) {
        m_sortLock.unlock();
        return -1;
    }
    const int i = m_sortedCount++;
    m_workers.acquire(1);
    m_sortLock.unlock();

    sortTree(i);
    m_workers.release(1);
    return i >= 2 ? -1 : 0;
}

void PhotonMap::sortTree(int i)
{
    const int n = m_counts[i];
    m_coords[i].reset();
    if (n <= 0 || !m_photons[i]) {
        m_photons[i].reset();
        return;
    }
    std::unique_ptr<Photon *[]> pointers(new Photon *[n]);
    Photon *unsorted = m_photons[i].get();
    for (int k = 0; k < n; ++k)
        pointers[k] = unsorted + k;
    splitSegment(pointers.get(), 0, n);
    std::unique_ptr<Photon[]> sorted(new Photon[n]);
    const std::size_t row = std::size_t(n);
    std::unique_ptr<float[]> coords(new float[3 * row]);
    for (int k = 0; k < n; ++k) {
        sorted[k] = *pointers[k];
        for (int axis = 0; axis < 3; ++axis)
            coords[std::size_t(axis) * row + std::size_t(k)] = sorted[k].position[axis];
    }
    m_photons[i] = std::move(sorted);
    m_coords[i] = std::move(coords);
}

int PhotonMap::calcRadianceMap()
{
    m_sortLock.lock();
    const int progress = m_radianceProgress;
    if (progress > m_numThreads) {
        m_sortLock.unlock();
        return -1;
    }
    if (progress == m_numThreads) {
        ++m_radianceProgress;
        m_sortLock.unlock();
        // Wait for every slice still being computed.
        m_workers.acquire(m_numThreads);
        m_workers.release(m_numThreads);
        m_radiancePositions.reset();
        m_photons[Direct].reset();
        m_coords[Direct].reset();
        m_counts[Direct] = 0;
        sortTree(Radiance);
        m_complete = true;
        return -1;
    }

    const int positions = m_counts[Radiance];
    const int chunk = positions / m_numThreads;
    const int rest = positions % m_numThreads;
    int begin = 0;
    int size = 0;
    if (progress == 0) {
        // Wait for all sorting, then make room for the radiance photons.
        m_workers.acquire(m_numThreads);
        m_workers.release(m_numThreads);
        m_photons[Radiance].reset(new Photon[std::max(positions, 1)]);
        m_coords[Radiance].reset();
        size = chunk + rest;
    } else {
        begin = rest + chunk * progress;
        size = chunk;
    }
    ++m_radianceProgress;
    m_workers.acquire(1);
    m_sortLock.unlock();

    computeRadianceSlice(begin, size);
    m_workers.release(1);
    return 0;
}

void PhotonMap::computeRadianceSlice(int begin, int size)
{
    NearPhoton buffer[RadianceSearchCount];
    Photon *radiancePhotons = m_photons[Radiance].get();
    for (int k = begin; k < begin + size; ++k) {
        const RadPhotonPos &position = m_radiancePositions[k];
        Photon &photon = radiancePhotons[k];
        photon.axis = -1;
        photon.position = position.position;
        photon.direction = position.normal;
        const Color *reflectance
            = position.reflectance.Y() > 0.001f ? &position.reflectance : nullptr;
        const Color *transmittance
            = position.transmittance.Y() > 0.001f ? &position.transmittance : nullptr;
        photon.power = radiancePhotonPower(buffer, RadianceSearchCount, position.position,
            RadianceSearchRadius2, position.normal, reflectance, transmittance)
                           .clipped(0.0f, 3.0f);
    }
}

Color PhotonMap::radiancePhotonPower(NearPhoton *buffer, int n, const Point &point, float r2,
    const Vector &normal, const Color *reflectance, const Color *transmittance) const
{
    const Color black(0.0f, 0.0f, 0.0f, 1.0f);
    if (!reflectance && !transmittance)
        return black;

    // One colour: only the photons arriving on its side are searched. Both: all photons, each
    // side weighted by its own colour.
    const Vector reversed = normal.flipped();
    const Vector *filter = nullptr;
    if (!transmittance)
        filter = &normal;
    else if (!reflectance)
        filter = &reversed;
    NearPhotonTank tank(n, buffer);
    for (int map = Direct; map <= Caustic; ++map) {
        if (m_photons[map] && m_counts[map] > 0)
            searchBranch(m_photons[map].get(), m_coords[map].get(), m_counts[map], 0, m_counts[map],
                tank, point, r2, filter);
    }
    if (tank.count == 0 || m_counts[4] <= 0 || !(r2 > 0.0f))
        return black;

    Color result = black;
    if (filter) {
        for (int i = 0; i < tank.count; ++i)
            result += buffer[i].photon->power;
        result *= reflectance ? *reflectance : *transmittance;
    } else {
        // Photons travelling against the normal light the front and are reflected; photons
        // travelling along it come through from behind. Grazing photons (on neither side) are
        // left out, as the one-colour filters leave them out.
        Color front = black;
        Color back = black;
        for (int i = 0; i < tank.count; ++i) {
            const Photon &photon = *buffer[i].photon;
            const float facing = VAZevir::dotProduct(normal, photon.direction);
            if (facing < 0.0f)
                front += photon.power;
            else if (facing > 0.0f)
                back += photon.power;
        }
        result = front * *reflectance + back * *transmittance;
    }
    return result / (static_cast<float>(m_counts[4]) * Pi * r2);
}

int PhotonMap::findNearestPhotons(NearPhoton *buffer, int n, const Point &point, float &r2, int map,
    const Vector *normal, bool weighted) const
{
    if (map < Direct || map > Radiance || n <= 0)
        return 0;
    const Photon *array = m_photons[map].get();
    const int count = m_counts[map];
    if (!array || count <= 0)
        return 0;
    NearPhotonTank tank(n, buffer);
    searchBranch(array, m_coords[map].get(), count, 0, count, tank, point, r2, normal);
    if (tank.count == 0)
        return 0;
    if (weighted) {
        // Without emitted paths or with a search radius of 0 there is no density to estimate:
        // the colours are black rather than infinite.
        float norm = 0.0f;
        if (m_counts[4] > 0 && r2 > 0.0f) {
            norm = 3.0f / (Pi * static_cast<float>(m_counts[4]) * r2);
            Point centroid(0.0f, 0.0f, 0.0f);
            for (int i = 0; i < tank.count; ++i)
                centroid += buffer[i].photon->position;
            centroid /= static_cast<float>(tank.count);
            const float e = std::max(1.0f - centroid.distTo2(point) / r2, 0.0f);
            norm *= e * e * e;
        }
        for (int i = 0; i < tank.count; ++i) {
            const float falloff = norm > 0.0f ? 1.0f - buffer[i].distance2 / r2 : 0.0f;
            buffer[i].color = buffer[i].photon->power * (falloff * falloff * norm);
        }
    }
    return tank.count;
}

int PhotonMap::findRadiancePhoton(
    NearPhoton &nearPhoton, const Point &point, const Vector *normal, float &r2) const
{
    const Photon *array = m_photons[Radiance].get();
    if (!array || m_counts[Radiance] <= 0)
        return 0;
    NearPhotonTank tank(1, &nearPhoton);
    searchBranch(array, m_coords[Radiance].get(), m_counts[Radiance], 0, m_counts[Radiance], tank,
        point, r2, normal);
    return tank.count;
}

bool PhotonMap::isComplete() const
{
    return m_complete;
}

bool PhotonMap::isFull() const
{
    std::lock_guard<std::mutex> locker(m_photonLock);
    return m_full;
}

} // namespace LTTracer
