// Painting the board: background, grid, border, item stacks, walls and robots.
#pragma once

#include <string_view>

#include <wx/dc.h>
#include <wx/window.h>

#include "robot/Vars.h"
#include "robot/World.h"

namespace Vokri {

// The paint handler's work, on any drawing context (the tests use a memory DC). Reads the two
// variables only after background, grid and border are drawn.
void paintBoard(wxDC& dc, const World::AreaVar& areaVar, const World::RobotsVar& robotsVar);

// Bound to the panel's paint event: draws through an off-screen buffer cleared to white, so the
// board never flickers.
void onPaintBoard(wxWindow* panel, const World::AreaVar& areaVar,
                  const World::RobotsVar& robotsVar);

void drawHorizontalLines(wxDC& dc, int first, int limit, int length);
void drawVerticalLines(wxDC& dc, int first, int limit, int length);

// The edge of cellA's square on which the wall is drawn: "right", "left", "below" or "above".
std::string_view wallSide(World::CellPair wall);

}  // namespace Vokri
