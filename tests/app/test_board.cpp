// Board painting, checked on the pixels of a real drawing context. Each test draws its own
// pictures into a folder of its own and works there, with the board's picture cache emptied, so
// it sees the board exactly as a program started in that folder would.
//
// GTK draws lines through Cairo, so the checks look at the inside of lines and at pixels that
// must stay untouched, with a small colour tolerance.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Board.h"
#include "app/BoardPictures.h"
#include "robot/Vars.h"
#include "robot/World.h"

namespace {

namespace fs = std::filesystem;
using World::Facing;

constexpr int kPanelWidth = 501;
constexpr int kPanelHeight = 376;

struct Rgb {
  int r, g, b;
};

const Rgb kWhite{255, 255, 255};
const Rgb kGrey{192, 192, 192};
const Rgb kRed{255, 0, 0};

std::string show(Rgb c) {
  std::ostringstream out;
  out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return out.str();
}

Rgb pixel(const wxImage& img, int x, int y) {
  return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
}

bool near(Rgb a, Rgb b, int tolerance = 24) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult colourAt(const wxImage& img, int x, int y, Rgb want,
                                    int tolerance = 24) {
  const Rgb got = pixel(img, x, y);
  if (near(got, want, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is " << show(got) << ", expected " << show(want);
}

// A 24 x 24 picture of one colour whose `clear` square of 6 x 6 pixels is fully transparent:
// 0 top left, 1 top right, 2 bottom right, 3 bottom left.
wxImage cellPicture(Rgb colour, int clear = 0) {
  wxImage img(24, 24);
  img.SetAlpha();
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      img.SetRGB(x, y, colour.r, colour.g, colour.b);
      const bool right = x >= 18, bottom = y >= 18, left = x < 6, top = y < 6;
      const bool transparent = (clear == 0 && left && top) || (clear == 1 && right && top) ||
                               (clear == 2 && right && bottom) || (clear == 3 && left && bottom);
      img.SetAlpha(x, y, transparent ? 0 : 255);
    }
  }
  return img;
}

Rgb stackColour(int number) {
  return {20 * number, 200 - 10 * number, 40};
}

const std::map<Facing, Rgb> kRobotColours = {{Facing::FUp, {0, 0, 200}},
                                             {Facing::FRight, {200, 0, 200}},
                                             {Facing::FDown, {0, 150, 150}},
                                             {Facing::FLeft, {90, 60, 0}}};
const std::map<Facing, std::string> kRobotFiles = {{Facing::FUp, "robotUp.png"},
                                                   {Facing::FRight, "robotRi.png"},
                                                   {Facing::FDown, "robotDo.png"},
                                                   {Facing::FLeft, "robotLe.png"}};
// Each facing leaves a different corner clear, so that robots stacked on one cell show through.
const std::map<Facing, int> kRobotClear = {
    {Facing::FUp, 0}, {Facing::FRight, 2}, {Facing::FDown, 1}, {Facing::FLeft, 3}};

World::State robotAt(World::Cell cell, Facing facing) {
  World::State s;
  s.pos = cell;
  s.facing = facing;
  return s;
}

World::Area areaOf(World::Objects objects, World::Walls walls = {}) {
  return {World::share(std::move(objects)), World::share(std::move(walls)),
          World::share(std::string("maps/test.map"))};
}

class Board : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("vokri_board_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data" / "24");
    fs::current_path(dir_);
    Vokri::BoardPictures::forgetAll();
  }

  void TearDown() override {
    Vokri::BoardPictures::forgetAll();
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

  static void savePng(const wxImage& img, const std::string& file) {
    ASSERT_TRUE(img.SaveFile("data/24/" + file, wxBITMAP_TYPE_PNG)) << file;
  }

  static void writeStack(int number, Rgb colour) {
    savePng(cellPicture(colour), std::to_string(number) + ".png");
  }

  static void writeAllStacks() {
    for (int n = 1; n <= 10; ++n)
      writeStack(n, stackColour(n));
  }

  static void writeRobot(Facing f) {
    savePng(cellPicture(kRobotColours.at(f), kRobotClear.at(f)), kRobotFiles.at(f));
  }

  static void writeAllRobots() {
    for (const auto& [f, colour] : kRobotColours)
      writeRobot(f);
  }

  // A dark picture with a white 10 x 10 block at (bx, by) of the picture, to find where it lands.
  static void writeBackground(int width, int height, int bx, int by) {
    wxImage img(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool block = x >= bx && x < bx + 10 && y >= by && y < by + 10;
        const unsigned char v = block ? 255 : 60;
        img.SetRGB(x, y, v, v, v);
      }
    }
    img.SetOption(wxIMAGE_OPTION_QUALITY, 100);
    ASSERT_TRUE(img.SaveFile("data/background.jpg", wxBITMAP_TYPE_JPEG));
  }

  // The board as the panel shows it: a white 501 x 376 buffer, then the paint.
  static wxImage render(const World::Area& area, const World::Robots& robots,
                        const std::function<void(wxDC&)>& prepare = {}) {
    World::AreaVar areaVar(area);
    World::RobotsVar robotsVar(robots);
    return render(areaVar, robotsVar, prepare);
  }

  static wxImage render(const World::AreaVar& areaVar, const World::RobotsVar& robotsVar,
                        const std::function<void(wxDC&)>& prepare = {}) {
    wxBitmap bitmap(kPanelWidth, kPanelHeight, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      if (prepare) prepare(dc);
      Vokri::paintBoard(dc, areaVar, robotsVar);
    }
    return bitmap.ConvertToImage();
  }

  fs::path home_;
  fs::path dir_;
};

