// Cast, CastChecked and ExactCast between reflected classes, and to native interfaces.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/ScriptInterface.h"

#include <type_traits>

namespace UE::CoreUObject::Private
{
	// Returns null for null or for an object of another type. For interfaces the address may
	// differ from the object's own, so it comes from the class rather than from a plain pointer
	// cast.
	template <class To>
	To* CastObject(UObject* Src)
	{
		if (!Src)
		{
			return nullptr;
		}
		if constexpr (std::is_base_of_v<UObject, To>)
		{
			return Src->IsA(To::StaticClass()) ? static_cast<To*>(Src) : nullptr;
		}
		else
		{
			// A native interface: the class lists where the interface sits inside the object.
			return static_cast<To*>(Src->GetInterfaceAddress(To::UClassType::StaticClass()));
		}
	}
}

// Constness is stripped for the test and comes back through the return type, so Cast<const T>
// works too.
template <class To, class From>
To* Cast(From* Src)
{
	using ToMutable = std::remove_const_t<To>;
	if constexpr (std::is_base_of_v<UObject, From>)
	{
		return UE::CoreUObject::Private::CastObject<ToMutable>(const_cast<UObject*>(static_cast<const UObject*>(Src)));
	}
	else
	{
		// From a native interface: the object behind it.
		return Src ? UE::CoreUObject::Private::CastObject<ToMutable>(dynamic_cast<UObject*>(const_cast<std::remove_const_t<From>*>(Src))) : nullptr;
	}
}

template <class To, class From>
const To* Cast(const From* Src)
{
	return Cast<To>(const_cast<From*>(Src));
}

template <class To, class From>
To* Cast(const TScriptInterface<From>& Src)
{
	return Cast<To>(Src.GetObject());
}

template <class To, class From>
To* ExactCast(From* Src)
{
	// Compares the class itself, so an object of a subclass of To gives null where Cast would
	// succeed.
	return (Src && Src->GetClass() == To::StaticClass()) ? static_cast<To*>(Src) : nullptr;
}

template <class To, class From>
To* CastChecked(From* Src)
{
	To* Result = Cast<To>(Src);
	// Null is allowed and yields null; the check fires only when there is an object and it has the
	// wrong type.
	checkf(Result || !Src, TEXT("Cast of %s to %s failed"), *((const UObject*)Src)->GetName(), TEXT("the requested type"));
	return Result;
}

template <class To, class From>
const To* CastChecked(const From* Src)
{
	return CastChecked<To>(const_cast<From*>(Src));
}
