// Forward declarations of the containers, with their default arguments given once, here.
#pragma once

#include "HAL/Platform.h"

// Lets headers name the containers without pulling in their definitions. C++ allows a default
// template argument to be given only once, so the definitions in Map.h and Set.h repeat these
// parameters without defaults.
class FDefaultAllocator;
class FDefaultSetAllocator;
class FDefaultSparseArrayAllocator;

template <typename InElementType, typename InAllocator = FDefaultAllocator> class TArray;
template <typename InElementType> class TArrayView;
template <typename InElementType, typename Allocator = FDefaultSparseArrayAllocator> class TSparseArray;
template <typename ElementType, bool bInAllowDuplicateKeys = false> struct DefaultKeyFuncs;
template <typename InElementType, typename KeyFuncs = DefaultKeyFuncs<InElementType>, typename Allocator = FDefaultSetAllocator> class TSet;
template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys> struct TDefaultMapHashableKeyFuncs;
template <typename InKeyType, typename InValueType, typename SetAllocator = FDefaultSetAllocator, typename KeyFuncs = TDefaultMapHashableKeyFuncs<InKeyType, InValueType, false>> class TMap;
// The true passed here, against false for TMap, is what makes the underlying set keep several
// pairs with equal keys.
template <typename InKeyType, typename InValueType, typename SetAllocator = FDefaultSetAllocator, typename KeyFuncs = TDefaultMapHashableKeyFuncs<InKeyType, InValueType, true>> class TMultiMap;
