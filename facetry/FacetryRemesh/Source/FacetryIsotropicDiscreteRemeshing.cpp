#include "FacetryIsotropicDiscreteRemeshing.h"

#include "FacetryQEMetricForClustering.h"
#include "FacetryRemeshSurface.h"
#include "FacetryStatusNotifier.h"

#include "ltu_processors.h"

#include <Eigen/Dense>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <numeric>
#include <random>
#include <thread>
#include <unordered_map>

namespace Facetry {
namespace Remesh {

namespace {

using Point = Eigen::Vector3d;
using Triangle = std::array<int, 3>;

// The clustering stops after this many loops over the edges even if points still move.
const int maxClusteringLoops = 200;
// Holes between clusters with at most this many edges are closed in the output.
const size_t maxClosedHoleEdges = 6;
// The seed of the random seeding, fixed so that runs repeat.
const unsigned int seedingSeed = 5489u;

// Compressed adjacency lists: the entries of item i are entries[offsets[i] .. offsets[i + 1]).
struct Adjacency
{
    std::vector<int> offsets;
    std::vector<int> entries;

    int begin(int i) const { return offsets[static_cast<size_t>(i)]; }
    int end(int i) const { return offsets[static_cast<size_t>(i) + 1]; }
};

long long edgeKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<long long>(a) << 32) | static_cast<unsigned int>(b);
}

// A quadric of squared plane distances: x^T A x + 2 b^T x + c.
struct Quadric
{
    Eigen::Matrix3d a = Eigen::Matrix3d::Zero();
    Eigen::Vector3d b = Eigen::Vector3d::Zero();

    void add(const Quadric &other)
    {
        a += other.a;
        b += other.b;
    }
};

// Per cluster: the sums that the energy and the placement need.
struct Cluster
{
    double weight = 0.0;
    Eigen::Vector3d weightedSum = Eigen::Vector3d::Zero();
    int size = 0;
    bool fixed = false;

    double energyTerm() const { return weight > 0.0 ? weightedSum.squaredNorm() / weight : 0.0; }
};

} // namespace

class IsotropicDiscreteRemeshing::Impl
{
public:
    void subdivide();
    void buildAdjacency();
    void computeWeights();
    void computeCurvature(std::vector<double> &curvature) const;
    void seedClusters();
    void assignFixedClusters();
    bool keepsClusterConnected(int point) const;
    void minimizeEnergy(StatusNotifier &notifier);
    void buildOutput(StatusNotifier &notifier);
    Point clusterVertex(
        int cluster, const std::vector<Quadric> &quadrics, const std::vector<double> &areas) const;

    VAZevir::StatusObserver *observer = nullptr;
    Surface *input = nullptr;
    int numberOfClusters = 0;
    int subsamplingThreshold = 10;
    QEMetricForClustering metric;
    bool localRemeshing = false;
    bool boundaryFixing = false;
    vtkSmartPointer<vtkPolyData> output = vtkSmartPointer<vtkPolyData>::New();

    // The working surface: the input, subdivided.
    std::vector<Point> points;
    std::vector<Triangle> triangles;
    // Points below this index are the input's own.
    int inputPointCount = 0;
    // Points around each point, and triangles at each point.
    Adjacency neighbours;
    Adjacency pointTriangles;
    // Every edge once, as its two points.
    std::vector<std::array<int, 2>> edges;
    std::vector<char> onBoundary;
    std::vector<double> areas;
    std::vector<double> weights;
    std::vector<Quadric> quadrics;
    std::vector<int> clusterOf;
    std::vector<Cluster> clusters;
};

void IsotropicDiscreteRemeshing::Impl::subdivide()
{
    const long long target
        = static_cast<long long>(std::max(subsamplingThreshold, 0)) * numberOfClusters;
    while (static_cast<long long>(points.size()) < target && !triangles.empty()) {
        std::unordered_map<long long, int> midpoints;
        midpoints.reserve(triangles.size() * 2);
        // Each new point sits on an edge, and a surface has at most three edges per triangle.
        if (points.size() + triangles.size() * 3 / 2 + 1 > maxSubdivisionPoints)
            break;
        std::vector<Triangle> split;
        split.reserve(triangles.size() * 4);
        const auto midpoint = [&](int a, int b) {
            const auto found = midpoints.emplace(edgeKey(a, b), static_cast<int>(points.size()));
            if (found.second)
                points.push_back(
                    0.5 * (points[static_cast<size_t>(a)] + points[static_cast<size_t>(b)]));
            return found.first->second;
        };
        for (const Triangle &t : triangles) {
            const int ab = midpoint(t[0], t[1]);
            const int bc = midpoint(t[1], t[2]);
            const int ca = midpoint(t[2], t[0]);
            split.push_back({t[0], ab, ca});
            split.push_back({ab, t[1], bc});
            split.push_back({ca, bc, t[2]});
            split.push_back({ab, bc, ca});
        }
        triangles.swap(split);
    }
}

