/*
 * Moves the command line from the browser process to the renderer and the results back. PerfApp
 * packs its arguments into the renderer's start information, unpacks them there, runs the tests
 * when the main frame's context is created and sends one message. PerfClient prints that message
 * and closes the browser, and OnBeforeClose then ends the message loop.
 */
#include "perf/perf_app.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_values.h"
#include "perf/perf_cli.h"

namespace client {
namespace performance_test {

const char kPerfResultsMessage[] = "qor-perf.results";

namespace {

void Write(FILE* stream, const std::string& text) {
  if (!text.empty())
    fwrite(text.data(), 1, text.size(), stream);
  fflush(stream);
}

}  // namespace

PerfApp::PerfApp(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {}

void PerfApp::OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) {
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  for (size_t i = 0; i < arguments_.size(); ++i)
    arguments->SetString(i, arguments_[i]);
  // Slot 0 is the agreed place: OnRenderThreadCreated looks for a list there and is left with an
  // empty command line when it finds none.
  extra_info->SetList(0, arguments);
}

void PerfApp::OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) {
  arguments_.clear();
  if (!extra_info || extra_info->GetType(0) != VTYPE_LIST)
    return;
  CefRefPtr<CefListValue> arguments = extra_info->GetList(0);
  for (size_t i = 0; i < arguments->GetSize(); ++i)
    arguments_.push_back(arguments->GetString(i).ToString());
}

void PerfApp::OnContextCreated(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefFrame> frame,
                               CefRefPtr<CefV8Context> /*context*/) {
  if (ran_ || !frame->IsMain())
    return;
  // Set before the run, so a later main-frame context in this process, for example after a reload,
  // does not run the tests again.
  ran_ = true;
  PerfCliOutput output;
  // Exceptions end here because the browser side waits for the message: if none were sent,
  // PerfClient would not close the browser.
  try {
    PerfCliOptions options;
    const int status = ParsePerfCli(arguments_, &options);
    // The parser has already printed its help or error text, so only the status is sent and both
    // texts stay empty.
    if (status >= 0) {
      output.status = status;
    } else {
      output = RunPerfCli(options);
    }
  } catch (const std::exception& e) {
    output = PerfCliOutput();
    output.err = std::string("qor-perf: ") + e.what() + "\n";
    output.status = kExitTestFailed;
  } catch (...) {
    output = PerfCliOutput();
    output.err = "qor-perf: the run failed\n";
    output.status = kExitTestFailed;
  }
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(kPerfResultsMessage);
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  arguments->SetString(0, output.out);
  arguments->SetString(1, output.err);
  arguments->SetInt(2, output.status);
  browser->SendProcessMessage(PID_BROWSER, message);
}

bool PerfClient::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefProcessId /*source_process*/,
    CefRefPtr<CefProcessMessage> message) {
  if (message->GetName().ToString() != kPerfResultsMessage || received_)
    return false;
  // Later result messages are declined, so the output is printed once and the first exit status
  // stands.
  received_ = true;
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  Write(stdout, arguments->GetString(0).ToString());
  Write(stderr, arguments->GetString(1).ToString());
  exit_status_ = arguments->GetInt(2);
  // True forces the close, so the page cannot hold it up with an unload prompt.
  browser->GetHost()->CloseBrowser(true);
  return true;
}

void PerfClient::OnBeforeClose(CefRefPtr<CefBrowser> /*browser*/) {
  // Reached without results when the browser closes early; exit_status_ then still has its initial
  // 1.
  if (!received_)
    Write(stderr, "qor-perf: the renderer ended without results\n");
  CefQuitMessageLoop();
}

}  // namespace performance_test
}  // namespace client
