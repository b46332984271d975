#pragma once
// Runs part of a test as an unprivileged user, for what file permissions decide: the
// super-user passes every permission check, so a read-only folder stops only an ordinary
// account. As root the part runs in a child process as "nobody", which is given the test's
// folder; as an ordinary account it runs in a child as that account.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

namespace tavrin::testing {

inline constexpr uid_t kNobody = 65534;

// Runs `body` in the child; its failures are printed there and fail the test here. Skips the
// test, with the reason, where this machine cannot make an unprivileged process.
inline void asUnprivileged(const std::filesystem::path& folder, const std::function<void()>& body) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::chown(folder.c_str(), kNobody, kNobody) != 0 || ::setgroups(0, nullptr) != 0 ||
         ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(77);
    body();
    std::fflush(stdout);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "this machine cannot run a process as the unprivileged user " << kNobody;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (its failures are above)";
}

}  // namespace tavrin::testing