void IsotropicDiscreteRemeshing::Impl::buildAdjacency()
{
    const int pointCount = static_cast<int>(points.size());
    std::vector<long long> keys;
    keys.reserve(triangles.size() * 3);
    for (const Triangle &t : triangles)
        for (int k = 0; k < 3; ++k)
            keys.push_back(edgeKey(t[static_cast<size_t>(k)], t[static_cast<size_t>((k + 1) % 3)]));
    std::sort(keys.begin(), keys.end());

    edges.clear();
    onBoundary.assign(static_cast<size_t>(pointCount), 0);
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keys[j] == keys[i])
            ++j;
        const int a = static_cast<int>(keys[i] >> 32);
        const int b = static_cast<int>(keys[i] & 0xffffffffLL);
        edges.push_back({a, b});
        if (j - i == 1) {
            onBoundary[static_cast<size_t>(a)] = 1;
            onBoundary[static_cast<size_t>(b)] = 1;
        }
        i = j;
    }

    neighbours.offsets.assign(static_cast<size_t>(pointCount) + 1, 0);
    for (const auto &e : edges) {
        ++neighbours.offsets[static_cast<size_t>(e[0]) + 1];
        ++neighbours.offsets[static_cast<size_t>(e[1]) + 1];
    }
    std::partial_sum(
        neighbours.offsets.begin(), neighbours.offsets.end(), neighbours.offsets.begin());
    neighbours.entries.resize(edges.size() * 2);
    std::vector<int> fill(neighbours.offsets.begin(), neighbours.offsets.end() - 1);
    for (const auto &e : edges) {
        neighbours.entries[static_cast<size_t>(fill[static_cast<size_t>(e[0])]++)] = e[1];
        neighbours.entries[static_cast<size_t>(fill[static_cast<size_t>(e[1])]++)] = e[0];
    }

    pointTriangles.offsets.assign(static_cast<size_t>(pointCount) + 1, 0);
    for (const Triangle &t : triangles)
        for (int p : t)
            ++pointTriangles.offsets[static_cast<size_t>(p) + 1];
    std::partial_sum(pointTriangles.offsets.begin(), pointTriangles.offsets.end(),
        pointTriangles.offsets.begin());
    pointTriangles.entries.resize(triangles.size() * 3);
    fill.assign(pointTriangles.offsets.begin(), pointTriangles.offsets.end() - 1);
    for (size_t i = 0; i < triangles.size(); ++i)
        for (int p : triangles[i])
            pointTriangles.entries[static_cast<size_t>(fill[static_cast<size_t>(p)]++)]
                = static_cast<int>(i);
}

void IsotropicDiscreteRemeshing::Impl::computeCurvature(std::vector<double> &curvature) const
{
    // Point normals: area-weighted sums of the triangle normals.
    const size_t pointCount = points.size();
    std::vector<Point> normals(pointCount, Point::Zero());
    for (const Triangle &t : triangles) {
        const Point n
            = (points[static_cast<size_t>(t[1])] - points[static_cast<size_t>(t[0])])
                  .cross(points[static_cast<size_t>(t[2])] - points[static_cast<size_t>(t[0])]);
        for (int p : t)
            normals[static_cast<size_t>(p)] += n;
    }
    for (Point &n : normals) {
        const double length = n.norm();
        if (length > 0.0)
            n /= length;
    }

    // The curvature measure of a point: the mean over its neighbours of the normal curvature
    // along the edge, |(n_i - n_j) . (x_i - x_j)| / |x_i - x_j|^2. Worker threads each fill their
    // own range, so the result does not depend on their number.
    curvature.assign(pointCount, 0.0);
    const auto work = [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            const int begin = neighbours.begin(static_cast<int>(i));
            const int end = neighbours.end(static_cast<int>(i));
            double sum = 0.0;
            for (int k = begin; k < end; ++k) {
                const size_t j = static_cast<size_t>(neighbours.entries[static_cast<size_t>(k)]);
                const Point d = points[i] - points[j];
                const double lengthSquared = d.squaredNorm();
                if (lengthSquared > 0.0)
                    sum += std::abs((normals[i] - normals[j]).dot(d)) / lengthSquared;
            }
            curvature[i] = end > begin ? sum / (end - begin) : 0.0;
        }
    };
    const size_t threadCount = size_t(std::min(4, VAZevir::usableProcessorCount()));
    const size_t chunk = (pointCount + threadCount - 1) / threadCount;
    std::vector<std::thread> threads;
    for (size_t first = 0; first < pointCount; first += chunk)
        threads.emplace_back(work, first, std::min(pointCount, first + chunk));
    for (std::thread &thread : threads)
        thread.join();
}

