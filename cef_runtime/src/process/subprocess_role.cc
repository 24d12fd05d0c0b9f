/*
 * Turns a socket named on the command line into the channel to the browser process and keeps up
 * this side of the conversation for roles that only obey it. The descriptor is adopted first, a
 * hello goes out over the resulting channel, and the loop then reads control envelopes from that
 * channel. The loop ends on an exit message or once the channel is no longer open.
 */
#include "process/subprocess_role.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "include/base/cef_logging.h"
#include "ipc/control_messages.h"

namespace cef_runtime {

std::unique_ptr<ipc::Channel> AdoptChannelFromCommandLine(
    CefRefPtr<CefCommandLine> command_line) {
  std::string text =
      command_line->GetSwitchValue(ipc::kSwitchChannelFd).ToString();
  if (text.empty()) {
    LOG(ERROR) << "missing --" << ipc::kSwitchChannelFd
               << "; this process must be started by the browser process";
    return nullptr;
  }
  char* end = nullptr;
  errno = 0;
  long fd = std::strtol(text.c_str(), &end, 10);
  // The whole text must be one number from 0 to 65535: "12x" stops at the x and "70000" is over
  // the limit, so both are refused.
  if (errno != 0 || end == text.c_str() || *end != '\0' || fd < 0 ||
      fd > 65535) {
    LOG(ERROR) << "bad --" << ipc::kSwitchChannelFd << " value \"" << text
               << "\"";
    return nullptr;
  }
  struct stat st;
  // A number in range may still name a closed descriptor, on which fstat() fails, or an ordinary
  // file; both are turned away before anything is adopted.
  if (fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) {
    LOG(ERROR) << "--" << ipc::kSwitchChannelFd << "=" << fd
               << " is not a socket";
    return nullptr;
  }
  return ipc::Channel::Adopt(static_cast<int>(fd));
}

bool SendHello(ipc::Channel* channel,
               const std::string& process_type,
               CefRefPtr<CefCommandLine> command_line) {
  ipc::Envelope hello;
  hello.kind = ipc::EnvelopeKind::kControl;
  hello.name = ipc::kHello;
  hello.args = CefListValue::Create();
  hello.args->SetString(ipc::kHelloProcessType, process_type);
  hello.args->SetInt(ipc::kHelloPid, static_cast<int>(getpid()));
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  CefRefPtr<CefListValue> list = CefListValue::Create();
  for (size_t i = 0; i < argv.size(); ++i)
    list->SetString(i, argv[i]);
  hello.args->SetList(ipc::kHelloArgv, list);
  return channel->Send(hello);
}

int RunPassiveRole(ipc::Channel* channel) {
  std::vector<ipc::Envelope> envelopes;
  for (;;) {
    channel->WaitReadable(-1);
    envelopes.clear();
    bool open = channel->ReadAvailable(&envelopes);
    // Envelopes are handled before `open` is looked at, so an exit message read together with the
    // closing of the channel still decides the status.
    for (const ipc::Envelope& e : envelopes) {
      if (e.kind != ipc::EnvelopeKind::kControl)
        continue;
      if (e.name == ipc::kExit) {
        int status = 0;
        if (e.args->GetType(ipc::kExitStatus) == VTYPE_INT)
          status = e.args->GetInt(ipc::kExitStatus);
        channel->Close();
        return status;
      }
      if (e.name == ipc::kQueryWhitelist) {
        // Only renderers keep a whitelist; answer with an empty table.
        ipc::Envelope answer;
        answer.name = ipc::kWhitelist;
        answer.args = CefListValue::Create();
        answer.args->SetList(ipc::kWhitelistEntries, CefListValue::Create());
        channel->Send(answer);
      }
    }
    if (!open)
      return kBrowserGoneExitStatus;
  }
}

}  // namespace cef_runtime
