/*
 * Charges building costs to whatever inventory the player turns out to have, with no setup by the
 * game. Each call searches the builder, its pawn, controller and player state, with their
 * components, and keeps the result nowhere, so a change of pawn or inventory counts from the next
 * call. What is found is driven either through the inventory interface or through three functions
 * looked up by name and called by reflection. With nothing found, one project setting decides
 * whether building is free or unaffordable.
 */
#include "Player/TavrinCostAdapter_Auto.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "UObject/StructOnScope.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostAdapter_Free.h"
#include "Player/TavrinInventoryInterface.h"
#include "Player/TavrinResourceComponent.h"

namespace
{
	const FName GetItemCountByIdName(TEXT("GetItemCountById"));
	const FName RemoveItemByIdName(TEXT("RemoveItemById"));
	const FName AddItemByIdName(TEXT("AddItemById"));

	// All three must exist, so an object that can count but not remove is passed over. Parameters
	// are not looked at here; CallInventoryFunction checks them at each call.
	bool HasByNameFunctions(const UObject* Object)
	{
		const UClass* Class = Object->GetClass();
		return Class->FindFunctionByName(GetItemCountByIdName) && Class->FindFunctionByName(RemoveItemByIdName) && Class->FindFunctionByName(AddItemByIdName);
	}

	bool FreeWithoutInventory()
	{
		return UTavrinSettings::Get()->bFreeBuildWithoutInventory;
	}
}

FText UTavrinCostAdapter_Auto::GetItemName_Implementation(FName ItemId) const
{
	return FText::FromString(FName::NameToDisplayString(ItemId.ToString(), false));
}

// An inventory that is found but empty still charges: the setting counts only when the search
// finds none.
bool UTavrinCostAdapter_Auto::IsFree_Implementation(AActor* Builder) const
{
	return ResolveInventory(Builder).Kind == EInventoryKind::None && FreeWithoutInventory();
}

void UTavrinCostAdapter_Auto::AddItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items)
{
	const FInventory Inventory = ResolveInventory(Builder);
	if (Inventory.Kind == EInventoryKind::Interface)
	{
		ITavrinInventoryInterface::Execute_TavrinAddItems(Inventory.Object, Items);
	}
	else if (Inventory.Kind == EInventoryKind::ByName)
	{
		for (const FTavrinItemCost& Line : Items)
		{
			// None is never an item: another product's inventory is not handed one.
			if (!Line.ItemId.IsNone() && Line.Count > 0)
			{
				CallInventoryFunction(Inventory.Object, AddItemByIdName, Line.ItemId, Line.Count, true);
			}
		}
	}
}

// By name, lines are taken one at a time and not put back when a later one falls short, so false
// does not mean nothing was taken. Pay therefore checks the whole cost first.
bool UTavrinCostAdapter_Auto::RemoveItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items)
{
	const FInventory Inventory = ResolveInventory(Builder);
	if (Inventory.Kind == EInventoryKind::Interface)
	{
		return ITavrinInventoryInterface::Execute_TavrinRemoveItems(Inventory.Object, Items);
	}
	if (Inventory.Kind == EInventoryKind::None)
	{
		return FreeWithoutInventory();
	}
	bool bRemovedAll = true;
	for (const FTavrinItemCost& Line : Items)
	{
		// None holds nothing: its line is covered only when it asks for nothing.
		const int32 Removed = Line.ItemId.IsNone() ? 0 : CallInventoryFunction(Inventory.Object, RemoveItemByIdName, Line.ItemId, Line.Count, true);
		// A line asking 5 that yields 3 makes the result false, yet the lines after it are still
		// taken.
		bRemovedAll &= Removed >= Line.Count;
	}
	return bRemovedAll;
}

int32 UTavrinCostAdapter_Auto::GetItemCount_Implementation(AActor* Builder, FName ItemId) const
{
	const FInventory Inventory = ResolveInventory(Builder);
	switch (Inventory.Kind)
	{
	case EInventoryKind::Interface:
		return ITavrinInventoryInterface::Execute_TavrinGetItemCount(Inventory.Object, ItemId);
	case EInventoryKind::ByName:
		return ItemId.IsNone() ? 0 : CallInventoryFunction(Inventory.Object, GetItemCountByIdName, ItemId, 0, false);
	default:
		return FreeWithoutInventory() ? UTavrinCostAdapter_Free::FreeItemCount : 0;
	}
}

