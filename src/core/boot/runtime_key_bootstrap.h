#pragma once

/// Installs the obfuscator run time's default decryptor, which a module needs before it is loaded.
namespace Kyv::Core::RuntimeKeyBootstrap {

/// Where the key is among the built-in resources.
constexpr auto KeyResourcePath = "obfuscator/runtime_key";

/// Does nothing when there is a decryptor already, whoever installed it. A missing key is logged,
/// and looked for again at the next call.
void EnsureInitialized();

/// The hook that the host runs before the first scene.
inline void InitOnLoad() { EnsureInitialized(); }

}  // namespace Kyv::Core::RuntimeKeyBootstrap
