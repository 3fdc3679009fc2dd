// A class reference restricted to T and its subclasses; one pointer, as a class property stores.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

template <class TClass>
class TSubclassOf
{
public:
	TSubclassOf() = default;
	TSubclassOf(std::nullptr_t) {}
	TSubclassOf(UClass* From)
		: Class(From)
	{
	}
	template <class U, typename = std::enable_if_t<std::is_convertible_v<U*, TClass*>>>
	TSubclassOf(const TSubclassOf<U>& From)
		: Class(*From)
	{
	}

	TSubclassOf& operator=(UClass* From)
	{
		Class = From;
		return *this;
	}

	/** The class, or null when it is not T or a subclass of it. */
	UClass* Get() const
	{
		return (Class && Class->IsChildOf(TClass::StaticClass())) ? Class : nullptr;
	}
	UClass* operator*() const { return Get(); }
	UClass* operator->() const { return Get(); }
	operator UClass*() const { return Get(); }
	TClass* GetDefaultObject() const
	{
		UClass* Valid = Get();
		return Valid ? static_cast<TClass*>(Valid->GetDefaultObject()) : nullptr;
	}

	friend uint32 GetTypeHash(const TSubclassOf& Ref) { return GetTypeHash((const void*)Ref.Class); }

private:
	UClass* Class = nullptr;
};
