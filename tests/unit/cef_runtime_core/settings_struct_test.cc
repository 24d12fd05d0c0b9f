// The settings structures have the shape of the C API: text members are
// cef_string_t (written through CefString(&member), never assigned a
// std::string, so code that would not build against the framework does not
// build here either), flags are int, and the wrappers own and copy their text.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "include/internal/cef_types_wrappers.h"

namespace {

// Ties the settings wrappers to the C structures while compiling, then tests at run time who owns
// their text. IsCStringMember accepts a member only if its type is exactly cef_string_t and
// nothing string-like can be assigned to it; a member that fails this stops the build in one of
// the static_asserts. The tests write text through temporary CefString objects attached to a
// member, copy or assign the wrapper, and then change the source to see that the other object
// keeps its text.
template <typename Member>
constexpr bool IsCStringMember() {
  return std::is_same<Member, cef_string_t>::value &&
         !std::is_assignable<Member&, std::string>::value &&
         !std::is_assignable<Member&, const char*>::value &&
         !std::is_assignable<Member&, CefString>::value;
}

static_assert(IsCStringMember<decltype(CefSettings::browser_subprocess_path)>(),
              "browser_subprocess_path is a cef_string_t");
static_assert(IsCStringMember<decltype(CefSettings::log_file)>(),
              "log_file is a cef_string_t");
static_assert(IsCStringMember<decltype(CefSettings::cache_path)>(),
              "cache_path is a cef_string_t");
static_assert(IsCStringMember<decltype(CefSettings::locale)>(),
              "locale is a cef_string_t");
static_assert(
    IsCStringMember<decltype(CefBrowserSettings::standard_font_family)>(),
    "standard_font_family is a cef_string_t");
static_assert(IsCStringMember<decltype(CefBrowserSettings::default_encoding)>(),
              "default_encoding is a cef_string_t");
static_assert(IsCStringMember<decltype(CefWindowInfo::window_name)>(),
              "window_name is a cef_string_t");
// is_same is needed here, since a bool member would accept the same assignments but change the
// layout.
static_assert(
    std::is_same<decltype(CefSettings::no_sandbox), int>::value &&
        std::is_same<decltype(CefSettings::command_line_args_disabled),
                     int>::value,
    "flags are int");
static_assert(
    std::is_base_of<cef_settings_t, CefSettings>::value &&
        std::is_base_of<cef_browser_settings_t, CefBrowserSettings>::value &&
        std::is_base_of<cef_window_info_t, CefWindowInfo>::value,
    "the wrappers derive from the C structures");

TEST(SettingsStructTest, TextIsWrittenThroughCefStringAndCopiedDeeply) {
  CefSettings settings;
  // The constructor fills in size, and the value is that of the C structure.
  EXPECT_EQ(sizeof(cef_settings_t), settings.size);
  EXPECT_EQ("", CefString(&settings.browser_subprocess_path).ToString());
  CefString(&settings.browser_subprocess_path) = std::string("/opt/qor/helper");
  CefString(&settings.log_file) = "/tmp/runtime.log";
  // The member is an int, so true is stored as 1, which is what the copy is compared with below.
  settings.no_sandbox = true;

  CefSettings copy(settings);
  // Changes the source after the copy was made; if the two shared one buffer, the copy could show
  // the new text or point to freed memory.
  CefString(&settings.browser_subprocess_path) = "/changed";
  EXPECT_EQ("/opt/qor/helper",
            CefString(&copy.browser_subprocess_path).ToString());
  EXPECT_EQ("/tmp/runtime.log", CefString(&copy.log_file).ToString());
  EXPECT_EQ(1, copy.no_sandbox);
  EXPECT_NE(copy.browser_subprocess_path.str,
            settings.browser_subprocess_path.str);

  CefSettings assigned;
  assigned = copy;
  // Resetting the source of the assignment releases its text, so assigned can still read the path
  // only if it holds a buffer of its own.
  copy = CefSettings();
  EXPECT_EQ("/opt/qor/helper",
            CefString(&assigned.browser_subprocess_path).ToString());
  EXPECT_EQ("", CefString(&copy.log_file).ToString());
}

TEST(SettingsStructTest, BrowserSettingsAndWindowInfoOwnTheirText) {
  CefBrowserSettings browser;
  EXPECT_EQ(sizeof(cef_browser_settings_t), browser.size);
  CefString(&browser.default_encoding) = "UTF-8";
  browser.windowless_frame_rate = 30;
  CefBrowserSettings browser_copy = browser;
  // The copy was taken before this change, so it has to keep "UTF-8".
  CefString(&browser.default_encoding) = "latin1";
  EXPECT_EQ("UTF-8", CefString(&browser_copy.default_encoding).ToString());
  EXPECT_EQ(30, browser_copy.windowless_frame_rate);

  CefWindowInfo window;
  CefString(&window.window_name) = "assessment";
  // Called with no parent window; this is what sets windowless_rendering_enabled to 1.
  window.SetAsWindowless(nullptr);
  CefWindowInfo window_copy = window;
  // Replacing the original drops its text and puts its flag back to 0, while the copy made just
  // before keeps both the name and the 1.
  window = CefWindowInfo();
  EXPECT_EQ("assessment", CefString(&window_copy.window_name).ToString());
  EXPECT_EQ(1, window_copy.windowless_rendering_enabled);
  EXPECT_EQ(0, window.windowless_rendering_enabled);
}

}  // namespace
