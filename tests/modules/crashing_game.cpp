// A bad release: it takes the whole process down.

#include <cstdlib>

#include "platform/module.h"

namespace {

void CreateRuntime() { std::abort(); }

}  // namespace

KYV_MODULE({"Kyv.HotUpdate.HotUpdateEntry", {{"CreateRuntime", &CreateRuntime}}})
