/*
 * Turns image paths and text requests into SDL textures and keeps the results for reuse. Images
 * get a texture each; text is decoded to code points, broken into lines and laid out as quads that
 * point into shared atlas pages. A request passes from text to glyph_for, which draws a glyph on
 * first use and asks place for room on a page. Whole layouts are cached as well, stamped with the
 * frame counter that end_frame advances, and dropped there after long disuse.
 */
#include "engine/render/sdl_textures.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/context.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/late_libraries.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A missing font is told once a run, whatever displays come and go.
struct font_warning {
    bool given = false;
};

// The letter for the weight also separates the pixel size from the wrap width, which would
// otherwise run together as digits.
std::string text_key(const text_request& r) {
    return r.text + '\x1f' + std::to_string(r.pixel_size) + (r.bold ? "b" : "r") +
           std::to_string(r.wrap_width) + std::to_string(static_cast<int>(r.align));
}

texture_ref ref_of(const auto& c) { return {c.texture, c.width, c.height}; }

constexpr int page_size = 1024;

// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<std::uint32_t> decode_utf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a sequence. For C3 A9, C3 gives one extra byte and the bits 3, and A9 adds
        // 0x29, making U+00E9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        std::uint32_t cp = extra == 0   ? c
                           : extra == 1 ? (c & 0x1fu)
                           : extra == 2 ? (c & 0x0fu)
                                        : (c & 0x07u);
        // The bounds test comes first so that a sequence cut off by the end of the text is not
        // read past it.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2) ok = false;
            cp = (cp << 6) | (next & 0x3fu);
        }
        if (!ok) {
            out.push_back(0xfffd);
            // Only one byte is skipped, so decoding picks up again at the next valid lead byte. A
            // three-byte sequence cut to two bytes therefore gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

// The first place that has the file wins: the directory from the environment, then the game's own
// fonts, then the system's. An empty string means none was found. On phones both weights may end
// at the same file, which font() allows for.
std::string find_font_file(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<fs::path> places;
    if (const char* env = std::getenv("ARROWKEEP_FONT_DIR")) places.emplace_back(env);
    std::error_code ec;
    if (!assets::root().empty()) places.push_back(assets::root() / "fonts");
    for (const char* dir :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
          "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/Library/Fonts"})
        places.emplace_back(dir);
    for (const auto& dir : places)
        if (fs::exists(dir / name, ec)) return (dir / name).string();
    // Phones carry their own families under other names.
    for (const char* file :
         {bold ? "/system/fonts/Roboto-Bold.ttf" : "/system/fonts/Roboto-Regular.ttf",
          "/system/fonts/DroidSans.ttf"})
        if (fs::exists(file, ec)) return file;
    return {};
}

sdl_textures::sdl_textures(SDL_Renderer* renderer) : renderer_(renderer) {}

// The renderer must still exist here, since SDL frees a renderer's textures along with it.
sdl_textures::~sdl_textures() {
    for (auto& [key, c] : images_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    for (page& pg : pages_)
        if (pg.texture) SDL_DestroyTexture(pg.texture);
    if (regular_) TTF_CloseFont(regular_);
    // bold_ may be the same font as regular_, which must not be closed twice.
    if (bold_ && bold_ != regular_) TTF_CloseFont(bold_);
}

texture_ref sdl_textures::image(const std::string& path) {
    if (path.empty()) return {};
    auto it = images_.find(path);
    if (it != images_.end()) return ref_of(it->second);
    // A failed load is stored too, with a null texture, so a missing image is looked for and
    // reported once per path and not on every frame.
    cached c;
    fs::path file = fs::path(path).is_absolute() ? fs::path(path) : assets::root() / path;
    std::string why;
    // The image library may be absent; img is then null and the message below comes from why
    // instead of IMG_GetError.
    const late::image_api* img = late::image(&why);
    if (SDL_Surface* s = img ? img->Load(file.string().c_str()) : nullptr) {
        c.texture = SDL_CreateTextureFromSurface(renderer_, s);
        c.width = s->w;
        c.height = s->h;
        SDL_FreeSurface(s);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    }
    if (!c.texture)
        log::error("cannot load image " + file.string() + ": " + (img ? IMG_GetError() : why));
    return ref_of(images_.emplace(path, c).first->second);
}

TTF_Font* sdl_textures::font(bool bold) {
    if (!fonts_tried_) {
        // Set before the search, so a failure is not tried again with each text. The size of 16
        // given on opening is provisional: text() sets the real one before measuring.
        fonts_tried_ = true;
        std::string regular = find_font_file(false), heavy = find_font_file(true);
        if (!regular.empty()) regular_ = TTF_OpenFont(regular.c_str(), 16);
        if (!heavy.empty() && heavy != regular) bold_ = TTF_OpenFont(heavy.c_str(), 16);
        // Without a bold file of its own, bold text uses the regular font through the same
        // pointer.
        if (!bold_) bold_ = regular_;
        if (bool& given = context::current().part<font_warning>().given; !regular_ && !given) {
            given = true;
            log::warning("no font found (looked for DejaVuSans.ttf); text is not drawn");
        }
    }
    return bold ? bold_ : regular_;
}

// Fills pages in shelves, left to right and then downwards. A 10 x 20 glyph at (0, 0) puts the
// next at x = 11, and when the row is full the next shelf starts at y = 21. Only the last page is
// tried; room left on earlier ones is not revisited.
bool sdl_textures::place(int w, int h, int& page_index, int& x, int& y) {
    constexpr int gap = 1;  // keeps neighbours out of a glyph's edge when scaled
    // Turned away before any page is made, since a fresh page could not hold it either; the
    // largest side that fits is 1023.
    if (w + gap > page_size || h + gap > page_size) return false;
    // The first round tries the last page and, if that is full, adds a new one, which the second
    // round then uses.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pages_.empty()) {
            page& pg = pages_.back();
            if (pg.shelf_x + w + gap > page_size) {
                pg.shelf_y += pg.shelf_h + gap;
                pg.shelf_x = 0;
                pg.shelf_h = 0;
            }
            if (pg.shelf_y + h + gap <= page_size) {
                page_index = static_cast<int>(pages_.size()) - 1;
                x = pg.shelf_x;
                y = pg.shelf_y;
                pg.shelf_x += w + gap;
                // The tallest glyph sets the shelf's height, so the next shelf clears them all.
                pg.shelf_h = std::max(pg.shelf_h, h);
                return true;
            }
        }
        page fresh;
        fresh.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STATIC, page_size, page_size);
        if (!fresh.texture) {
            log::error(std::string("cannot make a text atlas: ") + SDL_GetError());
            return false;
        }
        // Not cleared as a whole: each glyph is written with the clear frame around it that
        // filtering reads (see glyph_for), which spares the first frame a page of zeros.
        SDL_SetTextureBlendMode(fresh.texture, SDL_BLENDMODE_BLEND);
        pages_.push_back(fresh);
    }
    return false;
}

