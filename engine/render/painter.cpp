/*
 * Turns shapes into pixel-space triangles and groups them into batches as they arrive. A shape
 * method calls use, then add for its vertices and index for its triangles, and end_shape then
 * picks the batch from the current layer and clip and the shape's texture. Triangles wait in one
 * list per batch until a reader asks for them, when settle joins the lists into one. The
 * transform, layer and clip are shared state, so they must be set before the shape they are meant
 * for.
 */
#include "engine/render/painter.hpp"

#include <cmath>

namespace engine {

rgba8 to_rgba8(const color& c) {
    // Clamping first keeps the cast within a byte, and adding a half rounds to the nearest value:
    // 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Empties the per-batch lists without dropping them, so the next frame reuses their memory. The
// loop needs the old batches_in_use_, which is why that is zeroed afterwards. The transform is not
// reset and carries over.
void painter::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    for (std::size_t i = 0; i < batches_in_use_; ++i) {
        batch_indices_[i].clear();
        batch_shapes_[i].clear();
    }
    batches_in_use_ = 0;
    batch_boxes_.clear();
    shape_.clear();
    settled_ = true;
    layer_ = 0;
    texture_ = nullptr;
    clip_ = {};
}

void painter::set_transform(const affine& m) {
    m_ = m;
    // The determinant is the area scale, so its root is the length scale: 100 by 100 gives 100,
    // and an uneven 4 by 1 gives 2. A flipped y axis makes the determinant negative, hence fabs.
    scale_ = std::sqrt(std::fabs(m.determinant()));
}

void painter::use(void* texture) {
    shape_texture_ = texture;
    // Must be recorded before the shape's first add, because end_shape measures the vertices from
    // here to the end of the list.
    shape_first_vertex_ = static_cast<int>(vertices_.size());
    shape_.clear();
}

// Whether something of the batch lies under `b`. Shape by shape, so that a label on each of a
// row of cards does not stop the next card's picture from joining the first one's batch (a
// screen's text batch holds hundreds of glyphs); a batch of very many shapes, as a world
// layer of sprites can be, answers by its outline alone.
bool painter::covers(std::size_t batch, const box& b) const {
    if (!batch_boxes_[batch].overlaps(b)) return false;
    const auto& shapes = batch_shapes_[batch];
    constexpr std::size_t most_tested = 1024;
    // A false yes costs an extra batch at worst, while a false no would let a shape slip under
    // something drawn before it.
    if (shapes.size() > most_tested) return true;
    for (const box& s : shapes)
        if (s.overlaps(b)) return true;
    return false;
}

void painter::end_shape() {
    if (shape_.empty()) return;
    box b{vertices_[static_cast<std::size_t>(shape_first_vertex_)].x,
          vertices_[static_cast<std::size_t>(shape_first_vertex_)].y, 0, 0};
    b.x1 = b.x0;
    b.y1 = b.y0;
    for (std::size_t i = static_cast<std::size_t>(shape_first_vertex_); i < vertices_.size(); ++i) {
        b.x0 = std::min(b.x0, vertices_[i].x);
        b.x1 = std::max(b.x1, vertices_[i].x);
        b.y0 = std::min(b.y0, vertices_[i].y);
        b.y1 = std::max(b.y1, vertices_[i].y);
    }
    // What a clip rectangle hides cannot cover anything.
    if (clip_.on) {
        b.x0 = std::max(b.x0, static_cast<float>(clip_.x));
        b.y0 = std::max(b.y0, static_cast<float>(clip_.y));
        b.x1 = std::min(b.x1, static_cast<float>(clip_.x + clip_.w));
        b.y1 = std::min(b.y1, static_cast<float>(clip_.y + clip_.h));
    }
    // The nearest batch of this layer with the same texture and clip, unless something drawn
    // after it lies under this shape. A few steps back find nearly every match.
    constexpr std::size_t look_back = 24;
    // Standing for "no match", this is also the index a newly pushed batch will get.
    std::size_t target = batches_.size();
    for (std::size_t k = 0; k < std::min(look_back, batches_.size()); ++k) {
        std::size_t j = batches_.size() - 1 - k;
        const batch& bt = batches_[j];
        // Searching past another layer's batch would move the shape ahead of that layer's drawing.
        if (bt.layer != layer_) break;
        // Tested before covers, since overlapping the matching batch itself is harmless: the shape
        // is appended after that batch's own triangles. Take a card at x 0 to 10, its label at 2
        // to 8, then a card at 20 to 30 in the same row: the label's batch is passed over and the
        // second card joins the first. At 5 to 15 it could meet a glyph, and would then start a
        // third batch.
        if (bt.texture == shape_texture_ && bt.clip == clip_) {
            target = j;
            break;
        }
        if (covers(j, b)) break;
    }
    if (target == batches_.size()) {
        batches_.push_back({layer_, shape_texture_, clip_, 0, 0});
        batch_boxes_.push_back(b);
        // The lists outlive batches_, so they grow only when a frame needs more batches than there
        // are lists. Otherwise the emptied list at the same index is taken again.
        if (batch_indices_.size() < batches_.size()) {
            batch_indices_.emplace_back();
            batch_shapes_.emplace_back();
        }
        batches_in_use_ = batches_.size();
    } else {
        // The outline has to contain the batch's shapes, because covers trusts it to rule out an
        // overlap before looking at them.
        box& into = batch_boxes_[target];
        into = {std::min(into.x0, b.x0), std::min(into.y0, b.y0), std::max(into.x1, b.x1),
                std::max(into.y1, b.y1)};
    }
    batch_shapes_[target].push_back(b);
    auto& list = batch_indices_[target];
    list.insert(list.end(), shape_.begin(), shape_.end());
    batches_[target].index_count += static_cast<int>(shape_.size());
    shape_.clear();
    settled_ = false;
}

void painter::settle() const {
    if (settled_) return;
    indices_.clear();
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        // Batches holding 6, 12 and 6 indices start at 0, 6 and 18. Until this runs, first_index
        // is not filled in.
        batches_[i].first_index = static_cast<int>(indices_.size());
        const auto& list = batch_indices_[i];
        indices_.insert(indices_.end(), list.begin(), list.end());
    }
    settled_ = true;
}

