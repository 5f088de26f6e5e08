#include "VisionFrame.h"

#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

int EncodedExactly(double linear)
{
    return static_cast<int>(std::lround(std::clamp(SrgbFromLinear(linear), 0.0, 1.0) * 255.0));
}

} // namespace

VisionFrame::VisionFrame(Vision vision, int severity)
    : vision_(vision), severity_(std::clamp(severity, 0, 100))
{
    for (int c = 0; c < 256; ++c) {
        linear_[c] = LinearChannel(static_cast<Component>(c));
    }
    // Where each value begins, found by halving down to adjacent doubles:
    // comparing with these gives the value without its power function.
    for (int value = 1; value < 256; ++value) {
        double below = 0;
        double at = 1;
        while (std::nextafter(below, at) < at) {
            const double middle = below + (at - below) / 2;
            if (middle <= below || middle >= at) {
                break;
            }
            (EncodedExactly(middle) >= value ? at : below) = middle;
        }
        steps_[value - 1] = at;
    }
    steps_[255] = 2; // beyond all light: the search ends there
    for (int slice = 0; slice <= slices; ++slice) {
        const double light = static_cast<double>(slice) / slices;
        from_[slice] = static_cast<std::uint8_t>(
            std::upper_bound(steps_.begin(), steps_.begin() + 255, light) - steps_.begin());
    }
    share_ = (severity_ + 5) / 10 / 10.0;
    if (const auto matrix = MatrixOf(vision, severity_)) {
        matrix_ = *matrix;
    }
}

int VisionFrame::Encoded(double linear) const
{
    // The value at the slice's start, then up past each step the light
    // reaches: one or two at most.
    int value = from_[static_cast<std::size_t>(std::clamp(linear, 0.0, 1.0) * slices)];
    while (steps_[value] <= linear) {
        ++value;
    }
    return value;
}

std::uint32_t VisionFrame::Seen(std::uint32_t pixel) const
{
    const double linear[3] = {linear_[(pixel >> 16) & 0xFF], linear_[(pixel >> 8) & 0xFF],
                              linear_[pixel & 0xFF]};
    int seen[3] = {};
    if (vision_ == Vision::Achromatopsia) {
        const double grey = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
        for (int i = 0; i < 3; ++i) {
            seen[i] = Encoded(linear[i] + (grey - linear[i]) * share_);
        }
    } else {
        for (std::size_t row = 0; row < 3; ++row) {
            const auto &m = matrix_[row];
            seen[row] = Encoded(
                std::clamp(m[0] * linear[0] + m[1] * linear[1] + m[2] * linear[2], 0.0, 1.0));
        }
    }
    return (pixel & 0xFF000000U) | (static_cast<std::uint32_t>(seen[0]) << 16) |
           (static_cast<std::uint32_t>(seen[1]) << 8) | static_cast<std::uint32_t>(seen[2]);
}

void VisionFrame::Apply(const std::uint32_t *from, std::uint32_t *to, std::size_t count) const
{
    if (vision_ == Vision::Normal) {
        std::copy(from, from + count, to);
        return;
    }
    // A screen is mostly runs of one colour: each run is worked out once.
    std::uint32_t last = 0;
    std::uint32_t lastSeen = Seen(0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = from[i];
        if (pixel != last) {
            last = pixel;
            lastSeen = Seen(pixel);
        }
        to[i] = lastSeen;
    }
}
