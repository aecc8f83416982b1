// The handlers that drive the simulation from the main window: run controls, ticks, single
// steps, Reset, speed, log trimming, About, Exit, and loading maps and programs from the menu.
//
// Each handler gets exactly the widgets and variables it works on, so that it can be driven on
// its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <wx/button.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "robot/Vars.h"

namespace Vokri {

using Repaint = std::function<void()>;

// "Continue" for "Pause", otherwise "Pause".
wxString nextRunLabel(const wxString& label);

void toggleRun(wxTimer& stepTimer, wxButton& startButton, wxButton& stepButton);
void resetRunControls(wxButton& startButton, wxButton& stepButton, wxTimer& stepTimer);

void clearLog(wxTextCtrl& logCtrl);
// More than 200 lines leave the last 100; the text is always rewritten, a line feed after every
// line.
void trimLog(wxTextCtrl& logCtrl);
// The text that trimLog writes for `text`.
std::string trimmedLogText(std::string_view text);

void onTick(wxTextCtrl& logCtrl, World::AreaVar& areaVar, World::RobotsVar& robotsVar,
            wxButton& startButton, wxButton& stepButton, wxTimer& stepTimer,
            const Repaint& repaint);
void onSingleStep(wxTextCtrl& logCtrl, World::AreaVar& areaVar, World::RobotsVar& robotsVar,
                  const Repaint& repaint);
void onStepKey(World::AreaVar& areaVar, World::RobotsVar& robotsVar, const Repaint& repaint);
void onReset(wxTextCtrl& logCtrl, World::AreaVar& areaVar, World::RobotsVar& robotsVar,
             World::FilesVar& filesVar, wxButton& startButton, wxButton& stepButton,
             wxTimer& stepTimer, const Repaint& repaint);
void onSpeedChange(wxTimer& stepTimer, const wxSlider& speedSlider);
void onAbout(wxWindow* mainWindow);
void onExit(wxWindow* mainWindow);

void onLoadMap(wxWindow* mainWindow, wxTextCtrl& logCtrl, World::AreaVar& areaVar,
               World::RobotsVar& robotsVar, World::FilesVar& filesVar, wxButton& startButton,
               wxButton& stepButton, wxTimer& stepTimer, const Repaint& repaint);
void onLoadProgram(wxWindow* mainWindow, wxTextCtrl& logCtrl, World::AreaVar& areaVar,
                   World::RobotsVar& robotsVar, World::FilesVar& filesVar,
                   wxButton& startButton, wxButton& stepButton, wxTimer& stepTimer,
                   const Repaint& repaint);

}  // namespace Vokri
