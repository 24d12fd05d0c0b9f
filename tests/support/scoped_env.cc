/*
 * Swaps one environment variable on construction and puts the saved state back on destruction, so
 * objects for the same name must end in reverse order.
 */
#include "tests/support/scoped_env.h"

#include <stdlib.h>

#include <utility>

namespace qor_test {

ScopedEnv::ScopedEnv(std::string name, const std::string& value)
    : name_(std::move(name)) {
  if (const char* previous = getenv(name_.c_str())) {
    // Presence is kept apart from the text, because a variable set to nothing differs from an
    // unset one.
    had_previous_ = true;
    previous_ = previous;
  }
  Set(value);
}

ScopedEnv::~ScopedEnv() {
  if (had_previous_)
    setenv(name_.c_str(), previous_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

void ScopedEnv::Set(const std::string& value) {
  setenv(name_.c_str(), value.c_str(), 1);
}

}  // namespace qor_test