const sdl_textures::glyph& sdl_textures::glyph_for(TTF_Font* f, bool bold, int px,
                                                   std::uint32_t cp) {
    // Weight takes the top bit, size the bits from 32 up and the code point the low 32, so the
    // three cannot overlap. The font must already be set to px, as px serves only as part of the
    // key here.
    std::uint64_t key =
        (static_cast<std::uint64_t>(bold) << 63) | (static_cast<std::uint64_t>(px) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.advance = advance;
        // A glyph that reaches left of the pen is shifted by that much: minx -2 gives -2, while
        // minx 3 gives 0.
        g.offset = std::min(0, minx);
    }
    // Blanks get their advance but no place on a page.
    if (cp != ' ' && cp != '\t') {
        const SDL_Color white{255, 255, 255, 255};
        if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, white)) {
            SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? s
                                    : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb && argb->w > 0 && argb->h > 0 && place(argb->w, argb->h, g.page, g.x, g.y)) {
                g.w = argb->w;
                g.h = argb->h;
                // The glyph goes in with a clear pixel on each side (the gap to its neighbours,
                // clipped at the page's edge): scaled text samples one pixel past a glyph, and
                // the rest of the page is never read.
                int left = g.x > 0 ? 1 : 0, top = g.y > 0 ? 1 : 0;
                int right = g.x + g.w < page_size ? 1 : 0, bottom = g.y + g.h < page_size ? 1 : 0;
                int fw = g.w + left + right, fh = g.h + top + bottom;
                // Zeros are transparent in ARGB. A 10 x 20 glyph at (0, 21) has no left neighbour,
                // so its frame is 11 x 22 and is written at (0, 20).
                std::vector<Uint32> framed(static_cast<std::size_t>(fw) * fh, 0);
                SDL_LockSurface(argb);
                // Copied row by row because a surface's pitch may be wider than its pixels.
                for (int row = 0; row < g.h; ++row)
                    SDL_memcpy(
                        &framed[static_cast<std::size_t>(row + top) * fw + left],
                        static_cast<const Uint8*>(argb->pixels) + std::ptrdiff_t{row} * argb->pitch,
                        static_cast<std::size_t>(g.w) * 4);
                SDL_UnlockSurface(argb);
                SDL_Rect at{g.x - left, g.y - top, fw, fh};
                SDL_UpdateTexture(pages_[static_cast<std::size_t>(g.page)].texture, &at,
                                  framed.data(), fw * 4);
            }
            // When no conversion was needed argb is s itself, and freeing both would free it
            // twice.
            if (argb && argb != s) SDL_FreeSurface(argb);
            SDL_FreeSurface(s);
        }
    }
    // Stored even if drawing failed, so the glyph is not attempted again.
    return glyphs_.emplace(key, g).first->second;
}