// What an empty board with no background shows at each pixel: the border, the grid, white.
Rgb emptyBoardAt(int x, int y) {
  if (y == 0 || x == 0 || y == 375 || x == 500) return kRed;
  if (x % 25 == 0 || y % 25 == 0) return kGrey;
  return kWhite;
}

::testing::AssertionResult looksLikeEmptyBoard(const wxImage& img) {
  int wrong = 0;
  std::string first;
  for (int y = 0; y < kPanelHeight; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      const Rgb want = emptyBoardAt(x, y);
      if (!near(pixel(img, x, y), want)) {
        if (wrong++ < 5) {
          first += " (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                   show(pixel(img, x, y)) + " not " + show(want) + ";";
        }
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ:" << first;
}

TEST_F(Board, EmptyWorldShowsGridAndBorderOnly) {
  // No picture files at all: the missing background draws nothing, the rest is drawn.
  const wxImage img = render(areaOf({}), {});
  EXPECT_TRUE(looksLikeEmptyBoard(img));
  // The four corners of the border, each one a line's start or inside a line.
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{0, 0}, {500, 0}, {0, 375}, {500, 375}})
    EXPECT_TRUE(colourAt(img, x, y, kRed));
}

TEST_F(Board, GridFunctionsDrawFromFirstWhileBelowLimit) {
  struct Case {
    bool horizontal;
    int first, limit, length;
    std::vector<int> lines;  // positions that must carry a line
    std::vector<int> none;   // positions that must not
  };
  const std::vector<Case> cases = {
      {true, 25, 375, 500, {25, 200, 350}, {0, 24, 26, 375}},
      {false, 25, 500, 375, {25, 250, 475}, {0, 24, 26, 500}},
      {true, 10, 61, 100, {10, 35, 60}, {85}},  // 60 < 61: drawn; 85 is not
      {true, 10, 60, 100, {10, 35}, {60}},      // p >= limit stops
      {false, -15, 40, 100, {10, 35}, {60}},    // a negative start, nothing shown at -15
      {true, 30, 30, 100, {}, {30}},            // nothing at all
  };
  for (const Case& c : cases) {
    wxBitmap bitmap(kPanelWidth, kPanelHeight, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      if (c.horizontal) {
        Vokri::drawHorizontalLines(dc, c.first, c.limit, c.length);
      } else {
        Vokri::drawVerticalLines(dc, c.first, c.limit, c.length);
      }
    }
    const wxImage img = bitmap.ConvertToImage();
    SCOPED_TRACE("first " + std::to_string(c.first) + ", limit " + std::to_string(c.limit));
    const int along = c.length / 2;  // halfway along each line
    for (int p : c.lines) {
      EXPECT_TRUE(c.horizontal ? colourAt(img, along, p, kGrey) : colourAt(img, p, along, kGrey));
      // The line reaches from 0 to one short of its length.
      EXPECT_TRUE(c.horizontal ? colourAt(img, 1, p, kGrey) : colourAt(img, p, 1, kGrey));
      EXPECT_TRUE(c.horizontal ? colourAt(img, c.length - 2, p, kGrey)
                               : colourAt(img, p, c.length - 2, kGrey));
      // Nothing beyond its far end (the end point itself may be touched faintly).
      const int limit = c.horizontal ? kPanelWidth : kPanelHeight;
      if (c.length + 1 < limit) {
        EXPECT_TRUE(c.horizontal ? colourAt(img, c.length + 1, p, kWhite)
                                 : colourAt(img, p, c.length + 1, kWhite));
      }
    }
    for (int p : c.none) {
      EXPECT_TRUE(c.horizontal ? colourAt(img, along, p, kWhite) : colourAt(img, p, along, kWhite));
    }
  }
}

