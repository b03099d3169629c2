// A lens-memory recall a host asks for directly, independent of profiles, displays and
// the lens-memory worker: it runs on the calling thread and tells how it ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "projector/lens_memory_recall.h"

namespace orl {

// The time a direct recall may take when the caller names none: above the longest any
// recall can take by the retry rules, so that only a caller's own bound cuts one short.
constexpr uint32_t kDirectRecallDefaultTimeoutMs = 360000;
static_assert(kDirectRecallDefaultTimeoutMs >= kJvcRecallWorstCaseMs, "a JVC recall could outlast the default");
static_assert(kDirectRecallDefaultTimeoutMs >= kSonyRecallWorstCaseMs, "a Sony recall could outlast the default");

struct DirectRecall {
  std::string kind;     // "JvcProjector" or "SonyProjector"
  std::string address;  // dotted-decimal IPv4
  int32_t port = 0;     // 0: the family's own port
  int32_t number = 0;   // lens memory 0..9
  // The JVC password or the Sony community; none: the projector's configuration entry.
  std::optional<std::string> secret;
  // The JVC password form by name (see ParseJvcPasswordForm); none: the configuration's.
  std::optional<std::string> form;
  int32_t timeoutMs = 0;  // 0 or less: kDirectRecallDefaultTimeoutMs
};

// Checks the request and carries it out. False, without any network traffic, when the
// kind, address, port, number, form or a given community is not one of those allowed
// (a given community has four characters; an empty one means "SONY"; an empty
// password means none). No lens travel wait and no callback.
bool RecallLensMemoryDirectly(const DirectRecall& request, LensRecallResult* result);

}  // namespace orl
