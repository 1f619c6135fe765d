// Draws the game's own art and synthesises its sounds into the asset overlay, at build time:
//   match3_artgen <assets dir> <overlay dir>
// Sprites are PNG files at 100 pixels a world unit (a board cell is 76 px), the board's art at the paths its
// tables and sprite arrays name, drawn with cairo in one style: a flat body with a darker rim and a soft
// highlight. Each clip of the clip manifest (Config/AudioClips.json in
// the assets dir) becomes a WAV of exactly its listed length. The output depends on nothing but this program
// and the manifest; a file whose bytes did not change is not rewritten, so a second run changes nothing, and
// a file an earlier run made that this one does not is removed.

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Pixels along one side of a cell. Many insets and line widths below are plain pixel counts, so
// changing this alone would not scale the drawings evenly.
constexpr int kCell = 76;
constexpr double kPi = std::numbers::pi;

struct Rgb {
  double r, g, b;
  Rgb Scaled(double k) const { return {r * k, g * k, b * k}; }
  Rgb Mixed(Rgb o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t}; }
};

// The six piece colours: red, orange, yellow, green, blue, purple.
constexpr Rgb kCandyColors[6] = {{0.89, 0.16, 0.20}, {0.98, 0.55, 0.10}, {0.98, 0.86, 0.18},
                                 {0.22, 0.74, 0.27}, {0.16, 0.45, 0.90}, {0.62, 0.27, 0.82}};

// The overlay being written, and how many files changed.
struct Output {
  fs::path root;
  int written = 0, kept = 0, removed = 0;
  // Paths built as root / rel, the spelling the directory walk in RemoveStale also yields. The
  // comparison is by text, so a rel with a "./" in it would look stale.
  std::set<fs::path> made;
  void Emit(const std::string& rel, const std::string& bytes);
  // Removes what an earlier run made and this one did not (art since renamed or dropped).
  void RemoveStale();
};

// Writes `bytes` to the overlay at `rel`, leaving an identical file alone.
void Output::RemoveStale() {
  // Gathered first and removed afterwards, because deleting entries while the recursive iterator
  // is still walking them gives unspecified results.
  std::vector<fs::path> stale;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string ext = e.path().extension().string();
    // Only these extensions are candidates, so other files under the root stay. The .tmp ones are
    // left by a run that stopped inside Emit.
    if (e.is_regular_file() && (ext == ".png" || ext == ".wav" || ext == ".tmp") && !made.count(e.path()))
      stale.push_back(e.path());
  }
  for (const fs::path& p : stale) removed += fs::remove(p) ? 1 : 0;
}

void Output::Emit(const std::string& rel, const std::string& bytes) {
  const fs::path p = root / rel;
  // Recorded before the comparison below, so a file that is kept unchanged still counts as made
  // and survives RemoveStale.
  made.insert(p);
  fs::create_directories(p.parent_path());
  {
    // The scope closes this reader before the rename further down, which some platforms refuse
    // while the target is open.
    std::ifstream in(p, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == bytes) {
        ++kept;
        return;
      }
    }
  }
  // Written beside the target and then renamed over it, so a run stopped in the middle of writing
  // leaves the old file in place.
  const fs::path tmp = p.string() + ".tmp";
  {
    // Leaving this scope closes the stream and flushes what is still buffered, so the rename has
    // to come after it.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, p);
  ++written;
}

// Cairo hands over the encoded PNG in pieces. The closure is the string that Save passes in, so
// the whole file is in memory when Emit compares it.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A cairo canvas of w x h pixels that becomes one PNG file.
class Canvas {
 public:
  Canvas(Output& out, int w, int h) : out_(out), w_(w), h_(h) {
    // A new image surface starts fully transparent, so whatever a drawing does not paint stays
    // see-through.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
  }
  ~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  // A copy would destroy the same surface and context a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  int w() const { return w_; }
  int h() const { return h_; }
  void Save(const std::string& rel) {
    cairo_surface_flush(surface_);
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface_, AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error("cannot encode " + rel);
    out_.Emit(rel + ".png", bytes);
  }

