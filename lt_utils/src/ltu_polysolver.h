#ifndef LTU_POLYSOLVER_H
#define LTU_POLYSOLVER_H

namespace VAZevir {

// A complex number of two doubles, real part then imaginary part. The root finder uses it for the
// two roots of a quadratic factor. The default constructor leaves both parts unset.
struct CplxNum
{
    CplxNum() = default;
    CplxNum(double real, double imaginary)
        : re(real)
        , im(imaginary)
    { }

    double re;
    double im;
};

// Closed-form real-root solvers in double precision. The coefficient array c holds c[0] (constant
// term) up to c[n] (coefficient of x^n); s receives the real roots and must hold n entries. The
// result is the number of roots written. Values strictly inside (-1e-90, 1e-90) count as zero;
// a zero leading coefficient makes the solver solve the polynomial of the next lower degree.
// The roots come in no particular order. Stateless and reentrant.
int solveQuadric(const double *c, double *s);
int solveCubic(const double *c, double *s);
int solveQuartic(const double *c, double *s);

// Single-precision quadratic solvers for ax^2 + bx + c and x^2 + bx + c. They return the number of
// real roots (0, 1 or 2); with two roots x0 <= x1, with one root only x0 is written. A zero a
// leaves the linear equation bx + c = 0.
int findQuadraticZeros(float a, float b, float c, float &x0, float &x1);
int findMonicQuadraticZeros(float b, float c, float &x0, float &x1);

// Real roots of a real polynomial of degree 1 to 8 by the Jenkins-Traub three-stage iteration.
// coefficients holds degree + 1 values in decreasing powers (element 0 multiplies x^degree, element
// degree is the constant term); roots must hold degree entries. Complex roots are left out; the
// real ones are written ascending, near-equal roots merged into one, and their count returned.
// Leading zero coefficients lower the degree. A degree outside 1..8 or a non-finite coefficient
// gives 0 and writes nothing. Uses fixed-size local storage only; reentrant.
int findPolyZeros(int degree, const float *coefficients, float *roots);

} // namespace VAZevir

#endif // LTU_POLYSOLVER_H
