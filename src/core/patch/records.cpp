#include "core/patch/records.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <concepts>
#include <utility>

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/host.h"

namespace Kyv::Core {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A manifest is four deep. Each level costs the parser some eighty times the byte that opens it.
constexpr int MaxDepth = 64;

// The fields of each record in declared order, for reading and writing alike.

void Fields(DllPatchEntry& record, auto field) {
  field("file", record.file);
  field("size", record.size);
  field("sha256", record.sha256);
}

void Fields(CorePatchEntry& record, auto field) {
  field("coreVersion", record.coreVersion);
  field("patchVersion", record.patchVersion);
  field("android", record.android);
  field("ios", record.ios);
  field("win64", record.win64);
  field("osx", record.osx);
}

void Fields(UiPatchFile& record, auto field) {
  field("path", record.path);
  field("size", record.size);
  field("sha256", record.sha256);
}

void Fields(PatchManifest& record, auto field) {
  field("minCoreVersion", record.minCoreVersion);
  field("storeUrlAndroid", record.storeUrlAndroid);
  field("storeUrlIos", record.storeUrlIos);
  field("storeUrlPc", record.storeUrlPc);
  field("cores", record.cores);
  field("uiVersion", record.uiVersion);
  field("uiFiles", record.uiFiles);
}

void Fields(LocalDllMeta& record, auto field) {
  field("coreVersion", record.coreVersion);
  field("patchVersion", record.patchVersion);
  field("sha256", record.sha256);
}

void Fields(LocalUiManifest& record, auto field) {
  field("uiVersion", record.uiVersion);
  field("files", record.files);
}

template <typename T, template <typename...> typename Template>
constexpr bool Is = false;
template <template <typename...> typename Template, typename... Arguments>
constexpr bool Is<Template<Arguments...>, Template> = true;

void Expect(bool holds, const char* name, const char* kind) {
  if (!holds) throw FormatError(std::string(name) + " must be " + kind + ".");
}

template <std::integral T>
bool Fits(const Json& json) {
  if (json.is_number_unsigned()) return std::in_range<T>(json.get<std::uint64_t>());
  return json.is_number_integer() && std::in_range<T>(json.get<std::int64_t>());
}

template <typename T>
void Read(const Json& json, const char* name, T& value) {
  if (json.is_null()) return;

  if constexpr (std::integral<T>) {
    Expect(Fits<T>(json), name, "an integer within range");
    json.get_to(value);
  } else if constexpr (std::same_as<T, std::string>) {
    Expect(json.is_string(), name, "a string");
    json.get_to(value);
  } else if constexpr (Is<T, std::optional>) {
    Read(json, name, value.emplace(typename T::value_type()));
  } else if constexpr (Is<T, std::vector>) {
    Expect(json.is_array(), name, "an array");
    for (const Json& entry : json) {
      if (!entry.is_null()) Read(entry, "A list entry", value.emplace_back());
    }
  } else {
    Expect(json.is_object(), name, "an object");
    Fields(value, [&](const char* key, auto& field) {
      if (const auto found = json.find(key); found != json.end()) Read(*found, key, field);
    });
  }
}

template <typename T>
OrderedJson Write(T value) {
  if constexpr (std::integral<T> || std::same_as<T, std::string>) {
    return value;
  } else if constexpr (Is<T, std::optional>) {
    return value ? Write(std::move(*value)) : OrderedJson();
  } else if constexpr (Is<T, std::vector>) {
    OrderedJson array = OrderedJson::array();
    for (auto& entry : value) array.push_back(Write(std::move(entry)));
    return array;
  } else {
    OrderedJson object;
    Fields(value, [&](const char* key, auto& field) { object[key] = Write(std::move(field)); });
    return object;
  }
}

// Only counts the brackets outside strings. What else is wrong, the parser finds.
void CheckDepth(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      inString = !inString;
    } else if (inString) {
      if (c == '\\') ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > MaxDepth) throw FormatError("The document is nested too deeply.");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

template <typename Record>
std::optional<Record> ParseRecord(std::string_view text) {
  CheckDepth(text);
  std::optional<Record> record;
  try {
    if (!text.empty()) Read(Json::parse(text), "The document", record);
  } catch (const Json::exception& error) {
    throw FormatError(error.what());
  }
  return record;
}

const DllPatchEntry* IfPresent(const std::optional<DllPatchEntry>& entry) {
  return entry ? &*entry : nullptr;
}

}  // namespace

const DllPatchEntry* CorePatchEntry::ForCurrentPlatform() const {
  switch (Host::App().Platform()) {
    case PlatformKind::Android: return IfPresent(android);
    case PlatformKind::IPhone: return IfPresent(ios);
    case PlatformKind::MacOs: return IfPresent(osx ? osx : win64);
    default: return IfPresent(win64 ? win64 : osx);
  }
}

std::optional<PatchManifest> PatchManifest::Parse(std::string_view json) {
  return ParseRecord<PatchManifest>(json);
}

const CorePatchEntry* PatchManifest::FindCore(std::int32_t coreVersion) const {
  const auto found = std::ranges::find(cores, coreVersion, &CorePatchEntry::coreVersion);
  return found == cores.end() ? nullptr : &*found;
}

std::string PatchManifest::StoreUrlForCurrentPlatform(const std::string& fallbackUrl) const {
  const auto orFallback = [&](const std::string& url) { return url.empty() ? fallbackUrl : url; };
  switch (Host::App().Platform()) {
    case PlatformKind::Android: return orFallback(storeUrlAndroid);
    case PlatformKind::IPhone: return orFallback(storeUrlIos);
    default: return orFallback(storeUrlPc);
  }
}

std::optional<LocalDllMeta> LocalDllMeta::Parse(std::string_view json) {
  return ParseRecord<LocalDllMeta>(json);
}

std::string LocalDllMeta::ToJson() const { return Write(*this).dump(); }

std::optional<LocalUiManifest> LocalUiManifest::Parse(std::string_view json) {
  return ParseRecord<LocalUiManifest>(json);
}

std::string LocalUiManifest::ToJson() const { return Write(*this).dump(); }

}  // namespace Kyv::Core
