// vokri_picturegen: draws the fifteen pictures of the board.
//
//   vokri_picturegen <data-folder>
//
// Re-run after a change to this file, from the repository root, and commit the output:
//
//   cmake --build build --target vokri_picturegen && ./build/tools/vokri_picturegen data
//
// It writes <data-folder>/background.jpg (500 x 375) and, in <data-folder>/24/, the item stacks
// 1.png .. 9.png, 10.png for ten and more, and the robots robotUp/Ri/Do/Le.png (24 x 24, with an
// alpha channel that is transparent wherever nothing is drawn). Everything is drawn pixel by
// pixel into a wxImage, so no display is needed, and the output is the same on every run.
//
// Each picture is a stack of layers; a layer is a shape (a test "is this point inside") and a
// colour. A pixel's cover by a shape is sampled on a 4 x 4 grid inside the pixel, which gives
// smooth edges, and the layers are composed from the bottom up.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/init.h>

namespace {

constexpr int kPicture = 24;  // item and robot pictures fill the inside of a 25-pixel cell
constexpr int kBoardWidth = 500;
constexpr int kBoardHeight = 375;

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A point of the picture, in pixels; pixel (i, j) covers [i, i+1) x [j, j+1).
using Shape = std::function<bool(double x, double y)>;

struct Layer {
  Shape shape;
  Rgb colour;
};

// A premultiplied-free RGBA canvas with "over" composition.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), px_(width * height) {}

  void paint(const Layer& layer) {
    constexpr int kSamples = 4;
    for (int j = 0; j < height_; ++j) {
      for (int i = 0; i < width_; ++i) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            if (layer.shape(i + (sx + 0.5) / kSamples, j + (sy + 0.5) / kSamples)) ++hits;
          }
        }
        if (hits > 0) over(at(i, j), layer.colour, double(hits) / (kSamples * kSamples));
      }
    }
  }

  void paint(const std::vector<Layer>& layers) {
    for (const Layer& layer : layers)
      paint(layer);
  }

  wxImage image() const {
    wxImage img(width_, height_);
    img.SetAlpha();
    for (int j = 0; j < height_; ++j) {
      for (int i = 0; i < width_; ++i) {
        const Pixel& p = px_[j * width_ + i];
        img.SetRGB(i, j, byte(p.c.r), byte(p.c.g), byte(p.c.b));
        img.SetAlpha(i, j, byte(p.a * 255.0));
      }
    }
    return img;
  }

 private:
  struct Pixel {
    Rgb c{0, 0, 0};
    double a = 0;
  };

  Pixel& at(int i, int j) { return px_[j * width_ + i]; }

  static void over(Pixel& p, Rgb c, double a) {
    const double outA = a + p.a * (1 - a);
    if (outA <= 0) return;
    p.c = {(c.r * a + p.c.r * p.a * (1 - a)) / outA, (c.g * a + p.c.g * p.a * (1 - a)) / outA,
           (c.b * a + p.c.b * p.a * (1 - a)) / outA};
    p.a = outA;
  }

  static unsigned char byte(double v) {
    return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
  }

  int width_, height_;
  std::vector<Pixel> px_;
};

// --- shapes -------------------------------------------------------------------------------------

Shape disc(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; };
}

Shape roundedBox(double x0, double y0, double x1, double y1, double radius) {
  return [=](double x, double y) {
    const double dx = std::max({x0 + radius - x, 0.0, x - (x1 - radius)});
    const double dy = std::max({y0 + radius - y, 0.0, y - (y1 - radius)});
    return x >= x0 && x < x1 && y >= y0 && y < y1 && dx * dx + dy * dy < radius * radius;
  };
}

