// The JVC and Sony recall sequences of the lens-memory worker.
#include "projector/lens_memory_recall.h"

namespace orl {

void RecallJvcLensMemory(const std::string& address, uint8_t number, const LensNotify& notify, uint16_t port) {
  notify(true);
  JvcProjector projector(address, port);
  uint8_t power = 0;
  bool known = projector.Reference("PW", &power) || projector.Reference("PW", &power);
  if (known && power == '1') {
    std::string command = "INML";
    command += static_cast<char>('0' + number);
    uint32_t elapsed = 0;
    if (projector.Operation(command, kLensCommandTimeoutMs, &elapsed) && elapsed < kQuickAckMs)
      Env::Current()->SleepMillis(kLensTravelMs);
  }
  notify(false);
}

void RecallSonyLensMemory(const std::string& address, uint8_t number, const LensNotify& notify, uint16_t port) {
  SonyProjector projector(address, port);
  uint8_t power = 0;
  bool known = projector.GetItem(kSdcpPowerStatus, &power) || projector.GetItem(kSdcpPowerStatus, &power);
  if (!known || power != kSdcpPowerOn) return;
  uint8_t position = 0;
  if (projector.GetItem(kSdcpPicturePosition, &position) && position == number) return;
  notify(true);
  if (projector.SetItem(kSdcpPicturePosition, number, /*awaitReply=*/true, kLensCommandTimeoutMs))
    Env::Current()->SleepMillis(kLensTravelMs);
  notify(false);
}

}  // namespace orl
