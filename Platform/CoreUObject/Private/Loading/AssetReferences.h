// Finding the asset paths a property value refers to, before the value is imported.
#pragma once

#include "CoreMinimal.h"

class FProperty;
class UClass;

namespace UE::CoreUObject::Loading
{
	/** Where one path stands in a value's text. */
	struct FReferenceToken
	{
		int32 Start = 0;
		int32 Len = 0;
		FString Path;
	};

	/** Whether a value of the property can hold a hard object reference (soft references are not loaded with an asset). */
	bool HasHardReference(const FProperty* Property);

	/** Every "/..." path that stands as a whole element of the value: bare, quoted or in the class decoration. */
	void FindReferenceTokens(const FString& Value, TArray<FReferenceToken>& Out);

	/**
	 * The class an object named at Offset of the value must have: that of the object property the
	 * value's structure puts there (through arrays, sets, maps and struct members); nullptr when
	 * none does.
	 */
	UClass* ReferenceClassAt(const FProperty* Property, const FString& Value, int32 Offset);

	/** The value with the given tokens replaced by None. */
	FString WithTokensAsNone(const FString& Value, const TArray<FReferenceToken>& Tokens);
}