// The triangle a, b, c, in either winding.
Shape triangle(double ax, double ay, double bx, double by, double cx, double cy) {
  return [=](double x, double y) {
    const auto side = [&](double px, double py, double qx, double qy) {
      return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const double s1 = side(ax, ay, bx, by);
    const double s2 = side(bx, by, cx, cy);
    const double s3 = side(cx, cy, ax, ay);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  };
}

// The shape grown by `width` in every direction, for outlines drawn beneath it.
Shape grown(const Shape& shape, double width) {
  return [=](double x, double y) {
    constexpr int kDirections = 12;
    if (shape(x, y)) return true;
    for (int k = 0; k < kDirections; ++k) {
      const double a = 2 * M_PI * k / kDirections;
      if (shape(x + width * std::cos(a), y + width * std::sin(a))) return true;
    }
    return false;
  };
}

// A shape turned by a quarter turn `quarters` times clockwise about the picture's centre.
Shape turned(const Shape& shape, int quarters) {
  return [=](double x, double y) {
    const double c = kPicture / 2.0;
    double dx = x - c, dy = y - c;
    for (int q = 0; q < quarters; ++q) {  // undo one clockwise turn: (dx, dy) -> (dy, -dx)
      const double t = dx;
      dx = dy;
      dy = -t;
    }
    return shape(c + dx, c + dy);
  };
}

// --- items --------------------------------------------------------------------------------------

const Rgb kCoinRim{150, 95, 10};
const Rgb kCoinFace{250, 196, 40};
const Rgb kCoinLight{255, 240, 170};

// One gold coin: a dark rim for contrast on the light board, the face, and a small gleam.
void coin(std::vector<Layer>& layers, double cx, double cy, double r) {
  layers.push_back({disc(cx, cy, r), kCoinRim});
  layers.push_back({disc(cx, cy, r - 1.0), kCoinFace});
  layers.push_back({disc(cx - r * 0.35, cy - r * 0.35, r * 0.28), kCoinLight});
}

// Coins laid out as on the faces of a die, so that a count is read as a pattern, not counted.
std::vector<Layer> stack(int count) {
  struct Spot {
    double col, row;  // -1, 0 or 1: left/top, middle, right/bottom
  };
  static const std::array<std::vector<Spot>, 10> kPatterns = {{
      {},
      {{0, 0}},
      {{-1, -1}, {1, 1}},
      {{-1, -1}, {0, 0}, {1, 1}},
      {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
      {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
      {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}},
      {{-1, -1}, {-1, 0}, {-1, 1}, {0, 0}, {1, -1}, {1, 0}, {1, 1}},
      {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
      {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
  }};
  // Fewer coins are drawn larger; the spread keeps a gap between neighbours.
  double radius = 3.35, spread = 7.4;
  if (count == 1) radius = 7.0;
  if (count == 2) radius = 4.8, spread = 6.0;
  if (count == 3) radius = 4.1, spread = 6.8;
  if (count == 4 || count == 5) radius = 4.1, spread = 6.4;
  std::vector<Layer> layers;
  const double c = kPicture / 2.0;
  for (const Spot& s : kPatterns[count])
    coin(layers, c + s.col * spread, c + s.row * spread, radius);
  return layers;
}

// A 3 x 5 pixel font for the "10+" mark, each font pixel drawn as a `scale` square.
Shape glyphs(const std::vector<std::array<const char*, 5>>& text, double x0, double y0,
             double scale, double gap) {
  return [=](double x, double y) {
    const double cellWidth = 3 * scale + gap;
    const int g = static_cast<int>(std::floor((x - x0) / cellWidth));
    if (g < 0 || g >= static_cast<int>(text.size())) return false;
    const int col = static_cast<int>(std::floor((x - x0 - g * cellWidth) / scale));
    const int row = static_cast<int>(std::floor((y - y0) / scale));
    if (col < 0 || col > 2 || row < 0 || row > 4) return false;
    return text[g][row][col] == '#';
  };
}

// Ten and more: a heap of coins with a "10+" mark across it.
std::vector<Layer> manyStack() {
  std::vector<Layer> layers;
  coin(layers, 6.5, 7.0, 5.0);
  coin(layers, 17.5, 7.0, 5.0);
  coin(layers, 12.0, 5.5, 5.0);
  static const std::array<const char*, 5> kOne = {".#.", "##.", ".#.", ".#.", "###"};
  static const std::array<const char*, 5> kZero = {"###", "#.#", "#.#", "#.#", "###"};
  static const std::array<const char*, 5> kPlus = {"...", ".#.", "###", ".#.", "..."};
  layers.push_back({roundedBox(0.0, 10.0, 24.0, 24.0, 3.0), {120, 30, 20}});
  layers.push_back({glyphs({kOne, kZero, kPlus}, 1.5, 12.0, 2.0, 1.0), {255, 235, 150}});
  return layers;
}

// --- robots -------------------------------------------------------------------------------------

// The robot seen from above, facing up: two wheels, a round blue body and a big orange arrow
// that sticks out of the body's front, so the heading shows even where the body is covered.
std::vector<Layer> robotUp() {
  const Rgb outline{20, 30, 60};
  const Shape leftWheel = roundedBox(1.5, 8.0, 5.5, 21.0, 1.5);
  const Shape rightWheel = roundedBox(18.5, 8.0, 22.5, 21.0, 1.5);
  const Shape body = disc(12.0, 14.0, 8.5);
  const Shape arrow = triangle(12.0, 0.8, 4.6, 12.0, 19.4, 12.0);
  const Shape stem = roundedBox(9.3, 10.5, 14.7, 17.5, 1.0);
  return {
      {grown(leftWheel, 0.8), outline},
      {leftWheel, {70, 70, 80}},
      {grown(rightWheel, 0.8), outline},
      {rightWheel, {70, 70, 80}},
      {grown(body, 1.0), outline},
      {body, {60, 120, 215}},
      {disc(9.0, 11.5, 3.5), {95, 150, 230}},
      {grown(arrow, 1.0), outline},
      {grown(stem, 1.0), outline},
      {arrow, {255, 150, 20}},
      {stem, {255, 150, 20}},
  };
}

// --- background ---------------------------------------------------------------------------------

// Smooth value noise in [0, 1): a fixed hash at the lattice points, blended in between.
double latticeValue(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0x1000000);
}

double noise(double x, double y, std::uint32_t seed) {
  const int xi = static_cast<int>(std::floor(x));
  const int yi = static_cast<int>(std::floor(y));
  const double fx = x - xi, fy = y - yi;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = latticeValue(xi, yi, seed) * (1 - sx) + latticeValue(xi + 1, yi, seed) * sx;
  const double bottom =
      latticeValue(xi, yi + 1, seed) * (1 - sx) + latticeValue(xi + 1, yi + 1, seed) * sx;
  return top * (1 - sy) + bottom * sy;
}

// Light, calm paper with a faint green tint: a gentle gradient, soft clouds and a fine grain, all
// within a few shades, so that grid, walls, coins and robots stand out on it.
wxImage background() {
  wxImage img(kBoardWidth, kBoardHeight);
  const Rgb top{246, 244, 230};
  const Rgb bottom{232, 240, 220};
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      const double t = (y + 0.3 * x) / (kBoardHeight + 0.3 * kBoardWidth);
      Rgb c = mix(top, bottom, t);
      const double clouds = noise(x / 60.0, y / 60.0, 1) * 0.6 + noise(x / 23.0, y / 23.0, 2) * 0.4;
      const double grain = noise(x / 1.7, y / 1.7, 3);
      const double shade = (clouds - 0.5) * 9.0 + (grain - 0.5) * 4.0;
      c = {c.r + shade, c.g + shade, c.b + shade * 0.8};
      img.SetRGB(x, y, static_cast<unsigned char>(std::clamp(std::lround(c.r), 0L, 255L)),
                 static_cast<unsigned char>(std::clamp(std::lround(c.g), 0L, 255L)),
                 static_cast<unsigned char>(std::clamp(std::lround(c.b), 0L, 255L)));
    }
  }
  return img;
}

// --- output -------------------------------------------------------------------------------------

bool save(const wxImage& image, const std::string& path, wxBitmapType type) {
  if (!image.SaveFile(wxString::FromUTF8(path), type)) {
    std::fprintf(stderr, "vokri_picturegen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

wxImage drawn(const std::vector<Layer>& layers) {
  Canvas canvas(kPicture, kPicture);
  canvas.paint(layers);
  return canvas.image();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vokri_picturegen <data-folder>\n");
    return 2;
  }
  wxInitializer toolkit;
  if (!toolkit.IsOk()) {
    std::fprintf(stderr, "vokri_picturegen: cannot start wxWidgets\n");
    return 1;
  }
  wxImage::AddHandler(new wxPNGHandler);
  wxImage::AddHandler(new wxJPEGHandler);

  const std::string data = argv[1];
  const std::string folder = data + "/24";
  if (!wxDirExists(wxString::FromUTF8(folder)) && !wxMkdir(wxString::FromUTF8(folder))) {
    std::fprintf(stderr, "vokri_picturegen: cannot make %s\n", folder.c_str());
    return 1;
  }

  bool ok = true;
  wxImage paper = background();
  paper.SetOption(wxIMAGE_OPTION_QUALITY, 92);
  ok &= save(paper, data + "/background.jpg", wxBITMAP_TYPE_JPEG);
  for (int count = 1; count <= 9; ++count) {
    ok &=
        save(drawn(stack(count)), folder + "/" + std::to_string(count) + ".png", wxBITMAP_TYPE_PNG);
  }
  ok &= save(drawn(manyStack()), folder + "/10.png", wxBITMAP_TYPE_PNG);

  const std::vector<Layer> up = robotUp();
  const std::array<const char*, 4> names = {"robotUp", "robotRi", "robotDo", "robotLe"};
  for (int quarters = 0; quarters < 4; ++quarters) {
    std::vector<Layer> layers;
    for (const Layer& layer : up)
      layers.push_back({turned(layer.shape, quarters), layer.colour});
    ok &= save(drawn(layers), folder + "/" + names[quarters] + ".png", wxBITMAP_TYPE_PNG);
  }
  return ok ? 0 : 1;
}