int painter::add(vec2 local, rgba8 c, vec2 uv) {
    // Mapped at once, so a later set_transform leaves vertices already added where they are.
    vec2 p = m_.point(local);
    vertices_.push_back({p.x, p.y, c, uv.x, uv.y});
    return static_cast<int>(vertices_.size()) - 1;
}

void painter::index(int a, int b, int c) {
    shape_.push_back(a);
    shape_.push_back(b);
    shape_.push_back(c);
}

int painter::segments_for(float radius, float arc_fraction) const {
    // About one segment per four pixels of arc keeps circles round without wasting vertices.
    float arc_pixels = 2 * pi * std::fabs(radius) * scale_ * arc_fraction;
    int n = static_cast<int>(std::ceil(arc_pixels / 4.0f));
    // A full circle gets at least 12 segments and a quarter at least 3, so tiny curves keep their
    // shape. A circle of 50 pixels radius has about 314 pixels of arc and gets 79; the cap of 96
    // is reached at a radius of roughly 61.
    int least = std::max(2, static_cast<int>(std::ceil(12 * arc_fraction)));
    return std::clamp(n, least, 96);
}

void painter::rect(vec2 min, vec2 max, const color& c) {
    // Leaving before use means an invisible shape adds neither vertices nor a batch.
    if (c.a <= 0) return;
    use(nullptr);
    rgba8 k = to_rgba8(c);
    int a = add(min, k), b = add({max.x, min.y}, k), d = add(max, k), e = add({min.x, max.y}, k);
    index(a, b, d);
    index(a, d, e);
    end_shape();
}

void painter::convex(const std::vector<vec2>& outline, const color& c) {
    if (outline.size() < 3 || c.a <= 0) return;
    use(nullptr);
    rgba8 k = to_rgba8(c);
    int first = add(outline[0], k);
    for (std::size_t i = 1; i < outline.size(); ++i) add(outline[i], k);
    int n = static_cast<int>(outline.size());
    // A fan from the first point: five points give (0,1,2), (0,2,3) and (0,3,4). It is right only
    // for a convex outline, as a dent would be filled over; polygon handles those.
    for (int i = 1; i + 1 < n; ++i) index(first, first + i, first + i + 1);
    end_shape();
}

void painter::ellipse(vec2 centre, vec2 radii, const color& c) {
    // The larger radius sets the count, so a flat ellipse is still smooth along its long side.
    int n = segments_for(std::max(std::fabs(radii.x), std::fabs(radii.y)), 1);
    std::vector<vec2> outline;
    outline.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = 2 * pi * static_cast<float>(i) / static_cast<float>(n);
        outline.push_back({centre.x + radii.x * std::cos(t), centre.y + radii.y * std::sin(t)});
    }
    convex(outline, c);
}

