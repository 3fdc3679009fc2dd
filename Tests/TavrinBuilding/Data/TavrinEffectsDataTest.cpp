// The debris actor as each machine creates it for itself: a transient, unplaceable actor that never
// replicates, ticks from the start, and keeps its debris components referenced.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Data/TavrinEffects.h"

#include <gtest/gtest.h>

// Pins the defaults that ATavrinEffects and FTavrinDebris are built with, reading the class object
// and its default object, so no world or spawned actor is needed. The first test covers class
// flags, root, ticking and replication, the second walks the class's reflected properties, and the
// third reads a freshly constructed debris record. No state passes between them, so they can run
// in any order.
TEST(TavrinEffectsData, LocalTickingActorWithARoot)
{
	const UClass* Class = ATavrinEffects::StaticClass();
	EXPECT_TRUE(Class->HasAllClassFlags(EClassFlags(CLASS_Transient | CLASS_NotPlaceable)));

	const ATavrinEffects* Defaults = GetDefault<ATavrinEffects>();
	const USceneComponent* Root = Defaults->GetRootComponent();
	ASSERT_NE(Root, nullptr);
	EXPECT_EQ(Root->GetFName(), FName(TEXT("Root")));
	EXPECT_TRUE(Defaults->PrimaryActorTick.bCanEverTick);
	EXPECT_TRUE(Defaults->PrimaryActorTick.bStartWithTickEnabled);
	EXPECT_FALSE(Defaults->GetIsReplicated());
}

TEST(TavrinEffectsData, ComponentsAreTheOnlyReflectedMember)
{
	TArray<FString> Own;
	// ExcludeSuper keeps the inherited actor properties out, so a second reflected member added to
	// the class makes the list differ and fails the test.
	for (TFieldIterator<FProperty> It(ATavrinEffects::StaticClass(), EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		Own.Add(It->GetName());
	}
	ASSERT_EQ(Own, TArray<FString>({ TEXT("Components") }));

	const FArrayProperty* Components = FindFProperty<FArrayProperty>(ATavrinEffects::StaticClass(), TEXT("Components"));
	ASSERT_NE(Components, nullptr);
	EXPECT_TRUE(Components->HasAnyPropertyFlags(CPF_Transient));
	EXPECT_FALSE(Components->HasAnyPropertyFlags(CPF_Edit | CPF_BlueprintVisible));
	const FObjectProperty* Element = CastField<FObjectProperty>(Components->Inner);
	ASSERT_NE(Element, nullptr);
	// The element class is compared exactly, so an array of a base component class would fail too.
	EXPECT_EQ(Element->PropertyClass, UStaticMeshComponent::StaticClass());
}

TEST(TavrinEffectsData, DebrisRecordDefaults)
{
	const FTavrinDebris Debris;
	EXPECT_EQ(Debris.Component, nullptr);
	EXPECT_EQ(Debris.Age, 0.0f);
	EXPECT_EQ(Debris.Velocity, FVector::ZeroVector);
	EXPECT_EQ(Debris.Spin, FRotator::ZeroRotator);
	EXPECT_EQ(Debris.BaseScale, FVector(1.0f, 1.0f, 1.0f));
	EXPECT_FLOAT_EQ(Debris.Lifetime, 1.1f);
}
