// The demonstration game's resource pile and test chest: their reflected shape and defaults, the
// pile's mesh from the project's content answering the visibility trace the character uses, the
// pile on every client, and the chest's lock working on an actor that is no piece.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Internationalization/Text.h"
#include "Net/NetworkHost.h"
#include "UObject/UnrealType.h"
#include "Player/TavrinExampleResourcePile.h"
#include "Player/TavrinTestChest.h"
#include "World/TavrinCodeLockComponent.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace
{
	const TCHAR* const PileMeshPath = TEXT("/Game/Meshes/SM_ResourcePile.SM_ResourcePile");

	// Names of the properties Class declares itself, in declaration order. Inherited ones are left
	// out, so a change in a parent class does not disturb the comparisons.
	TArray<FString> OwnPropertyNames(const UClass* Class)
	{
		TArray<FString> Names;
		for (TFieldIterator<FProperty> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
		{
			Names.Add(It->GetName());
		}
		return Names;
	}
}

TEST(TavrinExampleResourcePile, HasItsPropertiesInOrderWithTheirDefaults)
{
	const UClass* Class = ATavrinExampleResourcePile::StaticClass();
	EXPECT_EQ(OwnPropertyNames(Class), TArray<FString>({ TEXT("Mesh"), TEXT("ItemId"), TEXT("Amount"), TEXT("Prompt") }));
	const FProperty* Mesh = Class->FindPropertyByName(FName(TEXT("Mesh")));
	// Edit together with EditConst means shown in the editor but not changeable: the component
	// reference is fixed, while the three values checked next can be set per pile and written by
	// scripts.
	EXPECT_TRUE(Mesh->HasAllPropertyFlags(CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly));
	for (const TCHAR* Name : { TEXT("ItemId"), TEXT("Amount"), TEXT("Prompt") })
	{
		const FProperty* Property = Class->FindPropertyByName(FName(Name));
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible)) << Name;
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_EditConst | CPF_BlueprintReadOnly)) << Name;
	}
	// The pile declares no reflected function, hence no remote call or script event of its own; it
	// only holds data for others to read.
	int32 Functions = 0;
	for (TFieldIterator<UFunction> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		++Functions;
	}
	EXPECT_EQ(Functions, 0);

	TavrinBuildingTest::FWorld World;
	const ATavrinExampleResourcePile* Pile = World.Get()->SpawnActor<ATavrinExampleResourcePile>();
	ASSERT_NE(Pile, nullptr);
	ASSERT_NE(Pile->Mesh, nullptr);
	EXPECT_EQ(Pile->GetRootComponent(), Pile->Mesh);
	EXPECT_EQ(Pile->Mesh->GetFName(), FName(TEXT("Mesh")));
	EXPECT_EQ(Pile->Mesh->GetCollisionProfileName(), FName(TEXT("BlockAll")));
	EXPECT_EQ(Pile->Mesh->GetStaticMesh(), nullptr) << "the map assigns the mesh";
	EXPECT_EQ(Pile->ItemId, FName(TEXT("Wood")));
	EXPECT_EQ(Pile->Amount, 50);
	EXPECT_EQ(Pile->Prompt.ToString(), TEXT("Gather"));
	// Namespace and key are what translations are looked up by. Changing either would detach
	// existing translations even if the English text stayed the same.
	EXPECT_EQ(FTextInspector::GetNamespace(Pile->Prompt).Get(FString()), TEXT("Tavrin"));
	EXPECT_EQ(FTextInspector::GetKey(Pile->Prompt).Get(FString()), TEXT("PilePrompt"));
	EXPECT_TRUE(Pile->GetIsReplicated());
	EXPECT_FALSE(Pile->PrimaryActorTick.bCanEverTick);
}

