// The building class as the engine and scripts see it: its defaults, its reflected members in
// order with their flags, what it replicates, and the piece record's replicated fields.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "Net/UnrealNetwork.h"
#include "Components/SceneComponent.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinSettings.h"

#include <gtest/gtest.h>

// Reads its facts from the class default object and from the engine's reflection data, so it makes
// no world and spawns no building. The first test compares default values, the next two walk the
// building's own properties, once as reflected and once as registered for replication, and the
// last looks up the fields of the piece record by name. The tests share no state and can run in
// any order. The building's name lists are compared whole and in order, so adding, moving or
// renaming a reflected member there means changing them as well.
TEST(TavrinBuildingClass, DefaultsComeFromTheSettings)
{
	const ATavrinBuilding* Defaults = GetDefault<ATavrinBuilding>();
	ASSERT_NE(Defaults, nullptr);
	EXPECT_TRUE(ATavrinBuilding::StaticClass()->HasAnyClassFlags(CLASS_NotPlaceable));
	const USceneComponent* Root = Defaults->GetRootComponent();
	ASSERT_NE(Root, nullptr);
	EXPECT_EQ(Root->GetFName(), FName(TEXT("Root")));
	EXPECT_EQ(Root->Mobility, EComponentMobility::Movable);
	EXPECT_TRUE(Defaults->GetIsReplicated());
	// The actor replicates without the engine's movement replication; OriginLocation and OriginYaw
	// travel as properties of their own instead, as the member table below shows.
	EXPECT_FALSE(Defaults->IsReplicatingMovement());
	EXPECT_TRUE(Defaults->PrimaryActorTick.bCanEverTick);
	// Ticking is possible but starts switched off. An actor that can never tick could not have its
	// tick enabled later.
	EXPECT_FALSE(Defaults->PrimaryActorTick.bStartWithTickEnabled);
	EXPECT_EQ(Defaults->NetUpdateFrequency, 4.0f);
	EXPECT_EQ(Defaults->MinNetUpdateFrequency, 0.5f);
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	// The engine compares squared distances, so a setting of 100 has to arrive here as 10000.
	EXPECT_EQ(Defaults->NetCullDistanceSquared, Settings->NetCullDistance * Settings->NetCullDistance);
	EXPECT_EQ(Defaults->OwnerTeam, -1);
	EXPECT_TRUE(Defaults->OwnerId.IsEmpty());
	EXPECT_EQ(Defaults->Permissions.Build, Settings->DefaultPermissions.Build);
	EXPECT_EQ(Defaults->Permissions.Repair, Settings->DefaultPermissions.Repair);
	// Ids start at 1, which leaves 0 free to mean "no piece" in look-ups.
	EXPECT_EQ(Defaults->GetNextPieceId(), 1);
	EXPECT_EQ(Defaults->GetDestroyAt(), -1.0f);
	EXPECT_FALSE(Defaults->GetCachedBounds().IsValid);
	EXPECT_EQ(Defaults->Pieces.OwnerBuilding, Defaults);
}

TEST(TavrinBuildingClass, ReflectsItsMembersInOrderWithTheirFlags)
{
	const struct
	{
		const TCHAR* Name;
		// Each flag in Required must be set and none in Forbidden may be; a flag in neither column
		// is not looked at. CPF_None passes in both columns, because it names no flag.
		EPropertyFlags Required;
		EPropertyFlags Forbidden;
	} Members[] = {
		{ TEXT("Pieces"), CPF_Net, CPF_BlueprintVisible },
		{ TEXT("OwnerId"), CPF_Net | CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_Edit },
		{ TEXT("OwnerTeam"), CPF_Net | CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_Edit },
		{ TEXT("Permissions"), CPF_Net | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_None },
		{ TEXT("OriginLocation"), CPF_Net | CPF_RepNotify, CPF_BlueprintVisible },
		{ TEXT("OriginYaw"), CPF_Net | CPF_RepNotify, CPF_BlueprintVisible },
		{ TEXT("OnPieceAdded"), CPF_BlueprintAssignable, CPF_Net },
		{ TEXT("OnPieceChanged"), CPF_BlueprintAssignable, CPF_Net },
		{ TEXT("OnPieceRemoved"), CPF_BlueprintAssignable, CPF_Net },
		{ TEXT("bExemptFromUpkeep"), CPF_Net | CPF_Edit | CPF_BlueprintVisible, CPF_BlueprintReadOnly },
		{ TEXT("DecayGraceUntil"), CPF_Net, CPF_BlueprintVisible | CPF_Edit | CPF_SaveGame },
		{ TEXT("RenderComponents"), CPF_Transient, CPF_Net | CPF_BlueprintVisible },
		{ TEXT("NextPieceId"), CPF_None, CPF_Net | CPF_BlueprintVisible | CPF_Edit },
	};
	TArray<FString> Order;
	// Without ExcludeSuper the members inherited from the actor class would be in the list too,
	// and it could not equal the table.
	for (TFieldIterator<FProperty> It(ATavrinBuilding::StaticClass(), EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		Order.Add(It->GetName());
	}
	TArray<FString> Expected;
	for (const auto& Member : Members)
	{
		Expected.Add(Member.Name);
		const FProperty* Property = FindFProperty<FProperty>(ATavrinBuilding::StaticClass(), Member.Name);
		ASSERT_NE(Property, nullptr) << Member.Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(Member.Required)) << Member.Name;
		EXPECT_FALSE(Property->HasAnyPropertyFlags(Member.Forbidden)) << Member.Name;
	}
	// The look-ups by name prove that each row exists; only this comparison notices an extra
	// reflected member or a changed order.
	EXPECT_EQ(Order, Expected);
	// The look-up can be dereferenced because the loop above has already asserted that OriginYaw
	// exists.
	EXPECT_EQ(FindFProperty<FProperty>(ATavrinBuilding::StaticClass(), TEXT("OriginYaw"))->RepNotifyFunc, FName(TEXT("OnRep_Origin")));
}

