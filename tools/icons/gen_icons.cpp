// Draws the game's icons and UI pieces into one sprite atlas: hero portraits (8 families ×
// 3 stages), item icons (fragments, skills, cards, gold, gems), buttons, panels, bars, the red
// dot, arrows, the joystick and check marks. Pictures come from the colour emoji font and
// simple shapes drawn here; the output is the same every run.
//
//   kr_gen_icons <assets folder>            writes Atlas/Icons.png, Atlas/Icons.atlas.json and
//                                           one <path>.sprite.json per sprite
//   kr_gen_icons <assets folder> --check    compares with what is there; exit 1 on a difference
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/text/FontFace.h"

namespace fs = std::filesystem;
using engine::FontFace;
using engine::GlyphBitmap;

namespace {

// Colour with straight (not premultiplied) alpha and channels meant to lie in 0 to 1. Nothing here
// clamps them; main() does that when it turns them into bytes.
struct RGBA {
  float r, g, b, a;
};

// Takes the colour as 0xRRGGBB and the alpha separately. 0xff6a5a gives r = 255/255 = 1.0, g =
// 106/255 ≈ 0.416 and b = 90/255 ≈ 0.353; bits above the low 24 are ignored.
RGBA hex(uint32_t v, float a = 1.0f) {
  return {float((v >> 16) & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f,
          float(v & 0xff) / 255.0f, a};
}

// Linear blend of all four channels: t = 0 gives x, t = 1 gives y. t is not clamped, so callers
// pass a fraction such as y / height.
RGBA mix(RGBA x, RGBA y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}

// A picture being drawn, straight alpha, composited with "over".
struct Canvas {
  int w, h;
  // Row by row from the top, pixel (x, y) at y * w + x. It starts fully transparent, so whatever
  // no shape touches stays clear in the atlas.
  std::vector<RGBA> px;
  Canvas(int width, int height) : w(width), h(height), px(size_t(width * height), {0, 0, 0, 0}) {}
  // Lays one colour over one pixel, with cover scaling its alpha. Pixels outside the canvas are
  // dropped, so shapes and glyphs may hang over the edge.
  void blend(int x, int y, RGBA c, float cover) {
    if (x < 0 || y < 0 || x >= w || y >= h || cover <= 0) return;
    RGBA& d = px[size_t(y * w + x)];
    const float a = c.a * std::min(cover, 1.0f);
    const float out = a + d.a * (1 - a);
    // Two transparent colours give out = 0, and the divisions below would then produce NaN.
    if (out <= 0) return;
    // With straight alpha the weighted sum has to be divided by the resulting alpha. On an empty
    // pixel this returns the source colour unchanged; white at 0.25 over an opaque pixel gives
    // 0.25 + 0.75 * d.r.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
  }
  // Fills where the signed distance (negative inside) says, anti-aliased over one pixel; the
  // colour may depend on the point.
  void fill(const std::function<float(float, float)>& sdf,
            const std::function<RGBA(float, float)>& color) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Sampled at the pixel centre, so a shape with whole-number edges lands exactly between
        // pixels and stays sharp.
        const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
        const float d = sdf(fx, fy);
        // The distance becomes coverage: -0.5 or less is full, 0 (the outline runs through the
        // centre) is half, 0.5 or more is nothing. This holds only while the function returns true
        // distances in pixels; a scaled one would blur or harden the edge.
        if (d < 0.5f) blend(x, y, color(fx, fy), std::clamp(0.5f - d, 0.0f, 1.0f));
      }
  }
  void fill(const std::function<float(float, float)>& sdf, RGBA c) {
    fill(sdf, [c](float, float) { return c; });
  }
  // Stamps a glyph bitmap with its top left corner at (x0, y0). The glyph's alpha byte goes in as
  // the cover, so its soft edges blend with what is already drawn.
  void draw(const GlyphBitmap& g, int x0, int y0) {
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const uint8_t* p = &g.rgba[size_t(y * g.width + x) * 4];
        blend(x0 + x, y0 + y, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f}, p[3] / 255.0f);
      }
  }
};

