// A Win32 function of the table that fails as the system does, for the tests that make one
// function fail: FAIL_WITH(api, SetCommState, ERROR_INVALID_PARAMETER).
#pragma once

#include "Win32Api.h"

#include <type_traits>

// A Win32 function that fails as the system does: its error as the last error (or, for the
// registry, as the result) and the failure value.
template <typename F> struct Failing;
template <typename R, typename... A> struct Failing<R (*)(A...)>
{
    template <DWORD Error> static R WINAPI call(A...)
    {
        ::SetLastError(Error);
        if constexpr (std::is_same_v<R, HANDLE>)
            return INVALID_HANDLE_VALUE;
        else if constexpr (std::is_same_v<R, LONG>)
            return LONG(Error);
        else
            return R(FALSE);
    }
};
#define FAIL_WITH(api, function, error)                                                            \
    (api).function = Failing<decltype((api).function)>::template call<error>
