#include "core/patch/patch_crypto.h"

#include "core/patch/build_keys.h"
#include "platform/crypto.h"
#include "platform/text.h"
#include "support/build_info.h"
#include "support/process.h"

namespace Kyv::Testing {
namespace {

using namespace Core::PatchCrypto;
using namespace Core::BuildKeys;
using testing::HasSubstr;

Bytes Resized(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes Flipped(Bytes bytes, std::size_t at) {
  bytes.at(at) ^= 3;
  return bytes;
}

// The format again, by way of the openssl command.
class OpensslRoute {
 public:
  std::string Seal(const std::string& plain, const std::string& iv) const {
    return WithMac("KYVP\1" + iv + Aes("-e", iv, plain));
  }

  std::string WithMac(const std::string& covered) const { return covered + Hmac(macKey_, covered); }

  std::string Open(const std::string& payload) const {
    const std::string covered = payload.substr(0, payload.size() - 32);
    EXPECT_EQ(covered.substr(0, 5), "KYVP\1");
    EXPECT_EQ(payload, WithMac(covered));
    return Aes("-d", covered.substr(5, 16), covered.substr(21));
  }

 private:
  static std::string Master() {
    std::string master;
    for (std::size_t i = 0; i < 32; ++i) {
      const unsigned mixed = SeedA[i] ^ SeedB[(IndexRule.multiplier * i + IndexRule.addend) % 32];
      const std::size_t count = (RotationRule.multiplier * i + RotationRule.addend) % 7 + 1;
      master += static_cast<char>((mixed << count | mixed >> (8 - count)) ^
                                  (MaskRule.multiplier * i + MaskRule.addend));
    }
    return master;
  }

  static std::string InHex(const std::string& bytes) { return Text::ToHex(AsBytes(bytes)); }

  std::string Hmac(const std::string& key, const std::string& data) const {
    Put(input_, data);
    return RunCommand({"openssl", "mac", "-binary", "-digest", "SHA256", "-macopt",
                       "hexkey:" + InHex(key), "-in", input_, "HMAC"});
  }

  std::string Aes(const char* direction, const std::string& iv, const std::string& data) const {
    Put(input_, data);
    return RunCommand({"openssl", "enc", direction, "-aes-256-cbc", "-K", InHex(encKey_), "-iv",
                       InHex(iv), "-in", input_});
  }

  TempFolder folder_;
  Path input_ = folder_ / "input";
  std::string encKey_ = Hmac(Master(), Str(EncLabel));
  std::string macKey_ = Hmac(Master(), Str(MacLabel));
};

TEST(PatchCrypto, AgreesWithTheOpensslCommandBothWays) {
  const OpensslRoute openssl;
  for (const std::size_t size : {0, 15, 16, 5000}) {
    const std::string plain = Str(Crypto::RandomBytes(size));
    const Bytes ours = Encrypt(AsBytes(plain));
    EXPECT_EQ(ours.size(), 69 + size / 16 * 16);
    EXPECT_NE(ours, Encrypt(AsBytes(plain)));
    EXPECT_EQ(openssl.Open(Str(ours)), plain);
    EXPECT_EQ(Str(VerifyAndDecrypt(AsBytes(openssl.Seal(plain, "sixteen byte iv.")))), plain);
  }

  // Rightly signed, but cut short of its padding.
  const std::string cut = openssl.Seal(std::string(16, 'x'), "sixteen byte iv.").substr(0, 37);
  EXPECT_EQ(ErrorOf<CryptoError>([&] { VerifyAndDecrypt(AsBytes(openssl.WithMac(cut))); }),
            "bad decrypt");
}

TEST(PatchCrypto, NamesTheFirstTestThatAPayloadFails) {
  const Bytes valid = Encrypt(Bytes(16));
  const char* const header = "Invalid patch header or unsupported format version.";
  const char* const mac = "Patch HMAC verification failed.";
  const struct {
    const char* name;
    Bytes payload;
    const char* error;
  } cases[] = {
      {"empty", {}, "Invalid patch payload length."},
      {"too short", Resized(valid, 68), "Invalid patch payload length."},
      {"wrong magic and odd length", Flipped(Resized(valid, 70), 0), header},
      {"newer format", Flipped(valid, 4), header},
      {"odd length", Resized(valid, 70), "Invalid patch ciphertext block size."},
      {"changed IV", Flipped(valid, 5), mac},
      {"changed padding", Flipped(valid, 52), mac},
      {"changed MAC", Flipped(valid, 84), mac},
      {"a block less", Resized(valid, 69), mac},
      {"a block more", Resized(valid, 101), mac},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf<CryptoError>([&] { VerifyAndDecrypt(c.payload); }), c.error) << c.name;
  }
}

TEST(PatchCrypto, DigestsAreLowerCaseHex) {
  EXPECT_EQ(ComputeSha256Hex(AsBytes("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PackTool, PacksAFileOrSaysWhyNot) {
  const std::string tool = BuildDir() / "bin/kyv-pack";
  const TempFolder folder;
  Put(folder / "in", "module");
  RunCommand({tool, folder / "in", folder / "out"});
  EXPECT_EQ(Str(VerifyAndDecrypt(Files::Read(folder / "out"))), "module");

  Process missing({tool, folder / "none", folder / "out"});
  EXPECT_EQ(missing.Wait(), 1);
  EXPECT_THAT(missing.Output(), HasSubstr("none: No such file or directory"));
  Process bare({tool});
  EXPECT_EQ(bare.Wait(), 2);
  EXPECT_EQ(bare.Output(), "usage: kyv-pack IN OUT\n");
}

}  // namespace
}  // namespace Kyv::Testing
