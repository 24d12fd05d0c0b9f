/*
 * Runs a test page in-process and gathers the outcome in a PageRun. RunPage builds a qor-peer
 * command line, lets the peer's parser turn it into options and input actions, loads the page into
 * a PageTestHost, and hands each action in order to Play. Only after the last action does it
 * settle the page, paint it and copy out the console, focus reports and events. Failures are told
 * through the error text and a nonzero exit_status, so callers check that status before the rest.
 */
#include "tests/unit/cef_runtime_interaction/page_run.h"

#include <memory>

#include "peer/key_strokes.h"
#include "peer/peer_events.h"
#include "peer/peer_options.h"
#include "tests/support/peer_runner.h"

namespace qor_interaction_test {

using cef_runtime::testing::DragContent;
using cef_runtime::testing::PageTestHost;

namespace {

constexpr int kBrowserId = 1;

// Plays the strokes as a keyboard gives them (as the peer does).
void SendKeyStrokes(PageTestHost* page,
                    const std::vector<peer::KeyStroke>& strokes) {
  for (const peer::KeyStroke& stroke : strokes)
    page->Key(stroke.windows_key_code, stroke.character, stroke.modifiers);
}

// Composes `text` one character at a time, then ends as asked (as the
// peer's input method does).
void SendImeComposition(PageTestHost* page,
                        const std::string& text,
                        peer::InputAction::ImeEnd end) {
  // Counted in UTF-16 units, because the positions passed below are the prefix length in those
  // units. Empty text skips the loop and goes straight to the ending call.
  const std::u16string units = CefString(text).ToString16();
  for (size_t length = 1; length <= units.size(); ++length) {
    // A prefix must not end between the halves of a surrogate pair. For "a" followed by an emoji
    // (three units) the compositions have lengths 1 and 3; length 2 is skipped.
    if (length < units.size() && units[length - 1] >= 0xd800 &&
        units[length - 1] <= 0xdbff)
      continue;
    page->ImeSetComposition(CefString(units.substr(0, length)).ToString(),
                            static_cast<int>(length), static_cast<int>(length));
  }
  switch (end) {
    case peer::InputAction::ImeEnd::kCommit:
      page->ImeCommitText(text);
      break;
    case peer::InputAction::ImeEnd::kFinish:
      page->ImeFinishComposing(false);
      break;
    case peer::InputAction::ImeEnd::kCancel:
      page->ImeCancelComposition();
      break;
  }
}

void Play(PageTestHost* page, const peer::InputAction& input) {
  using Kind = peer::InputAction::Kind;
  switch (input.kind) {
    case Kind::kKeys:
      SendKeyStrokes(page, input.strokes);
      return;
    case Kind::kDrop: {
      // A file dragged in over the view's top edge and dropped.
      DragContent file;
      file.files.push_back(input.text);
      const int allowed =
          DRAG_OPERATION_COPY | DRAG_OPERATION_LINK | DRAG_OPERATION_MOVE;
      page->DragEnter(file, input.x, 0, allowed);
      page->DragOver(input.x, input.y, allowed);
      page->Drop(input.x, input.y);
      return;
    }
    case Kind::kDrag:
      page->DragWithPointer(input.x, input.y, input.to_x, input.to_y);
      return;
    case Kind::kIme:
      SendImeComposition(page, input.text, input.ime_end);
      return;
    case Kind::kWheel:
      page->Wheel(input.x, input.y, input.dx, input.dy);
      return;
    case Kind::kMove:
      page->MouseMove(input.x, input.y);
      return;
    case Kind::kClick:
      page->Click(input.x, input.y, input.click_count, input.modifiers);
      return;
  }
}

}  // namespace

std::vector<Json::Value> PageRun::Events(const std::string& kind) const {
  return qor_test::FilterEvents(events, kind);
}

std::string PageRun::Transcript() const {
  // The error comes first and is left out when empty, so a successful run shows only its console
  // and events.
  std::string text = error.empty() ? "" : "error: " + error + "\n";
  for (const std::string& line : console)
    text += "console: " + line + "\n";
  for (const Json::Value& event : events)
    text += event.toStyledString();
  return text;
}

PageRun RunPage(const std::string& folder,
                const std::string& page_name,
                const std::vector<std::string>& input,
                const std::string& size) {
  PageRun run;
  const std::string path = qor_test::TestPage(folder, page_name);
  // The first element stands in for the program name, as in a real argv.
  std::vector<std::string> args = {"qor-peer", "--url", path};
  // An empty size leaves the option out, so the parser's own default view applies.
  if (!size.empty()) {
    args.push_back("--size");
    args.push_back(size);
  }
  args.insert(args.end(), input.begin(), input.end());
  // These pointers borrow from the strings in args, which must stay alive and unchanged until
  // parsing is done.
  std::vector<const char*> argv;
  for (const std::string& arg : args)
    argv.push_back(arg.c_str());
  const peer::ParsedCommandLine parsed =
      peer::ParsePeerCommandLine(static_cast<int>(argv.size()), argv.data());
  // Returning here leaves exit_status at its initial 1, with the parser's message as the error.
  if (!parsed.run) {
    run.error = parsed.message;
    return run;
  }
  PageTestHost::Options options;
  options.width = parsed.options.view_width;
  options.height = parsed.options.view_height;
  options.device_scale = parsed.options.device_scale;
  PageTestHost page(options);
  if (!page.LoadFile(path)) {
    run.error = "the page did not load";
    return run;
  }
  // Every input at once after the load, as the peer sends them.
  for (const peer::InputAction& action : parsed.options.inputs)
    Play(&page, action);
  // The result is kept rather than acted on at once, so a page that never settles still yields its
  // console, events and picture for Transcript.
  const bool settled = page.Settle();
  run.picture = page.Paint();
  run.console = page.console_lines();
  run.focus_reports = page.focus_reports();
  // Events are grouped by kind, not by time: cursors, drag starts, drag cursors, then input method
  // ranges. Order is meaningful only within one kind.
  for (int cursor : page.cursors())
    run.events.push_back(peer::CursorEvent(kBrowserId, cursor));
  for (const auto& start : page.drag_starts()) {
    run.events.push_back(peer::DragStartEvent(
        kBrowserId, start.content.text, start.content.url, start.operations));
  }
  for (int operation : page.drag_operations())
    run.events.push_back(peer::DragCursorEvent(kBrowserId, operation));
  for (const auto& range : page.ime_ranges()) {
    run.events.push_back(
        peer::ImeRangeEvent(kBrowserId, range.from, range.to,
                            static_cast<size_t>(range.rectangles)));
  }
  // A failure to settle is reported ahead of a missing picture, and only passing both checks sets
  // the status to 0.
  if (!settled)
    run.error = "the page did not settle";
  else if (!run.picture.ok())
    run.error = "the view was not painted";
  else
    run.exit_status = 0;
  return run;
}

std::vector<std::string> ConsoleLinesStartingWith(const PageRun& run,
                                                  const std::string& prefix) {
  return ConsoleLinesStartingWithAny(run, {prefix});
}

std::vector<std::string> ConsoleLinesStartingWithAny(
    const PageRun& run,
    const std::vector<std::string>& prefixes) {
  std::vector<std::string> lines;
  for (const std::string& line : run.console) {
    for (const std::string& prefix : prefixes) {
      // A line shorter than the prefix compares unequal, so "in" does not match "input:". An empty
      // prefix matches every line.
      if (line.compare(0, prefix.size(), prefix) == 0) {
        lines.push_back(line);
        // Stops at the first match so that a line fitting several prefixes is listed once, and the
        // result keeps console order whatever the order of prefixes.
        break;
      }
    }
  }
  return lines;
}

}  // namespace qor_interaction_test