TEST_F(Board, WallSideLooksAtColumnsFirstThenRows) {
  const std::vector<std::pair<World::CellPair, std::string>> cases = {
      {{0, 1}, "right"},     {{1, 0}, "left"},
      {{0, 20}, "below"},    {{20, 0}, "above"},
      {{285, 286}, "right"}, {{286, 285}, "left"},
      {{45, 25}, "above"},   {{25, 45}, "below"},
      {{0, 21}, "right"},   // columns decide before rows
      {{19, 20}, "below"},  // column 19 and column 0 are no neighbours
      {{5, 5}, "above"},     {{-1, 0}, "below"},
      {{300, 301}, "right"}, {{-21, -20}, "below"},  // (19, -2) and (0, -1)
  };
  for (const auto& [wall, side] : cases) {
    EXPECT_EQ(Vokri::wallSide(wall), side) << wall.cellA << ", " << wall.cellB;
  }
}

TEST_F(Board, WallsCoverTheWholeEdgeOfTheFirstCell) {
  struct Case {
    World::CellPair wall;
    int x0, y0, x1, y1;  // the covered pixels, both ends included
    // Beside the line, before its start and past its end point, must not be red. (Cairo's
    // round caps cover the end point itself, so the check starts one pixel beyond it.)
    std::vector<std::pair<int, int>> untouched;
  };
  const std::vector<Case> cases = {
      {{0, 20}, 0, 25, 25, 25, {{27, 25}, {12, 24}, {12, 26}}},
      {{20, 0}, 0, 25, 25, 25, {{27, 25}, {12, 24}, {12, 26}}},
      {{0, 1}, 25, 0, 25, 25, {{25, 27}, {24, 12}, {26, 12}}},
      {{1, 0}, 25, 0, 25, 25, {{25, 27}, {24, 12}, {26, 12}}},
      {{285, 286}, 150, 350, 150, 375, {{150, 349}, {149, 362}, {151, 362}}},
      {{286, 285}, 150, 350, 150, 375, {{150, 349}, {149, 362}, {151, 362}}},
      {{45, 25}, 125, 50, 150, 50, {{124, 50}, {152, 50}, {137, 49}, {137, 51}}},
      {{25, 45}, 125, 50, 150, 50, {{124, 50}, {152, 50}, {137, 49}, {137, 51}}},
      {{219, 239}, 475, 275, 500, 275, {{474, 275}, {487, 274}, {487, 276}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("wall (" + std::to_string(c.wall.cellA) + ", " + std::to_string(c.wall.cellB) +
                 ")");
    const wxImage img = render(areaOf({}, {c.wall}), {});
    // Cairo's round cap covers the start pixel nearly; every later one, the far corner
    // included, fully (a line ending on the corner would cover it only nearly).
    for (int x = c.x0; x <= c.x1; ++x) {
      for (int y = c.y0; y <= c.y1; ++y) {
        const bool start = x == c.x0 && y == c.y0;
        EXPECT_TRUE(colourAt(img, x, y, kRed, start ? 24 : 4));
      }
    }
    for (const auto& [x, y] : c.untouched) {
      EXPECT_FALSE(near(pixel(img, x, y), kRed, 100))
          << "(" << x << ", " << y << ") is " << show(pixel(img, x, y));
    }
  }
}

TEST_F(Board, ThingsFarOffTheBoardChangeNothingVisible) {
  writeAllStacks();
  writeAllRobots();
  const World::Area area =
      areaOf({{-1, 3}, {-20, 2}, {INT_MIN, 1}, {INT_MAX, 4}, {INT_MAX - 20, 10}},
             {{300, 301}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1}, {INT_MIN + 20, INT_MIN}});
  const wxImage img =
      render(area, {robotAt(-1, Facing::FUp), robotAt(INT_MIN, Facing::FDown),
                    robotAt(INT_MAX, Facing::FLeft), robotAt(-300, Facing::FRight)});
  EXPECT_TRUE(looksLikeEmptyBoard(img));
}

TEST_F(Board, PicturesFillTheInsideOfTheirCellThroughTheirMask) {
  writeAllStacks();
  writeAllRobots();
  const wxImage img =
      render(areaOf({{0, 2}, {299, 2}}), {robotAt(20, Facing::FUp), robotAt(279, Facing::FUp)});
  const Rgb item = stackColour(2);
  const Rgb robot = kRobotColours.at(Facing::FUp);
  struct Case {
    int x, y;  // top-left corner of the picture
    Rgb colour;
  };
  for (const Case& c :
       std::vector<Case>{{1, 1, item}, {476, 351, item}, {1, 26, robot}, {476, 326, robot}}) {
    SCOPED_TRACE("picture at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    EXPECT_TRUE(colourAt(img, c.x + 6, c.y, c.colour));        // top edge, past the clear
    EXPECT_TRUE(colourAt(img, c.x, c.y + 6, c.colour));        // left edge
    EXPECT_TRUE(colourAt(img, c.x + 23, c.y + 23, c.colour));  // bottom right corner
    EXPECT_TRUE(colourAt(img, c.x + 12, c.y + 12, c.colour));  // middle
    EXPECT_TRUE(colourAt(img, c.x, c.y, kWhite));              // clear corner: the panel
    EXPECT_TRUE(colourAt(img, c.x + 5, c.y + 5, kWhite));
    EXPECT_FALSE(near(pixel(img, c.x + 24, c.y + 12), c.colour));  // the grid or border beyond
    EXPECT_FALSE(near(pixel(img, c.x + 12, c.y + 24), c.colour));
    EXPECT_FALSE(near(pixel(img, c.x - 1, c.y + 12), c.colour));
    EXPECT_FALSE(near(pixel(img, c.x + 12, c.y - 1), c.colour));
  }
}

TEST_F(Board, StackCountChoosesItsPicture) {
  writeAllStacks();
  const std::vector<std::pair<int, int>> cases = {{1, 1},   {2, 2},        {5, 5},       {9, 9},
                                                  {10, 10}, {11, 10},      {250, 10},    {0, 10},
                                                  {-3, 10}, {INT_MAX, 10}, {INT_MIN, 10}};
  World::Objects objects;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    objects.push_back({static_cast<World::Cell>(41 + 2 * i), cases[i].first});
  }
  const wxImage img = render(areaOf(objects), {});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const World::ColRow at = World::cellToColRow(objects[i].cell);
    EXPECT_TRUE(colourAt(img, at.column * 25 + 13, at.row * 25 + 13, stackColour(cases[i].second)))
        << "count " << cases[i].first;
  }
}