void painter::rounded_rect(vec2 min, vec2 max, float radius, const color& c) {
    float w = max.x - min.x, h = max.y - min.y;
    // Keeps opposite corners from overlapping: a 100 by 20 box asked for radius 30 gets 10.
    float r = std::min({radius, std::fabs(w) / 2, std::fabs(h) / 2});
    if (r <= 0) return rect(min, max, c);
    int n = segments_for(r, 0.25f);
    std::vector<vec2> outline;
    const vec2 centres[4] = {{max.x - r, max.y - r},
                             {min.x + r, max.y - r},
                             {min.x + r, min.y + r},
                             {max.x - r, min.y + r}};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= n; ++i) {
            // Corner k sweeps the quarter turn that begins at k times 90 degrees, so the centres
            // must stay in this order: top right, top left, bottom left, bottom right. The
            // straight sides come from joining one corner's last point to the next one's first.
            float t = (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(n)) *
                      (pi / 2);
            outline.push_back(centres[corner] + vec2{std::cos(t), std::sin(t)} * r);
        }
    convex(outline, c);
}

void painter::capsule(vec2 min, vec2 max, const color& c) {
    float w = max.x - min.x, h = max.y - min.y;
    bool across = std::fabs(w) >= std::fabs(h);
    float r = (across ? std::fabs(h) : std::fabs(w)) / 2;
    vec2 mid = (min + max) * 0.5f;
    // Distance from the middle to each half circle's centre: a 100 by 20 capsule has r 10 and
    // reach 40. Equal sides give 0, a plain circle.
    float reach = (across ? std::fabs(w) : std::fabs(h)) / 2 - r;
    vec2 axis = across ? vec2{1, 0} : vec2{0, 1};
    vec2 ends[2] = {mid + axis * reach, mid - axis * reach};
    // The first half circle bulges towards the positive end of the axis, so it starts at -90
    // degrees for a wide capsule and at 0 for a tall one. The second continues half a turn on
    // around the other end.
    float start = across ? -pi / 2 : 0;
    int n = segments_for(r, 0.5f);
    std::vector<vec2> outline;
    for (int end = 0; end < 2; ++end)
        for (int i = 0; i <= n; ++i) {
            float t = start + pi * (static_cast<float>(end) + static_cast<float>(i) / n);
            outline.push_back(ends[end] + vec2{std::cos(t), std::sin(t)} * r);
        }
    convex(outline, c);
}

void painter::polygon(const std::vector<vec2>& points, const color& c) {
    if (points.size() < 3 || c.a <= 0) return;
    // Done before use, so a degenerate outline leaves no stray vertices behind.
    std::vector<int> tris = triangulate(points);
    if (tris.empty()) return;
    use(nullptr);
    rgba8 k = to_rgba8(c);
    int first = static_cast<int>(vertices_.size());
    for (vec2 p : points) add(p, k);
    // The triangles number the points from 0, and first shifts them to the shape's place in the
    // shared vertex list.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        index(first + tris[i], first + tris[i + 1], first + tris[i + 2]);
    end_shape();
}

void painter::polyline(const std::vector<vec2>& points, float width, const color& c, bool closed) {
    std::size_t n = points.size();
    if (n < 2 || width <= 0 || c.a <= 0) return;
    use(nullptr);
    rgba8 k = to_rgba8(c);
    float half = width / 2;
    auto normal_of = [&](std::size_t i, std::size_t j) {
        vec2 d = (points[j] - points[i]).normalized();
        return vec2{-d.y, d.x};
    };
    int first = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < n; ++i) {
        bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        // An open line's end has no neighbour on one side. That normal stays zero, the mitre
        // becomes the other segment's normal and the reach stays half, which gives a square end.
        vec2 before = has_prev ? normal_of((i + n - 1) % n, i) : vec2{};
        vec2 after = has_next ? normal_of(i, (i + 1) % n) : vec2{};
        vec2 miter = (before + after).normalized();
        float reach = half;
        if (has_prev && has_next && miter.length_squared() > 0) {
            // Sharp turns would throw the mitre far out; cap it at twice the half width.
            float cosine = std::max(dot(miter, after), 0.5f);
            // Stretches the joint so the strip keeps its width through a turn: at a right angle
            // the cosine is about 0.707 and the reach about 1.41 times half. The cap takes over
            // for turns sharper than 120 degrees.
            reach = half / cosine;
        } else if (miter.length_squared() == 0) {
            // Where a line doubles straight back, the two normals cancel and leave no mitre, so
            // one segment's normal is used alone.
            miter = has_next ? after : before;
        }
        add(points[i] + miter * reach, k);
        add(points[i] - miter * reach, k);
    }
    std::size_t segments = closed ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        // Point s owns vertices 2s and 2s + 1, one on each side. The remainder closes the loop:
        // with four points, the last segment joins 6 and 7 to 0 and 1.
        int a = first + static_cast<int>(2 * s), b = first + static_cast<int>(2 * ((s + 1) % n));
        index(a, a + 1, b + 1);
        index(a, b + 1, b);
    }
    end_shape();
}

