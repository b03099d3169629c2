/*
 * Sends lens-memory queries and requests to installed hooks or else to the projector control, and
 * keeps one profile id in the registry as UTF-16 text. Each hook is tested separately, so setting
 * one leaves the other on its default path. The registry reader and writer share a byte layout,
 * low byte first, and must change together.
 */
#include "profiles/profile_side_effects.h"

#include "projector/lens_memory.h"

namespace orl {

namespace {

LensMemoryHooks& Hooks() {
  static LensMemoryHooks hooks;
  return hooks;
}

const char16_t kOrlentaKey[] = u"Software\\Kelbrin\\Orlenta";
const char16_t kLastLensMemoryProfile[] = u"LastLensMemoryProfile";

}  // namespace

void RunProfileCommand(const WideString& commandLine) {
  if (commandLine.empty()) return;
  Env::Current()->StartHiddenProcess(commandLine);
}

bool ProfileLensMemoryEnabled() {
  const LensMemoryHooks& h = Hooks();
  return h.enabled ? h.enabled() : LensMemoryHandlingEnabled();
}

void RequestProfileLensMemory(const AnsiString& type, const AnsiString& address, int number) {
  const LensMemoryHooks& h = Hooks();
  if (h.request) {
    h.request(type, address, number);
  } else {
    RequestLensMemory(type, address, number);
  }
}

bool ReadLastLensMemoryProfile(AnsiString* profileId) {
  Bytes data;
  RegistryType type = RegistryType::None;
  if (!Env::Current()->RegReadValue(RegistryHive::CurrentUser, kOrlentaKey, kLastLensMemoryProfile, &data, &type))
    return false;
  WideString text;
  // Joins byte pairs, so 41 00 gives 'A'; the i + 1 bound drops an odd last byte, and text without
  // a terminator ends with the data.
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                             (static_cast<unsigned char>(data[i + 1]) << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  *profileId = WideToAnsi(text);
  return true;
}

void WriteLastLensMemoryProfile(const AnsiString& profileId) {
  const WideString text = AnsiToWide(profileId);
  Bytes data;
  data.reserve((text.size() + 1) * 2);
  for (char16_t c : text) {
    data.push_back(static_cast<char>(c & 0xFF));
    data.push_back(static_cast<char>(c >> 8));
  }
  // The terminator takes two bytes, which the + 1 in reserve counts: a 3-character id is stored as
  // 8 bytes.
  data.append(2, '\0');
  Env::Current()->RegWriteValue(RegistryHive::CurrentUser, kOrlentaKey, kLastLensMemoryProfile,
                                RegistryType::String, data);
}

void SetLensMemoryHooksForTesting(LensMemoryHooks hooks) { Hooks() = std::move(hooks); }

}  // namespace orl
