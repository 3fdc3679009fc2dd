#include "Player/TavrinMeleeComponent.h"

#include "GameFramework/Actor.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace
{
	const TCHAR* const HarvesterClassMarker = TEXT("SorvaneHarvester");
	const TCHAR* const ToolTagPrefix = TEXT("Tool.");
}

UActorComponent* UTavrinMeleeComponent::FindSorvaneHarvester(const AActor* Actor)
{
	if (!Actor)
	{
		return nullptr;
	}
	for (UActorComponent* Component : Actor->GetComponents())
	{
		if (Component && Component->GetClass()->GetName().Contains(HarvesterClassMarker, ESearchCase::IgnoreCase))
		{
			return Component;
		}
	}
	return nullptr;
}

bool UTavrinMeleeComponent::ReadHarvesterTool(UObject* Harvester, FName& OutToolTag, float& OutDamage)
{
	OutToolTag = NAME_None;
	OutDamage = 0.0f;
	if (!Harvester)
	{
		return false;
	}
	UFunction* GetCurrentTool = Harvester->FindFunction(FName(TEXT("GetCurrentTool")));
	const FStructProperty* ReturnProperty = GetCurrentTool ? CastField<FStructProperty>(GetCurrentTool->GetReturnProperty()) : nullptr;
	if (!ReturnProperty || !ReturnProperty->Struct)
	{
		return false;
	}
	const UScriptStruct* Record = ReturnProperty->Struct;
	const FArrayProperty* TagsProperty = CastField<FArrayProperty>(Record->FindPropertyByName(FName(TEXT("Tags"))));
	const FFloatProperty* DamageProperty = CastField<FFloatProperty>(Record->FindPropertyByName(FName(TEXT("Damage"))));
	if (!TagsProperty || !CastField<FNameProperty>(TagsProperty->Inner) || !DamageProperty)
	{
		return false;
	}

	// The engine's parameter block: zeroed, every parameter constructed, destroyed after the call.
	TArray<uint8> Block;
	Block.SetNumZeroed(FMath::Max<int32>(GetCurrentTool->ParmsSize, GetCurrentTool->GetPropertiesSize()));
	GetCurrentTool->InitializeStruct(Block.GetData());
	Harvester->ProcessEvent(GetCurrentTool, Block.GetData());

	const void* RecordValue = ReturnProperty->ContainerPtrToValuePtr<void>(Block.GetData());
	FScriptArrayHelper Tags(TagsProperty, TagsProperty->ContainerPtrToValuePtr<void>(RecordValue));
	for (int32 Index = 0; Index < Tags.Num(); ++Index)
	{
		const FName Tag = *reinterpret_cast<const FName*>(Tags.GetRawPtr(Index));
		if (Tag.ToString().StartsWith(ToolTagPrefix, ESearchCase::IgnoreCase))
		{
			OutToolTag = Tag;
			break;
		}
	}
	OutDamage = *DamageProperty->ContainerPtrToValuePtr<float>(RecordValue);
	GetCurrentTool->DestroyStruct(Block.GetData());
	return true;
}
