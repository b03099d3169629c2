// TCP client connections.
#include "platform/win32/win32_env.h"

namespace orl {

// Placeholder until the socket implementation lands: no connection can be made.
std::unique_ptr<TcpConnection> Win32Env::TcpConnect(const std::string&, uint16_t, uint32_t) { return nullptr; }

}  // namespace orl
