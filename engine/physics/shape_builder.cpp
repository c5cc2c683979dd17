/*
 * Maps circles, boxes, capsules and outlines from a collider's local space through to_body and
 * makes Box2D fixtures of them. Round shapes go straight to add; flat-sided ones pass through
 * convex_in_body, which cleans, measures and winds the points before Box2D sees them. An outline
 * that is concave or has too many corners is first cut into triangles and merged back by
 * convex_pieces. body and out must be set before the first shape, because add dereferences both. A
 * refused shape only raises dropped, so one call may yield no fixture, one or several.
 */
#include "engine/physics/shape_builder.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/world_state.hpp"

namespace engine::physics_detail {
namespace {

// Box2D welds points closer than half a slop and asserts when fewer than three are left;
// we keep well clear of that.
constexpr float weld = b2_linearSlop;
// Compared with areas in the body's frame, so a sound outline scaled down to almost nothing is
// still dropped.
constexpr float min_area = 1e-5f;

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The unit
// square from the origin sums to 0 + 1 + 1 + 0 = 2, halved to 1.
float signed_area(std::span<const vec2> p) {
    float a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) a += cross(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

// Drops repeated and collinear points, keeping the outline's order.
std::vector<vec2> cleaned(std::span<const vec2> in, float tolerance) {
    std::vector<vec2> p;
    // Each point is measured against the last one kept, not the last one read, so a run of tiny
    // steps still leaves a point once it has moved far enough.
    for (vec2 v : in)
        if (std::isfinite(v.x) && std::isfinite(v.y) &&
            (p.empty() || (v - p.back()).length_squared() > tolerance * tolerance))
            p.push_back(v);
    // The outline closes by itself, so a last point that repeats the first would make an edge of
    // no length.
    while (p.size() > 1 && (p.front() - p.back()).length_squared() <= tolerance * tolerance)
        p.pop_back();
    // Removing a point gives its neighbours a new corner between them, which may be straight in
    // turn, so the scan restarts after each removal.
    for (bool again = true; again && p.size() >= 3;) {
        again = false;
        for (std::size_t i = 0, n = p.size(); i < n; ++i) {
            vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            // Dividing the cross product by both edge lengths gives the sine of the turn, so the
            // limit is an angle and does not depend on the outline's size.
            float scale = std::max((b - a).length() * (c - b).length(), 1e-12f);
            if (std::fabs(cross(b - a, c - b)) <= 1e-6f * scale) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                again = true;
                break;
            }
        }
    }
    return p;
}

bool is_convex(std::span<const vec2> p) {
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        // Straight corners pass; only a right turn fails. A clockwise outline therefore fails too,
        // and callers must wind it first.
        if (cross(b - a, c - b) < 0) return false;
    }
    return true;
}

// Expects a counter-clockwise triangle. Points on its border count as inside, so an ear is not cut
// along an edge that another corner touches.
bool inside_triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
}

