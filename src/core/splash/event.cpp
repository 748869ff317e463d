#include "core/splash/event.h"

#include <algorithm>

namespace Kyv::Core {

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
  const std::shared_ptr<const List> snapshot = handlers_.load();
  if (!snapshot) return;
  for (const Handler& handler : *snapshot) (*handler)();
}

void Event::Edit(const std::function<void(List&)>& edit) {
  std::shared_ptr<const List> current = handlers_.load();
  std::shared_ptr<const List> edited;
  do {
    List list = current ? *current : List();
    edit(list);
    edited = list.empty() ? nullptr : std::make_shared<const List>(std::move(list));
  } while (!handlers_.compare_exchange_weak(current, edited));
}

}  // namespace Kyv::Core
