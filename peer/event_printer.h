// Writes qor-peer's events: as JSON lines or readable lines on the output
// stream, and always as readable lines (with a time stamp) to the log file
// when one is given. Every line is flushed at once so that a reader sees
// events as they happen.
#ifndef QOR_PEER_EVENT_PRINTER_H_
#define QOR_PEER_EVENT_PRINTER_H_

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include <json/value.h>

namespace peer {

class EventPrinter {
 public:
  EventPrinter(std::ostream& out, std::ostream& err, bool jsonl);

  // Opens |path| for appending; false with |error| set when it cannot.
  bool OpenLogFile(const std::string& path, std::string* error);

  void Print(const Json::Value& event);
  // A diagnostic for people: the error stream and the log file.
  void Error(const std::string& text);

 private:
  void WriteLog(const std::string& line);

  std::ostream& out_;
  std::ostream& err_;
  bool jsonl_;
  std::unique_ptr<std::ofstream> log_file_;
};

}  // namespace peer

#endif  // QOR_PEER_EVENT_PRINTER_H_
