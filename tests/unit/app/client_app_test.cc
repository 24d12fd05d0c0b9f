// Scheme registration of client::ClientApp.
#include "app/client_app.h"

#include <gtest/gtest.h>

#include "app/client_app_renderer.h"
#include "include/cef_scheme.h"

namespace {

class CountingRegistrar : public CefSchemeRegistrar {
 public:
  int added = 0;
  bool AddCustomScheme(const CefString&, bool, bool, bool, bool, bool, bool)
      override {
    ++added;
    return true;
  }
};

TEST(ClientAppTest, EachRegistrationAppendsHttpAndHttpsAndRegistersNothing) {
  CefRefPtr<client::ClientAppRenderer> app = new client::ClientAppRenderer();
  CountingRegistrar registrar;
  EXPECT_TRUE(app->scheme_names().empty());

  app->OnRegisterCustomSchemes(&registrar);
  EXPECT_EQ(app->scheme_names(), (std::vector<CefString>{"http", "https"}));

  app->OnRegisterCustomSchemes(&registrar);
  EXPECT_EQ(app->scheme_names(),
            (std::vector<CefString>{"http", "https", "http", "https"}));
  EXPECT_EQ(registrar.added, 0);
}

}  // namespace