// The character's use trace runs on the visibility channel; the project's pile mesh blocks it.
TEST(TavrinExampleResourcePile, ThePilesMeshAnswersTheVisibilityTrace)
{
	UStaticMesh* PileMesh = LoadObject<UStaticMesh>(nullptr, PileMeshPath);
	ASSERT_NE(PileMesh, nullptr);
	// Checked before tracing, so that a mesh without collision boxes is reported here and not as a
	// puzzling missed trace.
	ASSERT_FALSE(PileMesh->CollisionBoxes.IsEmpty());

	TavrinBuildingTest::FWorld World;
	ATavrinExampleResourcePile* Pile = World.Get()->SpawnActor<ATavrinExampleResourcePile>(FVector(500.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
	ASSERT_NE(Pile, nullptr);
	// A spawned pile has no mesh of its own, so without this step there would be nothing for the
	// trace to hit.
	Pile->Mesh->SetStaticMesh(PileMesh);

	struct FCase
	{
		FVector Start;
		FVector End;
		bool bHits;
	};
	// The pile stands at X 500 and its near face is at 420. The traces at heights 40 and 70 meet
	// it, the second at a slant; the one at 120 passes above; the last stops at X 400, 20 units
	// short of the face.
	const FCase Cases[] = {
		{ FVector(0.0f, 0.0f, 40.0f), FVector(950.0f, 0.0f, 40.0f), true },
		{ FVector(0.0f, 0.0f, 70.0f), FVector(950.0f, 60.0f, 70.0f), true },
		{ FVector(0.0f, 0.0f, 120.0f), FVector(950.0f, 0.0f, 120.0f), false },
		{ FVector(0.0f, 0.0f, 40.0f), FVector(400.0f, 0.0f, 40.0f), false },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(*(Case.Start.ToString() + TEXT(" -> ") + Case.End.ToString()));
		FHitResult Hit;
		const bool bHit = World.Get()->LineTraceSingleByChannel(Hit, Case.Start, Case.End, ECC_Visibility);
		EXPECT_EQ(bHit, Case.bHits);
		if (Case.bHits)
		{
			EXPECT_EQ(Hit.GetActor(), Pile);
			// The face is square to X, so the slanting trace must enter at the same X as the
			// straight one.
			EXPECT_NEAR(Hit.ImpactPoint.X, 420.0f, 0.5f);
		}
	}
}

TEST(TavrinExampleResourcePile, ReachesEveryClientFromTheServer)
{
	FNetworkHost Host(NM_DedicatedServer);
	// Both clients join, and a step runs, before the pile exists, so they must receive it as a new
	// actor during play.
	Host.AddClient();
	Host.AddClient();
	Host.Step();
	ATavrinExampleResourcePile* Pile = Host.GetServerWorld()->SpawnActor<ATavrinExampleResourcePile>(FVector(300.0f, 200.0f, 0.0f), FRotator::ZeroRotator);
	ASSERT_NE(Pile, nullptr);
	// Replication needs frames to run: the copies are looked up only after the host has stepped.
	Host.Step(2);
	for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
	{
		SCOPED_TRACE(Client);
		const ATavrinExampleResourcePile* Copy = Host.FindReplica(Client, Pile);
		ASSERT_NE(Copy, nullptr);
		// The root has to be the copy's own mesh component, built on the client, and the location
		// must be the one given at the server's spawn.
		EXPECT_EQ(Copy->GetRootComponent(), Copy->Mesh);
		EXPECT_TRUE(Copy->GetActorLocation().Equals(FVector(300.0f, 200.0f, 0.0f)));
	}
}

TEST(TavrinTestChest, CarriesOnlyItsLock)
{
	const UClass* Class = ATavrinTestChest::StaticClass();
	// Transient keeps instances from being saved, and HideDropDown keeps the class out of the
	// editor's class pickers.
	EXPECT_TRUE(Class->HasAllClassFlags(EClassFlags(CLASS_Transient | CLASS_HideDropDown)));
	EXPECT_EQ(OwnPropertyNames(Class), TArray<FString>({ TEXT("Lock") }));
	const FProperty* Lock = Class->FindPropertyByName(FName(TEXT("Lock")));
	// InstancedReference marks the lock as a subobject belonging to each chest. Without the edit
	// and Blueprint flags, neither the details panel nor a script graph reaches it through this
	// property.
	EXPECT_TRUE(Lock->HasAllPropertyFlags(CPF_InstancedReference));
	EXPECT_FALSE(Lock->HasAnyPropertyFlags(CPF_Edit | CPF_BlueprintVisible));

	TavrinBuildingTest::FWorld World;
	ATavrinTestChest* Chest = World.Get()->SpawnActor<ATavrinTestChest>();
	ASSERT_NE(Chest, nullptr);
	ASSERT_NE(Chest->Lock, nullptr);
	EXPECT_EQ(Chest->Lock->GetFName(), FName(TEXT("Lock")));
	EXPECT_EQ(Chest->Lock->GetOwner(), Chest);
	// The lock is the only component and gives the chest no root, so the chest has no transform of
	// its own and nothing a trace could hit.
	EXPECT_EQ(Chest->GetRootComponent(), nullptr);
	EXPECT_EQ(Chest->GetComponents().Num(), 1);
	EXPECT_EQ(Chest->FindComponentByClass<UPrimitiveComponent>(), nullptr);
	EXPECT_FALSE(Chest->GetIsReplicated());
}

// The lock behaves as on a door: the code it was given admits, others are wrong.
TEST(TavrinTestChest, ItsLockAdmitsTheRightCodeOnly)
{
	TavrinBuildingTest::FWorld World;
	ATavrinTestChest* Chest = World.Get()->SpawnActor<ATavrinTestChest>();
	ASSERT_NE(Chest, nullptr);
	UTavrinCodeLockComponent* Lock = Chest->Lock;
	// Setting the code also locks: both asserts must hold before the attempts below mean anything.
	Lock->SetCodeDirect(TEXT("4711"));
	ASSERT_TRUE(Lock->HasCode());
	ASSERT_TRUE(Lock->IsLocked());

	// A player the lock has not met, so he is blocked until he enters the code himself.
	FTavrinBuilderId Visitor;
	Visitor.PlayerId = TEXT("Visitor");
	float Lockout = 0.0f;
	EXPECT_TRUE(Lock->BlocksPlayer(Visitor));
	EXPECT_EQ(Lock->PerformAction(Visitor, nullptr, ETavrinLockAction::EnterCode, TEXT("1234"), Lockout), ETavrinLockResult::WrongCode);
	EXPECT_TRUE(Lock->BlocksPlayer(Visitor));
	// The wrong try comes first, while the visitor is still blocked. It must leave him blocked,
	// yet a single miss must not keep the right code from being accepted straight afterwards.
	EXPECT_EQ(Lock->PerformAction(Visitor, nullptr, ETavrinLockAction::EnterCode, TEXT("4711"), Lockout), ETavrinLockResult::Ok);
	EXPECT_FALSE(Lock->BlocksPlayer(Visitor));
}
