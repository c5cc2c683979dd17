/*
 * Provides the vector, colour and angle arithmetic the engine shares, and the affine matrix that
 * carries points between 2D spaces. The types are plain values, and the operators return new ones
 * except for the compound assignments. Public angles are in degrees, counter-clockwise with y up,
 * and are turned into radians just before the trigonometry. A placement is built with trs, chained
 * with operator* and undone with inverse.
 */
#pragma once
// Small value types shared by the whole engine: 2D and 3D vectors, colours and the 2D
// affine matrix that placements compose into.

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg_to_rad = pi / 180.0f;
inline constexpr float rad_to_deg = 180.0f / pi;

struct vec2 {
    float x = 0, y = 0;

    constexpr vec2() = default;
    constexpr vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr vec2 operator+(vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr vec2 operator-(vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr vec2 operator-() const { return {-x, -y}; }
    constexpr vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr vec2& operator+=(vec2 o) { return *this = *this + o; }
    constexpr vec2& operator-=(vec2 o) { return *this = *this - o; }
    constexpr vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float length_squared() const { return x * x + y * y; }
    // A vector too short to have a direction gives (0, 0) instead of a division by almost zero.
    vec2 normalized() const {
        float l = length();
        return l > 1e-9f ? vec2{x / l, y / l} : vec2{};
    }
};
constexpr vec2 operator*(float s, vec2 v) { return v * s; }
constexpr float dot(vec2 a, vec2 b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counter-clockwise from a: (1, 0) and (0, 1) give 1.
constexpr float cross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }
inline float distance(vec2 a, vec2 b) { return (a - b).length(); }
// t is not clamped, so values outside 0 to 1 run past the ends.
constexpr vec2 lerp(vec2 a, vec2 b, float t) { return a + (b - a) * t; }
// Counter-clockwise rotation by degrees.
inline vec2 rotate(vec2 v, float degrees) {
    float r = degrees * deg_to_rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// The direction's angle in degrees, counter-clockwise from +x.
inline float angle_of(vec2 v) { return std::atan2(v.y, v.x) * rad_to_deg; }

struct vec3 {
    float x = 0, y = 0, z = 0;

    constexpr vec3() = default;
    constexpr vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a vec2 can be passed where a vec3 is wanted, with z as 0.
    constexpr vec3(vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

    constexpr vec2 xy() const { return {x, y}; }
    constexpr vec3 operator+(vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr vec3 operator-(vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const vec3&) const = default;
};

// Colours are four floats from 0 to 1.
struct color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr color() = default;
    constexpr color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const color&) const = default;
    // Multiplies channel by channel, alpha included, so white leaves a colour unchanged.
    constexpr color operator*(const color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

    static constexpr color white() { return {1, 1, 1, 1}; }
    static constexpr color black() { return {0, 0, 0, 1}; }
    static constexpr color clear() { return {0, 0, 0, 0}; }
};
constexpr color lerp(const color& a, const color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Angle difference folded into (-180, 180].
inline float delta_angle(float from, float to) {
    // fmod keeps the sign of its first operand and leaves less than a full turn, so one correction
    // is enough. From 350 to 10 gives -340, then 20; from 180 to 0 gives -180, then 180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Maps (x, y) to (a x + c y + tx, b x + d y + ty): rotation, scale and translation in 2D.
struct affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scales first, then rotates, then translates: with t (5, 0), 90 degrees and s (2, 1), the
    // point (1, 0) goes to (2, 0), (0, 2) and finally (5, 2).
    static affine trs(vec2 t, float degrees, vec2 s) {
        float r = degrees * deg_to_rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    constexpr vec2 point(vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, as a direction has no position.
    constexpr vec2 direction(vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The right-hand matrix applies first: (p * q).point(v) equals p.point(q.point(v)), so a
    // parent goes on the left.
    constexpr affine operator*(const affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // The factor by which areas grow; negative when the matrix mirrors.
    constexpr float determinant() const { return a * d - b * c; }
    affine inverse() const {
        float det = determinant();
        // A matrix that flattens the plane, such as one with a zero scale, has no inverse; the
        // identity is returned.
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation is undone after the linear part, so it must pass through the inverted
        // linear part and change sign.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

}  // namespace engine
