/*
 * Drives coroutine tasks frame by frame, mostly through a runner, to see when they start, pause,
 * fail and let go of what they hold. The small tasks at the top nest in each other and report
 * through references, so those variables must outlive them.
 */
#include "platform/task_runner.h"
#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

using testing::ElementsAre;

struct Gate final : AsyncOperation {
  bool IsDone() const override { return open; }
  bool open = false;
};

Task<int> AfterGate(const Gate& gate, [[maybe_unused]] std::shared_ptr<int> held) {
  co_await gate;
  co_return 7;
}

// Takes a weak pointer so that the nested task alone owns the resource while it waits at the gate;
// its use count then tells whether that task was destroyed.
Task<> CountStages(const Gate& gate, int& stage, std::weak_ptr<int> toHold = {}) {
  stage = 1;
  co_await NextFrame();
  stage = 2;
  stage = co_await AfterGate(gate, toHold.lock());
}

Task<> FailNextFrame(const char* message) {
  co_await NextFrame();
  throw std::runtime_error(message);
}

Task<> CatchAndFail(std::string& caught) {
  try {
    co_await FailNextFrame("inner");
  } catch (const std::runtime_error& error) {
    caught = error.what();
  }
  co_await FailNextFrame("uncaught");
}

Task<int> One() { co_return 1; }

Task<int> Depth(int levels) {
  if (levels == 0) co_return 0;
  const int below = co_await Depth(levels - 1);
  co_return below + 1;
}

Task<> SumWithoutPausing(int count, int& sum) {
  for (int i = 0; i < count; ++i) {
    sum += co_await One();
  }
  sum += co_await Depth(count);
}

TEST(Task, StartsAtOnceAndResumesOnItsFrameOrItsOperation) {
  Gate gate;
  int stage = 0;
  TaskRunner runner;
  Task<> task = CountStages(gate, stage);
  EXPECT_EQ(stage, 0);

  runner.Start(std::move(task));
  EXPECT_EQ(stage, 1);
  runner.RunFrame();
  runner.RunFrame();
  EXPECT_EQ(stage, 2);

  gate.open = true;
  runner.RunFrame();
  EXPECT_EQ(stage, 7);
  EXPECT_TRUE(runner.IsIdle());
}

TEST(Task, AnErrorReachesTheWaitingTaskAndAtLastTheLog) {
  LogCapture log;
  Gate gate;
  int stage = 0;
  std::string caught;
  TaskRunner runner;
  runner.Start(CatchAndFail(caught));
  runner.Start(CountStages(gate, stage));
  runner.RunFrame();
  // The first frame throws and catches "inner"; the second throws "uncaught", which ends that task
  // but not its neighbour.
  runner.RunFrame();
  EXPECT_EQ(caught, "inner");
  EXPECT_THAT(log.lines, ElementsAre("exception: uncaught"));

  gate.open = true;
  runner.RunFrame();
  EXPECT_EQ(stage, 7);
}

TEST(Task, AbandoningItReleasesWhatANestedTaskHolds) {
  const auto resource = std::make_shared<int>();
  Gate gate;
  int stage = 0;
  TaskRunner runner;
  runner.Start(CountStages(gate, stage, resource));
  runner.RunFrame();
  EXPECT_GT(resource.use_count(), 1);
  runner.Clear();
  EXPECT_EQ(resource.use_count(), 1);
}

// The loop adds 300,000 ones and the recursion returns its depth of 300,000. Were each nested task
// resumed on top of its caller's stack frame, either could overflow the stack.
TEST(Task, NestingWithoutAPauseDoesNotGrowTheStack) {
  int sum = 0;
  EXPECT_FALSE(SumWithoutPausing(300'000, sum).Advance());
  EXPECT_EQ(sum, 600'000);
}

}  // namespace
}  // namespace Kyv::Testing
