#include "displays/settings_id.h"

#include <zlib.h>


namespace orl {

namespace {

void AppendLittleEndian(uint32_t v, Bytes* out) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Date in the upper 16 bits (years since 1980, month, day), time in the lower 16
// (hours, minutes, seconds / 2).
uint32_t DosDateTime(const Env::LocalTime& t) {
  const uint32_t date = (static_cast<uint32_t>(t.year - 1980) << 9) | (static_cast<uint32_t>(t.month) << 5) |
                        static_cast<uint32_t>(t.day);
  const uint32_t time = (static_cast<uint32_t>(t.hour) << 11) | (static_cast<uint32_t>(t.minute) << 5) |
                        static_cast<uint32_t>(t.second / 2);
  return (date << 16) | (time & 0xFFFF);
}

}  // namespace

AnsiString NewSettingsId() {
  Env* env = Env::Current();
  Bytes seed;
  AppendLittleEndian(env->TickCount(), &seed);
  AppendLittleEndian(env->Random() % 0x7FFFFFFFu, &seed);
  // A volume whose information cannot be read reports serial 0 and adds nothing.
  if (uint32_t serial = env->SystemVolumeSerial()) AppendLittleEndian(serial, &seed);
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(seed.data()), static_cast<uInt>(seed.size())));
  const uint64_t id = (static_cast<uint64_t>(DosDateTime(env->Now())) << 32) | crc;
  // Upper-case hexadecimal without leading zeros.
  AnsiString text;
  for (int shift = 60; shift >= 0; shift -= 4) {
    const unsigned digit = static_cast<unsigned>((id >> shift) & 0xF);
    if (text.empty() && digit == 0 && shift > 0) continue;
    text.push_back("0123456789ABCDEF"[digit]);
  }
  return text;
}

}  // namespace orl