void IsotropicDiscreteRemeshing::Impl::computeWeights()
{
    const size_t pointCount = points.size();
    areas.assign(pointCount, 0.0);
    quadrics.assign(pointCount, Quadric());
    for (const Triangle &t : triangles) {
        const Point &p0 = points[static_cast<size_t>(t[0])];
        const Point n = (points[static_cast<size_t>(t[1])] - p0)
                            .cross(points[static_cast<size_t>(t[2])] - p0);
        const double doubleArea = n.norm();
        if (!(doubleArea > 0.0) || !std::isfinite(doubleArea))
            continue;
        const double share = doubleArea / 6.0;
        const Point unit = n / doubleArea;
        const double d = -unit.dot(p0);
        Quadric q;
        q.a = share * unit * unit.transpose();
        q.b = share * d * unit;
        for (int p : t) {
            areas[static_cast<size_t>(p)] += share;
            quadrics[static_cast<size_t>(p)].add(q);
        }
    }

    weights = areas;
    const double gradation = metric.getGradation();
    if (gradation > 0.0) {
        std::vector<double> curvature;
        computeCurvature(curvature);
        double mean = 0.0;
        for (double c : curvature)
            mean += c;
        mean = pointCount ? mean / static_cast<double>(pointCount) : 0.0;
        // An offset keeps flat parts from weighing nothing at all.
        const double offset = mean > 0.0 ? 0.05 * mean : 1.0;
        for (size_t i = 0; i < pointCount; ++i)
            weights[i] *= std::pow((curvature[i] + offset) / (mean + offset), gradation);
    }
    // Points of degenerate triangles only still need a weight for the energy to stay defined.
    double total = 0.0;
    for (double w : weights)
        total += w;
    const double floor = pointCount && total > 0.0 ? 1e-9 * total / pointCount : 1e-12;
    for (double &w : weights)
        if (!(w > floor) || !std::isfinite(w))
            w = floor;
}

void IsotropicDiscreteRemeshing::Impl::assignFixedClusters()
{
    // Each input boundary vertex is a fixed cluster; the subdivided boundary points join the
    // cluster reached first along the boundary.
    std::deque<int> queue;
    for (int i = 0; i < inputPointCount; ++i) {
        if (!onBoundary[static_cast<size_t>(i)])
            continue;
        Cluster cluster;
        cluster.fixed = true;
        clusterOf[static_cast<size_t>(i)] = static_cast<int>(clusters.size());
        clusters.push_back(cluster);
        queue.push_back(i);
    }
    while (!queue.empty()) {
        const int p = queue.front();
        queue.pop_front();
        for (int k = neighbours.begin(p); k < neighbours.end(p); ++k) {
            const int q = neighbours.entries[static_cast<size_t>(k)];
            if (onBoundary[static_cast<size_t>(q)] && clusterOf[static_cast<size_t>(q)] < 0) {
                clusterOf[static_cast<size_t>(q)] = clusterOf[static_cast<size_t>(p)];
                queue.push_back(q);
            }
        }
    }
}

