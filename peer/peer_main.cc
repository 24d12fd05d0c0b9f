// qor-peer: a reference browser process for qor-helper. Checks its options,
// the configuration, the page and the helper before any process starts,
// then runs the browser side until the page quits, --exit-after-load ends
// the run or the time limit is reached.
#include <iostream>
#include <string>

#include "config/installation_settings.h"
#include "include/cef_app.h"
#include "peer/event_printer.h"
#include "peer/peer_client.h"
#include "peer/peer_events.h"
#include "peer/peer_log_relay.h"
#include "peer/peer_options.h"

#ifdef QOR_PEER_HAS_WINDOW
#include "desktop/appkit/appkit_application.h"
#include "desktop/platform.h"
#include "peer/peer_window.h"
#endif

namespace {

// The browser process needs an application object; the peer adds nothing.
class PeerApp : public CefApp {
 private:
  IMPLEMENT_REFCOUNTING(PeerApp);
};

// Returns the process's exit status. The steps are ordered by dependency: the printer needs the
// parsed options, and the log relay, the client and the window callbacks all refer to the printer,
// so it is declared before them and destroyed after them.
int Run(int argc, char* argv[]) {
  const peer::ParsedCommandLine parsed = peer::ParsePeerCommandLine(argc, argv);
  // Help and version requests land here too, with status 0. Their text goes to stdout, while the
  // message of a rejected command line goes to stderr and leaves stdout empty for a program
  // reading events.
  if (!parsed.run) {
    (parsed.exit_status == 0 ? std::cout : std::cerr) << parsed.message;
    return parsed.exit_status;
  }
  const peer::PeerOptions& options = parsed.options;
  peer::EventPrinter printer(std::cout, std::cerr, options.jsonl);

  std::string error;
  std::string configuration;
  std::string url;
  std::string helper;
  // The chain stops at its first failure, so the error text belongs to exactly that step. The
  // configuration, URL and helper path may be used below this block because all of them succeeded
  // by then.
  if ((!options.log_file.empty() &&
       !printer.OpenLogFile(options.log_file, &error)) ||
      !peer::LoadConfigurationText(options.config_file, &configuration,
                                   &error) ||
      !peer::ResolvePageUrl(options.url, &url, &error) ||
      !peer::ResolveHelperPath(options.helper_path, peer::ExecutableDirectory(),
                               &helper, &error)) {
    printer.Error(error);
    return peer::kUsageErrorStatus;
  }

#ifdef QOR_PEER_HAS_WINDOW
  if (options.window && !desktop::Platform::AppKitAvailable()) {
    printer.Error("--window needs a display (DISPLAY is not set)");
    return peer::kUsageErrorStatus;
  }
#else
  if (options.window) {
    printer.Error("--window is not available: this build has no AppKit");
    return peer::kUsageErrorStatus;
  }
#endif

  CefSettings settings;
  CefString(&settings.browser_subprocess_path) = helper;
  settings.no_sandbox = true;
  // The runtime must be told before it starts that browsers will paint off-screen; it cannot be
  // switched on for a single browser later.
  settings.windowless_rendering_enabled = true;
  // The peer's own options are not the runtime's switches.
  settings.command_line_args_disabled = true;
  if (!options.log_file.empty())
    CefString(&settings.log_file) = options.log_file;

  // The peer's own log lines go to the page's renderer; each message sent
  // is reported like every other one the peer sends.
  peer::PeerLogRelay log_relay(
      qor::InstallationSettings::Load().MaxPendingLogLines(),
      [&printer](CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefProcessMessage> message) {
        // The callback holds the printer by reference. A message without a browser is reported
        // under id 0.
        printer.Print(peer::SentEvent(browser ? browser->GetIdentifier() : 0,
                                      message->GetName().ToString(),
                                      message->GetArgumentList()));
      });

  CefMainArgs main_args(argc, argv);
  // When the start fails there is nothing to shut down, so the run ends here with status 1, still
  // printing the peer-exit event that readers of the output wait for.
  if (!CefInitialize(main_args, settings, new PeerApp(), nullptr)) {
    printer.Error("the browser process cannot start");
    printer.Print(peer::PeerExitEvent(1));
    return 1;
  }

  CefRefPtr<peer::PeerClient> client =
      new peer::PeerClient(options, configuration, &printer, &log_relay);
#ifdef QOR_PEER_HAS_WINDOW
  if (options.window) {
    constexpr int kWidth = 800;
    constexpr int kHeight = 600;
    constexpr int kPumpIntervalMs = 5;
    desktop::appkit::AppKitApplication application;
    desktop::PlatformOptions platform_options;
    platform_options.kind = desktop::PlatformKind::kAppKit;
    const desktop::Platform platform =
        desktop::Platform::Create(platform_options);
    CefRefPtr<peer::PeerWindow> window = new peer::PeerWindow(
        platform, kWidth, kHeight, options.locked_down,
        [&printer](const std::string& state) {
          printer.Print(peer::WindowEvent(state));
        },
        nullptr);
    peer::PeerWindowHooks hooks;
    hooks.render_handler = window;
    // The hook holds a counted reference, so the window stays alive as long as the hook does. The
    // quit hook below instead refers to the local application object and may be called only while
    // this block is running.
    hooks.browser_created = [window](CefRefPtr<CefBrowser> browser) {
      window->SetBrowser(browser);
    };
    hooks.browser_closed = [window] { window->OnBrowserClosed(); };
    hooks.quit_loop = [&application] { application.Stop(); };
    client->SetWindowHooks(hooks);
    // AppKit owns the loop in this mode, so the browser runtime gets its turns from this pump,
    // every 5 ms, instead of from CefRunMessageLoop.
    application.SetPump([] { CefDoMessageLoopWork(); }, kPumpIntervalMs);
    client->Start(url);
    application.Run();
    // The pump is removed before CefShutdown, because CefDoMessageLoopWork must not be called once
    // the runtime has been shut down.
    application.SetPump(nullptr, kPumpIntervalMs);
    const int status = client->exit_status();
    CefShutdown();
    client = nullptr;
    printer.Print(peer::PeerExitEvent(status));
    return status;
  }
#endif
  client->Start(url);
  // Blocks until the runtime's message loop is told to quit; the client's exit status is read
  // after that.
  CefRunMessageLoop();
  int status = client->exit_status();
  if (!options.screenshot_file.empty()) {
    std::string error;
    if (!client->last_paint().WritePng(options.screenshot_file, &error)) {
      printer.Error("--screenshot: " + error);
      // A failed screenshot changes a successful run to 1 but leaves any other status alone, so a
      // run that ended with 124 still reports 124.
      if (status == 0)
        status = 1;
    }
  }
  // Still observing: sub-processes that shutdown has to end are reported.
  CefShutdown();
  client = nullptr;

  // Printed after the shutdown, so that the exits of sub-processes reported during it come before
  // this last event.
  printer.Print(peer::PeerExitEvent(status));
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Last resort for exceptions that leave Run: they become one line on stderr and status 1 instead
  // of an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "qor-peer: " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "qor-peer: unexpected failure" << std::endl;
  }
  return 1;
}
