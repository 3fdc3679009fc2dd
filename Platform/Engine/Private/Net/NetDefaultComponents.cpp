#include "NetDefaultComponents.h"
#include "Components/ActorComponent.h"
#include "UObject/Class.h"
#include "UObject/UObjectHash.h"

#include <map>
#include <memory>

const FNetDefaultComponents& FNetDefaultComponents::Get(UClass* Class)
{
	// Classes live until the object system shuts down, and so do their lists.
	static std::map<const UClass*, std::unique_ptr<FNetDefaultComponents>> Lists;
	std::unique_ptr<FNetDefaultComponents>& List = Lists[Class];
	if (List)
	{
		return *List;
	}
	List = std::make_unique<FNetDefaultComponents>();
	// The class default holds what every instance's constructor makes, whatever an instance has
	// destroyed or added since, so an index means the same on both ends.
	UObject* Default = Class ? Class->GetDefaultObject() : nullptr;
	if (!Default)
	{
		return *List;
	}
	TArray<UObject*> Subobjects;
	GetObjectsWithOuter(Default, Subobjects, false);
	for (const UObject* Subobject : Subobjects)
	{
		if (Subobject->IsA(UActorComponent::StaticClass()) && Subobject->HasAnyFlags(RF_DefaultSubObject))
		{
			List->Names.Add(Subobject->GetFName());
		}
	}
	List->Names.Sort([](const FName& A, const FName& B)
	{
		return A.ToString().Compare(B.ToString(), ESearchCase::CaseSensitive) < 0;
	});
	return *List;
}

int32 FNetDefaultComponents::IndexOf(FName Name) const
{
	return Names.IndexOfByKey(Name);
}

FName FNetDefaultComponents::Find(uint32 Index) const
{
	return Index < (uint32)Names.Num() ? Names[(int32)Index] : NAME_None;
}
