// Tests of what a user without the right to write may do: the superuser may write
// any file in any folder, so such a test gives its files to the user nobody and runs
// its body in a forked child as nobody.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace testing_support {

inline constexpr uid_t kNobody = 65534;

inline bool CanBecomeNobody() { return ::geteuid() == 0; }

inline bool GiveToNobody(const std::string& path) { return ::chown(path.c_str(), kNobody, kNobody) == 0; }

// Runs body as nobody in a child process; the test fails unless it returns true.
inline void ExpectAsNobody(const std::function<bool()>& body) {
  EXPECT_EXIT(
      {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(2);
        std::_Exit(body() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace testing_support
