#pragma once
// The tests that set an address-space limit (in a process of their own) skip under the sanitizers,
// which reserve more address space than such a limit leaves.
namespace sxtest
{
constexpr bool sanitizerReservesAddressSpace()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

inline constexpr const char* kAddressLimitSkipped =
    "the sanitizers reserve more address space than the limit leaves";
} // namespace sxtest