 private:
  Output& out_;
  int w_, h_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void SetColor(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Starts afresh so that no line runs in from an earlier point. cairo_arc joins itself to the
  // previous corner with a straight line, so the four arcs, taken clockwise, also draw the sides.
  // The radius must be at most half the shorter side.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// The first corner lies at angle `turn`. With y pointing down, -kPi / 2 is straight up, which
// stands a four-sided shape on its tip as a diamond.
void RegularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double turn) {
  for (int i = 0; i < sides; ++i) {
    const double a = turn + 2 * kPi * i / sides;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
  for (int i = 0; i < points * 2; ++i) {
    // Corners alternate between the two radii at half steps: 5 points make 10 corners, 36 degrees
    // apart, starting with an outer one at the top.
    const double a = -kPi / 2 + kPi * i / points;
    const double r = i % 2 ? inner : outer;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// The house style: the current path filled flat, a darker rim, and a highlight up and to the left (away from
// the centre, so a piece's centre pixel is its body colour).
void Body(cairo_t* cr, Rgb c, double alpha = 1, double rim = 3) {
  SetColor(cr, c, alpha);
  // The path is preserved for the rim. The stroke is centred on it, so a rim of 3 reaches 1.5
  // pixels outside the shape, and it then clears the path, so the next drawing starts empty.
  cairo_fill_preserve(cr);
  SetColor(cr, c.Scaled(0.6), alpha);
  cairo_set_line_width(cr, rim);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void Highlight(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  // Scales a unit circle into a flat ellipse. With s = 76 it sits 16.7 pixels up and left of the
  // centre, with radii of 9.1 and 5.3 pixels. Cairo transforms points as they are added, so the
  // path keeps this form after the restore.
  cairo_translate(cr, cx - s * 0.22, cy - s * 0.22);
  cairo_scale(cr, s * 0.12, s * 0.07);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_fill(cr);
}

// The six pieces, each its own shape: circle, rounded square, hexagon, drop, diamond, star.
void CandyShape(cairo_t* cr, int colour, double cx, double cy, double s) {
  // Only lays the path and leaves the painting to the caller, so a piece and its shadow share one
  // outline.
  switch (colour) {
    case 0:
      cairo_arc(cr, cx, cy, s * 0.38, 0, 2 * kPi);
      break;
    case 1:
      RoundedRect(cr, cx - s * 0.34, cy - s * 0.34, s * 0.68, s * 0.68, s * 0.12);
      break;
    case 2:
      RegularPolygon(cr, cx, cy, s * 0.40, 6, 0);
      break;
    case 3:
      // From the tip down the right flank, round the bottom, and up the left flank, which mirrors
      // the right.
      cairo_move_to(cr, cx, cy - s * 0.42);
      cairo_curve_to(cr, cx + s * 0.25, cy - s * 0.12, cx + s * 0.36, cy + s * 0.08, cx + s * 0.30, cy + s * 0.24);
      cairo_curve_to(cr, cx + s * 0.22, cy + s * 0.42, cx - s * 0.22, cy + s * 0.42, cx - s * 0.30, cy + s * 0.24);
      cairo_curve_to(cr, cx - s * 0.36, cy + s * 0.08, cx - s * 0.25, cy - s * 0.12, cx, cy - s * 0.42);
      cairo_close_path(cr);
      break;
    case 4:
      RegularPolygon(cr, cx, cy, s * 0.42, 4, -kPi / 2);
      break;
    // Colour 5 is drawn here. Candy uses the same number to index kCandyColors, so it must stay
    // within 0 to 5.
    default:
      Star(cr, cx, cy, s * 0.44, s * 0.24, 5);
      break;
  }
}

void Candy(Output& out, const std::string& rel, int colour) {
  Canvas c(out, kCell, kCell);
  CandyShape(c.cr(), colour, kCell / 2.0, kCell / 2.0, kCell);
  Body(c.cr(), kCandyColors[colour]);
  Highlight(c.cr(), kCell / 2.0, kCell / 2.0, kCell);
  c.Save(rel);
}

void CandyShadow(Output& out, const std::string& rel, int colour) {
  Canvas c(out, kCell, kCell);
  // Shifted right and down, the side away from the highlight. The bomb and skill shadows use the
  // same 3 and 4 pixels.
  CandyShape(c.cr(), colour, kCell / 2.0 + 3, kCell / 2.0 + 4, kCell);
  cairo_set_source_rgba(c.cr(), 0, 0, 0, 0.35);
  cairo_fill(c.cr());
  c.Save(rel);
}

void ColourBomb(Output& out, const std::string& rel, bool shadow) {
  Canvas c(out, kCell, kCell);
  cairo_t* cr = c.cr();
  const double m = kCell / 2.0;
  if (shadow) {
    cairo_arc(cr, m + 3, m + 4, kCell * 0.40, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
  } else {
    cairo_arc(cr, m, m, kCell * 0.40, 0, 2 * kPi);
    Body(cr, {0.30, 0.20, 0.14});
    // Twelve beads 30 degrees apart run through the six colours twice, so opposite beads match.
    // Neighbours are about 10 pixels apart and 6.4 wide, so they do not touch.
    for (int i = 0; i < 12; ++i) {
      const double a = 2 * kPi * i / 12;
      cairo_arc(cr, m + kCell * 0.26 * std::cos(a), m + kCell * 0.26 * std::sin(a), 3.2, 0, 2 * kPi);
      SetColor(cr, kCandyColors[i % 6]);
      cairo_fill(cr);
    }
    Highlight(cr, m, m, kCell);
  }
  c.Save(rel);
}

// The special overlays: white marks over a piece (h, v stripes; l a ring; t a cross).
void SkillOverlay(Output& out, const std::string& rel, char kind, int colour) {
  Canvas c(out, kCell, kCell);
  cairo_t* cr = c.cr();
  const double m = kCell / 2.0;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_set_line_width(cr, 4);
  // Two stripes, 8 pixels either side of the centre: at 30 and 46 in a 76-pixel cell. For the
  // other kinds the loop adds nothing to the path.
  for (int i = -1; i <= 1; i += 2) {
    if (kind == 'h') {
      cairo_move_to(cr, 14, m + i * 8);
      cairo_line_to(cr, kCell - 14, m + i * 8);
    } else if (kind == 'v') {
      cairo_move_to(cr, m + i * 8, 14);
      cairo_line_to(cr, m + i * 8, kCell - 14);
    }
  }
  if (kind == 'l') {
    cairo_arc(cr, m, m, kCell * 0.22, 0, 2 * kPi);
  } else if (kind == 't') {
    cairo_move_to(cr, 16, 16);
    cairo_line_to(cr, kCell - 16, kCell - 16);
    cairo_move_to(cr, kCell - 16, 16);
    cairo_line_to(cr, 16, kCell - 16);
  }
  // Strokes whichever mark was laid. This has to come before the rim: it uses the white set above,
  // and it empties the path, which the rim's arc would otherwise be joined to by a line.
  cairo_stroke(cr);
  // A rim in the piece's colour, so a special reads as its colour too.
  cairo_arc(cr, m, m, kCell * 0.44, 0, 2 * kPi);
  SetColor(cr, kCandyColors[colour].Scaled(0.7), 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  c.Save(rel);
}

// Depends on neither kind nor colour. Its radius of 0.42 cells is a little less than the overlay's
// rim at 0.44.
void SkillShadow(Output& out, const std::string& rel) {
  Canvas c(out, kCell, kCell);
  cairo_arc(c.cr(), kCell / 2.0 + 3, kCell / 2.0 + 4, kCell * 0.42, 0, 2 * kPi);
  cairo_set_source_rgba(c.cr(), 0, 0, 0, 0.3);
  cairo_fill(c.cr());
  c.Save(rel);
}

// A blocker or piece of the board that fills its block: a rounded body, `marks` notches for its remaining
// strength, and a symbol.
enum class Symbol { None, Cross, Dots, Ring, Fish, Heart, Bars, Wave };

void Block(Output& out, const std::string& rel, int cellsWide, int cellsHigh, Rgb colour, int marks, Symbol symbol,
           double alpha = 1) {
  Canvas c(out, cellsWide * kCell, cellsHigh * kCell);
  cairo_t* cr = c.cr();
  // The shorter side sets the scale for the symbol and the corners, so a wide block does not
  // stretch them. The 4-pixel inset below leaves room for the outer half of the rim.
  const double w = c.w(), h = c.h(), m = std::min(w, h);
  RoundedRect(cr, 4, 4, w - 8, h - 8, m * 0.14);
  Body(cr, colour, alpha);
  const double cx = w / 2, cy = h / 2;
  SetColor(cr, colour.Scaled(0.55), alpha);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Each case that draws ends with a fill or stroke that empties the path, so the first notch
  // below is not joined to the symbol.
  switch (symbol) {
    case Symbol::Cross:
      cairo_move_to(cr, cx - m * 0.2, cy - m * 0.2);
      cairo_line_to(cr, cx + m * 0.2, cy + m * 0.2);
      cairo_move_to(cr, cx + m * 0.2, cy - m * 0.2);
      cairo_line_to(cr, cx - m * 0.2, cy + m * 0.2);
      cairo_stroke(cr);
      break;
    case Symbol::Dots:
      for (int i = 0; i < 5; ++i) {
        // Unequal steps for cosine and sine scatter the dots without a random source, so every run
        // places them alike. In one cell the first dot lies 16.7 pixels right of the centre.
        cairo_arc(cr, cx + m * 0.22 * std::cos(i * 1.3), cy + m * 0.18 * std::sin(i * 2.1), m * 0.045, 0, 2 * kPi);
        cairo_fill(cr);
      }
      break;
    case Symbol::Ring:
      cairo_arc(cr, cx, cy, m * 0.22, 0, 2 * kPi);
      cairo_stroke(cr);
      break;
    case Symbol::Fish:
      cairo_move_to(cr, cx - m * 0.25, cy);
      cairo_curve_to(cr, cx - m * 0.05, cy - m * 0.2, cx + m * 0.15, cy - m * 0.12, cx + m * 0.2, cy);
      cairo_curve_to(cr, cx + m * 0.15, cy + m * 0.12, cx - m * 0.05, cy + m * 0.2, cx - m * 0.25, cy);
      cairo_stroke(cr);
      break;
    case Symbol::Heart:
      cairo_move_to(cr, cx, cy + m * 0.2);
      cairo_curve_to(cr, cx - m * 0.35, cy - m * 0.05, cx - m * 0.12, cy - m * 0.3, cx, cy - m * 0.1);
      cairo_curve_to(cr, cx + m * 0.12, cy - m * 0.3, cx + m * 0.35, cy - m * 0.05, cx, cy + m * 0.2);
      cairo_fill(cr);
      break;
    case Symbol::Bars:
      for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, cx + i * m * 0.15, cy - m * 0.22);
        cairo_line_to(cr, cx + i * m * 0.15, cy + m * 0.22);
      }
      cairo_stroke(cr);
      break;
    case Symbol::Wave:
      cairo_move_to(cr, cx - m * 0.25, cy);
      cairo_curve_to(cr, cx - m * 0.1, cy - m * 0.15, cx + m * 0.1, cy + m * 0.15, cx + m * 0.25, cy);
      cairo_stroke(cr);
      break;
    case Symbol::None:
      break;
  }
  // Strength notches along the bottom edge.
  for (int i = 0; i < marks; ++i) {
    // Centres the row whatever the count, 10 pixels between notches: 4 marks sit at -15, -5, 5 and
    // 15 from the middle, 1 mark sits at 0, and 0 marks draw nothing.
    cairo_arc(cr, cx + (i - (marks - 1) / 2.0) * 10, h - 13, 3, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8 * alpha);
    cairo_fill(cr);
  }
  c.Save(rel);
}

// A translucent cover or under-layer over the whole cell, `layers` thick.
void Layer(Output& out, const std::string& rel, Rgb colour, int layers, double alpha, bool grid) {
  Canvas c(out, kCell, kCell);
  cairo_t* cr = c.cr();
  RoundedRect(cr, 2, 2, kCell - 4, kCell - 4, 10);
  // More layers give a denser fill, capped at 0.9. With alpha 0.45, one layer comes to 0.36 and
  // four layers to 0.63.
  SetColor(cr, colour, std::min(0.9, alpha * (0.6 + 0.2 * layers)));
  cairo_fill_preserve(cr);
  SetColor(cr, colour.Scaled(0.6), 0.9);
  // The rim grows with the layers too: 2.5 pixels for one, 7 for four.
  cairo_set_line_width(cr, 1.5 * layers + 1);
  cairo_stroke(cr);
  if (grid) {
    cairo_set_source_rgba(cr, 0.95, 0.95, 0.95, 0.9);
    cairo_set_line_width(cr, 2);
    // Three lines each way at quarter steps: 19, 38 and 57 pixels.
    for (int i = 1; i < 4; ++i) {
      cairo_move_to(cr, i * kCell / 4.0, 4);
      cairo_line_to(cr, i * kCell / 4.0, kCell - 4);
      cairo_move_to(cr, 4, i * kCell / 4.0);
      cairo_line_to(cr, kCell - 4, i * kCell / 4.0);
    }
    cairo_stroke(cr);
  }
  c.Save(rel);
}

void Collectable(Output& out, const std::string& rel, int cw, int ch, bool shadow) {
  Canvas c(out, cw * kCell, ch * kCell);
  cairo_t* cr = c.cr();
  const double w = c.w(), h = c.h();
  cairo_save(cr);
  cairo_translate(cr, w / 2 + (shadow ? 4 : 0), h / 2 + (shadow ? 5 : 0));
  // Turns the unit circle into an ellipse filling 84% of each dimension: 2 x 1 cells give radii of
  // 63.8 and 31.9 pixels.
  cairo_scale(cr, w * 0.42, h * 0.42);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  // Restored before painting because cairo scales the pen as well. Under the scale above, Body's
  // rim would come out far too thick and uneven.
  cairo_restore(cr);
  if (shadow) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
  } else {
    Body(cr, {0.95, 0.75, 0.20});
    // Sized by the shorter side and drawn without the scale, so the star keeps its proportions on
    // a long body.
    Star(cr, w / 2, h / 2, std::min(w, h) * 0.25, std::min(w, h) * 0.12, 5);
    SetColor(cr, {1.0, 0.95, 0.7});
    cairo_fill(cr);
  }
  c.Save(rel);
}

// Border pieces, 76 x 76, in the order Left, Top, Right, Bot: a straight edge, an inner corner, an outer
// corner.
void Corner(Output& out, const std::string& rel, int kind, int side) {
  Canvas c(out, kCell, kCell);
  cairo_t* cr = c.cr();
  // Turns the drawing about the centre of the canvas, so only the Left form has to be described
  // below. With y down a positive turn is clockwise, which takes Left to Top for side 1, then to
  // Right and to Bot.
  cairo_translate(cr, kCell / 2.0, kCell / 2.0);
  cairo_rotate(cr, side * kPi / 2);
  cairo_translate(cr, -kCell / 2.0, -kCell / 2.0);
  const Rgb frame{0.96, 0.90, 0.78};
  cairo_set_line_width(cr, 6);
  SetColor(cr, frame);
  if (kind == 0) {
    cairo_move_to(cr, 3, 0);
    cairo_line_to(cr, 3, kCell);
  } else if (kind == 1) {
    // A small quarter ring around the corner point, covering 3 to 9 pixels from it.
    cairo_arc(cr, 0, 0, 6, 0, kPi / 2);
  } else {
    // Centred on the opposite corner with radius 73, it runs from (3, 76) to (76, 3). Its ends
    // therefore lie 3 pixels in, level with the middle of the straight edge, and the pieces join
    // without a step.
    cairo_arc(cr, kCell, kCell, kCell - 3, kPi, 3 * kPi / 2);
  }
  cairo_stroke(cr);
  c.Save(rel);
}

void UnderframeTile(Output& out, const std::string& rel) {
  Canvas c(out, kCell, kCell);
  cairo_t* cr = c.cr();
  // Fills the whole canvas without a transparent margin, so adjoining tiles leave no gap.
  cairo_rectangle(cr, 0, 0, kCell, kCell);
  cairo_set_source_rgb(cr, 0.16, 0.22, 0.42);
  cairo_fill(cr);
  cairo_rectangle(cr, 1, 1, kCell - 2, kCell - 2);
  cairo_set_source_rgb(cr, 0.20, 0.27, 0.50);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  c.Save(rel);
}

// The tutorial: the board cover (one cell, stretched over the board), a lit cell and the pointing hand.
void DrawGuide(Output& out) {
  const std::string guide = "GameScene/GameObj/Element/Guide/";
  {
    Canvas c(out, kCell, kCell);
    // One flat colour with no rim or rounding, so stretching it distorts nothing visible.
    cairo_rectangle(c.cr(), 0, 0, kCell, kCell);
    cairo_set_source_rgba(c.cr(), 0.02, 0.03, 0.08, 0.6);
    cairo_fill(c.cr());
    c.Save(guide + "guide_mask");
  }
  {
    Canvas c(out, kCell, kCell);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 3, 3, kCell - 6, kCell - 6, 10);
    cairo_set_source_rgba(cr, 1.0, 0.93, 0.55, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1.0, 0.85, 0.2, 0.95);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    c.Save(guide + "guide_cell");
  }
  {
    const int w = 64, h = 84;
    Canvas c(out, w, h);
    cairo_t* cr = c.cr();
    // Finger pointing up-left, palm below it.
    RoundedRect(cr, 8, 4, 16, 46, 8);
    // Both parts are wound the same way, so cairo's default winding rule also fills their overlap,
    // from y 34 to 50. The stroke still outlines each part in full.
    RoundedRect(cr, 8, 34, 48, 44, 14);
    cairo_set_source_rgb(cr, 1.0, 0.86, 0.72);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.35, 0.22, 0.15);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    c.Save(guide + "guide_hand");
  }
}

void DrawBoard(Output& out) {
  const std::string candy = "GameScene/GameObj/Element/Candy/";
  // File names count from 1 and colours from 0, so candy_1 takes kCandyColors[0]. The same shift
  // applies to the skills and shadows below.
  for (int i = 0; i < 6; ++i) Candy(out, candy + "candy_" + std::to_string(i + 1), i);
  ColourBomb(out, candy + "colorbomb", false);
  const Rgb biscuit{0.80, 0.60, 0.36}, wall{0.55, 0.55, 0.60}, cookie{0.70, 0.46, 0.25};
  // Here the number in the name is also the number of notches: biscuit_3 shows three.
  for (int i = 1; i <= 4; ++i) Block(out, candy + "biscuit_" + std::to_string(i), 1, 1, biscuit, i, Symbol::Dots);
  for (int i = 1; i <= 4; ++i) Block(out, candy + "wall_" + std::to_string(i), 1, 1, wall, i, Symbol::Bars);
  for (int i = 1; i <= 2; ++i) Block(out, candy + "cookie_" + std::to_string(i), 1, 1, cookie, i, Symbol::Cross);
  Block(out, candy + "trapped", 1, 1, {0.45, 0.70, 0.85}, 0, Symbol::Bars, 0.8);
  Block(out, candy + "ingredient", 1, 1, {0.60, 0.35, 0.20}, 0, Symbol::Ring);
  Block(out, candy + "cake", 2, 2, {0.96, 0.70, 0.78}, 0, Symbol::Heart);
  Block(out, candy + "cake_1", 2, 2, {0.96, 0.62, 0.72}, 1, Symbol::Heart);
  Block(out, candy + "strawberry", 1, 1, {0.90, 0.20, 0.35}, 0, Symbol::Dots);
  // The 2 in this name goes with the size, two by two cells, and not with notches, of which it has
  // none.
  Block(out, candy + "strawberry_2", 2, 2, {0.90, 0.20, 0.35}, 0, Symbol::Dots);
  const Rgb fishbox{0.30, 0.62, 0.80};
  for (int i = 1; i <= 3; ++i) Block(out, candy + "fishbox_" + std::to_string(i), 1, 1, fishbox, i, Symbol::Fish);
  Block(out, candy + "fish", 1, 1, {0.98, 0.60, 0.25}, 0, Symbol::Fish);
  Block(out, candy + "fishbox_empty", 1, 1, fishbox.Scaled(0.8), 0, Symbol::None);
  for (int i = 1; i <= 2; ++i)
    Block(out, candy + "emptybox_" + std::to_string(i), 1, 1, {0.65, 0.50, 0.35}, i, Symbol::None);
  for (int i = 1; i <= 2; ++i)
    Block(out, candy + "honeyjar_" + std::to_string(i), 1, 1, {0.95, 0.70, 0.15}, i, Symbol::Wave);
  Block(out, candy + "breadmaker", 1, 1, {0.75, 0.75, 0.78}, 0, Symbol::Ring);
  Block(out, candy + "bread", 1, 1, {0.88, 0.66, 0.36}, 0, Symbol::Wave);
  Block(out, candy + "hairball", 1, 1, {0.60, 0.55, 0.50}, 0, Symbol::Dots);
  // The first number picks the colour and the second the notches, so pot_2_3 is the second colour
  // with three notches.
  for (int pot = 1; pot <= 2; ++pot)
    for (int i = 1; i <= 5; ++i)
      Block(out, candy + "pot_" + std::to_string(pot) + "_" + std::to_string(i), 1, 1,
            pot == 1 ? Rgb{0.70, 0.40, 0.25} : Rgb{0.45, 0.35, 0.60}, i, Symbol::Ring);

  const std::string skill = "GameScene/GameObj/Element/Skill/";
  for (char k : {'h', 'v', 'l', 't'})
    for (int i = 0; i < 6; ++i) SkillOverlay(out, skill + "skill_" + k + "_" + std::to_string(i + 1), k, i);
  const std::string shadow = "GameScene/GameObj/Element/Shadow/";
  for (int i = 0; i < 6; ++i) CandyShadow(out, shadow + "candy_" + std::to_string(i + 1), i);
  ColourBomb(out, shadow + "colorbomb", true);
  // Four names for one and the same picture, since SkillShadow takes no kind.
  for (char k : {'h', 'v', 'l', 't'}) SkillShadow(out, shadow + "skill_" + k);

  const std::string top = "GameScene/GameObj/Element/Top/";
  const Rgb jelly{0.95, 0.45, 0.70}, box{0.72, 0.52, 0.30};
  // The layer count alternates 1, 2, 1, 2, 1, 2, so jelly_1, jelly_3 and jelly_5 come out
  // identical, as do the even ones.
  for (int i = 1; i <= 6; ++i) Layer(out, top + "jelly_" + std::to_string(i), jelly, (i - 1) % 2 + 1, 0.5, false);
  for (int i = 1; i <= 5; ++i) Block(out, top + "box_" + std::to_string(i), 1, 1, box, i, Symbol::Cross);
  Layer(out, top + "net", {0.7, 0.7, 0.7}, 1, 0.15, true);

  const std::string down = "GameScene/GameObj/Element/Down/";
  for (int i = 1; i <= 4; ++i) Layer(out, down + "ice_" + std::to_string(i), {0.65, 0.88, 0.98}, i, 0.45, false);
  Layer(out, down + "jam", {0.75, 0.12, 0.25}, 2, 0.55, false);

  const std::string collect = "GameScene/GameObj/Element/Collect/";
  // Width by height in cells. The body and its shadow are drawn on canvases of equal size, so they
  // line up when placed at the same point.
  const int sizes[][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
  for (const auto& s : sizes) {
    const std::string name = collect + "collect_" + std::to_string(s[0]) + "x" + std::to_string(s[1]);
    Collectable(out, name, s[0], s[1], false);
    Collectable(out, name + "_shadow", s[0], s[1], true);
  }

  const std::string corner = "GameScene/GameObj/Element/Corner/";
  // The order must match the kind numbers that Corner tests: 0 straight, 1 inner, 2 outer.
  const char* kinds[] = {"line_", "interior_", "outside_"};
  for (int k = 0; k < 3; ++k)
    for (int side = 0; side < 4; ++side) Corner(out, corner + kinds[k] + std::to_string(side + 1), k, side);

  UnderframeTile(out, "GameScene/GameObj/Element/Cell/game_underframe_1");
}

// --- sounds ---

void PutLe(std::string& out, uint32_t v, int bytes) {
  // Lowest byte first, as WAV requires: 22050 in 4 bytes becomes 22 56 00 00 in hex.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Samples per second. The synthesis and the WAV header must both use it, or a clip would play at
// the wrong pitch and length.
constexpr int kRate = 22050;

std::string Wav(const std::vector<int16_t>& samples) {
  std::string out = "RIFF";
  // Counts everything after this field: 36 bytes of remaining header plus 2 for each sample.
  PutLe(out, static_cast<uint32_t>(36 + samples.size() * 2), 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, kRate, 4);
  // Bytes per second, then bytes per sample frame: one channel of 16 bits makes 2.
  PutLe(out, kRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, static_cast<uint32_t>(samples.size() * 2), 4);
  // Going through uint16_t keeps the bit pattern of negative samples: -2 is written as FE FF.
  for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
  return out;
}

// A name's own pitch and timbre, from a hash of its name (FNV-1a), so each clip sounds different and the same
// on every run.
uint32_t Hash(std::string_view s) {
  uint32_t h = 2166136261u;
  // The unsigned cast gives bytes above 127 the same value whether char is signed or not. The
  // multiplication is meant to wrap at 32 bits.
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::vector<int16_t> Effect(std::string_view name, double seconds) {
  // Rounded to the nearest sample: 0.5 seconds gives 11025. A length of 0 gives an empty clip, and
  // the division by seconds in the loop is not reached.
  const size_t n = static_cast<size_t>(std::llround(seconds * kRate));
  std::vector<int16_t> out(n);
  const uint32_t h = Hash(name);
  // Picks one of 24 semitones from 330 Hz up: a remainder of 12 gives 660 Hz, and 23 about 1246
  // Hz.
  const double base = 330.0 * std::pow(2.0, (h % 24) / 12.0);
  // Over the clip the pitch falls by half, rises by 60% or holds: 660 Hz ends near 330, 1056 or
  // 660.
  const double sweep = ((h >> 8) % 3 == 0) ? -0.5 : ((h >> 8) % 3 == 1 ? 0.6 : 0.0);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate, u = t / seconds;
    const double f = base * (1 + sweep * u);
    // The phase is summed step by step because the frequency changes. sin(2 * kPi * f * t) would
    // sweep twice as far as intended.
    phase += 2 * kPi * f / kRate;
    // Rises over the first 5 ms, then falls as a square to nothing at the end, so neither end
    // clicks. Halfway through, the level is a quarter.
    const double env = std::min(1.0, t * 200) * std::pow(1 - u, 2);
    const double v = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
    // The three partials add up to at most 1.45, so the peak stays below 13050 and fits in 16
    // bits.
    out[i] = static_cast<int16_t>(std::lround(v * env * 9000));
  }
  return out;
}

// Music: a looping four-chord arpeggio whose end meets its start.
std::vector<int16_t> Music(std::string_view name, double seconds) {
  const size_t n = static_cast<size_t>(std::llround(seconds * kRate));
  std::vector<int16_t> out(n);
  // One of five semitones from 220 to about 277 Hz. The chord tables below are semitone offsets
  // from it.
  const double root = 220.0 * std::pow(2.0, (Hash(name) % 5) / 12.0);
  const int chords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
  const double note = 0.25;  // seconds
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Worked example: t = 5.3 gives step 21 and local 0.05. 21 / 8 picks chord 2, 21 % 3 its first
    // note, -7, and 21 % 6 = 3 plays it an octave up.
    const int step = static_cast<int>(t / note);
    const double local = t - step * note;
    // Eight notes to a chord make 2 seconds, so the four chords come round every 8 seconds.
    const int* chord = chords[(step / 8) % 4];
    const double f = root * std::pow(2.0, chord[step % 3] / 12.0) * (step % 6 < 3 ? 1 : 2);
    const double env = std::min(1.0, local * 100) * std::exp(-local * 8);
    // A steady tone an octave below the chord's first note. It uses t and not local, so it does
    // not restart with every note.
    const double bass = 0.5 * std::sin(2 * kPi * root / 2 * std::pow(2.0, chord[0] / 12.0) * t);
    // Fade the last and first 20 ms so the loop point does not click.
    const double edge = std::min({1.0, t / 0.02, (seconds - t) / 0.02});
    // The note reaches at most 1 and the bass 0.2, so the peak is 8400, well within 16 bits.
    out[i] = static_cast<int16_t>(std::lround((std::sin(2 * kPi * f * t) * env + bass * 0.4) * edge * 7000));
  }
  return out;
}

void MakeSounds(Output& out, const fs::path& assets) {
  std::ifstream in(assets / "Config" / "AudioClips.json");
  if (!in) throw std::runtime_error("no clip manifest in " + assets.string());
  // Malformed JSON throws here. Like the missing manifest above, it reaches main's handler, and
  // nothing is removed from the overlay.
  const nlohmann::json manifest = nlohmann::json::parse(in);
  for (const auto& [path, length] : manifest.items()) {
    // An entry without a numeric length makes no sound, and a WAV an earlier run made for it is
    // then removed as stale.
    if (!length.is_number()) continue;
    const double seconds = length.get<double>();
    const bool music = path.find("bg_music") != std::string::npos;
    // The manifest key serves as both the output path and the seed of the sound, so renaming a
    // clip also changes how it sounds.
    out.Emit(path + ".wav", Wav(music ? Music(path, seconds) : Effect(path, seconds)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: match3_artgen <assets dir> <overlay dir>\n";
    return 2;
  }
  Output out;
  try {
    out.root = argv[2];
    DrawBoard(out);
    DrawGuide(out);
    MakeSounds(out, argv[1]);
    // Has to run last: whatever has not been emitted by now is deleted. An exception above skips
    // it, so a failed run removes nothing. The emits have also created the root that it walks.
    out.RemoveStale();
  } catch (const std::exception& e) {
    std::cerr << "match3_artgen: " << e.what() << "\n";
    // 1 means the work failed and 2 that the arguments were wrong. Files written before a failure
    // stay, and the next run finds them unchanged.
    return 1;
  }
  std::cout << "match3_artgen: " << out.written << " files written, " << out.kept << " unchanged, " << out.removed
            << " removed\n";
  return 0;
}
