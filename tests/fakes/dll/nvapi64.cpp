// The fake nvapi64.dll of the Windows tests: NVAPI's one export over the shared fake.
#include "tests/fakes/dll/fake_nvapi.h"

extern "C" __declspec(dllexport) void* nvapi_QueryInterface(uint32_t id) { return fakenvapi::QueryInterface(id); }
