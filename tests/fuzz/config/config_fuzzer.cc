// Feeds arbitrary bytes to the configuration store on both roads. The only
// error the store may raise is "Failed to read config file".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "config/qor_command_line.h"
#include "config/qor_configuration.h"
#include "include/test/runtime_test_support.h"

namespace {

void ApplyExpectingOnlyReadErrors(QORConfiguration* config,
                                  const std::string& text,
                                  bool enforced) {
  try {
    if (enforced)
      config->ApplyConfiguration(text);
    else
      config->parseJSONConfiguration(text, false);
  } catch (const std::runtime_error& error) {
    if (std::strcmp(error.what(), "Failed to read config file") != 0)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QORConfiguration* config = [] {
    // Lines are formatted and written, but not kept.
    cef_runtime_test::SetLogDestination("/dev/null");
    QORConfiguration* store = QORConfiguration::get();
    static int handle;
    store->SetCrossOriginHandle(&handle);
    return store;
  }();

  const std::string text(reinterpret_cast<const char*>(data), size);
  ApplyExpectingOnlyReadErrors(config, text, true);
  ApplyExpectingOnlyReadErrors(config, text, false);
  QORCommandLine::GetArguments();
  return 0;
}