void painter::image(texture_ref t, vec2 min, vec2 max, const color& tint, vec2 uv_min,
                    vec2 uv_max) {
    if (!t || tint.a <= 0) return;
    use(t.id);
    rgba8 k = to_rgba8(tint);
    // Local y runs up and image rows run down, so the top edge takes the smaller v.
    int a = add(min, k, {uv_min.x, uv_max.y});
    int b = add({max.x, min.y}, k, {uv_max.x, uv_max.y});
    int d = add(max, k, {uv_max.x, uv_min.y});
    int e = add({min.x, max.y}, k, {uv_min.x, uv_min.y});
    // Split along the diagonal from the top-left corner on the screen to the bottom-right
    // one: SDL's software renderer takes only such a pair for a rectangle, and copies the
    // picture in one blit instead of sampling it pixel by pixel for two triangles.
    const vertex &pa = vertices_[static_cast<std::size_t>(a)],
                 &pd = vertices_[static_cast<std::size_t>(d)];
    // Judged in pixels, after the transform. With y flipped, a may land at (10, 50) and d at (90,
    // 20); neither test holds, so the cut runs from e at (10, 20) to b at (90, 50). pa and pd
    // refer into vertices_, so no add may come before this line is done with them.
    const bool split_along_a_d = (pa.x <= pd.x && pa.y <= pd.y) || (pd.x <= pa.x && pd.y <= pa.y);
    if (split_along_a_d) {
        index(a, b, d);
        index(a, d, e);
    } else {
        index(a, b, e);
        index(b, d, e);
    }
    end_shape();
}

void painter::text(const text_layout& t, vec2 top_left, float units_per_pixel, const color& tint) {
    // Layout y runs down and local y up, so g.max.y gives the quad's lower edge. With top_left.y
    // 10 and 0.5 units per pixel, a glyph from 4 to 20 spans local y 0 to 8. Glyphs from one atlas
    // can share a batch.
    for (const glyph_quad& g : t.glyphs)
        image(g.atlas,
              {top_left.x + g.min.x * units_per_pixel, top_left.y - g.max.y * units_per_pixel},
              {top_left.x + g.max.x * units_per_pixel, top_left.y - g.min.y * units_per_pixel},
              tint, g.uv_min, g.uv_max);
}

std::vector<int> triangulate(const std::vector<vec2>& points) {
    int n = static_cast<int>(points.size());
    std::vector<int> out;
    if (n < 3) return out;
    float area = 0;
    // Sums to twice the signed area, whose sign tells the winding. The square (0,0), (1,0), (1,1),
    // (0,1) gives 2, and reversed it gives -2.
    for (int i = 0; i < n; ++i) area += cross(points[i], points[(i + 1) % n]);
    if (std::fabs(area) < 1e-12f) return out;
    float winding = area > 0 ? 1.0f : -1.0f;
    std::vector<int> ring(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ring[static_cast<std::size_t>(i)] = i;

    auto inside = [](vec2 p, vec2 a, vec2 b, vec2 c) {
        float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        // A point on an edge has a zero and no mixed signs, so it counts as inside and stops the
        // ear from being cut.
        return !(neg && pos);
    };
    std::size_t guard = 0;
    while (ring.size() > 3 && guard < ring.size() * ring.size() + 8) {
        ++guard;
        bool clipped = false;
        std::size_t m = ring.size();
        for (std::size_t i = 0; i < m; ++i) {
            int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            vec2 a = points[static_cast<std::size_t>(ia)], b = points[static_cast<std::size_t>(ib)],
                 c = points[static_cast<std::size_t>(ic)];
            // Multiplying by the winding lets one test serve both directions. Straight corners
            // give zero and are passed over too.
            if (cross(b - a, c - b) * winding <= 0) continue;  // reflex corner: not an ear
            bool empty = true;
            for (int j : ring) {
                if (j == ia || j == ib || j == ic) continue;
                if (inside(points[static_cast<std::size_t>(j)], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Cutting the ear removes its tip from the ring and shifts the later positions, so the
            // scan starts afresh. For the square above, (3,0,1) is cut first and 1, 2, 3 remain.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // A self-touching outline has no ear left; fan what remains rather than drop it.
        if (!clipped) break;
    }
    // With three corners left this adds the one closing triangle.
    for (std::size_t i = 1; i + 1 < ring.size(); ++i)
        out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
    return out;
}

}  // namespace engine
