// The piece actor base as the building and the piece definitions see it: an abstract class whose
// default object draws through a "Mesh" component under a "Root", replicates without its movement,
// stays relevant far away and starts tied to no piece.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"

#include <gtest/gtest.h>

TEST(TavrinPieceActor, DefaultObjectHoldsTheConstructorDefaults)
{
	const UClass* Class = ATavrinPieceActor::StaticClass();
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_TRUE(Class->IsChildOf(AActor::StaticClass()));

	const ATavrinPieceActor* Defaults = GetDefault<ATavrinPieceActor>();
	ASSERT_NE(Defaults, nullptr);
	const USceneComponent* Root = Defaults->GetRootComponent();
	ASSERT_NE(Root, nullptr);
	EXPECT_EQ(Root->GetFName(), FName(TEXT("Root")));
	ASSERT_NE(Defaults->Mesh, nullptr);
	EXPECT_EQ(Defaults->Mesh->GetFName(), FName(TEXT("Mesh")));
	EXPECT_EQ(Defaults->Mesh->GetAttachParent(), Root);
	EXPECT_EQ(Defaults->Mesh->GetCollisionProfileName(), FName(TEXT("BlockAllDynamic")));

	EXPECT_TRUE(Defaults->GetIsReplicated());
	EXPECT_FALSE(Defaults->IsReplicatingMovement());
	EXPECT_FALSE(Defaults->PrimaryActorTick.bCanEverTick);
	EXPECT_EQ(Defaults->NetCullDistanceSquared, 625000000.0f);

	EXPECT_EQ(Defaults->GetPieceId(), 0);
	EXPECT_EQ(Defaults->GetTier(), 0);
	EXPECT_EQ(Defaults->GetDefinition(), nullptr);
}

TEST(TavrinPieceActor, ReflectsThePieceItBelongsTo)
{
	const UClass* Class = ATavrinPieceActor::StaticClass();
	const struct
	{
		const TCHAR* Name;
		const TCHAR* PropertyClass;
	} Members[] = {
		{ TEXT("Mesh"), TEXT("ObjectProperty") },
		{ TEXT("PieceId"), TEXT("IntProperty") },
		{ TEXT("Definition"), TEXT("ObjectProperty") },
		{ TEXT("Tier"), TEXT("IntProperty") },
	};
	for (const auto& Member : Members)
	{
		const FProperty* Property = Class->FindPropertyByName(FName(Member.Name));
		ASSERT_NE(Property, nullptr) << Member.Name;
		EXPECT_EQ(Property->GetClass()->GetName(), Member.PropertyClass) << Member.Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_BlueprintVisible | CPF_BlueprintReadOnly)) << Member.Name;
	}
	const FObjectProperty* Definition = CastField<FObjectProperty>(Class->FindPropertyByName(TEXT("Definition")));
	ASSERT_NE(Definition, nullptr);
	EXPECT_EQ(Definition->PropertyClass, UTavrinPieceDefinition::StaticClass());
	for (const TCHAR* Getter : { TEXT("GetDefinition"), TEXT("GetPieceId"), TEXT("GetTier") })
	{
		const UFunction* Function = Class->FindFunctionByName(Getter);
		ASSERT_NE(Function, nullptr) << Getter;
		EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const))) << Getter;
	}
}