// Monotone chain: the lower side is built left to right, then the upper side right to left. The
// result is counter-clockwise, without points in the middle of a straight side.
std::vector<vec2> convex_hull(std::vector<vec2> p) {
    std::sort(p.begin(), p.end(),
              [](vec2 a, vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<vec2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
        h[k++] = p[i];
    }
    // The limit t keeps this pass from popping the finished lower side. It ends by pushing the
    // starting point again, which is why the resize drops one.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 1] - h[k - 2], p[i - 1] - h[k - 2]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// Joins two pieces that share an edge; false if they do not.
bool join(const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& out) {
    const std::size_t na = a.size(), nb = b.size();
    for (std::size_t i = 0; i < na; ++i) {
        int a0 = a[i], a1 = a[(i + 1) % na];
        for (std::size_t j = 0; j < nb; ++j) {
            // Both pieces wind the same way, so a shared edge runs in opposite directions in them.
            // {0,1,2} and {0,2,3} share 2-0 and give {0,1,2,3}.
            if (b[j] != a1 || b[(j + 1) % nb] != a0) continue;
            out.clear();
            for (std::size_t k = 0; k < na; ++k) out.push_back(a[(i + 1 + k) % na]);
            for (std::size_t k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);
            return true;
        }
    }
    return false;
}

}  // namespace

bool convex_pieces(std::span<const vec2> p, int max_vertices,
                   std::vector<std::vector<vec2>>& pieces) {
    const int n = static_cast<int>(p.size());
    if (n < 3) return false;
    // Ear clipping into triangles...
    std::vector<int> ring(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ring[static_cast<std::size_t>(i)] = i;
    std::vector<std::vector<int>> parts;
    while (ring.size() > 3) {
        const std::size_t m = ring.size();
        bool clipped = false;
        for (std::size_t i = 0; i < m && !clipped; ++i) {
            int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            vec2 a = p[static_cast<std::size_t>(ia)], b = p[static_cast<std::size_t>(ib)],
                 c = p[static_cast<std::size_t>(ic)];
            // At a reflex or straight corner the triangle would lie outside the outline or have no
            // area.
            if (cross(b - a, c - b) <= 0) continue;
            bool blocked = false;
            for (int j : ring)
                if (j != ia && j != ib && j != ic &&
                    inside_triangle(p[static_cast<std::size_t>(j)], a, b, c)) {
                    blocked = true;
                    break;
                }
            if (blocked) continue;
            parts.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // A simple outline has an ear to cut, so finding none means it crosses itself. Nothing has
        // been added to pieces yet.
        if (!clipped) return false;
    }
    parts.push_back(ring);
    // ...then joined back while the result stays convex and small enough for Box2D.
    auto convex_ids = [&](const std::vector<int>& ids) {
        std::vector<vec2> v;
        v.reserve(ids.size());
        for (int id : ids) v.push_back(p[static_cast<std::size_t>(id)]);
        return is_convex(v);
    };
    std::vector<int> joined;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < parts.size() && !again; ++i)
            for (std::size_t j = i + 1; j < parts.size() && !again; ++j) {
                // The two shared corners count once: two triangles make 3 + 3 - 2 = 4 points.
                if (parts[i].size() + parts[j].size() - 2 > static_cast<std::size_t>(max_vertices))
                    continue;
                if (!join(parts[i], parts[j], joined) || !convex_ids(joined)) continue;
                parts[i] = joined;
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                again = true;
            }
    }
    for (auto& ids : parts) {
        std::vector<vec2> v;
        v.reserve(ids.size());
        for (int id : ids) v.push_back(p[static_cast<std::size_t>(id)]);
        pieces.push_back(std::move(v));
    }
    return true;
}

void shape_builder::add(const b2Shape& shape) {
    // CreateFixture clones the shape, so def may point at a caller's local one; the pointer means
    // nothing after this call.
    def.shape = &shape;
    out->push_back(body->CreateFixture(&def));
}

void shape_builder::circle(vec2 center, float radius) {
    vec2 c = to_body.point(center);
    float sx = vec2{to_body.a, to_body.b}.length(), sy = vec2{to_body.c, to_body.d}.length();
    // A circle shape cannot become an ellipse, so the larger stretch wins: radius 1 under scales 2
    // and 0.5 becomes 2.
    float r = std::fabs(radius) * std::max(sx, sy);
    if (!std::isfinite(r) || r < weld || !std::isfinite(c.x) || !std::isfinite(c.y)) {
        ++dropped;
        return;
    }
    b2CircleShape s;
    s.m_p = to_b2(c);
    s.m_radius = r;
    add(s);
}

void shape_builder::box(vec2 center, vec2 size) {
    vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    std::vector<vec2> corners{center + vec2{-h.x, -h.y}, center + vec2{h.x, -h.y},
                              center + vec2{h.x, h.y}, center + vec2{-h.x, h.y}};
    // Mapping each corner, rather than the size, keeps rotation and skew.
    for (vec2& v : corners) v = to_body.point(v);
    convex_in_body(std::move(corners));
}

void shape_builder::capsule(vec2 a, vec2 b, float radius) {
    vec2 along = b - a;
    vec2 across = along.length() > 1e-9f ? vec2{-along.y, along.x}.normalized() : vec2{1, 0};
    // Only the stretch across the axis counts, so lengthening a capsule does not thicken it.
    float r = std::fabs(radius) * to_body.direction(across).length();
    vec2 pa = to_body.point(a), pb = to_body.point(b);
    if (!std::isfinite(r) || r < weld) {
        ++dropped;
        return;
    }
    b2CircleShape end;
    end.m_radius = r;
    end.m_p = to_b2(pa);
    add(end);
    if ((pb - pa).length() < weld) return;
    end.m_p = to_b2(pb);
    add(end);
    // The side offset is taken from the mapped ends, not by mapping across, so the rectangle's
    // long sides stay tangent to both circles under skew.
    vec2 w = vec2{-(pb - pa).y, (pb - pa).x}.normalized() * r;
    convex_in_body({pa - w, pb - w, pb + w, pa + w});
}

void shape_builder::polygon(std::span<const vec2> points) {
    std::vector<vec2> p = cleaned(points, 1e-5f);
    if (p.size() < 3 || std::fabs(signed_area(p)) < 1e-9f) {
        ++dropped;
        return;
    }
    if (signed_area(p) < 0) std::reverse(p.begin(), p.end());
    std::vector<std::vector<vec2>> pieces;
    if (is_convex(p) && p.size() <= b2_maxPolygonVertices) {
        pieces.push_back(p);
    } else if (!convex_pieces(p, b2_maxPolygonVertices, pieces)) {
        // An outline that crosses itself: its hull is the best guess at what was meant.
        ++dropped;
        // The outline counts as dropped even when its hull becomes a fixture.
        std::vector<vec2> hull = convex_hull(p);
        pieces.clear();
        if (hull.size() <= b2_maxPolygonVertices)
            pieces.push_back(hull);
        else
            convex_pieces(hull, b2_maxPolygonVertices, pieces);
    }
    for (auto& piece : pieces) {
        for (vec2& v : piece) v = to_body.point(v);
        convex_in_body(std::move(piece));
    }
}

void shape_builder::convex_in_body(std::vector<vec2> points) {
    // Scaling can bring together points that were apart in local space, so they are cleaned again
    // at Box2D's own tolerance.
    std::vector<vec2> p = cleaned(points, weld);
    if (p.size() < 3 || p.size() > b2_maxPolygonVertices) {
        ++dropped;
        return;
    }
    float area = signed_area(p);
    if (!std::isfinite(area) || std::fabs(area) < min_area) {
        ++dropped;
        return;
    }
    // A mirrored object turns its outlines round; Box2D wants them counter-clockwise.
    if (area < 0) std::reverse(p.begin(), p.end());
    b2Vec2 v[b2_maxPolygonVertices];
    for (std::size_t i = 0; i < p.size(); ++i) v[i] = to_b2(p[i]);
    b2PolygonShape s;
    s.Set(v, static_cast<int32>(p.size()));
    add(s);
}

}  // namespace engine::physics_detail
