#include "lesson/Fsrs.h"

#include <charconv>

namespace lesson::fsrs {

Parameters clipped(Parameters w) {
    for (std::size_t i = 0; i < kParameterCount; ++i)
        w[i] = std::clamp(w[i], kParameterBounds[i].low, kParameterBounds[i].high);
    return w;
}

int intervalDays(const Parameters& w, double stability, double desiredRetention) {
    const double days = stability / curveFactor(w) * (std::pow(desiredRetention, -1 / w[20]) - 1);
    if (!(days < kMaxInterval)) return kMaxInterval;
    return std::max(1, static_cast<int>(std::lround(days)));
}

std::string parametersText(const Parameters& w) {
    std::string text;
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        // to_chars, not printf: a decimal comma of the locale would break the list.
        char number[32];
        const auto end =
            std::to_chars(number, number + sizeof number, w[i], std::chars_format::general, 6).ptr;
        if (i > 0) text += ',';
        text.append(number, end);
    }
    return text;
}

std::optional<Parameters> parseParameters(std::string_view text) {
    Parameters w{};
    std::size_t n = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (;;) {
        if (n == kParameterCount) return std::nullopt;
        double value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
        w[n++] = value;
        if (next == end) break;
        if (*next != ',') return std::nullopt;
        at = next + 1;
    }
    if (n != kParameterCount) return std::nullopt;
    return w;
}

} // namespace lesson::fsrs
