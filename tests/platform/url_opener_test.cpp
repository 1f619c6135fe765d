/*
 * Runs OpenURL() over a table of addresses and checks both its result and the application's list
 * of opened URLs: an accepted address is added exactly as given, a refused one leaves the list as
 * it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/UrlOpener.h"
#include "tests/support/EngineFixture.h"

namespace {

class UrlOpenerTest : public testsupport::EngineFixture {};

TEST_F(UrlOpenerTest, OnlyWebPagesAndMailAddressesAreHandedOn) {
  struct Case {
    const char* url;
    bool opened;
  };
  for (const Case& c : {Case{"https://www.zovana.example/privacy-policy", true}, Case{"HTTP://Example.org/a?b=1", true},
                        Case{"mailto:help@example.org?subject=%E2%98%85%20Support", true}, Case{"https://", false},
                        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                        Case{"intent://scan/#Intent;end", false}, Case{"https://a.example/x y", false},
                        Case{"https://a.example/\nInjected", false}, Case{"", false}, Case{"www.example.org", false}}) {
    const size_t before = eng().app().openedUrls.size();
    EXPECT_EQ(platform::OpenURL(c.url), c.opened) << c.url;
    EXPECT_EQ(eng().app().openedUrls.size(), before + (c.opened ? 1 : 0)) << c.url;
    if (c.opened) {
      EXPECT_EQ(eng().app().openedUrls.back(), c.url);
    }
  }
}

}  // namespace
