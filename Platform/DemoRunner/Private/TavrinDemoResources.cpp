/*
 * Gives a demonstration pawn an inventory at run time, refills it and puts it into words. Creation
 * happens in Give alone: TopUp goes through it, so a refill also works on a pawn that has no
 * component yet. Text merely looks the component up, so reporting on a pawn does not hand it
 * anything.
 */
#include "TavrinDemoResources.h"

#include "GameFramework/Pawn.h"
#include "Player/TavrinResourceComponent.h"

namespace
{
	const int32 StartingWood = 1000;
	const int32 StartingStone = 500;
	const FName Wood(TEXT("Wood"));
	const FName Stone(TEXT("Stone"));
}

namespace TavrinDemoResources
{
	UTavrinResourceComponent* Give(APawn* Pawn)
	{
		if (!Pawn)
		{
			return nullptr;
		}
		if (UTavrinResourceComponent* Given = Pawn->FindComponentByClass<UTavrinResourceComponent>())
		{
			return Given;
		}
		UTavrinResourceComponent* Resources = NewObject<UTavrinResourceComponent>(Pawn, TEXT("DemoResources"));
		Resources->SetIsReplicated(false);
		Resources->StartingResources = { FTavrinItemCost(), FTavrinItemCost() };
		Resources->StartingResources[0].ItemId = Wood;
		Resources->StartingResources[0].Count = StartingWood;
		Resources->StartingResources[1].ItemId = Stone;
		Resources->StartingResources[1].Count = StartingStone;
		// Comes after the amounts are filled in, because the component hands them out as it
		// begins; set later, they would miss that moment.
		Resources->RegisterComponent();
		return Resources;
	}

	UTavrinResourceComponent* TopUp(APawn* Pawn)
	{
		UTavrinResourceComponent* Resources = Give(Pawn);
		if (!Resources)
		{
			return nullptr;
		}
		for (const FTavrinItemCost& Start : Resources->StartingResources)
		{
			// With 400 of 1000 Wood left, Missing is 600 and is added; with 1200 it is -200, so a
			// surplus stays untouched.
			const int32 Missing = Start.Count - Resources->GetResource(Start.ItemId);
			if (Missing > 0)
			{
				Resources->AddResource(Start.ItemId, Missing);
			}
		}
		return Resources;
	}

	FString Text(APawn* Pawn, const FString& PlayerId)
	{
		const UTavrinResourceComponent* Resources = Pawn ? Pawn->FindComponentByClass<UTavrinResourceComponent>() : nullptr;
		if (!Resources)
		{
			return FString::Printf(TEXT("%s has no inventory"), *PlayerId);
		}
		return FString::Printf(TEXT("%s has %d Wood, %d Stone"), *PlayerId, Resources->GetResource(Wood), Resources->GetResource(Stone));
	}
}
