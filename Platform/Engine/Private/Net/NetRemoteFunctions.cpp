#include "NetRemoteFunctions.h"
#include "UObject/Class.h"

#include <map>
#include <memory>

const FNetRemoteFunctions& FNetRemoteFunctions::Get(const UClass* Class)
{
	// Classes live until the object system shuts down, and so do their lists.
	static std::map<const UClass*, std::unique_ptr<FNetRemoteFunctions>> Lists;
	std::unique_ptr<FNetRemoteFunctions>& List = Lists[Class];
	if (List)
	{
		return *List;
	}
	List = std::make_unique<FNetRemoteFunctions>();
	if (!Class)
	{
		return *List;
	}
	if (const UClass* Super = Class->GetSuperClass())
	{
		const FNetRemoteFunctions& Inherited = Get(Super);
		List->Functions = Inherited.Functions;
		List->IndexByName = Inherited.IndexByName;
	}
	// An override keeps the index of the function it overrides; only new names are appended, in
	// name order, so that the order does not depend on how the class's functions were registered.
	TArray<UFunction*> Added;
	for (UField* Field = Class->Children; Field; Field = Field->Next)
	{
		UFunction* Function = Cast<UFunction>(Field);
		if (!Function || !Function->HasAnyFunctionFlags(FUNC_Net))
		{
			continue;
		}
		if (const int32* Inherited = List->IndexByName.Find(Function->GetFName()))
		{
			List->Functions[*Inherited] = Function;
		}
		else
		{
			Added.Add(Function);
		}
	}
	Added.Sort([](const UFunction& A, const UFunction& B)
	{
		return A.GetName().Compare(B.GetName(), ESearchCase::CaseSensitive) < 0;
	});
	for (UFunction* Function : Added)
	{
		List->IndexByName.Add(Function->GetFName(), List->Functions.Add(Function));
	}
	return *List;
}

int32 FNetRemoteFunctions::IndexOf(FName FunctionName) const
{
	const int32* Found = IndexByName.Find(FunctionName);
	return Found ? *Found : INDEX_NONE;
}

UFunction* FNetRemoteFunctions::Find(uint32 Index) const
{
	return Index < (uint32)Functions.Num() ? Functions[(int32)Index] : nullptr;
}