void IsotropicDiscreteRemeshing::Impl::seedClusters()
{
    const size_t pointCount = points.size();
    clusterOf.assign(pointCount, -1);
    clusters.clear();
    if (localRemeshing && boundaryFixing)
        assignFixedClusters();

    std::vector<int> freePoints;
    for (size_t i = 0; i < pointCount; ++i)
        if (clusterOf[i] < 0
            && pointTriangles.end(static_cast<int>(i)) > pointTriangles.begin(static_cast<int>(i)))
            freePoints.push_back(static_cast<int>(i));
    const size_t wanted = std::min(freePoints.size(), static_cast<size_t>(numberOfClusters));

    // Seeds drawn by weight, so that they spread as the final clusters will.
    std::vector<double> cumulative(freePoints.size());
    double sum = 0.0;
    for (size_t i = 0; i < freePoints.size(); ++i)
        cumulative[i] = sum += weights[static_cast<size_t>(freePoints[i])];
    std::mt19937 random(seedingSeed);
    std::uniform_real_distribution<double> uniform(0.0, sum);
    std::deque<int> queue;
    size_t seeded = 0;
    const auto seed = [&](int p) {
        Cluster cluster;
        clusterOf[static_cast<size_t>(p)] = static_cast<int>(clusters.size());
        clusters.push_back(cluster);
        queue.push_back(p);
    };
    for (size_t attempt = 0; seeded < wanted && attempt < wanted * 8; ++attempt) {
        const size_t at = static_cast<size_t>(
            std::lower_bound(cumulative.begin(), cumulative.end(), uniform(random))
            - cumulative.begin());
        const int p = freePoints[std::min(at, freePoints.size() - 1)];
        if (clusterOf[static_cast<size_t>(p)] < 0) {
            seed(p);
            ++seeded;
        }
    }
    for (size_t i = 0; seeded < wanted && i < freePoints.size(); ++i)
        if (clusterOf[static_cast<size_t>(freePoints[i])] < 0) {
            seed(freePoints[i]);
            ++seeded;
        }

    // Grow breadth-first; a piece of the surface that no seed reached gets a cluster of its own.
    size_t next = 0;
    for (;;) {
        while (!queue.empty()) {
            const int p = queue.front();
            queue.pop_front();
            for (int k = neighbours.begin(p); k < neighbours.end(p); ++k) {
                const int q = neighbours.entries[static_cast<size_t>(k)];
                if (clusterOf[static_cast<size_t>(q)] < 0) {
                    clusterOf[static_cast<size_t>(q)] = clusterOf[static_cast<size_t>(p)];
                    queue.push_back(q);
                }
            }
        }
        while (next < freePoints.size() && clusterOf[static_cast<size_t>(freePoints[next])] >= 0)
            ++next;
        if (next == freePoints.size())
            break;
        seed(freePoints[next]);
    }

    for (size_t i = 0; i < pointCount; ++i) {
        const int c = clusterOf[i];
        if (c < 0)
            continue;
        Cluster &cluster = clusters[static_cast<size_t>(c)];
        cluster.weight += weights[i];
        cluster.weightedSum += weights[i] * points[i];
        ++cluster.size;
    }
}

bool IsotropicDiscreteRemeshing::Impl::keepsClusterConnected(int point) const
{
    // The point's neighbours in its own cluster must stay joined through the triangles around the
    // point, or removing it could split the cluster.
    const int own = clusterOf[static_cast<size_t>(point)];
    int members[64];
    int parent[64];
    int count = 0;
    for (int k = neighbours.begin(point); k < neighbours.end(point); ++k) {
        const int q = neighbours.entries[static_cast<size_t>(k)];
        if (clusterOf[static_cast<size_t>(q)] == own) {
            if (count == 64)
                return false;
            members[count] = q;
            parent[count] = count;
            ++count;
        }
    }
    if (count <= 1)
        return count == 1;
    const auto indexOf = [&](int q) {
        for (int i = 0; i < count; ++i)
            if (members[i] == q)
                return i;
        return -1;
    };
    const auto root = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    int components = count;
    for (int k = pointTriangles.begin(point); k < pointTriangles.end(point); ++k) {
        const Triangle &t
            = triangles[static_cast<size_t>(pointTriangles.entries[static_cast<size_t>(k)])];
        int others[2];
        int n = 0;
        for (int p : t)
            if (p != point)
                others[n++] = p;
        const int a = indexOf(others[0]);
        const int b = indexOf(others[1]);
        if (a < 0 || b < 0)
            continue;
        const int ra = root(a);
        const int rb = root(b);
        if (ra != rb) {
            parent[ra] = rb;
            --components;
        }
    }
    return components == 1;
}

