// Symbol visibility: everything is hidden by default; the shared libraries of the suite
// mark their public functions with VL_EXPORT.
#pragma once
#define VL_EXPORT __attribute__((visibility("default")))
#define VL_EXTERN_C extern "C" __attribute__((visibility("default")))
