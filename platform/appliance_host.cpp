// Whether the host process is the appliance's rendering program.
#include "platform/env.h"

namespace orl {

namespace {
// A to Z only: the names compared here are plain ASCII.
bool EqualsFolded(const WideString& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char16_t c = a[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<unsigned char>(b[i])) return false;
  }
  return i == a.size() && !b[i];
}
}  // namespace

bool HostIsAppliance() {
  Env* env = Env::Current();
  WideString path = env->HostExecutablePath();
  char16_t sep = env->PathSeparator();
  size_t cut = path.find_last_of(sep);
  WideString name = cut == WideString::npos ? path : path.substr(cut + 1);
  if (EqualsFolded(name, "tarnrender.exe")) return true;
  // Systems without executable suffixes run the same program without ".exe".
  return sep == u'/' && EqualsFolded(name, "tarnrender");
}

}  // namespace orl
