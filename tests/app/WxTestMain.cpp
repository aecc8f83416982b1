// main() of the window tests: starts the toolkit (under the test command's Xvfb display), then
// runs the tests on the toolkit's thread.
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {
class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

namespace {
// A toolkit assertion fails the running test instead of opening a dialog that nobody closes.
void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_string().c_str(), line)
      << "toolkit assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
      << msg.utf8_string();
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxSetAssertHandler(failOnAssert);
  // The toolkit tells why it cannot start (no display, say) through its log; by default that
  // would be a dialog that never shows. As in the program, it goes to stderr until a window
  // installs its own log.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "%s: the toolkit did not start, so no window test ran\n", argv[0]);
    return 1;
  }
  wxTheApp->CallOnInit();
  wxInitAllImageHandlers();
  const int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
