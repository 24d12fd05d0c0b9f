// Scheme registration of client::ClientApp.
#include "app/client_app.h"

#include <gtest/gtest.h>

#include "app/client_app_renderer.h"
#include "include/cef_command_line.h"
#include "include/cef_scheme.h"

namespace {

// Stands in for the runtime's registrar and counts the schemes it is asked to add. It reports
// success, so a non-zero count would come from the caller's choice and not from retries after a
// refusal.
class CountingRegistrar : public CefSchemeRegistrar {
 public:
  int added = 0;
  bool AddCustomScheme(const CefString&, bool, bool, bool, bool, bool, bool)
      override {
    ++added;
    return true;
  }
};

// The names are appended without a check for duplicates, so the list grows from two entries to
// four on the second call, while the registrar is never asked to add a scheme.
TEST(ClientAppTest, EachRegistrationAppendsHttpAndHttpsAndRegistersNothing) {
  CefRefPtr<client::ClientAppRenderer> app = new client::ClientAppRenderer();
  CountingRegistrar registrar;
  EXPECT_TRUE(app->scheme_names().empty());

  app->OnRegisterCustomSchemes(&registrar);
  EXPECT_EQ(app->scheme_names(), (std::vector<CefString>{"http", "https"}));

  app->OnRegisterCustomSchemes(&registrar);
  EXPECT_EQ(app->scheme_names(),
            (std::vector<CefString>{"http", "https", "http", "https"}));
  EXPECT_EQ(registrar.added, 0);
}

}  // namespace

namespace {

TEST(ClientAppTest, EveryProcessTypeGetsTheSameDefaultSwitches) {
  CefRefPtr<client::ClientAppRenderer> app = new client::ClientAppRenderer();
  std::vector<std::string> first_added;
  for (const char* type : {"renderer", "gpu-process", "utility", ""}) {
    SCOPED_TRACE(type);
    CefRefPtr<CefCommandLine> command_line =
        CefCommandLine::CreateCommandLine();
    // Kept in a named string because argv below stores only a pointer into it.
    const std::string type_switch = std::string("--type=") + type;
    const char* argv[] = {"qor-helper", type_switch.c_str()};
    command_line->InitFromArgv(2, argv);
    app->OnBeforeCommandLineProcessing(type, command_line);

    std::vector<CefString> argv_after;
    command_line->GetArgv(argv_after);
    ASSERT_GE(argv_after.size(), 2u);
    std::vector<std::string> added;
    // Entries 0 and 1 are the program and its type switch, so whatever the application appended
    // starts at 2.
    for (size_t i = 2; i < argv_after.size(); ++i)
      added.push_back(argv_after[i].ToString());
    // A store with only its defaults and no installation settings.
    EXPECT_EQ(added, (std::vector<std::string>{
                         "--enable-media-stream", "--enable-speech-input",
                         "--no-sandbox", "--no-proxy-server"}));
    // The first round, for the renderer, sets the list that the later process types are compared
    // with.
    if (first_added.empty())
      first_added = added;
    EXPECT_EQ(added, first_added);
  }
  // A null command line is ignored.
  app->OnBeforeCommandLineProcessing("renderer", nullptr);
}

}  // namespace
