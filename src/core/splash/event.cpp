#include "core/splash/event.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace Kyv::Core {

Event::~Event() {
  for (const Version* version = current_; version;)
    delete std::exchange(version, version->replaced);
}

Event::Handler Event::Add(std::function<void()> action) {
  Handler handler = std::make_shared<const std::function<void()>>(std::move(action));
  Add(handler);
  return handler;
}

void Event::Add(const Handler& handler) {
  Edit([&](List& list) { list.push_back(handler); });
}

void Event::Remove(const Handler& handler) {
  Edit([&](List& list) {
    const auto last = std::find(list.rbegin(), list.rend(), handler);
    if (last != list.rend()) list.erase(std::next(last).base());
  });
}

void Event::Raise() const {
  const Version* const version = current_;
  if (!version) return;
  for (const Handler& handler : version->handlers) (*handler)();
}

void Event::Edit(const std::function<void(List&)>& edit) {
  auto next = std::make_unique<Version>(Version{{}, current_});
  do {
    next->handlers = next->replaced ? next->replaced->handlers : List();
    edit(next->handlers);
  } while (!current_.compare_exchange_weak(next->replaced, next.get()));
  std::ignore = next.release();
}

}  // namespace Kyv::Core