// Returns null for empty text, a size of zero or less, or no font. The layout belongs to the cache
// and end_frame may erase it, so ask again each frame instead of keeping the pointer; asking also
// renews its stamp.
const text_layout* sdl_textures::text(const text_request& r) {
    if (r.text.empty() || r.pixel_size <= 0) return nullptr;
    std::string key = text_key(r);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.last_used = frame_;
        return &it->second.layout;
    }
    TTF_Font* f = font(r.bold);
    if (!f) return nullptr;
    // One font object serves all sizes, so this must come before any kerning, metrics or glyph
    // drawing below.
    TTF_SetFontSize(f, r.pixel_size);
    const int px = r.pixel_size;
    auto kerning = [&](std::uint32_t a, std::uint32_t b) {
        return a ? TTF_GetFontKerningSizeGlyphs32(f, a, b) : 0;
    };
    auto width_of = [&](const std::vector<std::uint32_t>& line) {
        int pen = 0, right = 0;
        std::uint32_t prev = 0;
        for (std::uint32_t cp : line) {
            pen += kerning(prev, cp);
            const glyph& g = glyph_for(f, r.bold, px, cp);
            right = std::max(right, pen + g.offset + g.w);
            pen += g.advance;
            prev = cp;
        }
        // A slanted or wide glyph can reach past its advance, so the farther of pen and picture
        // edge counts.
        return std::max(pen, right);
    };

    // Lines: the text's own line breaks, and breaks at spaces where a wrap width is given.
    std::vector<std::vector<std::uint32_t>> lines;
    std::vector<std::uint32_t> paragraph;
    auto finish_paragraph = [&] {
        if (r.wrap_width <= 0) {
            lines.push_back(paragraph);
            paragraph.clear();
            return;
        }
        std::vector<std::uint32_t> line, word;
        // Adds the word to the line if it still fits. With a limit of 100, a line of 70 that would
        // grow to 112 is closed and the word starts the next. A word too wide by itself stays
        // whole on its own line.
        auto flush_word = [&] {
            if (word.empty()) return;
            std::vector<std::uint32_t> longer = line;
            if (!longer.empty()) longer.push_back(' ');
            longer.insert(longer.end(), word.begin(), word.end());
            if (!line.empty() && width_of(longer) > r.wrap_width) {
                lines.push_back(line);
                line = word;
            } else {
                line = std::move(longer);
            }
            word.clear();
        };
        for (std::uint32_t cp : paragraph) {
            // An empty word is ignored by flush_word, so when wrapping, runs of spaces shrink to
            // one and leading spaces vanish.
            if (cp == ' ')
                flush_word();
            else
                word.push_back(cp);
        }
        flush_word();
        // Pushed even when empty, so a blank line in the text keeps its height.
        lines.push_back(line);
        paragraph.clear();
    };
    for (std::uint32_t cp : decode_utf8(r.text)) {
        if (cp == '\n')
            finish_paragraph();
        else if (cp != '\r')
            paragraph.push_back(cp);
    }
    // The last paragraph has no line break to end it; text that ends in one gets an empty last
    // line.
    finish_paragraph();

    laid_out out;
    out.last_used = frame_;
    text_layout& t = out.layout;
    int height = TTF_FontHeight(f), skip = TTF_FontLineSkip(f);
    std::vector<int> widths;
    for (const auto& line : lines) {
        widths.push_back(width_of(line));
        t.width = std::max(t.width, widths.back());
    }
    // The last line counts its full height and those before it the line skip: height 28, skip 30
    // and three lines give 88.
    t.height = height + skip * (static_cast<int>(lines.size()) - 1);
    const float inv = 1.0f / page_size;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        // A line of 150 in a block 200 wide has 50 to spare: centred it starts at 25,
        // right-aligned at 50.
        int spare = t.width - widths[li];
        int pen = r.align == text_align::center  ? spare / 2
                  : r.align == text_align::right ? spare
                                                 : 0;
        int top = static_cast<int>(li) * skip;
        std::uint32_t prev = 0;
        for (std::uint32_t cp : lines[li]) {
            pen += kerning(prev, cp);
            const glyph& g = glyph_for(f, r.bold, px, cp);
            // A glyph without a picture adds no quad but still moves the pen.
            if (g.page >= 0) {
                const page& pg = pages_[static_cast<std::size_t>(g.page)];
                glyph_quad q;
                q.atlas = {pg.texture, page_size, page_size};
                q.min = {static_cast<float>(pen + g.offset), static_cast<float>(top)};
                q.max = {q.min.x + static_cast<float>(g.w), q.min.y + static_cast<float>(g.h)};
                q.uv_min = {static_cast<float>(g.x) * inv, static_cast<float>(g.y) * inv};
                q.uv_max = {static_cast<float>(g.x + g.w) * inv,
                            static_cast<float>(g.y + g.h) * inv};
                t.glyphs.push_back(q);
            }
            pen += g.advance;
            prev = cp;
        }
    }
    return &texts_.emplace(std::move(key), std::move(out)).first->second.layout;
}

// Call once per frame, as the counter is the cache's only clock. The sweep runs every 60th frame,
// so a layout goes 301 to 360 frames after its last use.
void sdl_textures::end_frame() {
    ++frame_;
    constexpr std::uint64_t keep_frames = 300;
    if (frame_ % 60 != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.last_used > keep_frames)
            it = texts_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
