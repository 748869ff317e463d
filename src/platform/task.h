#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace Kyv {

/// Work that goes on in the background, such as a request. `co_await` it to go on once it is done.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
};

/// `co_await NextFrame()` pauses the task until the next frame.
struct NextFrame {};

namespace Detail {

// Shared by a task and all that is nested in it. Entering or leaving a nested task only moves
// `innermost` and returns to the loop in `Task::Advance`, so the stack never grows, whether or not
// the compiler makes tail calls.
struct Strand {
  std::coroutine_handle<> innermost;
  const AsyncOperation* awaited = nullptr;
  bool paused = false;
};

// Pauses the whole strand for one frame or, given an operation, until that is done.
struct Pause : std::suspend_always {
  explicit Pause(const AsyncOperation* until) : operation(until) {}

  bool await_ready() const { return operation && operation->IsDone(); }

  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> task) const {
    task.promise().strand->awaited = operation;
    task.promise().strand->paused = true;
  }

  const AsyncOperation* operation;
};

template <typename T>
struct Result {
  void return_value(T result) { value.emplace(std::move(result)); }
  std::optional<T> value;
};

template <>
struct Result<void> {
  void return_void() {}
};

}  // namespace Detail

inline Detail::Pause operator co_await(NextFrame) { return Detail::Pause(nullptr); }

inline Detail::Pause operator co_await(const AsyncOperation& operation) {
  return Detail::Pause(&operation);
}

/// A resumable task on the main thread. Creating one runs nothing. `co_await` on it runs it nested
/// and gives its result or its error. Destroying it releases its locals and its nested tasks.
template <typename T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type : Detail::Result<T> {
    Task get_return_object() {
      ownStrand.innermost = Handle::from_promise(*this);
      return Task(Handle::from_promise(*this));
    }
    std::suspend_always initial_suspend() { return {}; }
    std::suspend_always final_suspend() noexcept {
      strand->innermost = parent;
      return {};
    }
    void unhandled_exception() { error = std::current_exception(); }

    Detail::Strand ownStrand;
    Detail::Strand* strand = &ownStrand;
    std::coroutine_handle<> parent;
    std::exception_ptr error;
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Task() {
    if (handle_) handle_.destroy();
  }

  /// Runs an outermost task up to its next wait. Returns true while it waits and false once it has
  /// ended. An error that ends it is thrown, once.
  bool Advance() {
    if (handle_.done()) return false;
    Detail::Strand& strand = handle_.promise().ownStrand;
    if (strand.awaited && !strand.awaited->IsDone()) return true;

    strand.awaited = nullptr;
    strand.paused = false;
    while (!strand.paused && !handle_.done()) strand.innermost.resume();
    ThrowIfFailed();
    return !handle_.done();
  }

  bool await_ready() const { return false; }

  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> parent) {
    handle_.promise().parent = parent;
    handle_.promise().strand = parent.promise().strand;
    handle_.promise().strand->innermost = handle_;
  }

  T await_resume() {
    ThrowIfFailed();
    if constexpr (!std::is_void_v<T>) return std::move(*handle_.promise().value);
  }

 private:
  using Handle = std::coroutine_handle<promise_type>;

  explicit Task(Handle handle) : handle_(handle) {}

  void ThrowIfFailed() {
    if (handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

  Handle handle_;
};

}  // namespace Kyv
