// The components an actor class makes in its constructor, in one order both ends of a link agree on,
// so that a call to one of them can name it by its index instead of by its name.
#pragma once

#include "CoreMinimal.h"

class UClass;

class FNetDefaultComponents
{
public:
	/** The list of Class, made on first use from its class default's components, by name. */
	static const FNetDefaultComponents& Get(UClass* Class);

	/** The index of the default component of that name, or INDEX_NONE. */
	int32 IndexOf(FName Name) const;
	/** The name at Index, or none for an index past the list. */
	FName Find(uint32 Index) const;

private:
	TArray<FName> Names;
};
