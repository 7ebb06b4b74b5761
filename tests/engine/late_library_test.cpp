// Libraries opened when first needed: a call found is the library's own; a
// missing library or call leaves the calls unusable, said once in the log,
// however often they are asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/system/late_library.h"
#include "support/files.h"

namespace dd {
namespace {

struct MathCalls {
  double (*cos)(double) = nullptr;
  double (*missing)(double) = nullptr;
};

TEST(LateLibrary, FindsTheLibrarysOwnCalls) {
  LateLibrary m("libm.so.6");
  MathCalls calls;
  ASSERT_TRUE(m.Find("cos", calls.cos)) << m.fault();
  EXPECT_TRUE(m.fault().empty());
  EXPECT_DOUBLE_EQ(calls.cos(M_PI), -1.0);
  EXPECT_FALSE(m.Find("dd_no_such_call", calls.missing));
  EXPECT_EQ(m.fault(), "libm.so.6 has no dd_no_such_call");
}

TEST(LateLibrary, AMissingLibraryOrCallIsNothingSaidOnce) {
  struct NoLibrary {};
  struct NoCall {};
  test::LogCapture log;
  for (int asked = 0; asked < 3; ++asked) {
    EXPECT_EQ((LateLibrary::Once<NoLibrary>("libdd-no-such-library.so.0", "test", "nothing to run",
                                            [](LateLibrary&, NoLibrary&) { return true; })),
              nullptr);
    EXPECT_EQ((LateLibrary::Once<NoCall>("libm.so.6", "test", "nothing to run",
                                         [](LateLibrary& library, NoCall&) {
                                           double (*call)(double) = nullptr;
                                           return library.Find("dd_no_such_call", call);
                                         })),
              nullptr);
  }
  ASSERT_EQ(log.lines.size(), 2u) << "once each";
  EXPECT_EQ(log.lines[0].rfind("test: cannot load libdd-no-such-library.so.0: ", 0), 0u) << log.lines[0];
  EXPECT_NE(log.lines[0].find("; nothing to run"), std::string::npos) << log.lines[0];
  EXPECT_EQ(log.lines[1], "test: libm.so.6 has no dd_no_such_call; nothing to run");
}

}  // namespace
}  // namespace dd
