#pragma once

namespace norvo::media {

// A 2-D affine transform (a, b, c, d, tx, ty): the point (x, y) goes to
// (a·x + c·y + tx, b·x + d·y + ty). Layer transforms map source pixels into the
// render canvas, y down.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }

    // This transform followed by `next`.
    constexpr AffineTransform then(const AffineTransform& next) const {
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// Each of the six numbers moved linearly.
inline AffineTransform interpolate(const AffineTransform& from, const AffineTransform& to, double fraction) {
    const auto mix = [fraction](double x, double y) { return x + (y - x) * fraction; };
    return {mix(from.a, to.a), mix(from.b, to.b),   mix(from.c, to.c),
            mix(from.d, to.d), mix(from.tx, to.tx), mix(from.ty, to.ty)};
}

} // namespace norvo::media
