#include "ltu_polysolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace VAZevir;

namespace {

// Coefficients (leading first) of the product of the given polynomials (each leading first).
std::vector<double> multiply(const std::vector<std::vector<double>> &factors)
{
    std::vector<double> product {1.0};
    for (const std::vector<double> &factor : factors) {
        std::vector<double> next(product.size() + factor.size() - 1, 0.0);
        for (size_t i = 0; i < product.size(); ++i)
            for (size_t j = 0; j < factor.size(); ++j)
                next[i + j] += product[i] * factor[j];
        product = next;
    }
    return product;
}

// x - root
std::vector<double> linear(double root)
{
    return {1.0, -root};
}

// (x - re - i im)(x - re + i im)
std::vector<double> complexPair(double re, double im)
{
    return {1.0, -2.0 * re, re * re + im * im};
}

constexpr float kUntouched = -12345.0f;

// Calls findPolyZeros on float coefficients (leading first) and returns the roots it reports.
std::vector<float> polyZeros(const std::vector<float> &coefficients)
{
    const int degree = int(coefficients.size()) - 1;
    std::vector<float> roots(std::max(degree, 1), kUntouched);
    const int count = findPolyZeros(degree, coefficients.data(), roots.data());
    EXPECT_GE(count, 0);
    EXPECT_LE(count, degree);
    roots.resize(std::max(count, 0));
    return roots;
}

std::vector<float> polyZeros(const std::vector<double> &coefficients)
{
    return polyZeros(std::vector<float>(coefficients.begin(), coefficients.end()));
}

// Coefficients constant term first; the roots in the order the solver gives them.
struct ClosedFormCase
{
    std::vector<double> coefficients;
    std::vector<double> roots;
};

void checkClosedForm(
    int (*solve)(const double *, double *), const ClosedFormCase &test, bool ordered)
{
    std::string coefficients;
    for (double c : test.coefficients)
        coefficients += std::to_string(c) + " ";
    SCOPED_TRACE(coefficients);

    double roots[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    const int count = solve(test.coefficients.data(), roots);
    ASSERT_EQ(count, int(test.roots.size()));
    std::vector<double> found(roots, roots + count);
    std::vector<double> expected = test.roots;
    if (!ordered) {
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
    }
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(found[i], expected[i], 1e-9) << "root " << i;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Closed-form solvers
// ---------------------------------------------------------------------------------------------

TEST(PolySolverTest, SolveQuadricGivesLargerRootFirst)
{
    const ClosedFormCase cases[] = {
        {{-1, 0, 1}, {1, -1}},
        {{6, -5, 1}, {3, 2}},
        {{8, 0, -2}, {2, -2}}, // -2x^2 + 8
        {{1, 2, 1}, {-1}},
        {{1, 0, 1}, {}},
        // A zero leading coefficient leaves the linear equation instead of dividing by zero.
        {{-4, 2, 0}, {2}},
        {{5, 0, 0}, {}},
        {{0, 0, 0}, {}},
    };
    for (const ClosedFormCase &test : cases)
        checkClosedForm(solveQuadric, test, true);
}

TEST(PolySolverTest, SolveCubicCoversAllDiscriminantBranches)
{
    const ClosedFormCase cases[] = {
        // Three real roots (trigonometric form), largest first.
        {{-6, 11, -6, 1}, {3, 2, 1}},
        // Triple root.
        {{0, 0, 0, 1}, {0}},
        // One real root and a complex pair: (x - 1)(x^2 + x + 1), (x - 2)(x^2 + 1).
        {{-1, 0, 0, 1}, {1}},
        {{-2, 1, -2, 1}, {2}},
        // Leading coefficient not 1: 2(x + 1)(x - 1)(x - 4) = 2x^3 - 8x^2 - 2x + 8.
        {{8, -2, -8, 2}, {4, 1, -1}},
        // Zero leading coefficient: the quadric x^2 - 1.
        {{-1, 0, 1, 0}, {1, -1}},
    };
    for (const ClosedFormCase &test : cases)
        checkClosedForm(solveCubic, test, true);
}

TEST(PolySolverTest, SolveQuarticFindsRealRoots)
{
    const ClosedFormCase cases[] = {
        {{-1, 0, 0, 0, 1}, {1, -1}},
        {{1, 0, 0, 0, 1}, {}},
        // No constant term after the shift: y (y^3 + p y + q); x^4 gives the triple root and the
        // appended 0.
        {{0, 0, 0, 0, 1}, {0, 0}},
        // (x - 1)(x - 2)(x - 3)(x - 5): four real roots.
        {{30, -61, 41, -11, 1}, {1, 2, 3, 5}},
        // Roots placed symmetrically about their mean (a ray through the centre of a torus): the
        // resolvent's u comes out as a rounding error just below zero, which must still count as
        // zero, not as "no real root".
        {{24, -50, 35, -10, 1}, {1, 2, 3, 4}},
        {{9, 0, -10, 0, 1}, {-3, -1, 1, 3}},
        {{-15, 8, 14, -8, 1}, {-1, 1, 3, 5}},
        // (x - 1)(x + 2)(x^2 + 1)
        {{-2, 1, -1, 1, 1}, {1, -2}},
        // (x^2 + 1)(x^2 + 2x + 5): no real root.
        {{5, 2, 6, 2, 1}, {}},
        // x (x + 2)(x - 1)(x - 4) = x^4 - 3x^3 - 6x^2 + 8x
        {{0, 8, -6, -3, 1}, {0, -2, 1, 4}},
        // x (x - 1)(x - 2)(x + 3) = x^4 - 7x^2 + 6x: the root 0 sits at the mean of the roots, so
        // the shifted form has no constant term.
        {{0, 6, -7, 0, 1}, {0, 1, 2, -3}},
        // A leading coefficient other than 1 divides every coefficient: 2 (x - 1)(x - 2)(x - 3)
        // (x - 5) and -0.5 (x^2 - 9)(x^2 - 1).
        {{60, -122, 82, -22, 2}, {1, 2, 3, 5}},
        {{-4.5, 0, 5, 0, -0.5}, {-3, -1, 1, 3}},
        // Zero leading coefficient: the cubic (x - 1)(x - 2)(x - 3).
        {{-6, 11, -6, 1, 0}, {1, 2, 3}},
        {{0, 0, 0, 0, 0}, {}},
    };
    for (const ClosedFormCase &test : cases)
        checkClosedForm(solveQuartic, test, false);

    // The order of the two roots of y^4 - 1: those of the first quadratic factor, larger first.
    const double c[5] = {-1, 0, 0, 0, 1};
    double roots[4];
    ASSERT_EQ(solveQuartic(c, roots), 2);
    EXPECT_DOUBLE_EQ(roots[0], 1.0);
    EXPECT_DOUBLE_EQ(roots[1], -1.0);
}

// ---------------------------------------------------------------------------------------------
// Single-precision quadratics
// ---------------------------------------------------------------------------------------------

struct QuadraticCase
{
    float a, b, c;
    int count;
    float x0, x1;
};

TEST(PolySolverTest, QuadraticZerosAscending)
{
    const QuadraticCase cases[] = {
        {1, -5, 6, 2, 2, 3},
        {1, 5, 6, 2, -3, -2},
        {-1, 0, 4, 2, -2, 2}, // negative a: the roots still ascend
        {2, 0, -8, 2, -2, 2},
        {1, 2, 1, 1, -1, 0},
        {1, 0, 1, 0, 0, 0},
        {4, -4, 1, 1, 0.5f, 0}, // (2x - 1)^2
        // Zero a: the root of the linear equation bx + c, or none.
        {0, 2, -4, 1, 2, 0},
        {0, 0, 1, 0, 0, 0},
    };
    for (const QuadraticCase &test : cases) {
        SCOPED_TRACE(::testing::Message() << test.a << ", " << test.b << ", " << test.c);
        float x0 = kUntouched;
        float x1 = kUntouched;
        ASSERT_EQ(findQuadraticZeros(test.a, test.b, test.c, x0, x1), test.count);
        if (test.count >= 1) {
            EXPECT_FLOAT_EQ(x0, test.x0);
        } else {
            EXPECT_EQ(x0, kUntouched);
        }
        if (test.count == 2) {
            EXPECT_FLOAT_EQ(x1, test.x1);
        } else {
            EXPECT_EQ(x1, kUntouched);
        }
    }
}

TEST(PolySolverTest, MonicQuadraticZerosAscending)
{
    const QuadraticCase cases[] = {
        {1, -5, 6, 2, 2, 3},
        {1, 5, 6, 2, -3, -2},
        {1, 0, -4, 2, -2, 2},
        {1, 3, 0, 2, -3, 0},
        {1, 2, 1, 1, -1, 0},
        {1, 0, 1, 0, 0, 0},
    };
    for (const QuadraticCase &test : cases) {
        SCOPED_TRACE(::testing::Message() << test.b << ", " << test.c);
        float x0 = kUntouched;
        float x1 = kUntouched;
        ASSERT_EQ(findMonicQuadraticZeros(test.b, test.c, x0, x1), test.count);
        if (test.count >= 1) {
            EXPECT_FLOAT_EQ(x0, test.x0);
        }
        if (test.count == 2) {
            EXPECT_FLOAT_EQ(x1, test.x1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// General root finder
// ---------------------------------------------------------------------------------------------

struct PolyCase
{
    const char *name;
    std::vector<double> coefficients; // leading first
    std::vector<float> roots; // distinct real roots, ascending
};

TEST(PolySolverTest, FindPolyZerosOfKnownProducts)
{
    const PolyCase cases[] = {
        {"x^3 - x", {1, 0, -1, 0}, {-1, 0, 1}},
        {"x^2 + 1", {1, 0, 1}, {}},
        {"2x - 3", {2, -3}, {1.5f}},
        {"x^2 - 1", {1, 0, -1}, {-1, 1}},
        {"x^4", {1, 0, 0, 0, 0}, {0}},
        {"(x - 1)(x - 2)(x - 3)", multiply({linear(1), linear(2), linear(3)}), {1, 2, 3}},
        {"(x + 2)(x - 1)^2", multiply({linear(-2), linear(1), linear(1)}), {-2, 1}},
        {"(x - 2)^3 (x + 1)", multiply({linear(2), linear(2), linear(2), linear(-1)}), {-1, 2}},
        {"(x^2 + 1)(x - 3)", multiply({complexPair(0, 1), linear(3)}), {3}},
        {"(x^2 + 1)(x^2 + 2x + 5)", multiply({complexPair(0, 1), complexPair(-1, 2)}), {}},
        {"5 (x - 0.25)(x + 40)(x - 7)", multiply({{5}, linear(0.25), linear(-40), linear(7)}),
            {-40, 0.25f, 7}},
        {"x^2 (x - 1.5)(x^2 + 4)", multiply({linear(0), linear(0), linear(1.5), complexPair(0, 2)}),
            {0, 1.5f}},
        {"(x^2 - 1)(x^2 - 4)(x^2 - 9)(x^2 - 16)",
            multiply({{1, 0, -1}, {1, 0, -4}, {1, 0, -9}, {1, 0, -16}}),
            {-4, -3, -2, -1, 1, 2, 3, 4}},
        {"(x^2 + 1)(x^2 + 2x + 5)(x + 3)(x - 0.5)(x - 1)(x - 2)",
            multiply({complexPair(0, 1), complexPair(-1, 2), linear(-3), linear(0.5), linear(1),
                linear(2)}),
            {-3, 0.5f, 1, 2}},
        {"(x^2 - 6x + 13)^4",
            multiply({complexPair(3, 2), complexPair(3, 2), complexPair(3, 2), complexPair(3, 2)}),
            {}},
    };
    for (const PolyCase &test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<float> roots = polyZeros(test.coefficients);
        ASSERT_EQ(roots.size(), test.roots.size());
        for (size_t i = 0; i < roots.size(); ++i)
            EXPECT_NEAR(roots[i], test.roots[i], 1e-3f * std::max(1.0f, std::fabs(test.roots[i])))
                << "root " << i;
    }
}

// Many products of well-separated real roots and complex pairs, degrees 3 to 8: every real root
// is found. Catches a stage that still reaches the roots on easy cases but stops converging.
TEST(PolySolverTest, FindPolyZerosOfGeneratedProducts)
{
    std::mt19937 generator(20240611u);
    auto pick = [&](int count) { return int(generator() % unsigned(count)); };
    for (int sample = 0; sample < 300; ++sample) {
        const int degree = 3 + pick(6);
        std::vector<std::vector<double>> factors;
        std::vector<float> expected;
        int built = 0;
        while (built < degree) {
            if (degree - built >= 2 && pick(3) == 0) {
                // A complex pair: real part in [-4, 4], imaginary part in [0.5, 3].
                factors.push_back(complexPair(0.5 * (pick(17) - 8), 0.5 + 0.25 * pick(11)));
                built += 2;
                continue;
            }
            // A real root in [-5, 5] on a grid of 0.5, at least 0.5 from the others.
            const float root = 0.5f * float(pick(21) - 10);
            if (std::find(expected.begin(), expected.end(), root) != expected.end())
                continue;
            factors.push_back(linear(root));
            expected.push_back(root);
            ++built;
        }
        std::sort(expected.begin(), expected.end());

        SCOPED_TRACE(::testing::Message() << "sample " << sample << ", degree " << degree);
        const std::vector<float> roots = polyZeros(multiply(factors));
        ASSERT_EQ(roots.size(), expected.size());
        for (size_t i = 0; i < roots.size(); ++i)
            EXPECT_NEAR(roots[i], expected[i], 1e-2f) << "root " << i;
    }
}

// Roots chosen so that every coefficient is exact in single precision: the finder sees exactly
// the two roots and only the merging decides.
TEST(PolySolverTest, FindPolyZerosMergesNearEqualRoots)
{
    const double r1 = 1.0 + std::ldexp(1.0, -12); // 0.000244 above 1: absolutely close
    const double r10 = 10.0 + std::ldexp(1.0, -8); // 0.0039 above 10: 2000 * 0.0039 < 10
    const double apart = 1.0 + std::ldexp(1.0, -10); // 0.00098 above 1: neither test holds

    const PolyCase cases[] = {
        {"1 and 1.000244", multiply({linear(1), linear(r1)}), {float((1 + r1) / 2)}},
        {"10 and 10.0039", multiply({linear(10), linear(r10)}), {float((10 + r10) / 2)}},
        {"1 and 1.000977", multiply({linear(1), linear(apart)}), {1, float(apart)}},
        {"-10.0039 and -10", multiply({linear(-10), linear(-r10)}), {float(-(10 + r10) / 2)}},
        // The same through the iterative path of degree 3.
        {"1, 1.000244 and 5", multiply({linear(1), linear(r1), linear(5)}),
            {float((1 + r1) / 2), 5}},
    };
    for (const PolyCase &test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<float> roots = polyZeros(test.coefficients);
        ASSERT_EQ(roots.size(), test.roots.size());
        for (size_t i = 0; i < roots.size(); ++i)
            EXPECT_NEAR(roots[i], test.roots[i], 2e-5f) << "root " << i;
    }
}

TEST(PolySolverTest, FindPolyZerosKeepsNearlyRealRoots)
{
    // A pair with a tiny imaginary part counts as a real root; its two halves then merge.
    const std::vector<float> tiny = polyZeros(multiply({complexPair(2, 0.0001), linear(-1)}));
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_NEAR(tiny[0], -1.0f, 1e-4f);
    EXPECT_NEAR(tiny[1], 2.0f, 1e-4f);

    // |re| > 2000 |im| also counts as real: 50 +- 0.01i.
    const std::vector<float> relative = polyZeros(multiply({complexPair(50, 0.01)}));
    ASSERT_EQ(relative.size(), 1u);
    EXPECT_NEAR(relative[0], 50.0f, 1e-3f);

    // 5 +- 0.01i is neither.
    EXPECT_TRUE(polyZeros(multiply({complexPair(5, 0.01)})).empty());
}

TEST(PolySolverTest, FindPolyZerosRejectsDegreeOutOfRange)
{
    const float coefficients[10] = {1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int degree : {0, -1, 9, 100}) {
        SCOPED_TRACE(degree);
        float roots[10];
        std::fill(roots, roots + 10, kUntouched);
        EXPECT_EQ(findPolyZeros(degree, coefficients, roots), 0);
        EXPECT_TRUE(std::all_of(roots, roots + 10, [](float r) { return r == kUntouched; }));
    }
}

TEST(PolySolverTest, FindPolyZerosStripsLeadingZeros)
{
    // 0 x^4 + 0 x^3 + x^2 - 3x + 2: the quadratic (x - 1)(x - 2).
    const std::vector<float> roots = polyZeros(std::vector<float> {0, 0, 1, -3, 2});
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_FLOAT_EQ(roots[0], 1.0f);
    EXPECT_FLOAT_EQ(roots[1], 2.0f);

    // Down to degree 1, to a constant and to nothing.
    const std::vector<float> single = polyZeros(std::vector<float> {0, 0, 0, 4, -2});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FLOAT_EQ(single[0], 0.5f);
    EXPECT_TRUE(polyZeros(std::vector<float> {0, 0, 0, 5}).empty());
    EXPECT_TRUE(polyZeros(std::vector<float> {0, 0, 0, 0}).empty());
}

TEST(PolySolverTest, FindPolyZerosRejectsNonFiniteCoefficients)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> cases = {
        {1, nan, 1},
        {inf, 0, -1},
        {1, 0, 0, -inf},
        {1, -6, 11, -6, nan, 0},
    };
    for (const std::vector<float> &coefficients : cases) {
        float roots[8];
        std::fill(roots, roots + 8, kUntouched);
        EXPECT_EQ(findPolyZeros(int(coefficients.size()) - 1, coefficients.data(), roots), 0);
        EXPECT_TRUE(std::all_of(roots, roots + 8, [](float r) { return r == kUntouched; }));
    }
}

// Polynomials whose root moduli lie so far apart that the shifts (whose quadratic has v equal to
// the root bound) keep failing pass after pass. The call must still end, and every root it
// reports must be a true one.
TEST(PolySolverTest, FindPolyZerosGivesUpAfterRepeatedFailedPasses)
{
    // x^3 - 1e30 x^2 - 1e-6: a real root near 1e30 and a pair near +-1e-18 i, which counts as
    // real (a root near 0). No shift ever settles here.
    for (float root : polyZeros(std::vector<float> {1, -1e30f, 0, -1e-6f})) {
        const bool nearZero = std::fabs(root) < 1e-15f;
        const bool near1e30 = std::fabs(root - 1e30f) < 1e26f;
        EXPECT_TRUE(nearZero || near1e30) << root;
    }

    // (x + 1)(1e-20 x^3 + x^2 + 1e22) up to rounding: the root -1 comes out first, then the
    // passes over the cubic fail (roots near -1e20 and +-1e11 i). -1 is kept.
    const std::vector<float> roots = polyZeros(std::vector<float> {1e-20f, 1, 1, 1e22f, 1e22f});
    EXPECT_TRUE(std::any_of(
        roots.begin(), roots.end(), [](float root) { return std::fabs(root + 1.0f) < 1e-5f; }));
    for (float root : roots) {
        const bool nearMinusOne = std::fabs(root + 1.0f) < 1e-5f;
        const bool nearMinus1e20 = std::fabs(root + 1e20f) < 1e16f;
        EXPECT_TRUE(nearMinusOne || nearMinus1e20) << root;
    }
}
