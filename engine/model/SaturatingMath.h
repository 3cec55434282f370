// Sums and products of the lengths, counts and positions read from a drive
// or counted over a tree: a result that does not fit is the largest value
// of its type, so a length that wraps is past every limit, never small.
#pragma once
#include <limits>
#include <type_traits>

template <typename A, typename B>
constexpr std::common_type_t<A, B> SaturatingAdd(A a, B b)
{
    static_assert(std::is_unsigned<A>::value && std::is_unsigned<B>::value, "unsigned values only");
    using T = std::common_type_t<A, B>;
    return T(b) > std::numeric_limits<T>::max() - T(a) ? std::numeric_limits<T>::max() : T(T(a) + T(b));
}

template <typename A, typename B>
constexpr std::common_type_t<A, B> SaturatingMul(A a, B b)
{
    static_assert(std::is_unsigned<A>::value && std::is_unsigned<B>::value, "unsigned values only");
    using T = std::common_type_t<A, B>;
    return a != 0 && T(b) > std::numeric_limits<T>::max() / T(a) ? std::numeric_limits<T>::max() : T(T(a) * T(b));
}
