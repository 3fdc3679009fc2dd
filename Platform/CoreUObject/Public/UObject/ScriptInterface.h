// An object together with the native interface inside it.
#pragma once

#include "CoreMinimal.h"

// Pairs an object with the address of one native interface inside it. The untyped base stores the
// two raw pointers and owns neither; the template fills both from a single object pointer and
// hands the interface back typed.
class UObject;

class FScriptInterface
{
public:
	FScriptInterface() = default;
	FScriptInterface(UObject* InObject, void* InInterface)
		: ObjectPointer(InObject)
		, InterfacePointer(InInterface)
	{
	}

	UObject* GetObject() const { return ObjectPointer; }
	void* GetInterface() const { return ObjectPointer ? InterfacePointer : nullptr; }
	void SetObject(UObject* InObject) { ObjectPointer = InObject; }
	void SetInterface(void* InInterface) { InterfacePointer = InInterface; }
	explicit operator bool() const { return ObjectPointer != nullptr; }
	friend bool operator==(const FScriptInterface& A, const FScriptInterface& B) { return A.ObjectPointer == B.ObjectPointer && A.InterfacePointer == B.InterfacePointer; }
	friend bool operator!=(const FScriptInterface& A, const FScriptInterface& B) { return !(A == B); }

private:
	UObject* ObjectPointer = nullptr;
	void* InterfacePointer = nullptr;
};

/** Finds the native interface in an object (Templates/Casts.h does the work). */
COREUOBJECT_API void* FindNativeInterfaceAddress(UObject* Object, const class UClass* InterfaceClass);

template <class InterfaceType>
class TScriptInterface : public FScriptInterface
{
public:
	TScriptInterface() = default;
	TScriptInterface(std::nullptr_t) {}
	template <class UObjectType>
	TScriptInterface(UObjectType* Source)
	{
		SetObject(Source);
		// The interface part can sit at a different address than the object, so it is looked up
		// rather than cast. A null Source skips the lookup and leaves both pointers null.
		SetInterface(Source ? FindNativeInterfaceAddress((UObject*)Source, InterfaceType::UClassType::StaticClass()) : nullptr);
	}

	// Casting from void* adjusts nothing, so the stored address must already be that of the
	// InterfaceType part.
	InterfaceType* GetInterface() const { return (InterfaceType*)FScriptInterface::GetInterface(); }
	InterfaceType* operator->() const { return GetInterface(); }
	InterfaceType& operator*() const { return *GetInterface(); }
	// Stricter than the base test: an object stored with a null interface is false here but true
	// as an FScriptInterface.
	explicit operator bool() const { return GetInterface() != nullptr; }
	friend bool operator==(const TScriptInterface& A, const TScriptInterface& B) { return A.GetObject() == B.GetObject(); }
	friend bool operator!=(const TScriptInterface& A, const TScriptInterface& B) { return !(A == B); }
};