void IsotropicDiscreteRemeshing::Impl::minimizeEnergy(StatusNotifier &notifier)
{
    const auto gainOfMove = [&](int p, int to) {
        const Cluster &from = clusters[static_cast<size_t>(clusterOf[static_cast<size_t>(p)])];
        const Cluster &into = clusters[static_cast<size_t>(to)];
        const double w = weights[static_cast<size_t>(p)];
        const Eigen::Vector3d wx = w * points[static_cast<size_t>(p)];
        const double before = from.energyTerm() + into.energyTerm();
        const double after = (from.weightedSum - wx).squaredNorm() / (from.weight - w)
            + (into.weightedSum + wx).squaredNorm() / (into.weight + w);
        return after - before;
    };
    const auto movable = [&](int p, int to) {
        const int from = clusterOf[static_cast<size_t>(p)];
        return from >= 0 && to >= 0 && !clusters[static_cast<size_t>(from)].fixed
            && !clusters[static_cast<size_t>(to)].fixed
            && clusters[static_cast<size_t>(from)].size > 1 && keepsClusterConnected(p);
    };
    const auto move = [&](int p, int to) {
        Cluster &from = clusters[static_cast<size_t>(clusterOf[static_cast<size_t>(p)])];
        Cluster &into = clusters[static_cast<size_t>(to)];
        const double w = weights[static_cast<size_t>(p)];
        const Eigen::Vector3d wx = w * points[static_cast<size_t>(p)];
        from.weight -= w;
        from.weightedSum -= wx;
        --from.size;
        into.weight += w;
        into.weightedSum += wx;
        ++into.size;
        clusterOf[static_cast<size_t>(p)] = to;
    };

    // Gains below this share of the total energy scale are noise.
    double scale = 0.0;
    for (const Cluster &c : clusters)
        scale += c.energyTerm();
    const double minimumGain = 1e-12 * std::max(scale, 1e-30);

    for (int loop = 0; loop < maxClusteringLoops; ++loop) {
        size_t moves = 0;
        for (const auto &e : edges) {
            const int a = e[0];
            const int b = e[1];
            const int ca = clusterOf[static_cast<size_t>(a)];
            const int cb = clusterOf[static_cast<size_t>(b)];
            if (ca == cb || ca < 0 || cb < 0)
                continue;
            const double gainA = movable(a, cb) ? gainOfMove(a, cb) : 0.0;
            const double gainB = movable(b, ca) ? gainOfMove(b, ca) : 0.0;
            if (gainA > minimumGain && gainA >= gainB) {
                move(a, cb);
                ++moves;
            } else if (gainB > minimumGain) {
                move(b, ca);
                ++moves;
            }
        }
        notifier.setOperationCompletePercent(static_cast<double>(loop + 1) / maxClusteringLoops);
        if (moves == 0)
            break;
    }
    notifier.setOperationCompletePercent(1.0);
}

Point IsotropicDiscreteRemeshing::Impl::clusterVertex(int cluster,
    const std::vector<Quadric> &clusterQuadrics, const std::vector<double> &clusterAreas) const
{
    const Cluster &c = clusters[static_cast<size_t>(cluster)];
    const Point centroid = c.weightedSum / c.weight;
    const Quadric &q = clusterQuadrics[static_cast<size_t>(cluster)];
    // The quadric's minimum near the centroid: pseudo-inverse, with directions of small
    // eigenvalues (flat or straight clusters) left at the centroid.
    Point position = centroid;
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(q.a);
    if (solver.info() == Eigen::Success) {
        const Eigen::Vector3d gradient = q.a * centroid + q.b;
        const double largest = solver.eigenvalues().cwiseAbs().maxCoeff();
        for (int k = 0; k < 3; ++k) {
            const double lambda = solver.eigenvalues()[k];
            if (largest > 0.0 && std::abs(lambda) > 1e-3 * largest) {
                const Eigen::Vector3d u = solver.eigenvectors().col(k);
                position -= (u.dot(gradient) / lambda) * u;
            }
        }
    }
    // A quadric that puts the vertex far outside its cluster is no better than the centroid.
    const double radius = std::sqrt(clusterAreas[static_cast<size_t>(cluster)] / 3.14159265358979);
    if (!position.allFinite() || (position - centroid).norm() > 2.0 * radius)
        position = centroid;
    return position;
}

