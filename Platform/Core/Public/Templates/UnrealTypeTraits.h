// Compile-time questions about types, with the engine's names. The containers rely on these to pick
// between bitwise and element-wise operations.
#pragma once

#include "HAL/Platform.h"

#include <type_traits>

template <typename T> struct TIsEnum { enum { Value = std::is_enum_v<T> }; };
template <typename T> struct TIsArithmetic { enum { Value = std::is_arithmetic_v<T> }; };
template <typename T> struct TIsIntegral { enum { Value = std::is_integral_v<T> }; };
template <typename T> struct TIsFloatingPoint { enum { Value = std::is_floating_point_v<T> }; };
template <typename T> struct TIsSigned { enum { Value = std::is_signed_v<T> }; };
template <typename T> struct TIsPointer { enum { Value = std::is_pointer_v<std::remove_cv_t<T>> }; };
template <typename T> struct TIsMemberPointer { enum { Value = std::is_member_pointer_v<T> }; };
template <typename T> struct TIsReferenceType { enum { Value = std::is_reference_v<T> }; };
template <typename T> struct TIsLValueReferenceType { enum { Value = std::is_lvalue_reference_v<T> }; };
template <typename T> struct TIsRValueReferenceType { enum { Value = std::is_rvalue_reference_v<T> }; };
template <typename T> struct TIsFunction { enum { Value = std::is_function_v<T> }; };
template <typename T> struct TIsVoidType { enum { Value = std::is_void_v<T> }; };
template <typename T> struct TIsConst { enum { Value = std::is_const_v<T> }; };
template <typename T> struct TIsArray { enum { Value = std::is_array_v<T> }; };
template <typename T> struct TIsPODType { enum { Value = std::is_trivial_v<T> && std::is_standard_layout_v<T> }; };
template <typename T> struct TIsTriviallyDestructible { enum { Value = std::is_trivially_destructible_v<T> }; };
template <typename T> struct TIsTriviallyCopyConstructible { enum { Value = std::is_trivially_copy_constructible_v<T> }; };
template <typename T> struct TIsTriviallyCopyAssignable { enum { Value = std::is_trivially_copy_assignable_v<T> }; };
template <typename T> struct TIsTrivial { enum { Value = std::is_trivial_v<T> }; };
template <typename A, typename B> struct TIsSame { enum { Value = std::is_same_v<A, B> }; };
template <typename From, typename To> struct TPointerIsConvertibleFromTo { enum { Value = std::is_convertible_v<From*, To*> }; };
template <typename Derived, typename Base> struct TIsDerivedFrom { enum { Value = std::is_base_of_v<Base, Derived> }; };
template <typename T, typename... Args> struct TIsConstructible { enum { Value = std::is_constructible_v<T, Args...> }; };

template <typename T> struct TRemoveReference { typedef std::remove_reference_t<T> Type; };
template <typename T> struct TRemoveCV { typedef std::remove_cv_t<T> Type; };
template <typename T> struct TRemoveConst { typedef std::remove_const_t<T> Type; };
template <typename T> struct TRemovePointer { typedef std::remove_pointer_t<T> Type; };
template <typename T> struct TDecay { typedef std::decay_t<T> Type; };
template <typename T> struct TRemoveExtent { typedef std::remove_extent_t<T> Type; };
template <bool bCondition, typename TrueType, typename FalseType> struct TChooseClass { typedef std::conditional_t<bCondition, TrueType, FalseType> Result; };
template <bool bCondition, typename T = void> struct TEnableIf { };
template <typename T> struct TEnableIf<true, T> { typedef T Type; };

template <typename... Ts> struct TAnd { enum { Value = (true && ... && bool(Ts::Value)) }; };
template <typename... Ts> struct TOr { enum { Value = (false || ... || bool(Ts::Value)) }; };
template <typename T> struct TNot { enum { Value = !bool(T::Value) }; };

// Whether a value of the type may be created by filling its bytes with zero.
template <typename T> struct TIsZeroConstructType { enum { Value = std::is_enum_v<T> || std::is_arithmetic_v<T> || std::is_pointer_v<T> }; };

// Whether a value may be moved to another address with memcpy, leaving the source as dead bytes. Every
// type the engine stores in its containers is, so it is assumed unless a type says otherwise.
template <typename T> struct TIsBitwiseRelocatable { enum { Value = true }; };

// Whether the type can be compared with memcmp instead of operator==.
template <typename T> struct TCanBulkSerialize { enum { Value = false }; };

// The type to pass a value of T as a parameter: small trivially copyable values by value, the rest by
// const reference.
template <typename T>
struct TCallTraits
{
	typedef std::conditional_t<std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>, const T, const T&> ParamType;
	typedef const T& ConstReference;
	typedef T& Reference;
	typedef const T& ConstPointerType;
};

// Blocks template argument deduction through a parameter.
template <typename T> struct TIdentity { typedef T Type; };

template <typename T> struct TIsTArray { enum { Value = false }; };

// Types the engine compares by identity in containers: used where the containers would otherwise need
// to know a type's internals.
template <typename T> struct TTypeTraits
{
	typedef typename TCallTraits<T>::ParamType ConstInitType;
	typedef typename TCallTraits<T>::ConstPointerType ConstPointerType;
	enum { IsBytewiseComparable = std::is_enum_v<T> || std::is_arithmetic_v<T> || std::is_pointer_v<T> };
};
