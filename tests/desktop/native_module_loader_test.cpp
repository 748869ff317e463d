/*
 * Loads small shared libraries from the build folder as modules and calls their operations by type
 * and name. It also checks what the loader refuses, and the text images that have to match a
 * compiled module.
 */
#include "desktop/native_module_loader.h"

#include "support/build_info.h"
#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

using namespace testing;

class Modules : public Test {
 protected:
  Module Load(const std::string& name) {
    return loader.Load(Files::Read(BuildDir() / "tests" / (name + ".so")));
  }

  Desktop::NativeModuleLoader loader;
};

TEST_F(Modules, OperationsAreFoundByNameAndGiveAResultOrNone) {
  const Module types = Load("probe_first");
  EXPECT_THAT(types, ElementsAre(Key("Probe"), Key("Thrower")));
  EXPECT_NE(types.at("Probe").at("Something").Invoke(), nullptr);
  // An operation that returns null and one that returns nothing look the same to the caller.
  EXPECT_EQ(types.at("Probe").at("Null").Invoke(), nullptr);
  EXPECT_EQ(types.at("Probe").at("Nothing").Invoke(), nullptr);
}

TEST_F(Modules, TwoModulesStayApartAndTheirExceptionsArrive) {
  for (const std::string name : {"first", "second"}) {
    const Module types = Load("probe_" + name);
    // Both modules have a Thrower, and the name in the message shows which one ran. Catching by
    // type also requires that the exception keeps its type across the library boundary.
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { types.at("Thrower").at("Throw").Invoke(); }),
              name + " 1");
  }
}

TEST_F(Modules, WhatCannotRunIsRefusedAtOnce) {
  EXPECT_THROW(loader.Load({}), ModuleError);
  EXPECT_THROW(loader.Load(Bytes(4096)), ModuleError);
  const Bytes whole = Files::Read(BuildDir() / "tests/probe_first.so");
  // The library must be larger than 8192 bytes, or first would reach past its end.
  EXPECT_THROW(loader.Load(ByteView(whole).first(8192)), ModuleError);
  EXPECT_THAT(ErrorOf<ModuleError>([&] { Load("unresolved"); }), HasSubstr("ServiceOfANewerShell"));
  EXPECT_FALSE(loader.HasLoadedAny());
}

TEST_F(Modules, AnAotImageMustCoverACompiledModule) {
  // The order matters because one loader takes all the images: the last is refused only since the
  // one before succeeded. That one also shows that CRLF, extra types and another order of types
  // are accepted.
  const std::pair<const char*, AotResult> cases[] = {
      {"", AotResult::BadImage},
      {"KYV-AOT 2\nKyv.Core\nGameResources\nIGameRuntime", AotResult::BadImage},
      {"KYV-AOT 1\nOther", AotResult::UnknownModule},
      {"KYV-AOT 1\nKyv.Core\nIGameRuntime", AotResult::MissingType},
      {"KYV-AOT 1\r\nKyv.Core\r\nIGameRuntime\r\nMore\r\nGameResources\r\n", AotResult::Success},
      {"KYV-AOT 1\nKyv.Core\nGameResources\nIGameRuntime", AotResult::AlreadyLoaded},
  };
  for (const auto& [image, result] : cases) {
    EXPECT_EQ(loader.LoadAotMetadata(AsBytes(image)), result) << image;
  }
}

}  // namespace
}  // namespace Kyv::Testing
