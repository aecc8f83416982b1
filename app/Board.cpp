// Painting the board. The paint handler only picks the buffered drawing context; paintBoard draws
// the whole board anew on any context, so the tests draw it on a memory DC and read its pixels.
#include "app/Board.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcbuffer.h>
#include <wx/log.h>
#include <wx/pen.h>

#include "app/BoardPictures.h"

namespace Vokri {
namespace {

constexpr int kCell = 25;
constexpr int kBoardWidth = kCell * World::kColumns;  // 500
constexpr int kBoardHeight = kCell * World::kRows;    // 375
constexpr int kMaxStack = 10;                         // "10.png" stands for every other count

// Cells far off the board (a long number in a map file can come out as any 32-bit cell) would
// overflow int pixel coordinates, and the toolkit's renderer copes only with a few million.
// Nothing that far away can reach the panel, so it is left out.
constexpr std::int64_t kFarAway = std::int64_t{1} << 20;

bool nearBoard(std::int64_t v) {
  return v > -kFarAway && v < kFarAway;
}

struct Pictures {
  std::optional<wxBitmap> background;
  std::array<std::optional<wxBitmap>, kMaxStack> stacks;  // 1..9 items, then all other counts
  std::array<std::optional<wxBitmap>, 4> robots;          // indexed by Facing
};

// Never destroyed: the pictures live as long as the process, also past the toolkit's cleanup.
Pictures& pictures() {
  static Pictures* const cache = new Pictures;
  return *cache;
}

std::string pictureFolder() {
  return "data/" + std::to_string(24);
}

// A file that is missing or no image gives an invalid bitmap, which the board draws as nothing.
// The board reports nothing about it, so the toolkit's log is silenced while the file loads.
const wxBitmap& picture(std::optional<wxBitmap>& slot, const std::string& path, wxBitmapType type) {
  if (!slot) {
    wxLogNull quiet;
    slot.emplace(wxString::FromUTF8(path), type);
  }
  return *slot;
}

const wxBitmap& backgroundPicture() {
  return picture(pictures().background, "data/background.jpg", wxBITMAP_TYPE_JPEG);
}

const wxBitmap& stackPicture(std::int32_t count) {
  const int number = count >= 1 && count < kMaxStack ? count : kMaxStack;
  return picture(pictures().stacks[number - 1],
                 pictureFolder() + "/" + std::to_string(number) + ".png", wxBITMAP_TYPE_PNG);
}

const wxBitmap& robotPicture(World::Facing facing) {
  const char* file = "/robotUp.png";
  switch (facing) {
    case World::Facing::FUp:
      file = "/robotUp.png";
      break;
    case World::Facing::FLeft:
      file = "/robotLe.png";
      break;
    case World::Facing::FDown:
      file = "/robotDo.png";
      break;
    case World::Facing::FRight:
      file = "/robotRi.png";
      break;
  }
  return picture(pictures().robots[static_cast<std::size_t>(facing)], pictureFolder() + file,
                 wxBITMAP_TYPE_PNG);
}

void drawPicture(wxDC& dc, const wxBitmap& bitmap, std::int64_t x, std::int64_t y) {
  if (!bitmap.IsOk() || !nearBoard(x) || !nearBoard(y)) return;
  dc.DrawBitmap(bitmap, static_cast<int>(x), static_cast<int>(y), true);
}

// Draws the picture of a cell one pixel inside its grid corner, between its grid lines.
void drawInCell(wxDC& dc, const wxBitmap& bitmap, World::Cell cell) {
  const World::ColRow at = World::cellToColRow(cell);
  drawPicture(dc, bitmap, std::int64_t{at.column} * kCell + 1, std::int64_t{at.row} * kCell + 1);
}

// One line in one colour; the context's pen, with its width and style, is restored afterwards.
void drawLine(wxDC& dc, const wxColour& colour, std::int64_t x1, std::int64_t y1, std::int64_t x2,
              std::int64_t y2) {
  if (!nearBoard(x1) || !nearBoard(y1) || !nearBoard(x2) || !nearBoard(y2)) return;
  const wxPen saved = dc.GetPen();
  wxPen pen = saved.IsOk() ? saved : *wxBLACK_PEN;
  pen.SetColour(colour);
  dc.SetPen(pen);
  dc.DrawLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
              static_cast<int>(y2));
  dc.SetPen(saved);
}

wxColour gridColour() {
  return {192, 192, 192};
}
wxColour wallColour() {
  return {255, 0, 0};
}

// A line from (x1, y1) stops short of (x2, y2), so each line ends one pixel beyond its last one.
void drawWall(wxDC& dc, World::CellPair wall) {
  const World::ColRow at = World::cellToColRow(wall.cellA);
  const std::int64_t left = std::int64_t{at.column} * kCell;
  const std::int64_t top = std::int64_t{at.row} * kCell;
  const std::int64_t right = left + kCell;
  const std::int64_t bottom = top + kCell;
  const std::string_view side = wallSide(wall);
  if (side == "right") {
    drawLine(dc, wallColour(), right, top, right, bottom + 1);
  } else if (side == "left") {
    drawLine(dc, wallColour(), left, top, left, bottom + 1);
  } else if (side == "below") {
    drawLine(dc, wallColour(), left, bottom, right + 1, bottom);
  } else {
    drawLine(dc, wallColour(), left, top, right + 1, top);
  }
}

}  // namespace

