/*
 * Reports the device's language, identifier and platform and the app's version. Each getter looks
 * first for an override, held in one process-wide structure behind one mutex, and otherwise works
 * out the real value. The identifier is a SHA-256 hash of the machine id and user, or of a random
 * id kept in the data folder when no machine id can be read. Language comes from the locale
 * environment variables.
 */
#include "host/device.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <random>

#include "host/files.h"
#include "host/log.h"
#include "host/paths.h"
#include "host/text.h"
#include "host/version.h"

namespace host {
namespace {

// Mixed into the device identifier so that it differs from any other
// program's hash of the same machine id.
constexpr std::string_view kIdSalt = "randomiser-toolbox/device-id/1";
// Renaming this file would give a new identifier to machines that depend on the kept id.
constexpr std::string_view kIdFile = "device-id";

// Fields are read and written with the mutex held. An empty optional means the real value is used,
// and an empty machineIdFiles means the standard paths.
struct Overrides {
  std::mutex mutex;
  std::optional<DeviceLanguage> language;
  std::optional<std::string> id;
  std::optional<Platform> platform;
  std::optional<std::string> version;
  std::vector<std::filesystem::path> machineIdFiles;
  std::string processId;  // the last resort when no id can be kept
};

// Built on first call, which C++ makes thread-safe, so a setter works even during static
// initialisation.
Overrides& overrides() {
  static Overrides o;
  return o;
}

struct LanguageCode {
  std::string_view code;
  DeviceLanguage language;
};

// ISO 639 codes (and the old ones some systems still use) of the listed languages.
constexpr LanguageCode kLanguageCodes[] = {
    {"af", DeviceLanguage::Afrikaans},     {"ar", DeviceLanguage::Arabic},        {"eu", DeviceLanguage::Basque},
    {"be", DeviceLanguage::Belarusian},    {"bg", DeviceLanguage::Bulgarian},     {"ca", DeviceLanguage::Catalan},
    {"zh", DeviceLanguage::Chinese},       {"cs", DeviceLanguage::Czech},         {"da", DeviceLanguage::Danish},
    {"nl", DeviceLanguage::Dutch},         {"en", DeviceLanguage::English},       {"et", DeviceLanguage::Estonian},
    {"fo", DeviceLanguage::Faroese},       {"fi", DeviceLanguage::Finnish},       {"fr", DeviceLanguage::French},
    {"de", DeviceLanguage::German},        {"el", DeviceLanguage::Greek},         {"he", DeviceLanguage::Hebrew},
    {"iw", DeviceLanguage::Hebrew},        {"hu", DeviceLanguage::Hungarian},     {"is", DeviceLanguage::Icelandic},
    {"id", DeviceLanguage::Indonesian},    {"in", DeviceLanguage::Indonesian},    {"it", DeviceLanguage::Italian},
    {"ja", DeviceLanguage::Japanese},      {"ko", DeviceLanguage::Korean},        {"lv", DeviceLanguage::Latvian},
    {"lt", DeviceLanguage::Lithuanian},    {"no", DeviceLanguage::Norwegian},     {"nb", DeviceLanguage::Norwegian},
    {"nn", DeviceLanguage::Norwegian},     {"pl", DeviceLanguage::Polish},        {"pt", DeviceLanguage::Portuguese},
    {"ro", DeviceLanguage::Romanian},      {"ru", DeviceLanguage::Russian},       {"sr", DeviceLanguage::SerboCroatian},
    {"hr", DeviceLanguage::SerboCroatian}, {"bs", DeviceLanguage::SerboCroatian}, {"sh", DeviceLanguage::SerboCroatian},
    {"sk", DeviceLanguage::Slovak},        {"sl", DeviceLanguage::Slovenian},     {"es", DeviceLanguage::Spanish},
    {"sv", DeviceLanguage::Swedish},       {"th", DeviceLanguage::Thai},          {"tr", DeviceLanguage::Turkish},
    {"uk", DeviceLanguage::Ukrainian},     {"vi", DeviceLanguage::Vietnamese},
};

// An empty variable counts as unset, so LC_ALL="" lets the next variable decide. The text is
// copied because a later change to the environment may invalidate getenv's pointer.
std::optional<std::string> envValue(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

// High half first: the byte 0xaf becomes "af".
std::string toHex(const unsigned char* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0f]);
  }
  return out;
}