void IsotropicDiscreteRemeshing::Impl::buildOutput(StatusNotifier &notifier)
{
    const size_t clusterCount = clusters.size();
    std::vector<Quadric> clusterQuadrics(clusterCount);
    std::vector<double> clusterAreas(clusterCount, 0.0);
    std::vector<int> boundaryPoint(clusterCount, -1);
    std::vector<double> boundaryDistance(clusterCount, 0.0);
    for (size_t i = 0; i < points.size(); ++i) {
        const int c = clusterOf[i];
        if (c < 0)
            continue;
        clusterQuadrics[static_cast<size_t>(c)].add(quadrics[i]);
        clusterAreas[static_cast<size_t>(c)] += areas[i];
    }
    std::vector<Point> positions(clusterCount);
    for (size_t c = 0; c < clusterCount; ++c) {
        if (clusters[c].size > 0)
            positions[c] = clusterVertex(static_cast<int>(c), clusterQuadrics, clusterAreas);
    }
    // With boundary fixing a cluster on the input boundary takes its boundary point nearest to
    // where the quadric put it; a fixed cluster sits on its input vertex.
    for (size_t i = 0; i < points.size(); ++i) {
        const int c = clusterOf[i];
        if (c < 0 || !onBoundary[i])
            continue;
        const double distance = (points[i] - positions[static_cast<size_t>(c)]).squaredNorm();
        if (boundaryPoint[static_cast<size_t>(c)] < 0
            || distance < boundaryDistance[static_cast<size_t>(c)]) {
            boundaryPoint[static_cast<size_t>(c)] = static_cast<int>(i);
            boundaryDistance[static_cast<size_t>(c)] = distance;
        }
    }
    if (boundaryFixing)
        for (size_t c = 0; c < clusterCount; ++c)
            if (boundaryPoint[c] >= 0)
                positions[c] = points[static_cast<size_t>(boundaryPoint[c])];
    if (localRemeshing && boundaryFixing)
        for (int i = 0; i < inputPointCount; ++i)
            if (onBoundary[static_cast<size_t>(i)])
                positions[static_cast<size_t>(clusterOf[static_cast<size_t>(i)])]
                    = points[static_cast<size_t>(i)];

    // Triangles between three clusters, in the winding of the input triangle.
    std::vector<Triangle> faces;
    std::map<std::array<int, 3>, bool> seen;
    const size_t reportStep = std::max<size_t>(1, triangles.size() / 20);
    for (size_t i = 0; i < triangles.size(); ++i) {
        const Triangle &t = triangles[i];
        const Triangle f = {clusterOf[static_cast<size_t>(t[0])],
            clusterOf[static_cast<size_t>(t[1])], clusterOf[static_cast<size_t>(t[2])]};
        if (f[0] != f[1] && f[1] != f[2] && f[2] != f[0] && f[0] >= 0 && f[1] >= 0 && f[2] >= 0) {
            std::array<int, 3> key = f;
            std::sort(key.begin(), key.end());
            if (seen.emplace(key, true).second)
                faces.push_back(f);
        }
        if ((i + 1) % reportStep == 0)
            notifier.setOperationCompletePercent(static_cast<double>(i + 1) / triangles.size());
    }

    // Manifold cleaning: a face is kept while each of its edges has at most two faces, and in
    // opposite directions.
    std::map<std::pair<int, int>, int> halfedgeUse;
    std::map<long long, int> edgeUse;
    std::vector<Triangle> kept;
    for (const Triangle &f : faces) {
        bool fits = true;
        for (int k = 0; k < 3 && fits; ++k) {
            const int a = f[static_cast<size_t>(k)];
            const int b = f[static_cast<size_t>((k + 1) % 3)];
            fits = !halfedgeUse.count({a, b}) && edgeUse[edgeKey(a, b)] < 2;
        }
        if (!fits)
            continue;
        for (int k = 0; k < 3; ++k) {
            const int a = f[static_cast<size_t>(k)];
            const int b = f[static_cast<size_t>((k + 1) % 3)];
            halfedgeUse[{a, b}] = 1;
            ++edgeUse[edgeKey(a, b)];
        }
        kept.push_back(f);
    }

    // Small holes between inner clusters (where four or more clusters meet and no triangle
    // joins three of them) are closed by fans. Holes touching the input boundary stay.
    std::map<int, std::vector<int>> holeNext;
    for (const auto &use : halfedgeUse)
        if (!halfedgeUse.count({use.first.second, use.first.first}))
            holeNext[use.first.second].push_back(use.first.first);
    std::map<int, bool> visited;
    for (const auto &start : holeNext) {
        if (visited.count(start.first) || start.second.size() != 1)
            continue;
        std::vector<int> loop;
        int at = start.first;
        bool simple = true;
        while (loop.size() <= maxClosedHoleEdges) {
            loop.push_back(at);
            const auto found = holeNext.find(at);
            if (found == holeNext.end() || found->second.size() != 1) {
                simple = false;
                break;
            }
            at = found->second.front();
            if (at == start.first)
                break;
        }
        for (int v : loop)
            visited[v] = true;
        if (!simple || at != start.first || loop.size() < 3 || loop.size() > maxClosedHoleEdges)
            continue;
        bool inner = true;
        for (int v : loop)
            inner = inner && boundaryPoint[static_cast<size_t>(v)] < 0;
        if (!inner)
            continue;
        for (size_t k = 1; k + 1 < loop.size(); ++k)
            kept.push_back({loop[0], loop[k], loop[k + 1]});
    }

    // Output: the clusters that a face uses, renumbered in cluster order.
    std::vector<int> index(clusterCount, -1);
    for (const Triangle &f : kept)
        for (int c : f)
            index[static_cast<size_t>(c)] = 0;
    vtkSmartPointer<vtkPoints> outPoints = vtkSmartPointer<vtkPoints>::New();
    outPoints->SetDataTypeToFloat();
    int used = 0;
    for (size_t c = 0; c < clusterCount; ++c)
        if (index[c] == 0) {
            index[c] = used++;
            outPoints->InsertNextPoint(positions[c].data());
        }
    vtkSmartPointer<vtkCellArray> polys = vtkSmartPointer<vtkCellArray>::New();
    for (const Triangle &f : kept) {
        const vtkIdType ids[3] = {index[static_cast<size_t>(f[0])],
            index[static_cast<size_t>(f[1])], index[static_cast<size_t>(f[2])]};
        polys->InsertNextCell(3, ids);
    }
    output = vtkSmartPointer<vtkPolyData>::New();
    output->SetPoints(outPoints);
    output->SetPolys(polys);
}

