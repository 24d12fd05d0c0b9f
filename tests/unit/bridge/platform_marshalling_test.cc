// Platform information and readiness results moved into page values:
// getPlatformInfo, addReadinessTests, getSavedReadiness and the script
// members that answer the page with them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/install_location.h"
#include "platform_info/qor_readiness_tests.h"
#include "tests/support/log_capture.h"
#include "tests/support/platform_info_keys.h"
#include "tests/unit/bridge/bridge_test_host.h"

namespace bridge_test {
namespace {

using qor_test::LogCapture;

// Points the installation at a scratch folder for the test.
class PlatformMarshallingTest : public BridgeTest {
 protected:
  // The install path is switched before the base class sets up, so code started there already sees
  // the scratch folder. The process id in the folder name keeps test processes running at the same
  // time apart.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("qor-bridge-unit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "install");
    qor::SetInstallPathForTesting((dir_ / "install").string());
    BridgeTest::SetUp();
  }
  // Undoes SetUp in reverse: the base class finishes first, then the install path is changed, and
  // the folder goes last, when nothing should be using it.
  void TearDown() override {
    BridgeTest::TearDown();
    qor::SetInstallPathForTesting("");
    // With an error code, remove_all reports a failed cleanup here instead of throwing out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::filesystem::path dir_;
};

TEST_F(PlatformMarshallingTest, PlatformInfoFillsThePageObject) {
  LogCapture log("com.qor.sb.TriggerHandler");
  Eval(
      "var info = {RAM: 'replaced', mine: 'kept'};"
      "var details = (function() {"
      "  var o = QOR_native.getPlatformInfo(); return o; })();");
  // Object.keys lists these names in insertion order, so the comparison below checks the order of
  // the members as well as their presence. kPlatformInfoKeys has to be kept in that same order.
  Json::Value keys = EvalJson("Object.keys(details)");
  std::vector<std::string> names;
  for (const Json::Value& key : keys)
    names.push_back(key.asString());
  EXPECT_EQ(std::vector<std::string>(std::begin(qor_test::kPlatformInfoKeys),
                                     std::end(qor_test::kPlatformInfoKeys)),
            names);
  EXPECT_EQ("number", Eval("typeof details.RAM")->GetStringValue().ToString());
  EXPECT_EQ("boolean",
            Eval("typeof details.autoUpdate")->GetStringValue().ToString());
  // Members without a V8 form would be logged as errors, so an empty list means that the platform
  // information was converted completely.
  EXPECT_TRUE(log.MessagesAt("ERROR").empty());
  EXPECT_TRUE(
      log.HasLineStartingWith("DEBUG", "Filling in platform info, pid="));

  // Existing properties of the same name are replaced, others kept.
  NativeResult result =
      CallNative("getPlatformInfo", {Eval("info = {RAM: 'x', mine: 'kept'}")});
  // The assignment expression passed as the argument evaluates to the very object bound to "info",
  // so what the native call writes can be read back through that global.
  EXPECT_TRUE(result.handled);
  EXPECT_EQ("", result.exception);
  EXPECT_EQ("number", Eval("typeof info.RAM")->GetStringValue().ToString());
  EXPECT_EQ("kept", Eval("info.mine")->GetStringValue().ToString());
}

TEST_F(PlatformMarshallingTest, ComputerDetailsRequestAnswersWithJsonText) {
  Eval("QOR_native.initialize()");
  CefRefPtr<CefV8Value> details = Eval("raise('ComputerDetailsRequest')");
  // The request answers twice: the raise returns the details as an object, and the page also
  // receives an event carrying them as text.
  ASSERT_TRUE(details && details->IsObject());
  Json::Value received = Received();
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ("PlatformInfoResponse", received[0]["event"].asString());
  const std::string text = received[0]["payload"].asString();
  // Matching at position 0 also fixes the compact layout, with no blank between key and value.
  EXPECT_EQ(0u, text.find("{\"LCS_url\":")) << text;
  EXPECT_NE(std::string::npos, text.find("\"username\":")) << text;
}

// The appended test takes the new array length as both id and order. With three elements present
// it lands at index 3 and gets 4 for both; the existing order of 9 and the element without an id
// have no influence.
TEST_F(PlatformMarshallingTest, ReadinessTestIsAppendedAndNumbered) {
  struct {
    const char* page_array;
    int expected_length;
  } cases[] = {{"[]", 1}, {"[{id: 1}, {id: 2, order: 9}, {}]", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page_array);
    Eval(std::string("var tests = ") + c.page_array);
    NativeResult result = CallNative("addReadinessTests", {Eval("tests")});
    EXPECT_TRUE(result.handled);
    EXPECT_EQ("", result.exception);
    Json::Value tests = EvalJson("tests");
    // Has to stop the test on a mismatch, because the next line indexes by the expected length.
    ASSERT_EQ(static_cast<unsigned>(c.expected_length), tests.size());
    const Json::Value& added = tests[c.expected_length - 1];
    EXPECT_EQ(c.expected_length, added["id"].asInt());
    EXPECT_EQ(c.expected_length, added["order"].asInt());
    EXPECT_EQ("Folder Permissions", added["testName"].asString());
  }
  // Through the page: the answer carries the array with the test appended.
  Eval("QOR_native.initialize(); raise('addReadinessTests', '[]')");
  Json::Value received = Received();
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ("addReadinessTests", received[0]["event"].asString());
  EXPECT_EQ(0u, received[0]["payload"].asString().find(
                    "[{\"testName\":\"Folder Permissions\""));
}

TEST_F(PlatformMarshallingTest, SavedReadinessIgnoresArguments) {
  // Read up front, so the native answers and the page event are compared with the same stored
  // text.
  const std::string stored = QORReadinessTests::RetrieveStored();
  for (const char* arguments : {"[]", "[1, 'two', {}]"}) {
    SCOPED_TRACE(arguments);
    CefRefPtr<CefV8Value> array = Eval(arguments);
    CefV8ValueList list;
    for (int i = 0; i < array->GetArrayLength(); ++i)
      list.push_back(array->GetValue(i));
    NativeResult result = CallNative("getSavedReadiness", list);
    EXPECT_TRUE(result.handled);
    EXPECT_EQ("", result.exception);
    ASSERT_TRUE(result.retval && result.retval->IsString());
    EXPECT_EQ(stored, result.retval->GetStringValue().ToString());
  }
  // The page gets the text unchanged, or "{}" when answering fails.
  Eval("QOR_native.initialize(); raise('getSavedReadiness')");
  // Replaces the page's emit with one that throws on its first call and then passes calls on to
  // the original. The first answer is therefore lost and the fallback answer gets through.
  Eval(
      "var failOnce = true; var plainEmit = QOR.eventBridge.receiver.emit;"
      "QOR.eventBridge.receiver.emit = function(e, p) {"
      "  if (failOnce) { failOnce = false; throw new Error('busy'); }"
      "  plainEmit(e, p); };"
      "raise('getSavedReadiness');");
  Json::Value received = Received();
  // One event comes from the undisturbed raise and one from the fallback; the call that threw
  // never reached the recording emit.
  ASSERT_EQ(2u, received.size());
  EXPECT_EQ(stored, received[0]["payload"].asString());
  EXPECT_EQ("{}", received[1]["payload"].asString());
}

}  // namespace
}  // namespace bridge_test
