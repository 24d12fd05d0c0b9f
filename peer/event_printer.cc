/*
 * Formats each event once as a readable line, sends that or its JSON form to the output stream,
 * and copies the readable line to the log file. Diagnostics take the error stream instead but
 * share the same log.
 */
#include "peer/event_printer.h"

#include <chrono>
#include <ctime>

#include <boost/format.hpp>

#include "peer/peer_events.h"

namespace peer {

namespace {

std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Both parts come from the same clock reading, so they belong together. The remainder is the
  // fraction: 1700000000123 ms gives 123, and %03d pads 7 to "007".
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          now.time_since_epoch())
                          .count() %
                      1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
  return (boost::format("%s.%03d") % text % millis).str();
}

}  // namespace

EventPrinter::EventPrinter(std::ostream& out, std::ostream& err, bool jsonl)
    : out_(out), err_(err), jsonl_(jsonl) {}

bool EventPrinter::OpenLogFile(const std::string& path, std::string* error) {
  auto file = std::make_unique<std::ofstream>(path, std::ios::app);
  if (!*file) {
    *error = "cannot open log file \"" + path + "\"";
    return false;
  }
  // Stored only after a successful open, so a failure leaves any earlier log file in use.
  log_file_ = std::move(file);
  return true;
}

void EventPrinter::Print(const Json::Value& event) {
  const std::string readable = ToReadableLine(event);
  out_ << (jsonl_ ? ToJsonLine(event) : readable) << std::endl;
  WriteLog(readable);
}

void EventPrinter::Error(const std::string& text) {
  err_ << "qor-peer: " << text << std::endl;
  WriteLog("error: " + text);
}

void EventPrinter::WriteLog(const std::string& line) {
  // Null until OpenLogFile succeeds; until then log lines are dropped.
  if (log_file_)
    *log_file_ << TimeStamp() << " " << line << std::endl;
}

}  // namespace peer
