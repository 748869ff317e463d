#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Kyv::Core {

/// A list of handlers that any thread may change, also while it is being raised: a raise works on
/// the list as it was when the raise began.
class Event {
 public:
  /// The pointer is the handler's identity.
  using Handler = std::shared_ptr<const std::function<void()>>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event();

  Handler Add(std::function<void()> action);
  /// A handler added twice runs twice.
  void Add(const Handler& handler);
  /// Removes the occurrence that was added last, if there is one.
  void Remove(const Handler& handler);

  /// Calls the handlers in the order in which they were added.
  void Raise() const;

 private:
  using List = std::vector<Handler>;

  // A list that has been replaced stays until the event goes, since a raise may still be reading
  // it. An event sees a handful of edits in its life.
  struct Version {
    List handlers;
    const Version* replaced;
  };

  void Edit(const std::function<void(List&)>& edit);

  std::atomic<const Version*> current_ = nullptr;
};

}  // namespace Kyv::Core
