// A linear gradient brush prepared for drawing: its end points and its
// stops sorted by offset (equal offsets in document order), and the colour
// at any position along its axis.
#pragma once
#include <cstdint>
#include <vector>

class CTKMarkupLinearGradientBrush;

struct MarkupGradient {
    struct Stop {
        uint32_t color;  // 0xAABBGGRR
        double offset;
    };
    explicit MarkupGradient(CTKMarkupLinearGradientBrush* brush);
    // The colour at the axis parameter p (0 at the start point, 1 at the
    // end point), each channel interpolated between the stops around p.
    uint32_t ColorAt(double p) const;

    struct {
        double x, y;
    } start, end;
    std::vector<Stop> stops;
};