IsotropicDiscreteRemeshing::IsotropicDiscreteRemeshing()
    : m_impl(new Impl)
{ }

IsotropicDiscreteRemeshing::~IsotropicDiscreteRemeshing() = default;

void IsotropicDiscreteRemeshing::setStatusObserver(VAZevir::StatusObserver *observer)
{
    m_impl->observer = observer;
}

void IsotropicDiscreteRemeshing::setInput(Surface *surface)
{
    m_impl->input = surface;
}

void IsotropicDiscreteRemeshing::setNumberOfClusters(int clusters)
{
    m_impl->numberOfClusters = clusters;
}

void IsotropicDiscreteRemeshing::setSubsamplingThreshold(int threshold)
{
    m_impl->subsamplingThreshold = std::max(threshold, 0);
}

QEMetricForClustering *IsotropicDiscreteRemeshing::getMetric() const
{
    return &m_impl->metric;
}

void IsotropicDiscreteRemeshing::setLocalRemeshing(int localRemeshing)
{
    m_impl->localRemeshing = localRemeshing != 0;
}

void IsotropicDiscreteRemeshing::setBoundaryFixing(int boundaryFixing)
{
    m_impl->boundaryFixing = boundaryFixing != 0;
}

void IsotropicDiscreteRemeshing::remesh()
{
    Impl &d = *m_impl;
    d.output = vtkSmartPointer<vtkPolyData>::New();
    if (!d.input || d.numberOfClusters < 3 || d.input->numberOfTriangles() == 0)
        return;
    d.points.clear();
    for (const auto &p : d.input->points())
        d.points.emplace_back(p[0], p[1], p[2]);
    d.triangles = d.input->triangles();
    d.inputPointCount = static_cast<int>(d.points.size());

    d.subdivide();
    d.buildAdjacency();
    d.computeWeights();

    StatusNotifier notifier(d.observer);
    notifier.startOperation(0.7);
    notifier.setStatus("Clustering");
    d.seedClusters();
    d.minimizeEnergy(notifier);
    notifier.complete();

    notifier.startOperation(0.2);
    notifier.setStatus("Building Delaunay Triangulation");
    d.buildOutput(notifier);
}

vtkPolyData *IsotropicDiscreteRemeshing::getOutput() const
{
    return m_impl->output;
}

} // namespace Remesh
} // namespace Facetry
