#pragma once
#include <string>

#include "common/bigint.hpp"

namespace tolvern::testing {

// The secret scalar of the default built-in verifying key: "tolvern-test-app-key"
// read big-endian. It is public; a deployment builds in a key of its own.
inline BigInt app_test_scalar() { return BigInt("746f6c7665726e2d746573742d6170702d6b6579", 16); }

// Whether this build holds the default key (tests/CMakeLists.txt): a test that
// needs app_test_scalar runs only then, and skips elsewhere.
inline constexpr bool kDefaultAppKeyBuiltIn = TOLVERN_DEFAULT_APP_KEY;

}  // namespace tolvern::testing

// Skips the rest of a test on a build with a key of its own, whose scalar the
// tests cannot know.
#define TOLVERN_SKIP_UNLESS_DEFAULT_APP_KEY()                                                              \
  do {                                                                                                     \
    if (!::tolvern::testing::kDefaultAppKeyBuiltIn)                                                        \
      GTEST_SKIP() << "a deployment key is built in: its scalar is unknown, and app_test_scalar is not it"; \
  } while (0)
