// An environment variable set for the lifetime of a test (and so for the
// programs it starts); the previous value, or its absence, comes back.
#ifndef QOR_TESTS_SUPPORT_SCOPED_ENV_H_
#define QOR_TESTS_SUPPORT_SCOPED_ENV_H_

#include <string>

namespace qor_test {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // Changes the value while the object lives.
  void Set(const std::string& value);

 private:
  std::string name_;
  bool had_previous_ = false;
  std::string previous_;
};

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_SCOPED_ENV_H_
