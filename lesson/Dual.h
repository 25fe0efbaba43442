#pragma once
// Forward-mode automatic differentiation: a value with its partial
// derivatives by N inputs, carried through every operation by the chain rule.
// The schedule's fit differentiates its loss by the 21 parameters this way,
// exactly (no finite differences) and in one pass over the reviews.
#include <array>
#include <cmath>
#include <cstddef>

namespace lesson {

template <std::size_t N> struct Dual {
    double v = 0;              // the value
    std::array<double, N> d{}; // its derivative by each input

    Dual() = default;
    Dual(double value) : v(value) {} // a constant: every derivative 0
    // Input `i` with the value: its derivative by itself is 1.
    static Dual input(double value, std::size_t i) {
        Dual x(value);
        x.d[i] = 1;
        return x;
    }

    Dual& operator+=(const Dual& b) {
        v += b.v;
        for (std::size_t i = 0; i < N; ++i)
            d[i] += b.d[i];
        return *this;
    }
    Dual& operator-=(const Dual& b) {
        v -= b.v;
        for (std::size_t i = 0; i < N; ++i)
            d[i] -= b.d[i];
        return *this;
    }
    Dual& operator*=(const Dual& b) {
        for (std::size_t i = 0; i < N; ++i)
            d[i] = d[i] * b.v + v * b.d[i];
        v *= b.v;
        return *this;
    }
    Dual& operator/=(const Dual& b) {
        const double inv = 1 / b.v;
        const double q = v * inv;
        for (std::size_t i = 0; i < N; ++i)
            d[i] = (d[i] - q * b.d[i]) * inv;
        v = q;
        return *this;
    }

    friend Dual operator+(Dual a, const Dual& b) { return a += b; }
    friend Dual operator-(Dual a, const Dual& b) { return a -= b; }
    friend Dual operator*(Dual a, const Dual& b) { return a *= b; }
    friend Dual operator/(Dual a, const Dual& b) { return a /= b; }
    friend Dual operator-(Dual a) {
        a.v = -a.v;
        for (auto& x : a.d)
            x = -x;
        return a;
    }
    friend bool operator<(const Dual& a, const Dual& b) { return a.v < b.v; }
    friend bool operator>(const Dual& a, const Dual& b) { return a.v > b.v; }

    // f(a) with f'(a) = slope.
    static Dual chain(const Dual& a, double value, double slope) {
        Dual r(value);
        for (std::size_t i = 0; i < N; ++i)
            r.d[i] = slope * a.d[i];
        return r;
    }
    friend Dual exp(const Dual& a) {
        const double e = std::exp(a.v);
        return chain(a, e, e);
    }
    friend Dual log(const Dual& a) { return chain(a, std::log(a.v), 1 / a.v); }
    // a^b for a > 0: both may vary.
    friend Dual pow(const Dual& a, const Dual& b) {
        const double p = std::pow(a.v, b.v);
        Dual r(p);
        const double byBase = b.v * std::pow(a.v, b.v - 1);
        const double byExponent = p * std::log(a.v);
        for (std::size_t i = 0; i < N; ++i)
            r.d[i] = byBase * a.d[i] + byExponent * b.d[i];
        return r;
    }
};

// The value of a number, whether it carries derivatives or not.
inline double valueOf(double x) {
    return x;
}
template <std::size_t N> double valueOf(const Dual<N>& x) {
    return x.v;
}

} // namespace lesson
