#include "ltu_polysolver.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VAZevir {

namespace {

// ---------------------------------------------------------------------------------------------
// Closed-form solvers
// ---------------------------------------------------------------------------------------------

// Bound of the zero test of the closed-form solvers. Far below the usual 1e-9 so that only values
// at or extremely near zero take the degenerate branches.
constexpr double kZeroBound = 1e-90;
// Relative size of the rounding error below which a square computed as a difference of two terms
// counts as zero rather than negative.
constexpr double kRoundingBound = 1e-12;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoOver27 = 0.07407407407407407;
constexpr double kPiOverThree = 1.0471975511965976;

bool isZero(double x)
{
    return x > -kZeroBound && x < kZeroBound;
}

double cubeRoot(double x)
{
    if (x > 0.0)
        return std::pow(x, kOneThird);
    if (x < 0.0)
        return -std::pow(-x, kOneThird);
    return 0.0;
}

// c[1] x + c[0] = 0; what a quadric with a zero leading coefficient comes down to.
int solveLinear(const double *c, double *s)
{
    if (isZero(c[1]))
        return 0;
    s[0] = -c[0] / c[1];
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Jenkins-Traub real-polynomial zero finder
// ---------------------------------------------------------------------------------------------

constexpr int kMaxDegree = 8;
constexpr int kMaxCoefficients = kMaxDegree + 1;

// Machine constants of double precision. The base of the arithmetic is 2.
constexpr double kEta = 2.220446049250313e-16;
constexpr double kAdditionError = kEta; // error bound of one addition
constexpr double kMultiplicationError = kEta; // error bound of one multiplication
constexpr double kSmallest = 2.2250738585072014e-308;
constexpr double kLargest = 1.7976931348623157e+308;
constexpr double kScaleLowerBound = 1.0020841800044864e-292; // kSmallest / kEta
constexpr double kLn2 = 0.69314718;
constexpr int kMaxScaleExponent = 30;

// Start of the shift angle (-45 degrees) and its turn of 94 degrees per try.
constexpr double kStartCos = 0.70710678;
constexpr double kStartSin = -0.70710678;
constexpr double kTurnCos = -0.06975647;
constexpr double kTurnSin = 0.99756405;

constexpr int kNoShiftSteps = 5;
constexpr int kShiftsPerPass = 20;
constexpr int kFixedShiftStepsPerTry = 20;
constexpr int kQuadraticIterationSteps = 20;
constexpr int kLinearIterationSteps = 10;
constexpr int kClusterSteps = 5;

// When every shift of a pass fails, the pass is repeated with the shift angle turning further.
// After this many failed passes the finder gives up and keeps the roots it has found.
constexpr int kMaxFailedPasses = 10;

// A root counts as real when its imaginary part is tiny, absolutely or against its real part.
constexpr double kRealImaginaryBound = 0.0005;
constexpr double kRealRatio = 2000.0;
// Neighbouring sorted roots this close, absolutely or relatively, are merged into one.
constexpr float kMergeDistance = 0.0005f;
constexpr float kMergeRatio = 2000.0f;

// Two roots of a*x^2 + b*x + c, the smaller-modulus one first. The discriminant is formed so that
// it does not overflow for coefficients of very different size.
void quadraticRoots(double a, double b, double c, CplxNum &small, CplxNum &large)
{
    if (a == 0.0) {
        small = CplxNum(b != 0.0 ? -c / b : 0.0, 0.0);
        large = CplxNum(0.0, 0.0);
        return;
    }
    if (c == 0.0) {
        small = CplxNum(0.0, 0.0);
        large = CplxNum(-b / a, 0.0);
        return;
    }
    const double halfB = b / 2.0;
    double e;
    double d;
    if (std::fabs(halfB) < std::fabs(c)) {
        e = halfB * (halfB / std::fabs(c)) - (c < 0.0 ? -a : a);
        d = std::sqrt(std::fabs(e)) * std::sqrt(std::fabs(c));
    } else {
        e = 1.0 - (a / halfB) * (c / halfB);
        d = std::sqrt(std::fabs(e)) * std::fabs(halfB);
    }
    if (e < 0.0) {
        // A complex conjugate pair.
        const double re = -halfB / a;
        const double im = std::fabs(d / a);
        small = CplxNum(re, im);
        large = CplxNum(re, -im);
        return;
    }
    // Two real roots: the larger from the cancellation-free form, the smaller from the product.
    if (halfB >= 0.0)
        d = -d;
    const double largeRoot = (-halfB + d) / a;
    small = CplxNum(largeRoot != 0.0 ? (c / largeRoot) / a : 0.0, 0.0);
    large = CplxNum(largeRoot, 0.0);
}

// Synthetic division of poly (count coefficients, decreasing powers) by x^2 + u x + v. quotient
// receives count values: the quotient in its first count - 2 entries, then the remainder terms;
// the remainder is b (x + u) + a.
void dividePoly(
    int count, double u, double v, const double *poly, double *quotient, double &a, double &b)
{
    b = poly[0];
    quotient[0] = b;
    a = poly[1] - u * b;
    quotient[1] = a;
    for (int i = 2; i < count; ++i) {
        const double next = poly[i] - u * a - v * b;
        quotient[i] = next;
        b = a;
        a = next;
    }
}

// How the K polynomial relates to the current quadratic, as classified by dividePolyEx.
enum KDivisionType {
    DividedByC = 1, // formulas are normalised by the remainder term c
    DividedByD = 2, // formulas are normalised by the remainder term d
    QuadraticIsFactor = 3 // the quadratic almost divides K
};

// State of one run of the zero finder. The polynomial p has degree n (n + 1 coefficients,
// leading first), the K polynomial n coefficients. All storage is fixed-size.
class RealPolyZeroFinder
{
public:
    explicit RealPolyZeroFinder(float *roots)
        : output(roots)
    { }

    // Finds the zeros of the polynomial whose degree + 1 coefficients (leading first, non-zero
    // leading and constant coefficients) are given; returns the number of real roots written.
    int run(int degree, const float *coefficients);

    // Writes root 0 for a zero constant term that the caller has stripped.
    void addZeroRoot() { addRoot(0.0, 0.0); }

private:
    bool runPass();
    void scaleCoefficients();
    double rootModulusLowerBound();
    void noShiftSteps();
    int fixedShiftPoly(int steps);
    int quadraticIteration(double startU, double startV);
    int linearIteration(double &s, bool &cluster);
    KDivisionType dividePolyEx();
    void nextPoly(KDivisionType type);
    void quadraticEstimates(KDivisionType type, double &newU, double &newV) const;
    void addRoot(double re, double im);
    void sortAndMerge();

    float *output;
    int count = 0;

    int n = 0; // degree of the current polynomial
    double p[kMaxCoefficients];
    double qp[kMaxCoefficients]; // quotient of the last division of p
    double k[kMaxCoefficients];
    double qk[kMaxCoefficients]; // quotient of the last division of k
    double savedK[kMaxCoefficients]; // K after the no-shift steps, restored after a failed try
    double iterationK[kMaxCoefficients]; // K at the start of a stage-3 attempt

    // Current quadratic x^2 + u x + v and the real shift.
    double u = 0.0;
    double v = 0.0;
    double shift = 0.0;
    // Remainders of the divisions of p (a, b) and of K (c, d) and the scalars derived from them.
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    double e = 0.0, f = 0.0, g = 0.0, h = 0.0;
    double a1 = 0.0, a3 = 0.0, a7 = 0.0;

    // Direction of the next shift.
    double shiftCos = kStartCos;
    double shiftSin = kStartSin;

    // Roots produced by the last successful stage-3 iteration.
    CplxNum smallRoot;
    CplxNum largeRoot;
};

void RealPolyZeroFinder::addRoot(double re, double im)
{
    if (std::fabs(im) < kRealImaginaryBound || std::fabs(re) > kRealRatio * std::fabs(im))
        output[count++] = static_cast<float>(re);
}

int RealPolyZeroFinder::run(int degree, const float *coefficients)
{
    n = degree;
    for (int i = 0; i <= n; ++i)
        p[i] = coefficients[i];

    int failedPasses = 0;
    while (n > 2) {
        if (runPass())
            continue;
        if (++failedPasses >= kMaxFailedPasses)
            break;
    }

    if (n == 2) {
        CplxNum small;
        CplxNum large;
        quadraticRoots(p[0], p[1], p[2], small, large);
        addRoot(small.re, small.im);
        addRoot(large.re, large.im);
    } else if (n == 1) {
        addRoot(-p[1] / p[0], 0.0);
    }

    sortAndMerge();
    return count;
}

// One pass over the current polynomial: scaling, root bound, no-shift steps and up to
// kShiftsPerPass shifted tries. Returns true when a try found roots and p has been deflated.
bool RealPolyZeroFinder::runPass()
{
    scaleCoefficients();
    const double bound = rootModulusLowerBound();

    // The first K polynomial is the derivative divided by the degree.
    k[0] = p[0];
    for (int i = 1; i < n; ++i)
        k[i] = (n - i) * p[i] / n;

    noShiftSteps();
    std::copy(k, k + n, savedK);

    for (int attempt = 1; attempt <= kShiftsPerPass; ++attempt) {
        const double turnedCos = kTurnCos * shiftCos - kTurnSin * shiftSin;
        shiftSin = kTurnSin * shiftCos + kTurnCos * shiftSin;
        shiftCos = turnedCos;
        shift = bound * shiftCos;
        u = -2.0 * shift;
        v = bound;

        const int found = fixedShiftPoly(kFixedShiftStepsPerTry * attempt);
        if (found > 0) {
            addRoot(smallRoot.re, smallRoot.im);
            if (found == 2)
                addRoot(largeRoot.re, largeRoot.im);
            // Deflate: continue with the quotient.
            n -= found;
            std::copy(qp, qp + n + 1, p);
            return true;
        }
        std::copy(savedK, savedK + n, k);
    }
    return false;
}

// Multiplies the coefficients by a power of two that brings their range toward the middle of
// the floating-point range; this keeps the iteration clear of underflow and overflow.
void RealPolyZeroFinder::scaleCoefficients()
{
    double largestModulus = 0.0;
    double smallestModulus = kLargest;
    for (int i = 0; i <= n; ++i) {
        const double modulus = std::fabs(p[i]);
        if (modulus > largestModulus)
            largestModulus = modulus;
        if (modulus != 0.0 && modulus < smallestModulus)
            smallestModulus = modulus;
    }
    double scale = kScaleLowerBound / smallestModulus;
    const bool wanted = (scale <= 1.0 && largestModulus >= 10.0)
        || (scale > 1.0 && scale * largestModulus <= kLargest);
    if (!wanted)
        return;
    if (scale == 0.0)
        scale = kSmallest;
    double exponent = std::trunc(std::log(scale) / kLn2 + 0.5);
    exponent = std::max(-double(kMaxScaleExponent), std::min(double(kMaxScaleExponent), exponent));
    const int power = static_cast<int>(exponent);
    const double magnitude = static_cast<double>(1u << (power < 0 ? -power : power));
    const double factor = power < 0 ? 1.0 / magnitude : magnitude;
    if (factor == 1.0)
        return;
    for (int i = 0; i <= n; ++i)
        p[i] *= factor;
}

// A lower bound of the moduli of the roots: the positive root of the Cauchy polynomial
// |p0| x^n + ... + |p(n-1)| x - |pn|, approached from above.
double RealPolyZeroFinder::rootModulusLowerBound()
{
    double cauchy[kMaxCoefficients];
    for (int i = 0; i <= n; ++i)
        cauchy[i] = std::fabs(p[i]);
    cauchy[n] = -cauchy[n];

    auto evaluate = [&](double x) {
        double value = cauchy[0];
        for (int i = 1; i <= n; ++i)
            value = value * x + cauchy[i];
        return value;
    };

    // Start at the geometric mean of the roots, or at the Newton step from 0 when smaller.
    double x = std::exp((std::log(-cauchy[n]) - std::log(cauchy[0])) / n);
    if (cauchy[n - 1] != 0.0) {
        const double fromLinear = -cauchy[n] / cauchy[n - 1];
        if (fromLinear < x)
            x = fromLinear;
    }

    // Step down by factors of ten while the Cauchy polynomial stays positive.
    for (;;) {
        const double lower = x * 0.1;
        if (!(evaluate(lower) > 0.0))
            break;
        x = lower;
    }

    // Newton steps down to the root until the step is small against the bound.
    double step = x;
    while (std::fabs(step / x) > 0.005) {
        double value = cauchy[0];
        double derivative = value;
        for (int i = 1; i < n; ++i) {
            value = value * x + cauchy[i];
            derivative = derivative * x + value;
        }
        value = value * x + cauchy[n];
        step = value / derivative;
        x -= step;
    }
    return x;
}

// Stage 1: K steps without shift, which accentuate the small roots.
void RealPolyZeroFinder::noShiftSteps()
{
    const double constant = p[n];
    const double linear = p[n - 1];
    bool kConstantIsZero = k[n - 1] == 0.0;
    for (int step = 0; step < kNoShiftSteps; ++step) {
        if (!kConstantIsZero) {
            // Scaled recurrence K <- (t K + p) / x with t = -p(0) / K(0).
            const double t = -constant / k[n - 1];
            for (int i = n - 1; i >= 1; --i)
                k[i] = t * k[i - 1] + p[i];
            k[0] = p[0];
            kConstantIsZero = std::fabs(k[n - 1]) <= std::fabs(linear) * kEta * 10.0;
        } else {
            // K(0) is zero: the step is a plain division by x.
            for (int i = n - 1; i >= 1; --i)
                k[i] = k[i - 1];
            k[0] = 0.0;
            kConstantIsZero = k[n - 1] == 0.0;
        }
    }
}

// Divides K by the current quadratic and computes the scalars of the next K polynomial and of the
// new quadratic estimate.
KDivisionType RealPolyZeroFinder::dividePolyEx()
{
    dividePoly(n, u, v, k, qk, c, d);
    if (std::fabs(c) <= std::fabs(k[n - 1]) * 100.0 * kEta
        && std::fabs(d) <= std::fabs(k[n - 2]) * 100.0 * kEta)
        return QuadraticIsFactor;

    if (std::fabs(d) >= std::fabs(c)) {
        e = a / d;
        f = c / d;
        g = u * b;
        h = v * b;
        a3 = (a + g) * e + h * (b / d);
        a1 = b * f - a;
        a7 = (f + u) * a + h;
        return DividedByD;
    }
    e = a / c;
    f = d / c;
    g = u * e;
    h = v * b;
    a3 = a * e + (h / c + g) * b;
    a1 = b - a * (d / c);
    a7 = a + g * d + h * f;
    return DividedByC;
}

// The next K polynomial from the quotients of the last divisions of p and K.
void RealPolyZeroFinder::nextPoly(KDivisionType type)
{
    if (type == QuadraticIsFactor) {
        // Unscaled recurrence.
        k[0] = 0.0;
        k[1] = 0.0;
        for (int i = 2; i < n; ++i)
            k[i] = qk[i - 2];
        return;
    }
    const double reference = type == DividedByC ? b : a;
    if (std::fabs(a1) <= std::fabs(reference) * kEta * 10.0) {
        // a1 is nearly zero: the recurrence without the division by a1.
        k[0] = 0.0;
        k[1] = -a7 * qp[0];
        for (int i = 2; i < n; ++i)
            k[i] = a3 * qk[i - 2] - a7 * qp[i - 1];
        return;
    }
    a7 /= a1;
    a3 /= a1;
    k[0] = qp[0];
    k[1] = qp[1] - a7 * qp[0];
    for (int i = 2; i < n; ++i)
        k[i] = a3 * qk[i - 2] - a7 * qp[i - 1] + qp[i];
}

// New estimates of the quadratic factor's u and v; both 0 when they cannot be formed.
void RealPolyZeroFinder::quadraticEstimates(KDivisionType type, double &newU, double &newV) const
{
    newU = 0.0;
    newV = 0.0;
    if (type == QuadraticIsFactor)
        return;
    double a4;
    double a5;
    if (type == DividedByD) {
        a4 = (a + g) * f + h;
        a5 = (f + u) * c + v * d;
    } else {
        a4 = a + u * b + h * f;
        a5 = c + (u + v * f) * d;
    }
    const double b1 = -k[n - 1] / p[n];
    const double b2 = -(k[n - 2] + b1 * p[n - 1]) / p[n];
    const double c1 = v * b2 * a1;
    const double c2 = b1 * a7;
    const double c3 = b1 * b1 * a3;
    const double c4 = c1 - c2 - c3;
    const double denominator = a5 + b1 * a4 - c4;
    if (denominator == 0.0)
        return;
    newU = u - (u * (c3 + c2) + v * (b1 * a1 + b2 * a7)) / denominator;
    newV = v * (1.0 + c4 / denominator);
}

// Stage 2: K steps with the fixed shift of the current quadratic. When the sequence of real
// shifts s or of quadratic estimates v settles, stage 3 is started on the faster one. Returns the
// number of roots found (0, 1 or 2); they are left in smallRoot and largeRoot and the quotient in
// qp.
int RealPolyZeroFinder::fixedShiftPoly(int steps)
{
    double betaV = 0.25;
    double betaS = 0.25;
    double previousS = shift;
    double previousV = v;
    double previousTs = 1.0;
    double previousTv = 1.0;

    dividePoly(n + 1, u, v, p, qp, a, b);
    KDivisionType type = dividePolyEx();

    for (int step = 1; step <= steps; ++step) {
        nextPoly(type);
        type = dividePolyEx();
        double estimateU;
        double estimateV;
        quadraticEstimates(type, estimateU, estimateV);
        const double vv = estimateV;
        // Real shift estimate from K.
        const double ss = k[n - 1] != 0.0 ? -p[n] / k[n - 1] : 0.0;
        double tv = 1.0;
        double ts = 1.0;

        if (step != 1 && type != QuadraticIsFactor) {
            // Relative changes of both sequences; two successive decreases multiply.
            if (vv != 0.0)
                tv = std::fabs((vv - previousV) / vv);
            if (ss != 0.0)
                ts = std::fabs((ss - previousS) / ss);
            const double tvv = tv < previousTv ? tv * previousTv : 1.0;
            const double tss = ts < previousTs ? ts * previousTs : 1.0;
            const bool vPass = tvv < betaV;
            const bool sPass = tss < betaS;

            if (vPass || sPass) {
                const double savedU = u;
                const double savedV = v;
                std::copy(k, k + n, iterationK);
                double s = ss;
                bool vTried = false;
                bool sTried = false;
                bool linearNext = sPass && (!vPass || tss < tvv);

                for (;;) {
                    if (linearNext) {
                        bool cluster = false;
                        const int found = linearIteration(s, cluster);
                        if (found > 0)
                            return found;
                        sTried = true;
                        betaS *= 0.25;
                        if (cluster) {
                            // An almost double real root: go for the quadratic factor around it.
                            estimateU = -(s + s);
                            estimateV = s * s;
                            linearNext = false;
                            continue;
                        }
                    } else {
                        const int found = quadraticIteration(estimateU, estimateV);
                        if (found > 0)
                            return found;
                        vTried = true;
                        betaV *= 0.25;
                        if (!sTried && sPass) {
                            std::copy(iterationK, iterationK + n, k);
                            linearNext = true;
                            continue;
                        }
                    }
                    u = savedU;
                    v = savedV;
                    std::copy(iterationK, iterationK + n, k);
                    if (vPass && !vTried) {
                        linearNext = false;
                        continue;
                    }
                    break;
                }
                // Both iterations failed: carry on with stage 2 from the saved state.
                dividePoly(n + 1, u, v, p, qp, a, b);
                type = dividePolyEx();
            }
        }
        previousV = vv;
        previousS = ss;
        previousTv = tv;
        previousTs = ts;
    }
    return 0;
}

// Stage 3 on a quadratic factor x^2 + u x + v: variable-shift steps until the value of p at the
// factor's roots is within the rounding-error bound of its evaluation. Returns 2 on success.
int RealPolyZeroFinder::quadraticIteration(double startU, double startV)
{
    u = startU;
    v = startV;
    bool clusterTried = false;
    double previousValue = 0.0;
    double relativeStep = 0.0;
    int step = 0;

    for (;;) {
        quadraticRoots(1.0, u, v, smallRoot, largeRoot);
        // Give up when the roots are real and far from a double root or an opposite-sign pair;
        // the linear iteration handles those.
        if (std::fabs(std::fabs(smallRoot.re) - std::fabs(largeRoot.re))
            > 0.01 * std::fabs(largeRoot.re))
            return 0;

        dividePoly(n + 1, u, v, p, qp, a, b);
        const double value = std::fabs(a - smallRoot.re * b) + std::fabs(smallRoot.im * b);

        // Rigorous bound of the rounding error made in evaluating p.
        const double zm = std::sqrt(std::fabs(v));
        const double t = -smallRoot.re * b;
        double bound = 2.0 * std::fabs(qp[0]);
        for (int i = 1; i < n; ++i)
            bound = bound * zm + std::fabs(qp[i]);
        bound = bound * zm + std::fabs(a + t);
        bound = (5.0 * kMultiplicationError + 4.0 * kAdditionError) * bound
            - (5.0 * kMultiplicationError + 2.0 * kAdditionError)
                * (std::fabs(a + t) + std::fabs(b) * zm)
            + 2.0 * kAdditionError * std::fabs(t);

        if (value <= 20.0 * bound)
            return 2;

        if (++step > kQuadraticIterationSteps)
            return 0;

        if (step >= 2 && relativeStep <= 0.01 && value >= previousValue && !clusterTried) {
            // A cluster of roots seems to stall the convergence: nudge the factor and take a few
            // fixed-shift steps near it.
            relativeStep = std::sqrt(std::max(relativeStep, kEta));
            u -= u * relativeStep;
            v += v * relativeStep;
            dividePoly(n + 1, u, v, p, qp, a, b);
            for (int i = 0; i < kClusterSteps; ++i) {
                const KDivisionType type = dividePolyEx();
                nextPoly(type);
            }
            clusterTried = true;
            step = 0;
        }
        previousValue = value;

        KDivisionType type = dividePolyEx();
        nextPoly(type);
        type = dividePolyEx();
        double newU;
        double newV;
        quadraticEstimates(type, newU, newV);
        if (newV == 0.0)
            return 0;
        relativeStep = std::fabs((newV - v) / newV);
        u = newU;
        v = newV;
    }
}

// Stage 3 on a real root starting at s. Returns 1 on success. When the steps stall near a
// cluster of real roots, cluster is set and s left at the last iterate.
int RealPolyZeroFinder::linearIteration(double &s, bool &cluster)
{
    cluster = false;
    double x = s;
    double t = 0.0;
    double previousValue = 0.0;
    int step = 0;

    for (;;) {
        // Value of p at x, keeping the partial sums as the quotient of p by (x - root).
        double value = p[0];
        qp[0] = value;
        for (int i = 1; i <= n; ++i) {
            value = value * x + p[i];
            qp[i] = value;
        }
        const double modulus = std::fabs(value);

        // Rigorous bound of the rounding error made in evaluating p.
        const double xModulus = std::fabs(x);
        double bound
            = (kMultiplicationError / (kAdditionError + kMultiplicationError)) * std::fabs(qp[0]);
        for (int i = 1; i <= n; ++i)
            bound = bound * xModulus + std::fabs(qp[i]);

        if (modulus <= 20.0
                * ((kAdditionError + kMultiplicationError) * bound
                    - kMultiplicationError * modulus)) {
            smallRoot = CplxNum(x, 0.0);
            largeRoot = CplxNum(0.0, 0.0);
            return 1;
        }

        if (++step > kLinearIterationSteps)
            return 0;

        if (step >= 2 && std::fabs(t) <= 0.001 * std::fabs(x - t) && modulus > previousValue) {
            cluster = true;
            s = x;
            return 0;
        }
        previousValue = modulus;

        // Next K polynomial.
        double kValue = k[0];
        qk[0] = kValue;
        for (int i = 1; i < n; ++i) {
            kValue = kValue * x + k[i];
            qk[i] = kValue;
        }
        if (std::fabs(kValue) <= std::fabs(k[n - 1]) * 10.0 * kEta) {
            k[0] = 0.0;
            for (int i = 1; i < n; ++i)
                k[i] = qk[i - 1];
        } else {
            const double scale = -value / kValue;
            k[0] = qp[0];
            for (int i = 1; i < n; ++i)
                k[i] = scale * qk[i - 1] + qp[i];
        }

        // Next iterate.
        kValue = k[0];
        for (int i = 1; i < n; ++i)
            kValue = kValue * x + k[i];
        t = std::fabs(kValue) > std::fabs(k[n - 1]) * 10.0 * kEta ? -value / kValue : 0.0;
        x += t;
    }
}

void RealPolyZeroFinder::sortAndMerge()
{
    for (int i = 1; i < count; ++i) {
        const float value = output[i];
        int j = i;
        for (; j > 0 && output[j - 1] > value; --j)
            output[j] = output[j - 1];
        output[j] = value;
    }

    for (int i = count - 1; i >= 1; --i) {
        const float distance = std::fabs(output[i] - output[i - 1]);
        const float smaller = std::min(std::fabs(output[i]), std::fabs(output[i - 1]));
        if (distance < kMergeDistance || kMergeRatio * distance < smaller) {
            output[i - 1] = (output[i] + output[i - 1]) * 0.5f;
            for (int j = i; j < count - 1; ++j)
                output[j] = output[j + 1];
            --count;
        }
    }
}

} // namespace

int solveQuadric(const double *c, double *s)
{
    if (isZero(c[2]))
        return solveLinear(c, s);

    const double p = c[1] / (2.0 * c[2]);
    const double q = c[0] / c[2];
    const double discriminant = p * p - q;

    if (isZero(discriminant)) {
        s[0] = -p;
        return 1;
    }
    if (!(discriminant > 0.0))
        return 0;
    const double root = std::sqrt(discriminant);
    s[0] = root - p;
    s[1] = -root - p;
    return 2;
}

int solveCubic(const double *c, double *s)
{
    if (isZero(c[3]))
        return solveQuadric(c, s);

    // Normal form x^3 + A x^2 + B x + C.
    const double A = c[2] / c[3];
    const double B = c[1] / c[3];
    const double C = c[0] / c[3];

    // Substituting x = y - A/3 removes the quadratic term: y^3 + 3p y + 2q = 0.
    const double squareA = A * A;
    const double p = kOneThird * (-kOneThird * squareA + B);
    const double q = 0.5 * (kTwoOver27 * A * squareA - kOneThird * A * B + C);

    // Cardano's discriminant.
    const double cubeP = p * p * p;
    const double D = q * q + cubeP;

    int count;
    if (isZero(D)) {
        if (isZero(q)) {
            // One triple root.
            s[0] = 0.0;
            count = 1;
        } else {
            // A single and a double root.
            const double u = cubeRoot(-q);
            s[0] = 2.0 * u;
            s[1] = -u;
            count = 2;
        }
    } else if (D < 0.0) {
        // Three real roots: the trigonometric form. The cosine is clamped against rounding just
        // outside [-1, 1], which would make acos fail.
        const double cosine = std::max(-1.0, std::min(1.0, -q / std::sqrt(-cubeP)));
        const double phi = kOneThird * std::acos(cosine);
        const double t = 2.0 * std::sqrt(-p);
        s[0] = t * std::cos(phi);
        s[1] = -t * std::cos(phi + kPiOverThree);
        s[2] = -t * std::cos(phi - kPiOverThree);
        count = 3;
    } else {
        // One real root.
        const double root = std::sqrt(D);
        s[0] = cubeRoot(root - q) - cubeRoot(root + q);
        count = 1;
    }

    const double shift = kOneThird * A;
    for (int i = 0; i < count; ++i)
        s[i] -= shift;
    return count;
}

int solveQuartic(const double *c, double *s)
{
    if (isZero(c[4]))
        return solveCubic(c, s);

    // Normal form x^4 + A x^3 + B x^2 + C x + D.
    const double A = c[3] / c[4];
    const double B = c[2] / c[4];
    const double C = c[1] / c[4];
    const double D = c[0] / c[4];

    // Substituting x = y - A/4 removes the cubic term: y^4 + p y^2 + q y + r = 0.
    const double squareA = A * A;
    const double p = -0.375 * squareA + B;
    const double q = 0.125 * squareA * A - 0.5 * A * B + C;
    const double r = -0.01171875 * squareA * squareA + 0.0625 * squareA * B - 0.25 * A * C + D;

    double coefficients[4];
    int count;
    if (isZero(r)) {
        // No constant term: y (y^3 + p y + q) = 0.
        coefficients[0] = q;
        coefficients[1] = p;
        coefficients[2] = 0.0;
        coefficients[3] = 1.0;
        count = solveCubic(coefficients, s);
        s[count++] = 0.0;
    } else {
        // One root of the resolvent cubic splits the quartic into two quadratics.
        coefficients[0] = 0.5 * r * p - 0.125 * q * q;
        coefficients[1] = -r;
        coefficients[2] = -0.5 * p;
        coefficients[3] = 1.0;
        solveCubic(coefficients, s);
        const double z = s[0];

        // u and v are squares. A slightly negative value that is only the rounding error of its
        // two terms (for roots placed symmetrically about their mean, u comes out near -1e-16)
        // counts as zero; only a clearly negative one means the quartic has no real root.
        double u = z * z - r;
        double v = 2.0 * z - p;
        if (isZero(u) || (u < 0.0 && -u <= kRoundingBound * (z * z + std::fabs(r))))
            u = 0.0;
        else if (u > 0.0)
            u = std::sqrt(u);
        else
            return 0;
        if (isZero(v) || (v < 0.0 && -v <= kRoundingBound * (std::fabs(2.0 * z) + std::fabs(p))))
            v = 0.0;
        else if (v > 0.0)
            v = std::sqrt(v);
        else
            return 0;

        coefficients[0] = z - u;
        coefficients[1] = q < 0.0 ? -v : v;
        coefficients[2] = 1.0;
        count = solveQuadric(coefficients, s);

        coefficients[0] = z + u;
        coefficients[1] = q < 0.0 ? v : -v;
        coefficients[2] = 1.0;
        count += solveQuadric(coefficients, s + count);
    }

    const double shift = 0.25 * A;
    for (int i = 0; i < count; ++i)
        s[i] -= shift;
    return count;
}

int findQuadraticZeros(float a, float b, float c, float &x0, float &x1)
{
    if (a == 0.0f) {
        // Not a quadratic: the root of b x + c, if any.
        if (b == 0.0f)
            return 0;
        x0 = -c / b;
        return 1;
    }

    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return 0;
    if (!(discriminant > 0.0f)) {
        x0 = -b / (2.0f * a);
        return 1;
    }
    // The root of larger modulus from the form without cancellation, the other from the product.
    const float root = static_cast<float>(std::sqrt(static_cast<double>(discriminant)));
    const float t = b < 0.0f ? -0.5f * (b - root) : -0.5f * (b + root);
    x0 = t / a;
    x1 = c / t;
    if (x0 > x1)
        std::swap(x0, x1);
    return 2;
}

int findMonicQuadraticZeros(float b, float c, float &x0, float &x1)
{
    const float discriminant = b * b - 4.0f * c;
    if (discriminant < 0.0f)
        return 0;
    if (!(discriminant > 0.0f)) {
        x0 = -0.5f * b;
        return 1;
    }
    const float root = static_cast<float>(std::sqrt(static_cast<double>(discriminant)));
    const float t = b < 0.0f ? -0.5f * (b - root) : -0.5f * (b + root);
    x0 = t;
    x1 = c / t;
    if (x0 > x1)
        std::swap(x0, x1);
    return 2;
}

int findPolyZeros(int degree, const float *coefficients, float *roots)
{
    if (degree < 1 || degree > kMaxDegree || coefficients == nullptr || roots == nullptr)
        return 0;
    for (int i = 0; i <= degree; ++i) {
        if (!std::isfinite(coefficients[i]))
            return 0;
    }

    // Leading zero coefficients only lower the degree.
    int first = 0;
    while (first < degree && coefficients[first] == 0.0f)
        ++first;
    int n = degree - first;
    const float *poly = coefficients + first;
    if (n < 1)
        return 0;

    RealPolyZeroFinder finder(roots);
    // Each zero constant term is a root 0.
    while (n > 0 && poly[n] == 0.0f) {
        finder.addZeroRoot();
        --n;
    }
    return finder.run(n, poly);
}

} // namespace VAZevir
