// The yardstick for start-up time: the least a toolkit program does to show a painted panel.
// It opens one frame with one panel, paints a line on it and ends on the key "q" or on close.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace {

class MinimalApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Minimal wx");
    auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(501, 376));
    panel->SetBackgroundColour(*wxWHITE);
    panel->Bind(wxEVT_PAINT, [panel](wxPaintEvent&) {
      wxPaintDC dc(panel);
      dc.SetPen(*wxRED_PEN);
      dc.DrawLine(0, 0, 500, 375);
    });
    panel->Bind(wxEVT_CHAR, [frame](wxKeyEvent& event) {
      if (event.GetKeyCode() == 'q') {
        frame->Close(true);
      } else {
        event.Skip();
      }
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel);
    frame->SetSizerAndFit(sizer);
    frame->Show();
    panel->SetFocus();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(MinimalApp);
