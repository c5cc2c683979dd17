#pragma once
// The painter builds one frame's geometry: every shape becomes triangles in a shared vertex
// and index list, and triangles that share a sorting layer, a texture and a clip rectangle
// form one batch, which the backend sends as one draw call. Shapes are given in local
// coordinates and mapped to pixels (top-left origin, y down) by the current transform.
//
// A shape joins the latest batch of its layer with its texture and clip when no shape of the
// batches drawn after that one overlaps it: drawing it earlier then changes no pixel, so
// text and shapes that take turns (a label on each button) cost two batches, not one per
// control. Where shapes do overlap, they keep the order they were given in.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

struct rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};
rgba8 to_rgba8(const color& c);

// Laid out like SDL's vertex, so batches go to the renderer without copying.
struct vertex {
    float x = 0, y = 0;
    rgba8 c;
    float u = 0, v = 0;
};

// A texture owned by the backend; the painter only passes it along.
struct texture_ref {
    void* id = nullptr;
    int width = 0, height = 0;
    explicit operator bool() const { return id != nullptr; }
};

enum class text_align : int { left, center, right };

struct text_request {
    std::string text;
    int pixel_size = 16;
    bool bold = false;
    int wrap_width = 0;  // pixels; 0 keeps each line whole
    text_align align = text_align::left;
};

// One glyph of a laid-out text: where it goes in the text's block (pixels, top-left origin,
// y down) and where it sits in its atlas.
struct glyph_quad {
    texture_ref atlas;
    vec2 min, max;        // in the block
    vec2 uv_min, uv_max;  // in the atlas; (0,0) is its top-left corner
};

// A text set in glyphs: white on clear, to be tinted by the vertex colour, in a block of
// width x height pixels.
struct text_layout {
    int width = 0, height = 0;
    std::vector<glyph_quad> glyphs;
};

// Where images and text come from (the SDL backend, or nothing in pure tests).
class texture_source {
public:
    virtual ~texture_source() = default;
    // Relative paths are under the asset root. An empty ref if it cannot be loaded.
    virtual texture_ref image(const std::string& path) = 0;
    // The text's glyphs, from atlases shared by every text: texts of one size then draw from
    // one texture and share batches. Null if there is nothing to draw (no font, no text).
    // The layout stays valid until the end of the frame.
    virtual const text_layout* text(const text_request& request) = 0;
};

struct clip_rect {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
    bool operator==(const clip_rect&) const = default;
};

struct batch {
    int layer = 0;  // sorting layer index; screen-space (UI) batches use ui_layer
    void* texture = nullptr;
    clip_rect clip;
    int first_index = 0;
    int index_count = 0;
};

class painter {
public:
    static constexpr int ui_layer = 1 << 20;

    explicit painter(texture_source* textures = nullptr) : textures_(textures) {}

    void clear();
    void set_layer(int layer) { layer_ = layer; }
    int layer() const { return layer_; }
    void set_texture(texture_ref t) { texture_ = t.id; }
    void set_clip(const clip_rect& c) { clip_ = c; }
    const clip_rect& clip() const { return clip_; }
    void set_transform(const affine& local_to_pixels);
    const affine& transform() const { return m_; }
    // Pixels per local unit, for choosing how finely to cut curves.
    float pixel_scale() const { return scale_; }
    texture_source* textures() const { return textures_; }

    // Shapes in local coordinates; untextured (the current texture is ignored) unless said.
    void rect(vec2 min, vec2 max, const color& c);
    void rounded_rect(vec2 min, vec2 max, float radius, const color& c);
    void ellipse(vec2 centre, vec2 radii, const color& c);
    void capsule(vec2 min, vec2 max, const color& c);
    // Any simple polygon, convex or not, in either winding.
    void polygon(const std::vector<vec2>& points, const color& c);
    void convex(const std::vector<vec2>& outline, const color& c);
    // A strip of the given width along the points, with mitred joints.
    void polyline(const std::vector<vec2>& points, float width, const color& c,
                  bool closed = false);
    // A textured quad; uv (0,0) is the image's top-left corner.
    void image(texture_ref t, vec2 min, vec2 max, const color& tint, vec2 uv_min = {0, 0},
               vec2 uv_max = {1, 1});
    // A laid-out text: its block's top-left corner at `top_left`, `units_per_pixel` local
    // units for each pixel of the layout (local y runs up).
    void text(const text_layout& t, vec2 top_left, float units_per_pixel, const color& tint);

    const std::vector<vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const {
        settle();
        return indices_;
    }
    const std::vector<batch>& batches() const {
        settle();
        return batches_;
    }

private:
    struct box {
        float x0, y0, x1, y1;
        // Boxes that only touch share no pixel.
        bool overlaps(const box& o) const {
            return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
    };
    // Starts a shape drawn with `texture`; end_shape puts it in its batch.
    void use(void* texture);
    void end_shape();
    // Lays the batches' triangles out one batch after another, for the backend.
    void settle() const;
    int add(vec2 local, rgba8 c, vec2 uv = {});
    void index(int a, int b, int c);
    int segments_for(float radius_local, float arc_fraction) const;

    texture_source* textures_;
    affine m_;
    float scale_ = 1;
    int layer_ = 0;
    void* texture_ = nullptr;
    clip_rect clip_;
    std::vector<vertex> vertices_;
    // The shape being built: its texture, first vertex and triangles.
    void* shape_texture_ = nullptr;
    int shape_first_vertex_ = 0;
    std::vector<int> shape_;
    // Per batch while building: its triangles and the pixels they may cover.
    std::vector<std::vector<int>> batch_indices_;
    std::vector<box> batch_boxes_;                // all of a batch's shapes together
    std::vector<std::vector<box>> batch_shapes_;  // each of them
    std::size_t batches_in_use_ = 0;              // the lists per batch are kept between frames
    bool covers(std::size_t batch, const box& b) const;
    mutable std::vector<int> indices_;
    mutable std::vector<batch> batches_;
    mutable bool settled_ = true;
};

// Ear clipping: triangle indices into `points` for a simple polygon; empty if degenerate.
std::vector<int> triangulate(const std::vector<vec2>& points);

}  // namespace engine
