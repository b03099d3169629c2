// The fake atiadlxx.dll of the Windows tests: the ADL2 functions over the shared fake.
#include "tests/fakes/dll/fake_adl.h"

// Exports the ADL2 names as thin C functions that forward their arguments to the fake in
// fake_adl.h, plus stubs that only return its failure code. C linkage keeps the names unmangled,
// so they can be looked up as written. On Windows the DLL has its own copy of the fake's static
// state, so knobs set in the test program don't reach it.
#define ORL_FAKE_EXPORT extern "C" __declspec(dllexport)

// Has to succeed first: it hands out the context the queries compare against and stores the
// allocator that DisplayInfo needs.
ORL_FAKE_EXPORT int32_t ADL2_Main_Control_Create(fakeadl::Alloc a, int32_t c, void** ctx) {
  return fakeadl::MainControlCreate(a, c, ctx);
}
ORL_FAKE_EXPORT int32_t ADL2_Main_Control_Refresh(void* ctx) { return fakeadl::MainControlRefresh(ctx); }
ORL_FAKE_EXPORT int32_t ADL2_Main_Control_Destroy(void* ctx) { return fakeadl::MainControlDestroy(ctx); }
ORL_FAKE_EXPORT int32_t ADL2_Adapter_NumberOfAdapters_Get(void* ctx, int32_t* n) {
  return fakeadl::NumberOfAdapters(ctx, n);
}
// Fails unless the byte count is exactly 1572 per adapter, so 1572 for the default single one.
ORL_FAKE_EXPORT int32_t ADL2_Adapter_AdapterInfo_Get(void* ctx, void* info, int32_t bytes) {
  return fakeadl::AdapterInfo(ctx, info, bytes);
}
// The returned block comes from the caller's allocator, so the caller has to release it.
ORL_FAKE_EXPORT int32_t ADL2_Display_DisplayInfo_Get(void* ctx, int32_t a, int32_t* n, void** info, int32_t f) {
  return fakeadl::DisplayInfo(ctx, a, n, info, f);
}
ORL_FAKE_EXPORT int32_t ADL2_Display_EdidData_Get(void* ctx, int32_t a, int32_t d, void* request) {
  return fakeadl::EdidData(ctx, a, d, request);
}

// The rest of the required set: present, never called on the EDID path.
#define ORL_FAKE_UNSUPPORTED(name) \
  ORL_FAKE_EXPORT int32_t name() { return fakeadl::Unsupported(); }
ORL_FAKE_UNSUPPORTED(ADL2_Display_DDCBlockAccess_Get)
ORL_FAKE_UNSUPPORTED(ADL2_Display_Size_Get)
ORL_FAKE_UNSUPPORTED(ADL2_Display_SupportedPixelFormat_Get)
ORL_FAKE_UNSUPPORTED(ADL2_Display_PixelFormat_Get)
ORL_FAKE_UNSUPPORTED(ADL2_Display_PixelFormat_Set)
ORL_FAKE_UNSUPPORTED(ADL2_DFP_PixelFormat_Caps)
ORL_FAKE_UNSUPPORTED(ADL2_DFP_PixelFormat_Get)
ORL_FAKE_UNSUPPORTED(ADL2_DFP_PixelFormat_Set)
ORL_FAKE_UNSUPPORTED(ADL2_Display_CustomizedModeListNum_Get)
ORL_FAKE_UNSUPPORTED(ADL2_Display_CustomizedModeList_Get)
ORL_FAKE_UNSUPPORTED(ADL2_Display_CustomizedMode_Add)
ORL_FAKE_UNSUPPORTED(ADL2_Display_CustomizedMode_Delete)
ORL_FAKE_UNSUPPORTED(ADL2_Display_CustomizedMode_Validate)
ORL_FAKE_UNSUPPORTED(ADL2_Display_ModeTimingOverrideList_Get)
ORL_FAKE_UNSUPPORTED(ADL2_Display_ModeTimingOverride_Get)
ORL_FAKE_UNSUPPORTED(ADL2_Display_ModeTimingOverride_Set)
ORL_FAKE_UNSUPPORTED(ADL2_Display_Modes_Get)
ORL_FAKE_UNSUPPORTED(ADL2_Display_Modes_Set)