// Signed distances.
auto roundRect(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The square root measures points beyond the inner box; the min term is negative only inside
    // it and keeps the distance falling towards the middle.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}
auto circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// r is the middle of the band, not its outer edge: ring(80, 80, 74, 5) covers radii 71.5 to 76.5.
auto ring(float cx, float cy, float r, float width) {
  return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}
// A convex polygon (counter-clockwise in screen space with y down is clockwise; both work).
auto polygon(std::vector<std::pair<float, float>> pts) {
  return [pts](float x, float y) {
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the first edge closes the outline.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      const float ex = xj - xi, ey = yj - yi;
      // t is the nearest point's place along the edge; clamping it to 0..1 makes the corner count
      // when the foot of the perpendicular falls off the edge.
      const float t = std::clamp(((x - xi) * ex + (y - yi) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      d = std::min(d, std::hypot(x - xi - ex * t, y - yi - ey * t));
      // Counts edges crossed by a ray going right from the point. The first test passes only if
      // the edge's ends lie on different sides of y, which also keeps horizontal edges away from
      // the division by yj - yi.
      if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
    }
    return inside ? -d : d;
  };
}
// A line with round ends: the distance to the nearest point of a to b, less half the width. The
// two ends must differ, or t divides by zero.
auto segment(float ax, float ay, float bx, float by, float width) {
  return [=](float x, float y) {
    const float ex = bx - ax, ey = by - ay;
    const float t = std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return std::hypot(x - ax - ex * t, y - ay - ey * t) - width / 2;
  };
}
// Ten points, 36 degrees apart, alternating between the tips at r and the notches at 0.45 r. The
// start angle of minus a quarter turn puts the first tip at the top, because y grows downwards.
std::vector<std::pair<float, float>> star(float cx, float cy, float r) {
  std::vector<std::pair<float, float>> p;
  for (int i = 0; i < 10; ++i) {
    const float a = -1.5707963f + float(i) * 3.14159265f / 5;
    const float rr = i % 2 == 0 ? r : r * 0.45f;
    p.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
  }
  return p;
}
// A star is not convex: the even-odd test in polygon() still fills it right.

struct Emoji {
  // Not owned: main() holds the shared_ptr that keeps the font alive for as long as this is used.
  FontFace* face;
  // Draws the glyph centred on (cx, cy). With no face, no glyph for the code point, a failed
  // render or an empty bitmap it returns false and leaves the canvas as it was.
  bool draw(Canvas& c, char32_t cp, int size, float cx, float cy) const {
    if (!face) return false;
    const uint32_t g = face->glyphFor(cp);
    GlyphBitmap bm;
    if (!g || !face->render(g, size, bm) || bm.width == 0) return false;
    c.draw(bm, int(std::lround(cx - bm.width / 2.0f)), int(std::lround(cy - bm.height / 2.0f)));
    return true;
  }
};

// One finished picture and where it goes. path is relative to the assets folder and has no
// extension; main() adds .sprite.json. Canvas has no default constructor, so pic must be given
// when a Sprite is made.
struct Sprite {
  std::string name;              // in the atlas
  std::string path;              // resource path of its .sprite.json
  int border[4] = {0, 0, 0, 0};  // l, b, r, t
  Canvas pic;
};

// A gradient button or panel body with an outline and a top highlight.
Canvas body(int w, int h, float radius, RGBA top, RGBA bottom, RGBA edge) {
  Canvas c(w, h);
  const float W = float(w), H = float(h);
  // The outline is not stroked: the whole shape is filled in the edge colour, and the smaller
  // gradient shape on top leaves a 3 pixel rim. Its radius is 3 less as well, so the rim keeps its
  // width round the corners.
  c.fill(roundRect(1, 1, W - 1, H - 1, radius), edge);
  c.fill(roundRect(4, 4, W - 4, H - 4, radius - 3),
         [&](float, float y) { return mix(top, bottom, y / H); });
  c.fill(roundRect(8, 6, W - 8, H * 0.42f, radius - 6), RGBA{1, 1, 1, 0.22f});
  return c;
}

// stage picks a row of frames and must be 0 to 2. The order of the fills is the layering: dark
// rim, gradient, pale disc, emoji, then the stars over the lower edge.
Canvas portrait(const Emoji& emoji, char32_t cp, int stage) {
  const RGBA frames[3][2] = {{hex(0x7bc96f), hex(0x3f8f3a)},
                             {hex(0x6fb6ff), hex(0x2f5fbf)},
                             {hex(0xffd45a), hex(0xd48a12)}};
  Canvas c(128, 128);
  c.fill(roundRect(2, 2, 126, 126, 22), hex(0x2b2233));
  c.fill(roundRect(6, 6, 122, 122, 18),
         [&](float, float y) { return mix(frames[stage][0], frames[stage][1], y / 128.0f); });
  c.fill(circle(64, 58, 44), RGBA{1, 1, 1, 0.25f});
  emoji.draw(c, cp, 84, 64, 58);
  for (int s = 0; s <= stage; ++s) {
    // Spreads stage + 1 stars evenly about x = 64, 26 pixels apart: stage 0 gives 64, stage 1
    // gives 51 and 77, stage 2 gives 38, 64 and 90.
    const float x = 64 + (float(s) - float(stage) / 2.0f) * 26;
    c.fill(polygon(star(x, 110, 13)), hex(0x5a3a00));
    c.fill(polygon(star(x, 110, 10)), hex(0xfff1a0));
  }
  return c;
}

// The style selects the backing: 1 torn card, 2 card, 3 round badge. Style 0 draws none and
// ignores back, which is why the callers can pass an empty colour.
Canvas itemIcon(const Emoji& emoji, char32_t cp, RGBA back, int style) {
  Canvas c(128, 128);
  if (style == 1) {  // a fragment: a torn card
    c.fill(polygon({{14, 10}, {114, 4}, {122, 60}, {104, 70}, {118, 122}, {10, 118}, {20, 64}}),
           hex(0x3b2a1a));
    c.fill(polygon({{19, 15}, {109, 10}, {116, 58}, {98, 70}, {112, 116}, {15, 113}, {25, 64}}),
           back);
  } else if (style == 2) {  // a card
    c.fill(roundRect(16, 4, 112, 124, 14), hex(0x3a2c55));
    c.fill(roundRect(20, 8, 108, 120, 11),
           [&](float, float y) { return mix(back, hex(0x5b3fa0), y / 128.0f); });
    c.fill(roundRect(28, 16, 100, 112, 8), RGBA{1, 1, 1, 0.18f});
  } else if (style == 3) {  // a round badge
    c.fill(circle(64, 64, 60), hex(0x40301a));
    c.fill(circle(64, 64, 55), back);
  }
  // Without a backing the emoji has the canvas to itself and is drawn at 108; on a backing it
  // shrinks to 76 to leave the rim visible.
  emoji.draw(c, cp, style == 0 ? 108 : 76, 64, 64);
  return c;
}

// Builds the sprites in a fixed order. pack() places them in that order without sorting, so
// inserting or moving an entry shifts the later ones in the atlas and changes both the PNG and the
// JSON.
std::vector<Sprite> makeSprites(const Emoji& emoji) {
  std::vector<Sprite> out;
  // The border defaults to four zeros, which main() takes as "not nine-sliced" and leaves out of
  // the JSON.
  auto add = [&](std::string name, std::string path, Canvas pic, std::array<int, 4> border = {}) {
    Sprite s{std::move(name),
             std::move(path),
             {border[0], border[1], border[2], border[3]},
             std::move(pic)};
    out.push_back(std::move(s));
  };
  // Families in role-type order: carrot, potato, pepper, egg, broccoli, watermelon, onion,
  // mushroom.
  const char32_t families[8] = {0x1F955, 0x1F954, 0x1F336, 0x1F95A,
                                0x1F966, 0x1F349, 0x1F9C5, 0x1F344};
  for (int f = 0; f < 8; ++f)
    for (int stage = 0; stage < 3; ++stage) {
      // The stage is in the hundreds and the family in the units: family 2 at stage 1 is 1001 + 2
      // + 100 = 1103.
      const int id = 1001 + f + 100 * stage;
      add("role_" + std::to_string(id), "Role/Icon/role_" + std::to_string(id),
          portrait(emoji, families[f], stage));
    }
  // Fragments reuse the family numbers 1001 to 1008 of the first-stage portraits; the item_ prefix
  // and the folder keep the two apart.
  for (int f = 0; f < 8; ++f)
    add("item_" + std::to_string(1001 + f), "Item/item_" + std::to_string(1001 + f),
        itemIcon(emoji, families[f], hex(0xc9a46a), 1));
  add("item_2005", "Item/item_2005", itemIcon(emoji, 0x1F6E1, hex(0x5fa8e8), 3));  // shield
  add("item_2006", "Item/item_2006", itemIcon(emoji, 0x1F680, hex(0xe86a5f), 3));  // air strike
  add("item_3001", "Item/item_3001", itemIcon(emoji, 0x1FA99, {}, 0));             // gold
  add("item_3002", "Item/item_3002", itemIcon(emoji, 0x1F48E, {}, 0));             // gems
  add("item_4001", "Item/item_4001", itemIcon(emoji, 0x1F6E1, hex(0x7e6bd6), 2));  // cards
  add("item_4002", "Item/item_4002", itemIcon(emoji, 0x1F680, hex(0x7e6bd6), 2));
  add("SkillCard", "Image/SkillCard", itemIcon(emoji, 0x1F0CF, hex(0x7e6bd6), 2));
  // Battle task icons by map type: kill, survivors, reward run, endless, rescue.
  const std::pair<int, char32_t> tasks[] = {
      {1, 0x2694}, {2, 0x1F64B}, {3, 0x23F1}, {11, 0x267E}, {12, 0x1F198}};
  for (auto [type, cp] : tasks)
    add("CT_" + std::to_string(type), "Image/CT_" + std::to_string(type),
        itemIcon(emoji, cp, hex(0xf3e3c3), 3));
  // Level difficulty marks: 1 to 3 skulls.
  for (int d = 1; d <= 3; ++d) {
    Canvas c(128, 64);
    for (int k = 0; k < d; ++k)
      emoji.draw(c, 0x1F480, 36, 64 + (float(k) - float(d - 1) / 2.0f) * 38, 32);
    add("LevelD_" + std::to_string(d), "Image/LevelD_" + std::to_string(d), std::move(c));
  }
  // Buttons and panels, nine-sliced.
  const std::tuple<const char*, uint32_t, uint32_t, uint32_t> buttons[] = {
      {"Btn_Green", 0x8fe06a, 0x3f9f2a, 0x1f4f14},
      {"Btn_Yellow", 0xffe27a, 0xf0a81c, 0x7a4a06},
      {"Btn_Blue", 0x8fd0ff, 0x2f7fdf, 0x143c6f},
      {"Btn_Red", 0xff9a8a, 0xd8402f, 0x6a1810},
      {"Btn_Grey", 0xd8d8d8, 0x8a8a8a, 0x3a3a3a}};
  // The 32 pixel border is larger than the corner radius of 28, so the rounded corners stay in the
  // unstretched parts and the middle 32 of the 96 pixels stretches.
  for (auto [name, top, bottom, edge] : buttons)
    add(name, std::string("Image/") + name, body(96, 96, 28, hex(top), hex(bottom), hex(edge)),
        {32, 32, 32, 32});
  add("Panel", "Image/Panel", body(96, 96, 24, hex(0xfff6e0), hex(0xf0dcb0), hex(0x6a4a2a)),
      {32, 32, 32, 32});
  add("Panel_Dark", "Image/Panel_Dark",
      body(96, 96, 24, hex(0x4a4060, 0.92f), hex(0x2a2438, 0.92f), hex(0x151020)),
      {32, 32, 32, 32});
  {
    Canvas bg(64, 32);
    bg.fill(roundRect(1, 1, 63, 31, 15), hex(0x2a1e14));
    bg.fill(roundRect(4, 4, 60, 28, 12), hex(0x5a4a3a));
    // The borders of 16 above and below use up the full height of 32, so only the middle 32
    // columns are left to stretch. The fill below has the same size, outer shape and border, so
    // the two line up.
    add("Bar_Bg", "Image/Bar_Bg", std::move(bg), {16, 16, 16, 16});
    Canvas fill(64, 32);
    fill.fill(roundRect(1, 1, 63, 31, 15),
              [](float, float y) { return mix(hex(0xa8ff6a), hex(0x3fbf2a), y / 32.0f); });
    add("Bar_Fill", "Image/Bar_Fill", std::move(fill), {16, 16, 16, 16});
  }
  {
    Canvas dot(48, 48);
    dot.fill(circle(24, 24, 22), hex(0xffffff));
    dot.fill(circle(24, 24, 18),
             [](float, float y) { return mix(hex(0xff6a5a), hex(0xd81e1e), y / 48.0f); });
    add("RedDot", "Image/RedDot", std::move(dot));
  }
  {
    auto arrow = [](bool right) {
      Canvas c(64, 64);
      // The left arrow is the right one mirrored by x -> 64 - x. The fourth point is a notch in
      // the back, so the outline is not convex.
      auto pts = right ? std::vector<std::pair<float, float>>{{14, 8}, {56, 32}, {14, 56}, {24, 32}}
                       : std::vector<std::pair<float, float>>{{50, 8}, {8, 32}, {50, 56}, {40, 32}};
      c.fill(polygon(pts), hex(0x3a2a10));
      auto inner = pts;
      for (auto& [x, y] : inner) {
        // Shrinks the points towards the canvas centre, (32, 32), so the dark arrow beneath shows
        // as a rim: the tip at x = 56 moves to 32 + 24 * 0.8 = 51.2.
        x = 32 + (x - 32) * 0.8f;
        y = 32 + (y - 32) * 0.8f;
      }
      c.fill(polygon(inner), hex(0xffd34a));
      return c;
    };
    add("Arrow_Right", "Image/Arrow_Right", arrow(true));
    add("Arrow_Left", "Image/Arrow_Left", arrow(false));
    Canvas up(64, 64);  // the edge pointer: points up, rotated by the game
    up.fill(polygon({{32, 4}, {60, 52}, {32, 40}, {4, 52}}), hex(0x7a1010));
    up.fill(polygon({{32, 12}, {52, 47}, {32, 36}, {12, 47}}), hex(0xff5a3a));
    add("Arrow_Up", "Image/Arrow_Up", std::move(up));
  }
  {
    Canvas disc(160, 160);
    disc.fill(circle(80, 80, 78), RGBA{1, 1, 1, 0.22f});
    disc.fill(ring(80, 80, 74, 5), RGBA{1, 1, 1, 0.6f});
    add("Joy_Disc", "Image/Joy_Disc", std::move(disc));
    Canvas knob(80, 80);
    knob.fill(circle(40, 40, 38), RGBA{1, 1, 1, 0.9f});
    knob.fill(circle(40, 40, 30),
              [](float, float y) { return mix(hex(0xffffff), hex(0xc8d8e8), y / 80.0f); });
    add("Joy_Knob", "Image/Joy_Knob", std::move(knob));
  }
  {
    Canvas box(64, 64);
    box.fill(roundRect(2, 2, 62, 62, 12), hex(0x5a3a1a));
    box.fill(roundRect(6, 6, 58, 58, 9), hex(0xfff6e0));
    add("Toggle_Bg", "Image/Toggle_Bg", std::move(box));
    Canvas check(64, 64);
    auto tick = [](float x, float y) {
      // The smaller of two distances is the union of the shapes, so both strokes are filled in one
      // pass and the joint at (26, 48) has no seam.
      return std::min(segment(12, 34, 26, 48, 10)(x, y), segment(26, 48, 54, 14, 10)(x, y));
    };
    // Taking 3 off the distance grows the shape by 3 pixels on each side, from a half width of 5
    // to 8. Drawn first, it becomes the outline of the tick.
    check.fill([&](float x, float y) { return tick(x, y) - 3; }, hex(0x1f4f14));
    check.fill(tick, hex(0x6fe04a));
    add("Check", "Image/Check", std::move(check));
    // Hero windows: the star of a stage, the close button, the lock over a form not reached.
    Canvas starIcon(48, 48);
    starIcon.fill(polygon(star(24, 25, 23)), hex(0x6a4200));
    starIcon.fill(polygon(star(24, 25, 18)),
                  [](float, float y) { return mix(hex(0xfff4a0), hex(0xffb000), y / 48.0f); });
    add("Star", "Image/Star", std::move(starIcon));
    Canvas closeIcon(72, 72);
    closeIcon.fill(circle(36, 36, 34), hex(0xffffff));
    closeIcon.fill(circle(36, 36, 29),
                   [](float, float y) { return mix(hex(0xff7a5a), hex(0xc81e1e), y / 72.0f); });
    closeIcon.fill(
        [](float x, float y) {
          return std::min(segment(24, 24, 48, 48, 8)(x, y), segment(48, 24, 24, 48, 8)(x, y));
        },
        hex(0xffffff));
    add("Close", "Image/Close", std::move(closeIcon));
    Canvas lockIcon(96, 96);
    // The shackle is a full ring; the body drawn after it hides the lower part, so these fills
    // must stay in this order.
    lockIcon.fill(ring(48, 38, 20, 9), hex(0x3a3a44));
    lockIcon.fill(roundRect(18, 40, 78, 88, 10), hex(0x3a3a44));
    lockIcon.fill(roundRect(23, 45, 73, 83, 7),
                  [](float, float y) { return mix(hex(0xffd34a), hex(0xc88a10), y / 96.0f); });
    lockIcon.fill(circle(48, 60, 6), hex(0x3a3a44));
    lockIcon.fill(roundRect(45, 60, 51, 74, 2), hex(0x3a3a44));
    add("Lock", "Image/Lock", std::move(lockIcon));
    Canvas white(8, 8);
    // A constant distance of -1 gives full cover everywhere, so the square is solid right up to
    // its border, with no soft edge.
    white.fill([](float, float) { return -1.0f; }, RGBA{1, 1, 1, 1});
    add("White", "Image/White", std::move(white));
  }
  return out;
}

// at runs parallel to the sprite list: at[i] is the top left pixel of sprite i's picture, inside
// its margin.
struct Packed {
  int width = 1024, height = 0;
  std::vector<std::array<int, 2>> at;
};

// Fills rows from left to right and starts a new one when the next sprite does not fit; a row is
// as high as its tallest sprite. A 128 pixel picture takes 130 with its margin, so seven fit in
// 1024 (910) and the eighth would reach 1040. The width never grows, so a picture may be at most
// 1022 wide.
Packed pack(const std::vector<Sprite>& sprites) {
  Packed p;
  int x = 0, y = 0, shelf = 0;
  for (const Sprite& s : sprites) {
    if (x + s.pic.w + 2 > p.width) {
      y += shelf;
      x = 0;
      shelf = 0;
    }
    // The clear pixel on every side leaves two between neighbours, so smooth texture sampling at a
    // sprite's edge does not pick up the one beside it.
    p.at.push_back({x + 1, y + 1});
    x += s.pic.w + 2;
    shelf = std::max(shelf, s.pic.h + 2);
  }
  p.height = y + shelf;
  // Rounds up to a multiple of 4: 130 becomes 133 / 4 * 4 = 132 in integer arithmetic.
  p.height = (p.height + 3) / 4 * 4;  // GL 3.3 takes any size
  return p;
}

// Reads the whole file in binary, so that the bytes can be compared exactly. It returns false if
// the file cannot be opened, which main() counts as a difference.
bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Callback for stb_image_write; context is the std::string to fill. It appends because the data
// may come in more than one piece.
void appendPng(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

// Draws, packs and encodes everything in memory first, and only then writes the files or compares
// them, so both modes go through the same steps. Exit codes: 0 for done or up to date, 1 for a
// difference under --check, 2 for wrong usage or no font.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kr_gen_icons <assets folder> [--check]\n");
    return 2;
  }
  const fs::path root = argv[1];
  const bool check = argc > 2 && std::string(argv[2]) == "--check";
  // Must outlive emoji below, which keeps only the raw pointer.
  std::shared_ptr<FontFace> face;
  for (const char* dir : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/noto"}) {
    const fs::path p = fs::path(dir) / "NotoColorEmoji.ttf";
    // The error_code form of exists() does not throw, so a folder that cannot be looked at just
    // moves the search on to the next.
    std::error_code ec;
    if (fs::exists(p, ec)) face = FontFace::Open(p.string(), 0, nullptr);
    if (face) break;
  }
  if (!face) {
    std::fprintf(stderr,
                 "kr_gen_icons: NotoColorEmoji.ttf not found (install fonts-noto-color-emoji)\n");
    return 2;
  }
  const Emoji emoji{face.get()};
  const std::vector<Sprite> sprites = makeSprites(emoji);
  const Packed packed = pack(sprites);

  // Starts at zero, so the margins and unused ends of rows are transparent black.
  std::vector<uint8_t> rgba(size_t(packed.width * packed.height) * 4, 0);
  nlohmann::json atlas = {{"texture", "Icons.png"}, {"sprites", nlohmann::json::array()}};
  // A map keeps the paths sorted, so differences are listed in the same order every time. Two
  // sprites with the same path would leave only the later one's file.
  std::map<std::string, std::string> files;  // relative path -> contents
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Sprite& s = sprites[i];
    const auto [ox, oy] = packed.at[i];
    for (int y = 0; y < s.pic.h; ++y)
      for (int x = 0; x < s.pic.w; ++x) {
        const auto& c = s.pic.px[size_t(y * s.pic.w + x)];
        uint8_t* d = &rgba[size_t((oy + y) * packed.width + ox + x) * 4];
        // Clamped and rounded to the nearest byte, so 0.5 becomes 127.5 and then 128; a plain cast
        // would cut it to 127.
        d[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
        d[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
        d[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        d[3] = uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
      }
    // The rectangle is x, y, width, height in pixels from the top left of the atlas and leaves out
    // the clear margin.
    nlohmann::json entry = {{"name", s.name}, {"rect", {ox, oy, s.pic.w, s.pic.h}}};
    if (s.border[0] || s.border[1] || s.border[2] || s.border[3])
      entry["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
    atlas["sprites"].push_back(entry);
    files[s.path + ".sprite.json"] =
        nlohmann::json{{"atlas", "Atlas/Icons"}, {"sprite", s.name}}.dump() + "\n";
  }
  files["Atlas/Icons.atlas.json"] = atlas.dump(1) + "\n";
  std::string png;
  // A global of stb_image_write, so it has to be set before the call. It affects the encoded
  // bytes, and --check compares those rather than pixels, so changing it makes the stored PNG
  // count as out of date.
  stbi_write_png_compression_level = 9;
  stbi_write_png_to_func(appendPng, &png, packed.width, packed.height, 4, rgba.data(),
                         packed.width * 4);
  files["Atlas/Icons.png"] = png;

  int differences = 0;
  for (const auto& [rel, contents] : files) {
    const fs::path path = root / rel;
    if (check) {
      std::string have;
      // A file that cannot be read counts the same as one with other contents. The loop goes on
      // after a mismatch so that every differing path is printed.
      if (!readFile(path, have) || have != contents) {
        std::printf("differs: %s\n", rel.c_str());
        ++differences;
      }
      continue;
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
  }
  std::printf("%zu sprites in a %dx%d atlas%s\n", sprites.size(), packed.width, packed.height,
              check ? (differences ? ", out of date" : ", up to date") : ", written");
  return differences ? 1 : 0;
}