// Requires at least 16 digits, in either case and with no upper limit, so an empty or cut-short id
// file is rejected. The 32 digits from randomHex pass.
bool isHexId(std::string_view text) {
  if (text.size() < 16) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

std::string randomHex() {
  std::random_device entropy;
  unsigned char bytes[16];
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(entropy() & 0xff);
  return toHex(bytes, sizeof bytes);
}

// The first file with text left after trimming wins; unreadable and blank ones are passed over.
// Trimming keeps a trailing newline from changing the hash.
std::optional<std::string> machineId(const std::vector<std::filesystem::path>& files) {
  for (const auto& file : files) {
    const auto text = readFileText(file);
    if (!text) continue;
    const std::string id(trim(*text));
    if (!id.empty()) return id;
  }
  return std::nullopt;
}

// A random id kept in the data folder, for machines without a machine id.
std::string keptRandomId() {
  std::string error;
  if (auto text = readDataText(kIdFile, &error)) {
    const std::string id(trim(*text));
    if (isHexId(id)) return id;
    logWarning("the device id file in the data folder is unreadable; making a new one");
  }
  const std::string id = randomHex();
  // The newline is trimmed off again on reading, so the next run gets the same id.
  if (writeDataText(kIdFile, id + "\n", &error)) return id;

  // Nowhere to keep it: one id for the life of this process, so at least the
  // run is consistent.
  logWarning("cannot keep a device id (" + error + "); using one for this run only");
  Overrides& o = overrides();
  std::lock_guard lock(o.mutex);
  // Only the first call sets it. Returning the local id instead would give a different device id
  // on each call. The caller must not hold the mutex, which is not recursive.
  if (o.processId.empty()) o.processId = randomHex();
  return o.processId;
}

// ---- SHA-256 (FIPS 180-4) ----

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be from 1 to 31, as shifting 32 bits by 32 is undefined; the calls here use 2 to 25.
constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one block of exactly 64 bytes into the running state h. Blocks must come in message order,
// since each starts from the state the last one left.
void compress(uint32_t (&h)[8], const unsigned char* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = (uint32_t{block[4 * i]} << 24) | (uint32_t{block[4 * i + 1]} << 16) | (uint32_t{block[4 * i + 2]} << 8) |
           uint32_t{block[4 * i + 3]};
  // Each new word draws on those 2, 7, 15 and 16 places back, so the schedule has to be filled
  // upwards.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    // The (e & f) ^ (~e & g) part takes each bit from f where e has a 1 and from g where it has a
    // 0.
    const uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    // The last part is a majority vote: each bit is the value that at least two of a, b and c
    // share.
    const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // The variables shift down one place, oldest first, so each is copied before it is
    // overwritten. e needs the old d, and a comes last.
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The block's result is added to the state it started from; wrapping at 32 bits is part of the
  // algorithm.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  h[5] += f;
  h[6] += g;
  h[7] += k;
}

}  // namespace

// Pads a copy of the input to whole 64-byte blocks, compresses them in turn and returns 64
// lowercase hex digits. Empty input is valid and takes one block.
std::string sha256Hex(std::string_view bytes) {
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string message(bytes);
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  // The marker byte is added even when the length already fits. Three bytes become 4, are
  // zero-filled to 56 and reach 64 with the length. An input of 56 bytes has no room left, so it
  // fills to 120 and takes two blocks.
  message.push_back(static_cast<char>(0x80));
  while (message.size() % 64 != 56) message.push_back('\0');
  // The length goes in as bits, highest byte first: three bytes of input end in 0x18, which is 24.
  for (int i = 7; i >= 0; --i) message.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
  // Read as unsigned, since a signed char above 0x7f would be sign-extended when widened to a
  // word.
  const auto* data = reinterpret_cast<const unsigned char*>(message.data());
  for (size_t offset = 0; offset < message.size(); offset += 64) compress(h, data + offset);
  unsigned char digest[32];
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<unsigned char>((h[i] >> (24 - 8 * j)) & 0xff);
  return toHex(digest, sizeof digest);
}

// A value without a name is reported under the name of kNoDeviceLanguage.
std::string_view deviceLanguageName(DeviceLanguage language) {
  const std::string_view name = enumName(language);
  return name.empty() ? enumName(kNoDeviceLanguage) : name;
}

std::optional<DeviceLanguage> deviceLanguageFromName(std::string_view name) {
  return enumFromName<DeviceLanguage>(name);
}

