// The process-wide set-value callback: the host function that SetValue reports stored
// changes to, with its 64-bit context. Registration and reporting are safe from any
// thread; the callback itself is called on the thread that set the value, while that
// thread holds the settings handle's lock.
#pragma once

#include <cstdint>

namespace orl {

// The host's function and its arguments: context, the value's path, its kind name, the
// new value's data and its size in bytes. The one calling convention of the 64-bit
// targets is the exports' own, so the host's pointer is kept as it is handed in.
using SetValueCallback = void (*)(uint64_t context, const char* path, const char* kind, const void* data,
                                  int32_t size);

// Replaces the callback and its context; a null callback switches reporting off.
void SetSetValueCallback(SetValueCallback callback, uint64_t context);
bool HasSetValueCallback();
// Calls the registered callback with (context, path, kind, data, size); false when none
// is registered. data is passed as null when size is 0.
bool ReportSetValue(const char* path, const char* kind, const void* data, int32_t size);

}  // namespace orl
