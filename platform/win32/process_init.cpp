// Process-level services on Windows.
#include <windows.h>

#include "platform/process_init.h"

namespace orl {

void SetLibraryFloatingPointControl() {
  // Masks every x87 exception (0x3F), extended precision (0x300), affine infinity (0x1000).
  unsigned short cw = 0x133F;
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
}

void EndProcessNow(int exitCode) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
  ExitProcess(static_cast<UINT>(exitCode));
}

bool ProcessHasModule(const WideString& fileName) {
  std::wstring name(fileName.begin(), fileName.end());
  return GetModuleHandleW(name.c_str()) != nullptr;
}

}  // namespace orl