TEST_F(Board, RobotFacingChoosesItsPictureAndLaterRobotsLieOnTop) {
  writeAllRobots();
  writeStack(3, stackColour(3));
  const World::Robots robots = {robotAt(60, Facing::FUp),   robotAt(61, Facing::FRight),
                                robotAt(62, Facing::FDown), robotAt(63, Facing::FLeft),
                                robotAt(100, Facing::FUp),  robotAt(100, Facing::FRight)};
  // The item on cell 100 lies beneath both robots; the wall above the cell stays visible.
  const wxImage img = render(areaOf({{100, 3}}, {{100, 80}}), robots);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(colourAt(img, (i + 0) * 25 + 13, 3 * 25 + 13, kRobotColours.at(robots[i].facing)))
        << World::showFacing(robots[i].facing);
  }
  const int x = 1, y = 5 * 25 + 1;
  EXPECT_TRUE(colourAt(img, x + 12, y + 12, kRobotColours.at(Facing::FRight)));  // the later one
  EXPECT_TRUE(colourAt(img, x + 2, y + 2, kRobotColours.at(Facing::FRight)));    // FUp's clear
  EXPECT_TRUE(colourAt(img, x + 21, y + 21, kRobotColours.at(Facing::FUp)));     // shows through
  EXPECT_TRUE(colourAt(img, 12, 125, kRed));  // the wall above cell 100, not covered
}

