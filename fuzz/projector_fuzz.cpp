// Feeds arbitrary bytes to the projector answer parsers and the address parser, and
// checks that every accepted answer really holds the bytes the parser read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "projector/ipv4_address.h"
#include "projector/jvc_protocol.h"
#include "projector/sony_sdcp.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using orl::Bytes;
  const Bytes in(reinterpret_cast<const char*>(data), size);
  // The first byte splits the rest into a first and a second answer.
  const Bytes body = size ? in.substr(1) : Bytes();
  const size_t cut = size ? data[0] % (body.size() + 1) : 0;
  const Bytes first = body.substr(0, cut), second = body.substr(cut);

  for (const char* command : {"PW", "IP", "INML5", ""}) {
    const std::string_view cmd(command);
    uint8_t value = 0;
    switch (orl::EvaluateJvcReferenceAnswer(cmd, first, &value)) {
      case orl::JvcReferenceStep::kValue:
        // acknowledgement (4 + n bytes) + response header (3 + n) + the value
        Check(first.size() >= 8 + 2 * cmd.size() && static_cast<uint8_t>(first[7 + 2 * cmd.size()]) == value);
        break;
      case orl::JvcReferenceStep::kNeedResponse:
        Check(first.size() == 4 + cmd.size());
        if (orl::EvaluateJvcResponse(cmd, second, &value))
          Check(second.size() >= 4 + cmd.size() && static_cast<uint8_t>(second[3 + cmd.size()]) == value);
        break;
      case orl::JvcReferenceStep::kFailed:
        break;
    }
    if (orl::IsJvcOperationAck(cmd, first)) Check(first.size() == 6);
  }

  for (uint16_t item : {orl::kSdcpPowerStatus, orl::kSdcpPicturePosition}) {
    uint8_t value = 0;
    if (orl::ParseSdcpGetAnswer(item, first, &value)) Check(first.size() >= 12 && static_cast<uint8_t>(first[11]) == value);
    if (orl::IsSdcpSetAnswer(item, first)) Check(first.size() >= 9);
  }
  uint16_t code = 0;
  if (orl::ParseSdcpError(first, &code))
    Check(first.size() >= 12 && code == (static_cast<uint8_t>(first[10]) << 8 | static_cast<uint8_t>(first[11])));
  if (orl::IsSdcpPacketComplete(first)) Check(first.size() >= 10u + static_cast<uint8_t>(first[9]));

  std::string canonical;
  if (orl::ParseDottedIpv4(in, &canonical)) {
    Check(in.size() >= 7 && in.size() <= 15 && canonical.size() <= in.size());
    std::string again;
    Check(orl::ParseDottedIpv4(canonical, &again) && again == canonical);
  }
  return 0;
}
