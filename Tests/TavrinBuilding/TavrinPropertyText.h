// Reads and compares reflected values through their text form, so that tests can state expected
// values as data (the way configuration and data assets state them) instead of as C++ literals.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace TavrinTest
{
	// The property's value inside Container, exported as the engine writes it to config.
	FString ExportValue(const FProperty* Property, const void* Container);

	// Imports Text into a scratch value of the property's type and compares it with the value
	// inside Container. On a mismatch or an unreadable text, OutWhy says what was found.
	bool ValueMatchesText(const FProperty* Property, const void* Container, const TCHAR* Text, FString& OutWhy);

	// A default-constructed instance of a reflected struct, built the way the engine builds
	// struct values: through the struct's own construction.
	class FStructInstance
	{
	public:
		explicit FStructInstance(const UScriptStruct* InStruct);
		~FStructInstance();
		FStructInstance(const FStructInstance&) = delete;
		FStructInstance& operator=(const FStructInstance&) = delete;

		void* Get() const { return Memory; }

	private:
		const UScriptStruct* Struct;
		void* Memory;
	};

	// The top-level property names of a struct or class, super first, in declaration order.
	TArray<FString> PropertyNames(const UStruct* Struct);
}
