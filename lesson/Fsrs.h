#pragma once
// The memory model FSRS-6 (Free Spaced Repetition Scheduler, version 6, by
// J. Ye and the open-spaced-repetition project; the formulas as the project's
// wiki "The Algorithm" and its reference implementations fsrs-rs and ts-fsrs
// give them). A record's memory in one direction is a state of two numbers:
// stability S, the days after which recall falls to 90%, and difficulty D,
// 1 to 10. Each review moves the state by its grade and by the days since the
// review before; the probability of recall t days after a review follows a
// power forgetting curve. 21 parameters w0..w20 shape the formulas.
//
// Every formula is written once, for any number type T: plain double for the
// schedule, Dual (lesson/Dual.h) for the fit, which differentiates the loss by
// the parameters.
#include "lesson/Dual.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace lesson::fsrs {

inline constexpr std::size_t kParameterCount = 21;
template <typename T> using ParametersOf = std::array<T, kParameterCount>;
using Parameters = ParametersOf<double>;

// The default parameters of FSRS-6, fitted by its authors to some 10 000
// learners' collections (DEFAULT_PARAMETERS of fsrs-rs, default_w of ts-fsrs).
inline constexpr Parameters kDefaultParameters{
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

struct Bound {
    double low, high;
};
inline constexpr double kMinStability = 0.001;
inline constexpr double kMaxStability = 36500;
inline constexpr double kMaxInitialStability = 100;
inline constexpr double kMinDifficulty = 1;
inline constexpr double kMaxDifficulty = 10;
// The range each parameter is kept in while it is fitted (the reference
// optimizer's clamps, one relearning step, the short-term formula on).
inline constexpr std::array<Bound, kParameterCount> kParameterBounds{{
    {kMinStability, kMaxInitialStability}, // w0..w3: first stability after Again, Hard, Good, Easy
    {kMinStability, kMaxInitialStability},
    {kMinStability, kMaxInitialStability},
    {kMinStability, kMaxInitialStability},
    {kMinDifficulty, kMaxDifficulty}, // w4: first difficulty after Again
    {0.001, 4.0},                     // w5: first difficulty by grade
    {0.001, 4.0},                     // w6: difficulty change by grade
    {0.001, 0.75},                    // w7: mean reversion of difficulty
    {0.0, 4.5},                       // w8: stability after a success, scale
    {0.0, 0.8},                       // w9: ... its power of stability
    {0.001, 3.5},                     // w10: ... its growth with forgetting
    {0.001, 5.0},                     // w11: stability after a lapse, scale
    {0.001, 0.25},                    // w12: ... its power of difficulty
    {0.001, 0.9},                     // w13: ... its power of stability
    {0.0, 4.0},                       // w14: ... its growth with forgetting
    {0.0, 1.0},                       // w15: Hard's factor
    {1.0, 6.0},                       // w16: Easy's factor
    {0.0, 2.0},                       // w17: same-day review, scale
    {0.0, 2.0},                       // w18: ... its offset of grade
    {0.01, 0.8},                      // w19: ... its power of stability
    {0.1, 0.8},                       // w20: decay of the forgetting curve
}};

// The parameters kept within their bounds.
Parameters clipped(Parameters w);

// The grades of a review. The trainer's typed answers give two: right is
// Good, wrong is Again; Hard and Easy are the model's, for completeness.
enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

template <typename T> struct MemoryStateOf {
    T stability{};
    T difficulty{};
};
using MemoryState = MemoryStateOf<double>;

namespace detail {
template <typename T> T clampValue(const T& x, double low, double high) {
    if (valueOf(x) < low) return T(low);
    if (valueOf(x) > high) return T(high);
    return x;
}
template <typename T> const T& smaller(const T& a, const T& b) {
    return valueOf(b) < valueOf(a) ? b : a;
}
inline double gradeValue(Grade g) {
    return static_cast<double>(static_cast<int>(g));
}
} // namespace detail

// The forgetting curve's factor: R(S, S) = 0.9 for every decay w20,
// factor = 0.9^(-1 / w20) - 1.
template <typename T> T curveFactor(const ParametersOf<T>& w) {
    using std::exp;
    return exp(T(std::log(0.9)) / -w[20]) - T(1);
}

// FSRS-6 retrievability, the power forgetting curve:
// R(t, S) = (1 + factor * t / S)^(-w20).
template <typename T> T retrievability(const ParametersOf<T>& w, double days, const T& stability) {
    using std::pow;
    return pow(T(1) + curveFactor(w) * T(days) / stability, -w[20]);
}

// FSRS-6 initial stability: S0(G) = w[G - 1].
template <typename T> T initialStability(const ParametersOf<T>& w, Grade g) {
    return w[static_cast<std::size_t>(static_cast<int>(g) - 1)];
}

// FSRS-6 initial difficulty: D0(G) = w4 - e^(w5 * (G - 1)) + 1 (unclamped;
// the mean reversion aims at D0(Easy) as it stands).
template <typename T> T initialDifficulty(const ParametersOf<T>& w, Grade g) {
    using std::exp;
    return w[4] - exp(w[5] * T(detail::gradeValue(g) - 1)) + T(1);
}

// FSRS-6 difficulty after a review: the change -w6 * (G - 3), damped
// linearly as D nears 10, then the mean reversion
// D'' = w7 * D0(Easy) + (1 - w7) * D', kept within 1..10.
template <typename T> T nextDifficulty(const ParametersOf<T>& w, const T& difficulty, Grade g) {
    const T change = -w[6] * T(detail::gradeValue(g) - 3);
    const T damped = difficulty + change * (T(10) - difficulty) / T(9);
    const T reverted = w[7] * initialDifficulty(w, Grade::Easy) + (T(1) - w[7]) * damped;
    return detail::clampValue(reverted, kMinDifficulty, kMaxDifficulty);
}

// FSRS-6 stability after a success (Hard, Good, Easy):
// S' = S * (1 + e^w8 * (11 - D) * S^(-w9) * (e^(w10 * (1 - R)) - 1) * h * b),
// h = w15 for Hard, b = w16 for Easy, else 1.
template <typename T>
T stabilityAfterSuccess(const ParametersOf<T>& w, const T& s, const T& d, const T& r, Grade g) {
    using std::exp;
    using std::pow;
    T growth = exp(w[8]) * (T(11) - d) * pow(s, -w[9]) * (exp(w[10] * (T(1) - r)) - T(1));
    if (g == Grade::Hard) growth *= w[15];
    if (g == Grade::Easy) growth *= w[16];
    return s * (T(1) + growth);
}

// FSRS-6 stability after a lapse (Again):
// S' = w11 * D^(-w12) * ((S + 1)^w13 - 1) * e^(w14 * (1 - R)), never above
// S / e^(w17 * w18), what a same-day relearning step would bring back to S.
template <typename T>
T stabilityAfterLapse(const ParametersOf<T>& w, const T& s, const T& d, const T& r) {
    using std::exp;
    using std::pow;
    const T lapse =
        w[11] * pow(d, -w[12]) * (pow(s + T(1), w[13]) - T(1)) * exp(w[14] * (T(1) - r));
    const T ceiling = s / exp(w[17] * w[18]);
    return detail::smaller(lapse, ceiling);
}

// FSRS-6 stability after a review on the day of the one before:
// S' = S * e^(w17 * (G - 3 + w18)) * S^(-w19), never lower for a success.
template <typename T> T stabilitySameDay(const ParametersOf<T>& w, const T& s, Grade g) {
    using std::exp;
    using std::pow;
    T increase = exp(w[17] * (T(detail::gradeValue(g) - 3) + w[18])) * pow(s, -w[19]);
    if (g != Grade::Again && valueOf(increase) < 1) increase = T(1);
    return s * increase;
}

// The state after the first review.
template <typename T> MemoryStateOf<T> firstState(const ParametersOf<T>& w, Grade g) {
    return {detail::clampValue(initialStability(w, g), kMinStability, kMaxStability),
            detail::clampValue(initialDifficulty(w, g), kMinDifficulty, kMaxDifficulty)};
}

// The state after a review `days` days after the one before (0: the same day).
template <typename T>
MemoryStateOf<T> nextState(const ParametersOf<T>& w, const MemoryStateOf<T>& state, double days,
                           Grade g) {
    const T s = detail::clampValue(state.stability, kMinStability, kMaxStability);
    const T d = detail::clampValue(state.difficulty, kMinDifficulty, kMaxDifficulty);
    T next;
    if (days <= 0) {
        next = stabilitySameDay(w, s, g);
    } else {
        const T r = retrievability(w, days, s);
        next = g == Grade::Again ? stabilityAfterLapse(w, s, d, r)
                                 : stabilityAfterSuccess(w, s, d, r, g);
    }
    return {detail::clampValue(next, kMinStability, kMaxStability), nextDifficulty(w, d, g)};
}

inline constexpr int kMaxInterval = 36500;

// FSRS-6 interval: the days until recall falls to the desired retention,
// I = S / factor * (retention^(-1 / w20) - 1), rounded, 1 to kMaxInterval.
int intervalDays(const Parameters& w, double stability, double desiredRetention);

// The parameters as TORVIK.INI keeps them: 21 numbers separated by commas;
// nothing when the text is not that or a number is not finite.
std::string parametersText(const Parameters& w);
std::optional<Parameters> parseParameters(std::string_view text);

} // namespace lesson::fsrs
