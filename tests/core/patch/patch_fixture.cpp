#include "core/patch/patch_fixture.h"

#include "core/boot/runtime_key_bootstrap.h"
#include "core/patch/patch_crypto.h"
#include "core/patch/startup_task.h"

namespace Kyv::Testing {

const std::string& PayloadOf(const std::string& name) {
  static std::map<std::string, std::string> payloads;
  return payloads.try_emplace(name, Str(PatchCrypto::Encrypt(AsBytes(name)))).first->second;
}

std::string DigestOf(std::string_view content) {
  return PatchCrypto::ComputeSha256Hex(AsBytes(content));
}

std::string RecordOf(const std::string& name) {
  return R"({"coreVersion":2,"patchVersion":7,"sha256":")" + DigestOf(PayloadOf(name)) + "\"}";
}

void Keep(const Path& slot, const std::string& name) {
  Put(slot / "HotUpdate.dll.enc", PayloadOf(name));
  Put(slot / "dll.meta", RecordOf(name));
}

std::string ModuleIn(const Path& slot) {
  if (!Files::Exists(slot / "HotUpdate.dll.enc")) return "<missing>";
  try {
    return Str(PatchCrypto::VerifyAndDecrypt(Files::Read(slot / "HotUpdate.dll.enc")));
  } catch (const std::exception&) {
    return "<broken>";
  }
}

PatchTest::PatchTest() {
  Pack("HotUpdate.dll.enc", PayloadOf("packed"));
  Pack("aot_meta/aot_list.txt", "core");
  Pack("aot_meta/core", "image");
  resources.texts[RuntimeKeyBootstrap::KeyResourcePath] = "key";
}

void PatchTest::Pack(const std::string& path, std::string_view content) {
  Put(Path(app.packed) / path, content);
}

void PatchTest::ServeManifest(std::string_view json) { http.Serve(Url("manifest.json"), json); }

void PatchTest::Offer(std::string_view payload, const std::string& digest) {
  http.Serve(Url("mods/game.enc"), payload);
  ServeManifest(R"({"minCoreVersion":2,"cores":[{"coreVersion":2,"patchVersion":7,"win64":)"
                R"({"file":"//mods/game.enc","size":3145728,"sha256":")" +
                (digest.empty() ? DigestOf(payload) : digest) + "\"}}]}");
}

void PatchTest::Begin() {
  tasks.Clear();
  http.sent.clear();
  log.lines.clear();
  launched = fatal = std::nullopt;
  splash = std::make_shared<PatchSplashUI>();
  tasks.Start(RunPatchAndLoad(
      splash, [this](SecretBytes plain) { launched = Str(plain); },
      [this](const std::string& text) { fatal = text; }));
}

std::optional<std::string> PatchTest::Start() {
  Begin();
  Settle();
  return launched;
}

}  // namespace Kyv::Testing
