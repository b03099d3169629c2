// Checking and running a direct lens-memory recall.
#include "projector/direct_recall.h"

#include "projector/ipv4_address.h"
#include "projector/projector_config.h"

namespace orl {

bool RecallLensMemoryDirectly(const DirectRecall& request, LensRecallResult* result) {
  bool jvc = request.kind == "JvcProjector";
  if (!jvc && request.kind != "SonyProjector") return false;
  std::string address;
  if (!ParseDottedIpv4(request.address, &address)) return false;
  // Must come before the narrowing casts below: as uint16_t a port of 65536 would become 0, which
  // selects the family's own port.
  if (request.port < 0 || request.port > 65535 || request.number < 0 || request.number > 9) return false;

  // The lookup takes the canonical address, so an address written with leading zeros is looked up
  // like one without.
  ProjectorSecrets configured = LoadProjectorSecrets(address);
  LensRecallOptions options;
  options.port = static_cast<uint16_t>(request.port);
  options.waitTravel = false;
  // A secret that is present wins even when it is empty, which means no password; only an absent
  // one falls back to the configuration.
  options.jvc.password = request.secret ? *request.secret : configured.password;
  options.jvc.form = configured.form;
  if (request.form && !request.form->empty() && !ParseJvcPasswordForm(*request.form, &options.jvc.form)) return false;
  std::string community = jvc ? std::string() : request.secret ? *request.secret : configured.community;
  if (!community.empty()) options.community = community;
  if (!jvc && request.secret && !request.secret->empty() && request.secret->size() != kSdcpCommunityBytes)
    return false;
  // The time starts to run here, after the configuration was read. Testing for a positive value
  // first keeps a negative one from turning into a huge unsigned bound.
  options.deadline = Deadline::After(request.timeoutMs > 0 ? static_cast<uint32_t>(request.timeoutMs)
                                                           : kDirectRecallDefaultTimeoutMs);

  auto quiet = [](bool) {};
  uint8_t number = static_cast<uint8_t>(request.number);
  *result = jvc ? RecallJvcLensMemory(address, number, quiet, options)
                : RecallSonyLensMemory(address, number, quiet, options);
  WipeString(&community);
  WipeString(&options.community);
  return true;
}

}  // namespace orl
