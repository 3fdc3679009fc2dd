// The quantising vectors of Engine/NetSerialization.h as reflected structs. The C++ types stay in that
// header (Core types only, so that anything may use their value semantics); here the header tool
// learns them as no-export structs, and their native operations learn that they carry their own
// wire form (NetSerialize) instead of going member by member.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Class.h"
#include "Engine/NetSerialization.h"
#include "NetSerializationStructs.generated.h"

#define TAVRIN_NET_SERIALIZED_VECTOR_TRAITS(VectorType) \
	template <> \
	struct TStructOpsTypeTraits<VectorType> : public TStructOpsTypeTraitsBase2<VectorType> \
	{ \
		enum \
		{ \
			WithNetSerializer = true, \
			WithNetSharedSerialization = true, \
		}; \
	};

TAVRIN_NET_SERIALIZED_VECTOR_TRAITS(FVector_NetQuantize)
TAVRIN_NET_SERIALIZED_VECTOR_TRAITS(FVector_NetQuantize10)
TAVRIN_NET_SERIALIZED_VECTOR_TRAITS(FVector_NetQuantize100)
TAVRIN_NET_SERIALIZED_VECTOR_TRAITS(FVector_NetQuantizeNormal)

#undef TAVRIN_NET_SERIALIZED_VECTOR_TRAITS

#if !CPP

USTRUCT(noexport, BlueprintType)
struct FVector_NetQuantize : public FVector
{
};

USTRUCT(noexport, BlueprintType)
struct FVector_NetQuantize10 : public FVector
{
};

USTRUCT(noexport, BlueprintType)
struct FVector_NetQuantize100 : public FVector
{
};

USTRUCT(noexport, BlueprintType)
struct FVector_NetQuantizeNormal : public FVector
{
};

#endif