namespace BoardPictures {
void forgetAll() {
  pictures() = Pictures{};
}
}  // namespace BoardPictures

void drawHorizontalLines(wxDC& dc, int first, int limit, int length) {
  for (std::int64_t p = first; p < limit; p += kCell)
    drawLine(dc, gridColour(), 0, p, length, p);
}

void drawVerticalLines(wxDC& dc, int first, int limit, int length) {
  for (std::int64_t p = first; p < limit; p += kCell)
    drawLine(dc, gridColour(), p, 0, p, length);
}

std::string_view wallSide(World::CellPair wall) {
  const World::ColRow a = World::cellToColRow(wall.cellA);
  const World::ColRow b = World::cellToColRow(wall.cellB);
  if (a.column == b.column - 1) return "right";
  if (a.column == b.column + 1) return "left";
  if (a.row == b.row - 1) return "below";
  return "above";
}

void paintBoard(wxDC& dc, const World::AreaVar& areaVar, const World::RobotsVar& robotsVar) {
  const wxBitmap& background = backgroundPicture();
  if (background.IsOk()) {
    // Centred on the board, not on the one pixel larger panel; floor division, so a picture
    // larger than the board by an odd amount sits one pixel further up or left.
    const auto floorHalf = [](int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); };
    drawPicture(dc, background, floorHalf(kBoardWidth - background.GetWidth()),
                floorHalf(kBoardHeight - background.GetHeight()));
  }

  drawHorizontalLines(dc, kCell, kBoardHeight, kBoardWidth);
  drawVerticalLines(dc, kCell, kBoardWidth, kBoardHeight);

  // The bottom and right lines reach one pixel further, so all four corners are covered.
  drawLine(dc, wallColour(), 0, 0, kBoardWidth, 0);
  drawLine(dc, wallColour(), 0, 0, 0, kBoardHeight);
  drawLine(dc, wallColour(), 0, kBoardHeight, kBoardWidth + 1, kBoardHeight);
  drawLine(dc, wallColour(), kBoardWidth, 0, kBoardWidth, kBoardHeight + 1);

  const World::Area& area = areaVar.get();
  const World::Robots& robots = robotsVar.get();
  if (area.objects) {
    for (const World::CellCount& stack : *area.objects) {
      drawInCell(dc, stackPicture(stack.count), stack.cell);
    }
  }
  if (area.walls) {
    for (const World::CellPair& wall : *area.walls)
      drawWall(dc, wall);
  }
  for (const World::State& robot : robots)
    drawInCell(dc, robotPicture(robot.facing), robot.pos);
}

void onPaintBoard(wxWindow* panel, const World::AreaVar& areaVar,
                  const World::RobotsVar& robotsVar) {
  // The buffer paints every pixel, so the toolkit need not erase the panel first.
  if (panel->GetBackgroundStyle() != wxBG_STYLE_PAINT) panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
  wxBufferedPaintDC dc(panel);
  dc.SetBackground(wxBrush(panel->GetBackgroundColour()));
  dc.Clear();
  paintBoard(dc, areaVar, robotsVar);
}

}  // namespace Vokri
