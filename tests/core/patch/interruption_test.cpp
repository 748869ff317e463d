// Kills the process before each of its file operations in turn. The faults come from a tracer, so
// the code under test is just what ships.

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "core/patch/boot_guard.h"
#include "core/patch/patch_fixture.h"

namespace Kyv::Testing {
namespace {

using namespace testing;

bool IsAboutToTouchAFile(pid_t child) {
  static const std::set<std::uint64_t> FileCalls = {
      SYS_openat,   SYS_read,   SYS_write, SYS_close, SYS_unlinkat, SYS_renameat2, SYS_mkdirat,
#ifdef SYS_rename
      SYS_rename,   SYS_unlink, SYS_mkdir,
#endif
#ifdef SYS_renameat
      SYS_renameat,
#endif
  };
  __ptrace_syscall_info call{};
  ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof(call), &call);
  return call.op == PTRACE_SYSCALL_INFO_ENTRY && FileCalls.contains(call.entry.nr);
}

// Runs `action` in a child that gets only so many file operations. Returns whether it was stopped.
bool StopAfter(int operations, const std::function<void()>& action) {
  const pid_t child = fork();
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(1);
    raise(SIGSTOP);
    action();
    _exit(0);
  }

  int status = 0;
  while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    if (WSTOPSIG(status) == SIGSTOP) {
      ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    } else if (IsAboutToTouchAFile(child) && operations-- == 0) {
      kill(child, SIGKILL);
      continue;
    }
    ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
  }
  EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "The child cannot be traced.";
  return WIFSIGNALED(status);
}

class Interruption : public PatchTest {
 protected:
  // Starts each time from "new" being active and "old" being the last good module.
  void StopAtEachOperation(int launchCount, const std::function<void()>& action) {
    std::set<std::map<std::string, std::string>> states;
    bool stopped = true;
    for (int operations = 0; stopped; ++operations) {
      SCOPED_TRACE("stopped after " + std::to_string(operations) + " file operations");
      std::filesystem::remove_all(HotPatchRoot());
      Keep(ActiveDir(), "new");
      Keep(LastGoodDir(), "old");
      WriteBootFailCount(launchCount);

      stopped = StopAfter(operations, action);
      states.insert(Snapshot(HotPatchRoot()));
      ExpectSoundStore();
      EXPECT_THAT(Start(), Optional(AnyOf("old", "new", "newest")));
    }
    EXPECT_GT(states.size(), 8U) << "The faults missed the writes.";
  }

  static void ExpectSoundStore() {
    for (const Path& slot : {ActiveDir(), LastGoodDir()}) {
      EXPECT_NE(ModuleIn(slot), "<broken>");
      if (Files::Exists(slot / ModuleFileName)) {
        EXPECT_THAT(Content(slot / "dll.meta"), AnyOf("<missing>", RecordOf(ModuleIn(slot))));
      }
    }
    EXPECT_THAT(ModuleIn(LastGoodDir()), AnyOf("old", "new"));
  }
};

TEST_F(Interruption, OfAnInstall) {
  Publish("newest");
  StopAtEachOperation(0, [&] { Start(); });
}

TEST_F(Interruption, OfARollback) {
  Publish("new");
  StopAtEachOperation(2, ApplyBootGuardIfNeeded);
}

TEST_F(Interruption, OfAGoodBoot) {
  Publish("new");
  StopAtEachOperation(1, MarkBootSucceeded);
}

}  // namespace
}  // namespace Kyv::Testing