TEST_F(Board, WallsLieOverItemsAndRobotsOverWalls) {
  // Pictures that reach over their cell's edge show the order of drawing.
  wxImage stack(40, 40);
  stack.SetRGB(wxRect(0, 0, 40, 40), 0, 0, 255);
  savePng(stack, "4.png");
  wxImage robot(40, 40);
  robot.SetRGB(wxRect(0, 0, 40, 40), 0, 200, 0);
  savePng(robot, "robotUp.png");
  // The blue 40 x 40 stack on cell 0 reaches over the wall on the right of cell 0 (x = 25); the
  // green robot on cell 3 reaches over the wall on the right of cell 3 (x = 100).
  const wxImage img = render(areaOf({{0, 4}}, {{0, 1}, {3, 4}}), {robotAt(3, Facing::FUp)});
  EXPECT_TRUE(colourAt(img, 25, 12, kRed));
  EXPECT_TRUE(colourAt(img, 30, 12, {0, 0, 255}));
  EXPECT_TRUE(colourAt(img, 100, 12, {0, 200, 0}));
}

TEST_F(Board, BackgroundIsCentredOnTheBoardByFloorDivision) {
  struct Case {
    int width, height, x, y;  // picture size and where its top-left corner lands
  };
  const std::vector<Case> cases = {
      {600, 400, -50, -13}, {400, 300, 50, 37}, {501, 376, -1, -1},
      {500, 375, 0, 0},     {499, 373, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // The white block lands on (105, 105)..(114, 114) of the board when the offset is right.
    writeBackground(c.width, c.height, 105 - c.x, 105 - c.y);
    Vokri::BoardPictures::forgetAll();
    const wxImage img = render(areaOf({}), {});
    const Rgb dark{60, 60, 60};
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {105, 105}, {114, 105}, {105, 114}, {114, 114}, {110, 110}})
      EXPECT_TRUE(colourAt(img, x, y, kWhite));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {104, 105}, {105, 104}, {115, 114}, {114, 115}, {210, 210}})
      EXPECT_TRUE(colourAt(img, x, y, dark));
    // Where the picture does not reach, the panel stays white; the grid lies over the picture.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {10, 210}, {210, 10}, {499, 210}, {210, 374}, {10, 10}, {499, 374}, {210, 1}}) {
      const bool covered = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
      EXPECT_TRUE(colourAt(img, x, y, covered ? dark : kWhite));
    }
    EXPECT_TRUE(colourAt(img, 210, 25, kGrey));
    EXPECT_TRUE(colourAt(img, 200, 0, kRed));
  }
}

