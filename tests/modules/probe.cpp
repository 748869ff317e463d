// Built twice under two names, to show that two modules are kept apart.

#include <stdexcept>

#include "platform/module.h"

// The linker would merge this between modules, were it not hidden.
inline int& Calls() {
  static int calls = 0;
  return calls;
}

namespace {

std::unique_ptr<Kyv::ModuleObject> Something() { return std::make_unique<Kyv::ModuleObject>(); }
std::shared_ptr<Kyv::ModuleObject> Null() { return nullptr; }
void Nothing() {}
void Throw() { throw std::out_of_range(PROBE_NAME " " + std::to_string(++Calls())); }

}  // namespace

KYV_MODULE({"Probe", {{"Something", &Something}, {"Null", &Null}, {"Nothing", &Nothing}}},
           {"Thrower", {{"Throw", &Throw}}})