// Three passes, so the kind of inventory outranks where it sits: an interface on the player state
// beats by-name functions on the builder itself. The resource component comes last, so it serves
// only when no other inventory is found.
UTavrinCostAdapter_Auto::FInventory UTavrinCostAdapter_Auto::ResolveInventory(AActor* Builder)
{
	FCandidates Candidates;
	GatherInventoryCandidates(Builder, Candidates);
	UClass* const InterfaceClass = UTavrinInventoryInterface::StaticClass();
	FInventory Found;
	for (UObject* Candidate : Candidates)
	{
		if (Candidate->GetClass()->ImplementsInterface(InterfaceClass) && !Candidate->IsA<UTavrinResourceComponent>())
		{
			Found.Object = Candidate;
			Found.Kind = EInventoryKind::Interface;
			return Found;
		}
	}
	for (UObject* Candidate : Candidates)
	{
		if (HasByNameFunctions(Candidate))
		{
			Found.Object = Candidate;
			Found.Kind = EInventoryKind::ByName;
			return Found;
		}
	}
	for (UObject* Candidate : Candidates)
	{
		if (Candidate->IsA<UTavrinResourceComponent>())
		{
			Found.Object = Candidate;
			Found.Kind = EInventoryKind::Interface;
			return Found;
		}
	}
	return Found;
}

// The order here settles ties within a pass: builder, pawn, controller, player state, each
// followed by its own components. A null builder leaves the list empty, which resolves to no
// inventory.
void UTavrinCostAdapter_Auto::GatherInventoryCandidates(AActor* Builder, FCandidates& OutCandidates)
{
	if (!Builder)
	{
		return;
	}
	APawn* Pawn = Cast<APawn>(Builder);
	AController* Controller = Cast<AController>(Builder);
	if (!Pawn && !Controller)
	{
		// A tool or another actor the player owns: its owner says who the player is.
		AActor* Owner = Builder->GetOwner();
		Pawn = Cast<APawn>(Owner);
		Controller = Cast<AController>(Owner);
	}
	if (Pawn)
	{
		Controller = Pawn->GetController();
	}
	else if (Controller)
	{
		Pawn = Controller->GetPawn();
	}
	AddCandidateWithComponents(Builder, OutCandidates);
	AddCandidateWithComponents(Pawn, OutCandidates);
	AddCandidateWithComponents(Controller, OutCandidates);
	APlayerState* PlayerState = Pawn ? Pawn->GetPlayerState() : (Controller ? Controller->GetPlayerState<APlayerState>() : nullptr);
	AddCandidateWithComponents(PlayerState, OutCandidates);
}

void UTavrinCostAdapter_Auto::AddCandidateWithComponents(AActor* Candidate, FCandidates& OutCandidates)
{
	// The builder is often the pawn or controller itself, so the same actor can arrive twice; its
	// components are then not listed again.
	if (!IsValid(Candidate) || OutCandidates.Contains(Candidate))
	{
		return;
	}
	OutCandidates.Add(Candidate);
	for (UActorComponent* Component : Candidate->GetComponents())
	{
		if (IsValid(Component))
		{
			OutCandidates.Add(Component);
		}
	}
}

// Parameters are matched by type, not name or position: the first name takes the item and the
// first int32 the count. A missing function or an unfit shape gives 0, which RemoveItems reads as
// nothing taken.
int32 UTavrinCostAdapter_Auto::CallInventoryFunction(UObject* Object, FName FunctionName, FName ItemId, int32 Count, bool bPassCount)
{
	UFunction* Function = Object ? Object->FindFunction(FunctionName) : nullptr;
	if (!Function)
	{
		return 0;
	}
	FNameProperty* ItemParameter = nullptr;
	FIntProperty* CountParameter = nullptr;
	FIntProperty* ReturnParameter = nullptr;
	for (TFieldIterator<FProperty> It(Function); It; ++It)
	{
		FProperty* Parameter = *It;
		// A script function's local variables are iterated as well, and must not be mistaken for
		// parameters.
		if (!Parameter->HasAnyPropertyFlags(CPF_Parm))
		{
			continue;
		}
		if (Parameter->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			ReturnParameter = CastField<FIntProperty>(Parameter);
		}
		else if (!ItemParameter && CastField<FNameProperty>(Parameter))
		{
			ItemParameter = CastField<FNameProperty>(Parameter);
		}
		else if (!CountParameter && CastField<FIntProperty>(Parameter))
		{
			CountParameter = CastField<FIntProperty>(Parameter);
		}
	}
	// A function of another shape would read the item or the count from the wrong place.
	if (!ItemParameter || (bPassCount && !CountParameter))
	{
		return 0;
	}
	// Holds the arguments and the return value in one initialised block, so parameters not set
	// below keep their defaults. The result must be read before it goes out of scope.
	FStructOnScope Parms(Function);
	ItemParameter->SetPropertyValue_InContainer(Parms.GetStructMemory(), ItemId);
	if (bPassCount)
	{
		CountParameter->SetPropertyValue_InContainer(Parms.GetStructMemory(), Count);
	}
	Object->ProcessEvent(Function, Parms.GetStructMemory());
	return ReturnParameter ? ReturnParameter->GetPropertyValue_InContainer(Parms.GetStructMemory()) : 0;
}