TEST_F(Board, PicturesAreReadAtFirstUseAndKeptForTheRun) {
  writeBackground(500, 375, 105, 105);
  writeStack(2, stackColour(2));
  World::AreaVar areaVar(areaOf({{0, 2}}));
  World::RobotsVar robotsVar({});
  wxImage img = render(areaVar, robotsVar);
  EXPECT_TRUE(colourAt(img, 13, 13, stackColour(2)));

  // Files changed after their first use are not read again ...
  writeStack(2, {0, 0, 255});
  writeBackground(500, 375, 305, 305);
  // ... but one that was not needed yet is read when it first is.
  writeStack(7, stackColour(7));
  writeRobot(Facing::FDown);
  areaVar.set(areaOf({{0, 2}, {1, 7}}));
  robotsVar.set({robotAt(2, Facing::FDown)});
  img = render(areaVar, robotsVar);
  EXPECT_TRUE(colourAt(img, 13, 13, stackColour(2)));
  EXPECT_TRUE(colourAt(img, 38, 13, stackColour(7)));
  EXPECT_TRUE(colourAt(img, 63, 13, kRobotColours.at(Facing::FDown)));
  EXPECT_TRUE(colourAt(img, 110, 110, kWhite));  // the first background's block, still
  EXPECT_TRUE(colourAt(img, 310, 310, {60, 60, 60}));
}

// Records whatever reaches the toolkit's log.
class RecordingLog : public wxLog {
 public:
  std::vector<std::string> lines;

 protected:
  void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override {
    lines.push_back(msg.ToStdString());
  }
};

TEST_F(Board, MissingPictureDrawsNothingAndStaysMissing) {
  writeAllStacks();
  fs::remove("data/24/5.png");
  writeAllRobots();
  fs::remove("data/24/robotLe.png");
  World::AreaVar areaVar(areaOf({{21, 5}, {22, 3}}, {{23, 24}}));
  World::RobotsVar robotsVar({robotAt(41, Facing::FLeft), robotAt(42, Facing::FUp)});

  auto* log = new RecordingLog;
  wxLog* previous = wxLog::SetActiveTarget(log);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const wxImage first = render(areaVar, robotsVar);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  wxLog::FlushActive();
  wxLog::SetActiveTarget(previous);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_TRUE(log->lines.empty()) << log->lines.front();
  delete log;

  // The file appears after the first paint: the picture stays missing for the whole run.
  writeStack(5, stackColour(5));
  writeRobot(Facing::FLeft);
  const wxImage second = render(areaVar, robotsVar);
  for (const wxImage* img : {&first, &second}) {
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{26, 26}, {37, 37}, {49, 49}})
      EXPECT_TRUE(colourAt(*img, x, y, kWhite));  // cell 21, no stack of 5
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{26, 51}, {37, 62}, {49, 74}})
      EXPECT_TRUE(colourAt(*img, x, y, kWhite));  // cell 41, no robot facing left
    EXPECT_TRUE(colourAt(*img, 63, 38, stackColour(3)));
    EXPECT_TRUE(colourAt(*img, 63, 63, kRobotColours.at(Facing::FUp)));
    EXPECT_TRUE(colourAt(*img, 100, 37, kRed));  // wall right of cell 23
    EXPECT_TRUE(colourAt(*img, 200, 25, kGrey));
    EXPECT_TRUE(colourAt(*img, 500, 200, kRed));
  }
}

TEST_F(Board, PaintingChangesNothingAndRepeatsItself) {
  writeBackground(520, 390, 0, 0);
  writeAllStacks();
  writeAllRobots();
  const World::Area area = areaOf({{0, 1}, {55, 12}, {299, 9}}, {{0, 1}, {55, 75}});
  const World::Robots robots = {robotAt(0, Facing::FDown), robotAt(120, Facing::FLeft)};
  World::AreaVar areaVar(area);
  World::RobotsVar robotsVar(robots);
  const wxImage first = render(areaVar, robotsVar);
  const wxImage second = render(areaVar, robotsVar);
  ASSERT_EQ(first.GetSize(), second.GetSize());
  EXPECT_EQ(0, std::memcmp(first.GetData(), second.GetData(), kPanelWidth * kPanelHeight * 3));

  EXPECT_EQ(areaVar.get().objects, area.objects);  // the very same lists, untouched
  EXPECT_EQ(*areaVar.get().objects, (World::Objects{{0, 1}, {55, 12}, {299, 9}}));
  EXPECT_EQ(*areaVar.get().walls, (World::Walls{{0, 1}, {55, 75}}));
  EXPECT_EQ(*areaVar.get().mapfile, "maps/test.map");
  ASSERT_EQ(robotsVar.get().size(), 2u);
  EXPECT_EQ(robotsVar.get()[0].pos, 0);
  EXPECT_EQ(robotsVar.get()[1].facing, Facing::FLeft);
}