// "pt_BR.UTF-8" splits into "pt" and "br" and gives Portuguese; "C" matches nothing and gives
// kNoDeviceLanguage.
DeviceLanguage languageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const size_t languageEnd = locale.find_first_of("_.@");
  const std::string language = toLower(locale.substr(0, languageEnd));
  std::string territory;
  if (languageEnd != std::string_view::npos && locale[languageEnd] == '_') {
    const std::string_view rest = locale.substr(languageEnd + 1);
    territory = toLower(rest.substr(0, rest.find_first_of(".@")));
  }
  // Only Chinese depends on the territory: "zh_TW" is traditional and "zh_SG" simplified. Plain
  // "zh", or another territory, falls through to the table and gives Chinese.
  if (language == "zh") {
    if (territory == "tw" || territory == "hk" || territory == "mo") return DeviceLanguage::ChineseTraditional;
    if (territory == "cn" || territory == "sg") return DeviceLanguage::ChineseSimplified;
  }
  for (const auto& entry : kLanguageCodes)
    if (entry.code == language) return entry.language;
  return kNoDeviceLanguage;
}

DeviceLanguage deviceLanguage() {
  {
    Overrides& o = overrides();
    std::lock_guard lock(o.mutex);
    if (o.language) return *o.language;
  }
  // The first variable that is set decides, even if its language is not listed: LC_ALL=C with
  // LANG=de_DE gives kNoDeviceLanguage, not German.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (auto value = envValue(name)) return languageFromLocale(*value);
  return kNoDeviceLanguage;
}

// Passing nullopt goes back to the environment.
void setDeviceLanguageOverride(std::optional<DeviceLanguage> language) {
  Overrides& o = overrides();
  std::lock_guard lock(o.mutex);
  o.language = language;
}

// An override is returned as it stands, without hashing. Otherwise the result is 64 hex digits, so
// the raw machine id is never returned.
std::string deviceId() {
  std::vector<std::filesystem::path> files;
  {
    Overrides& o = overrides();
    std::lock_guard lock(o.mutex);
    if (o.id) return *o.id;
    // Copied so that the lock is released before files are read; keptRandomId may take the same
    // mutex and would deadlock.
    files = o.machineIdFiles;
  }
  if (files.empty()) files = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
  if (auto machine = machineId(files)) {
    // The user id makes two accounts on one machine differ. Changing any part of this text,
    // separators included, changes every identifier derived from it.
    return sha256Hex(std::string(kIdSalt) + "\n" + *machine + "\n" + std::to_string(::getuid()));
  }
  // The "kept" tag sets this input apart from the machine id form above.
  return sha256Hex(std::string(kIdSalt) + "\nkept\n" + keptRandomId());
}

void setDeviceIdOverride(std::optional<std::string> id) {
  Overrides& o = overrides();
  std::lock_guard lock(o.mutex);
  o.id = std::move(id);
}

// An empty list restores the standard paths.
void setMachineIdFilesForTesting(std::vector<std::filesystem::path> files) {
  Overrides& o = overrides();
  std::lock_guard lock(o.mutex);
  o.machineIdFiles = std::move(files);
}

// Without a default label, compilers can warn when a new Platform value is not handled. Values
// outside the enum also end up as "Unknown".
std::string_view platformName(Platform kind) {
  switch (kind) {
    case Platform::Linux: return "Linux";
    case Platform::Windows: return "Windows";
    case Platform::MacOS: return "MacOS";
    case Platform::Android: return "Android";
    case Platform::iOS: return "iOS";
    case Platform::Unknown: break;
  }
  return "Unknown";
}

// Without an override the answer is fixed at compile time. Android is tested before Linux because
// its compilers define __linux__ too.
Platform platform() {
  Overrides& o = overrides();
  std::lock_guard lock(o.mutex);
  if (o.platform) return *o.platform;
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__)
  return Platform::MacOS;
#elif defined(_WIN32)
  return Platform::Windows;
#elif defined(__linux__)
  return Platform::Linux;
#else
  return Platform::Unknown;
#endif
}

void setPlatformOverride(std::optional<Platform> kind) {
  Overrides& o = overrides();
  std::lock_guard lock(o.mutex);
  o.platform = kind;
}

// Returns a copy, so the caller's text stays valid if the override changes later.
std::string appVersion() {
  Overrides& o = overrides();
  std::lock_guard lock(o.mutex);
  return o.version ? *o.version : std::string(version::kText);
}

// An empty string is still an override and is returned as the version; only nullopt brings back
// version::kText.
void setAppVersionOverride(std::optional<std::string> text) {
  Overrides& o = overrides();
  std::lock_guard lock(o.mutex);
  o.version = std::move(text);
}

}  // namespace host
