#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace Kyv {

/// The base of whatever a module's operation returns.
class ModuleObject {
 public:
  virtual ~ModuleObject() = default;
};

/// A public static operation: a function without arguments that returns nothing, or a smart
/// pointer to a `ModuleObject`.
class ModuleOperation {
 public:
  template <typename Result>
  ModuleOperation(Result (*function)())
      : call_([function]() -> std::shared_ptr<ModuleObject> {
          if constexpr (std::is_void_v<Result>) {
            function();
            return nullptr;
          } else {
            return function();
          }
        }) {}

  /// Null when there is no result. What the operation throws reaches the caller.
  std::shared_ptr<ModuleObject> Invoke() const { return call_(); }

 private:
  std::function<std::shared_ptr<ModuleObject>()> call_;
};

/// A type's operations by name.
using ModuleType = std::map<std::string, ModuleOperation>;
/// A module's types by full name.
using Module = std::map<std::string, ModuleType>;

}  // namespace Kyv

/// Declares what a module offers, once in the module and outside any namespace:
///
///     KYV_MODULE({"My.Type", {{"Create", &Create}, {"Reset", &Reset}}})
#define KYV_MODULE(...)                                                                \
  extern "C" [[gnu::visibility("default")]] void KyvDescribeModule(Kyv::Module& out) { \
    out = {__VA_ARGS__};                                                               \
  }