TEST_F(Board, EachLineRestoresTheContextsPen) {
  // A wide blue pen: the lines keep its width but not its colour, and it is back afterwards.
  const wxImage img = render(areaOf({}, {{45, 46}}), {},
                             [](wxDC& dc) { dc.SetPen(wxPen(wxColour(0, 0, 255), 3)); });
  EXPECT_TRUE(colourAt(img, 212, 25, kGrey));
  EXPECT_TRUE(colourAt(img, 212, 24, kGrey));  // three pixels wide
  EXPECT_TRUE(colourAt(img, 212, 26, kGrey));
  EXPECT_TRUE(colourAt(img, 150, 60, kRed));  // the wall, red and wide too
  EXPECT_TRUE(colourAt(img, 151, 60, kRed));
  for (int y = 0; y < kPanelHeight; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      ASSERT_FALSE(near(pixel(img, x, y), {0, 0, 255}, 60)) << x << ", " << y;
    }
  }

  wxBitmap bitmap(kPanelWidth, kPanelHeight, 24);
  wxMemoryDC dc(bitmap);
  const wxPen blue(wxColour(0, 0, 255), 3);
  dc.SetPen(blue);
  World::AreaVar areaVar(areaOf({}, {{0, 1}}));
  World::RobotsVar robotsVar({});
  Vokri::paintBoard(dc, areaVar, robotsVar);
  EXPECT_EQ(dc.GetPen().GetColour(), wxColour(0, 0, 255));
  EXPECT_EQ(dc.GetPen().GetWidth(), 3);
}

TEST_F(Board, PanelPaintsTheSameBoardThroughItsBuffer) {
  writeBackground(400, 300, 150, 63);  // leaves a white frame around it
  writeAllStacks();
  writeAllRobots();
  World::AreaVar areaVar(areaOf({{0, 3}, {299, 11}}, {{0, 20}, {285, 286}}));
  World::RobotsVar robotsVar({robotAt(22, Facing::FRight)});
  const wxImage expected = render(areaVar, robotsVar);

  // Away from the top left corner, where other window tests' frames open on the same display:
  // the grab reads what the screen shows.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "board", wxPoint(740, 600));
  auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(kPanelWidth, kPanelHeight));
  panel->SetBackgroundColour(*wxWHITE);
  int paints = 0;
  panel->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
    ++paints;
    Vokri::onPaintBoard(panel, areaVar, robotsVar);
  });
  frame->SetClientSize(kPanelWidth, kPanelHeight);
  frame->Show();
  for (int i = 0; i < 500 && (paints == 0 || !panel->IsShownOnScreen()); ++i) {
    wxYield();
    wxMilliSleep(10);
  }
  frame->Raise();
  panel->Refresh();
  panel->Update();
  for (int i = 0; i < 20; ++i) {
    wxYield();
    wxMilliSleep(10);
  }
  ASSERT_GT(paints, 0);
  EXPECT_EQ(panel->GetBackgroundStyle(), wxBG_STYLE_PAINT);

  wxBitmap grab(kPanelWidth, kPanelHeight, 24);
  {
    wxClientDC source(panel);
    wxMemoryDC dc(grab);
    dc.Blit(0, 0, kPanelWidth, kPanelHeight, &source, 0, 0);
  }
  const wxImage shown = grab.ConvertToImage();
  int wrong = 0;
  for (int y = 0; y < kPanelHeight; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      if (!near(pixel(shown, x, y), pixel(expected, x, y), 8)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(colourAt(shown, 13, 13, stackColour(3)));
  EXPECT_TRUE(colourAt(shown, 30, 12, kWhite));
  EXPECT_TRUE(colourAt(shown, 210, 60, {60, 60, 60}));
  EXPECT_TRUE(colourAt(shown, 150, 360, kRed));
  frame->Destroy();
  wxYield();
}

}  // namespace
