// The result codes every platform module returns, HRESULT-shaped: 0 is
// success, a negative value a failure. One set for the whole layer; gpu::
// and hlsl:: name the same values, and the shell's E_FAIL exit status is
// this E_FAIL.
#pragma once

#include <cstdint>

namespace platform {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = int32_t(0x80004005);
constexpr HRESULT E_INVALIDARG = int32_t(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = int32_t(0x8007000E);
constexpr HRESULT E_NOTIMPL = int32_t(0x80004001);
constexpr HRESULT DXGI_ERROR_UNSUPPORTED = int32_t(0x887A0004);
inline bool Failed(HRESULT hr) { return hr < 0; }

}  // namespace platform
