#pragma once

// Colour-vision simulation of whole frames of pixels, each exactly as SeenAs
// gives it, fast enough to follow a screen as it changes.

#include "Oklab.h"

#include <array>
#include <cstddef>
#include <cstdint>

class VisionFrame {
public:
    VisionFrame(Vision vision, int severity);

    // Pixels as 0xAARRGGBB; alpha is kept. from and to may be the same.
    void Apply(const std::uint32_t *from, std::uint32_t *to, std::size_t count) const;

    Vision SeenWith() const { return vision_; }
    int Severity() const { return severity_; }

private:
    std::uint32_t Seen(std::uint32_t pixel) const;
    // The 8-bit sRGB value of linear light, as SeenAs rounds it.
    int Encoded(double linear) const;

    Vision vision_;
    int severity_;
    double share_ = 0; // achromatopsia: how far towards grey
    VisionMatrix matrix_{};
    std::array<double, 256> linear_{};
    // The least linear light that encodes to each value from 1 up.
    std::array<double, 256> steps_{};
    // Where to start looking in steps_, by linear light in 8192ths.
    static constexpr int slices = 8192;
    std::array<std::uint8_t, slices + 1> from_{};
};
