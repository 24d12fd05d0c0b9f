/*
 * Translates the configuration store and the installation settings into Chromium switches.
 * AppendSwitches takes the list built by GetArguments, common switches before platform ones, and
 * copies it to the CEF command line. The settings file is loaded afresh on each use instead of
 * being cached. The remote debugging port is added outside the list, so callers of GetArguments do
 * not see it.
 */
#include "config/qor_command_line.h"

#include "common/qor_helpers.h"
#include "config/installation_settings.h"
#include "config/qor_configuration.h"
#include "include/cef_parser.h"

// static
QORCommandLine::SwitchList QORCommandLine::GetArguments() {
  SwitchList list;
  AppendCommonArguments(list);
  AppendPlatformArguments(list);
  return list;
}

// static
void QORCommandLine::AppendCommonArguments(SwitchList& list) {
  QORConfiguration* config = QORConfiguration::get();
  const qor::InstallationSettings settings = qor::InstallationSettings::Load();

  list.emplace_back("enable-media-stream", "");
  list.emplace_back("enable-speech-input", "");
  if (settings.IgnoreCertificateErrors())
    list.emplace_back("ignore-certificate-errors", "");
  list.emplace_back("no-sandbox", "");
  if (QORConfiguration::checkPermission("disablegpu"))
    list.emplace_back("disable-gpu", "");

  const std::string proxy = config->GetConfig("httpsProxy");
  // Exactly one of proxy-server and no-proxy-server is added; a proxy text that does not parse is
  // treated like an unset one.
  if (!proxy.empty() && QORHelpers::UriIsValid(proxy)) {
    list.emplace_back("proxy-server", proxy);
    const std::string lcs_url = config->GetConfig("lcsUrl");
    CefURLParts parts;
    // Just the host of the URL is bypassed; its scheme, port and path are dropped.
    if (!lcs_url.empty() && CefParseURL(lcs_url, parts))
      list.emplace_back("proxy-bypass-list", CefString(&parts.host).ToString());
  } else {
    list.emplace_back("no-proxy-server", "");
  }
}

// static
void QORCommandLine::AppendPlatformArguments(SwitchList& /*list*/) {}

// static
void QORCommandLine::AppendSwitches(CefRefPtr<CefCommandLine> command_line) {
  if (!command_line)
    return;
  for (const auto& pair : GetArguments()) {
    // An empty value marks a bare switch, so the list cannot express a switch with an empty value.
    if (pair.second.empty())
      command_line->AppendSwitch(pair.first);
    else
      command_line->AppendSwitchWithValue(pair.first, pair.second);
  }
  const qor::InstallationSettings settings = qor::InstallationSettings::Load();
  if (settings.RemoteDebuggingEnabled()) {
    command_line->AppendSwitchWithValue("remote-debugging-port",
                                        settings.RemoteDebuggingPort());
  }
}
