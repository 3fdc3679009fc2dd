// A class's remote functions in one order that both ends of a link agree on, since both load the
// same classes: a call names its function by its index in this order instead of by its name.
#pragma once

#include "CoreMinimal.h"

class UClass;
class UFunction;

class FNetRemoteFunctions
{
public:
	/** The list of Class, made on first use: its super class's remote functions, then those it adds itself, by name. */
	static const FNetRemoteFunctions& Get(const UClass* Class);

	/** The index of the remote function of that name, or INDEX_NONE if the class has none. */
	int32 IndexOf(FName FunctionName) const;
	/** The remote function at Index as this class runs it, or null for an index past the list. */
	UFunction* Find(uint32 Index) const;
	int32 Num() const { return Functions.Num(); }

private:
	TArray<UFunction*> Functions;
	TMap<FName, int32> IndexByName;
};