TEST(TavrinBuildingClass, ReplicatesInTheDeclaredOrderWithoutConditions)
{
	TArray<FLifetimeProperty> Props;
	GetDefault<ATavrinBuilding>()->GetLifetimeReplicatedProps(Props);
	TArray<FString> Names;
	for (const FLifetimeProperty& Prop : Props)
	{
		// The call also lists what the parent classes replicate, so entries owned by another class
		// are passed over.
		if (Prop.Property && Prop.Property->GetOwnerClass() == ATavrinBuilding::StaticClass())
		{
			EXPECT_EQ(Prop.Condition, COND_None);
			Names.Add(Prop.Property->GetName());
		}
	}
	// These are the eight CPF_Net members of the table above, in the order they are registered:
	// bExemptFromUpkeep is tenth there but first here.
	EXPECT_EQ(Names, (TArray<FString>{ TEXT("bExemptFromUpkeep"), TEXT("Pieces"), TEXT("OwnerId"), TEXT("OwnerTeam"), TEXT("Permissions"), TEXT("OriginLocation"), TEXT("OriginYaw"), TEXT("DecayGraceUntil") }));
}

TEST(TavrinBuildingClass, PieceRecordsKeepTheirLocalFieldsOffTheWire)
{
	const UScriptStruct* Struct = FTavrinPiece::StaticStruct();
	const struct
	{
		const TCHAR* Name;
		bool bReplicated;
		bool bScriptVisible;
	} Fields[] = {
		{ TEXT("Id"), true, true },
		{ TEXT("Piece"), true, true },
		{ TEXT("Tier"), true, true },
		{ TEXT("Location"), true, false },
		{ TEXT("Pitch"), true, false },
		{ TEXT("Yaw"), true, false },
		{ TEXT("Roll"), true, false },
		{ TEXT("Health"), true, true },
		{ TEXT("Stilts"), true, false },
		{ TEXT("Flags"), true, false },
		{ TEXT("PlacedTime"), false, false },
		{ TEXT("LastDamageTime"), false, false },
		{ TEXT("Stability"), false, true },
	};
	for (const auto& Field : Fields)
	{
		const FProperty* Property = FindFProperty<FProperty>(Struct, Field.Name);
		ASSERT_NE(Property, nullptr) << Field.Name;
		// Struct fields replicate unless they are marked to be skipped, so the test is for the
		// absence of CPF_RepSkip rather than for CPF_Net.
		EXPECT_EQ(!Property->HasAnyPropertyFlags(CPF_RepSkip), Field.bReplicated) << Field.Name;
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_BlueprintVisible), Field.bScriptVisible) << Field.Name;
	}
	const FTavrinPiece Defaults;
	// Far enough back that a new piece does not look freshly damaged: at world time 0 its last
	// damage already lies 1000 in the past.
	EXPECT_EQ(Defaults.LastDamageTime, -1000.0f);
	EXPECT_EQ(Defaults.Stability, 1.0f);
	// The delta serializer has to be switched on in the struct's type traits; without it the array
	// would replicate like an ordinary struct.
	EXPECT_TRUE(FTavrinPieceArray::StaticStruct()->GetCppStructOps()->HasNetDeltaSerializer());
}
