/*
 * Checks scene, primitive and instanced mesh components and materials inside a live test world.
 * Each test builds its own FTestWorld, and three of the table tests build a fresh one per case, so
 * that no case starts from another's state. An AJournalActor owns the components, which are
 * attached and registered where the test needs it, then changed through setters and read back
 * through getters. Expected poses are worked out by hand: a parent scales a child's location, then
 * turns it, then adds its own. GetBodyShapes adds to the array it is given, so the array is reset
 * before a new reading would mix with an old one.
 */
#include "TestWorld.h"
#include "Components/StaticMeshComponent.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "Components/CapsuleComponent.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/Material.h"
#include "Engine/StaticMesh.h"
#include <gtest/gtest.h>

TEST(SceneComponents, AttachmentRulesDecideTheRelativeTransform)
{
	struct FCase
	{
		const TCHAR* Name;
		const FAttachmentTransformRules* Rules;
		// For keep relative, (0,50,0) turned 90 degrees is (-50,0,0), and the parent's (100,0,0)
		// added to it gives (50,0,0).
		FVector ExpectedWorldLocation;
		// For keep world, child minus parent is (-100,50,0), and turning that back by 90 degrees
		// gives (50,100,0).
		FVector ExpectedRelativeLocation;
		float ExpectedWorldYaw;
	};
	// Parent at (100,0,0) turned 90 degrees; child at (0,50,0) turned 0, relative (0,50,0) before attaching.
	const FCase Cases[] = {
		{TEXT("keep relative"), &FAttachmentTransformRules::KeepRelativeTransform, FVector(50.f, 0.f, 0.f), FVector(0.f, 50.f, 0.f), 90.f},
		{TEXT("keep world"), &FAttachmentTransformRules::KeepWorldTransform, FVector(0.f, 50.f, 0.f), FVector(50.f, 100.f, 0.f), 0.f},
		{TEXT("snap"), &FAttachmentTransformRules::SnapToTargetNotIncludingScale, FVector(100.f, 0.f, 0.f), FVector::ZeroVector, 90.f},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		AJournalActor* Parent = World->SpawnActor<AJournalActor>(FVector(100.f, 0.f, 0.f), FRotator(0.f, 90.f, 0.f));
		AJournalActor* Child = World->SpawnActor<AJournalActor>(FVector(0.f, 50.f, 0.f), FRotator::ZeroRotator);
		Child->AttachToActor(Parent, *Case.Rules);
		EXPECT_TRUE(Child->GetActorLocation().Equals(Case.ExpectedWorldLocation, 1e-3f)) << Case.Name << " " << *Child->GetActorLocation().ToString();
		EXPECT_TRUE(Child->GetRootComponent()->GetRelativeLocation().Equals(Case.ExpectedRelativeLocation, 1e-3f)) << Case.Name;
		EXPECT_NEAR(Child->GetActorRotation().Yaw, Case.ExpectedWorldYaw, 1e-3f) << Case.Name;
		TArray<AActor*> Attached;
		Parent->GetAttachedActors(Attached);
		// The whole list is compared, so a second entry or a duplicate would fail too.
		EXPECT_EQ(Attached, (TArray<AActor*>{Child})) << Case.Name;

		// Children follow their parent, and a detach that keeps the world transform keeps it.
		Parent->SetActorLocation(FVector(200.f, 0.f, 0.f));
		// Only the parent's location changes, by 100 in X, so the child shifts by the same amount
		// under each rule: keep relative goes from (50,0,0) to (150,0,0).
		const FVector Moved = Case.ExpectedWorldLocation + FVector(100.f, 0.f, 0.f);
		EXPECT_TRUE(Child->GetActorLocation().Equals(Moved, 1e-3f)) << Case.Name;
		// With no parent left, the same world location has to come from the child's own stored
		// transform.
		Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
		EXPECT_TRUE(Child->GetActorLocation().Equals(Moved, 1e-3f)) << Case.Name;
		EXPECT_EQ(Child->GetAttachParentActor(), nullptr) << Case.Name;
	}
}

// An actor's relative transform is taken against its parent and kept when the parent moves; without
// a parent it is the world transform.
TEST(SceneComponents, ActorRelativeTransformIsTakenAgainstTheParent)
{
	FTestWorld World;
	AJournalActor* Parent = World->SpawnActor<AJournalActor>(FVector(100.f, 0.f, 0.f), FRotator(0.f, 90.f, 0.f));
	AJournalActor* Child = World->SpawnActor<AJournalActor>(FVector(0.f, 50.f, 0.f), FRotator::ZeroRotator);
	Child->AttachToActor(Parent, FAttachmentTransformRules::KeepRelativeTransform);
	// Turned by the parent's 90 degrees, (10,20,5) becomes (-20,10,5) and lands at (80,10,5), and
	// the yaws add up to 120. The parent's scale is 1, so the child's 2 shows unchanged.
	Child->SetActorRelativeTransform(FTransform(FRotator(0.f, 30.f, 0.f), FVector(10.f, 20.f, 5.f), FVector(2.f)));

	EXPECT_TRUE(Child->GetActorLocation().Equals(FVector(80.f, 10.f, 5.f), 1e-3f)) << *Child->GetActorLocation().ToString();
	EXPECT_NEAR(Child->GetActorRotation().Yaw, 120.f, 1e-3f);
	EXPECT_TRUE(Child->GetActorScale3D().Equals(FVector(2.f), 1e-4f));
	// With the parent's turn gone the kept offset adds directly: (100,0,0) plus (10,20,5) is
	// (110,20,5).
	Parent->SetActorRotation(FRotator::ZeroRotator);
	EXPECT_TRUE(Child->GetActorLocation().Equals(FVector(110.f, 20.f, 5.f), 1e-3f)) << *Child->GetActorLocation().ToString();

	AJournalActor* Loose = World->SpawnActor<AJournalActor>(FVector(0.f, 0.f, 0.f), FRotator::ZeroRotator);
	Loose->SetActorRelativeTransform(FTransform(FRotator(0.f, 45.f, 0.f), FVector(1.f, 2.f, 3.f)));
	EXPECT_TRUE(Loose->GetActorLocation().Equals(FVector(1.f, 2.f, 3.f), 1e-3f));
	EXPECT_NEAR(Loose->GetActorRotation().Yaw, 45.f, 1e-3f);
}

// An absolute part of a component's transform is its world value and stays put when the parent
// moves; the other parts keep following. Setting, attaching and detaching keep to that.
TEST(SceneComponents, AbsolutePartsOfTheTransformIgnoreTheParent)
{
	// A world pose with one yaw and one uniform scale, which is enough because the test turns
	// about Z only and scales all axes alike.
	struct FPose
	{
		FVector Location;
		float Yaw;
		float Scale;
	};
	struct FCase
	{
		const TCHAR* Label;
		bool bLocation;
		bool bRotation;
		bool bScale;
		FPose UnderFirstParent;
		FPose UnderMovedParent;
	};
	// Parent first at (100,0,0), yaw 90, scale 2; then at (200,0,0), yaw 45, scale 0.5.
	// Child relative: (10,0,0), yaw 30, scale 1.5.
	const FVector Followed(100.f, 20.f, 0.f);
	// The offset of 10 times the scale 0.5 is 5, which turned 45 degrees is 3.53553 in both X and
	// Y, added to (200,0,0). Under the first parent it was 10 times 2, turned 90 degrees to
	// (0,20,0) and added to (100,0,0).
	const FVector FollowedMoved(203.53553f, 3.53553f, 0.f);
	// When the location is absolute, the child's relative (10,0,0) is read as a world location,
	// without the parent's scale or turn.
	const FVector Own(10.f, 0.f, 0.f);
	// Where a part follows, yaws add and scales multiply: 30 + 90 = 120 and 1.5 * 2 = 3 at first,
	// then 30 + 45 = 75 and 1.5 * 0.5 = 0.75. Absolute parts keep 30 and 1.5 under both parents.
	const FCase Cases[] = {
		{TEXT("relative"), false, false, false, {Followed, 120.f, 3.f}, {FollowedMoved, 75.f, 0.75f}},
		{TEXT("absolute location"), true, false, false, {Own, 120.f, 3.f}, {Own, 75.f, 0.75f}},
		{TEXT("absolute rotation"), false, true, false, {Followed, 30.f, 3.f}, {FollowedMoved, 30.f, 0.75f}},
		{TEXT("absolute scale"), false, false, true, {Followed, 120.f, 1.5f}, {FollowedMoved, 75.f, 1.5f}},
		{TEXT("all absolute"), true, true, true, {Own, 30.f, 1.5f}, {Own, 30.f, 1.5f}},
	};
	// Compares all three parts in world space, so a flag that affects the wrong part shows up as
	// well. Where names the case and the step.
	auto ExpectPose = [](const USceneComponent* Component, const FPose& Pose, const FString& Where)
	{
		EXPECT_TRUE(Component->GetComponentLocation().Equals(Pose.Location, 1e-3f)) << *Where << " " << *Component->GetComponentLocation().ToString();
		EXPECT_TRUE(Component->GetComponentRotation().Equals(FRotator(0.f, Pose.Yaw, 0.f), 1e-3f)) << *Where << " " << *Component->GetComponentRotation().ToString();
		EXPECT_TRUE(Component->GetComponentScale().Equals(FVector(Pose.Scale), 1e-4f)) << *Where << " " << *Component->GetComponentScale().ToString();
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		AJournalActor* Parent = World->SpawnActor<AJournalActor>(FVector(100.f, 0.f, 0.f), FRotator(0.f, 90.f, 0.f));
		Parent->SetActorScale3D(FVector(2.f));
		USceneComponent* Child = NewObject<USceneComponent>(Parent, FName(TEXT("Child")));
		// This only records the wanted parent; the attachment is made when the component
		// registers, so it has to come before RegisterComponent.
		Child->SetupAttachment(Parent->GetRootComponent());
		Child->SetRelativeTransform(FTransform(FRotator(0.f, 30.f, 0.f), FVector(10.f, 0.f, 0.f), FVector(1.5f)));
		Child->RegisterComponent();

		// Switching takes effect at once and keeps the relative values.
		Child->SetUsingAbsoluteLocation(Case.bLocation);
		Child->SetUsingAbsoluteRotation(Case.bRotation);
		Child->SetUsingAbsoluteScale(Case.bScale);
		EXPECT_EQ(Child->IsUsingAbsoluteLocation(), Case.bLocation) << Case.Label;
		EXPECT_EQ(Child->IsUsingAbsoluteRotation(), Case.bRotation) << Case.Label;
		EXPECT_EQ(Child->IsUsingAbsoluteScale(), Case.bScale) << Case.Label;
		EXPECT_TRUE(Child->GetRelativeLocation().Equals(Own)) << Case.Label;
		ExpectPose(Child, Case.UnderFirstParent, FString(Case.Label) + TEXT(" first parent"));

		// Location, turn and scale all change, so each relative part has something new to follow
		// and each absolute part something to ignore.
		Parent->SetActorLocationAndRotation(FVector(200.f, 0.f, 0.f), FRotator(0.f, 45.f, 0.f));
		Parent->SetActorScale3D(FVector(0.5f));
		ExpectPose(Child, Case.UnderMovedParent, FString(Case.Label) + TEXT(" moved parent"));

		// A world transform set on the child lands exactly; an absolute part is stored as given.
		const FTransform Target(FRotator(0.f, -20.f, 0.f), FVector(-40.f, 60.f, 5.f), FVector(1.25f));
		const FPose TargetPose{Target.GetLocation(), -20.f, 1.25f};
		Child->SetWorldTransform(Target);
		ExpectPose(Child, TargetPose, FString(Case.Label) + TEXT(" set world"));
		// An absolute part has no parent share to take out, so the stored value equals the world
		// value. A relative part is stored differently here, a yaw as -20 - 45 = -65 and a scale
		// as 1.25 / 0.5 = 2.5, which is why each check depends on its flag.
		if (Case.bLocation)
		{
			EXPECT_TRUE(Child->GetRelativeLocation().Equals(Target.GetLocation(), 1e-3f)) << Case.Label;
		}
		if (Case.bRotation)
		{
			EXPECT_TRUE(Child->GetRelativeRotation().Equals(FRotator(0.f, -20.f, 0.f), 1e-3f)) << Case.Label;
		}
		if (Case.bScale)
		{
			EXPECT_TRUE(Child->GetRelativeScale3D().Equals(FVector(1.25f), 1e-4f)) << Case.Label;
		}

		// Attaching and detaching with the world transform kept keep it, absolute parts included.
		Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
		ExpectPose(Child, TargetPose, FString(Case.Label) + TEXT(" detached"));
		// The parent still has yaw 45 and scale 0.5, so the relative parts must be worked out
		// against it once more.
		Child->AttachToComponent(Parent->GetRootComponent(), FAttachmentTransformRules::KeepWorldTransform);
		ExpectPose(Child, TargetPose, FString(Case.Label) + TEXT(" attached again"));
	}
}

TEST(SceneComponents, RunTimeComponentsRegisterAndCatchUpWithPlay)
{
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>(FVector(0.f, 0.f, 100.f), FRotator::ZeroRotator);
	// Passing the actor as outer makes it the owner at once, before the component is registered.
	UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(TEXT("RunTimeBox")));
	Box->SetupAttachment(Actor->GetRootComponent());
	Box->SetRelativeLocation(FVector(10.f, 0.f, 0.f));
	EXPECT_FALSE(Box->IsRegistered());
	EXPECT_EQ(Box->GetOwner(), Actor);
	Box->RegisterComponent();
	EXPECT_TRUE(Box->IsRegistered());
	// The actor is already in play, so registering also begins play for the component.
	EXPECT_TRUE(Box->HasBegunPlay());
	EXPECT_EQ(Box->GetAttachParent(), Actor->GetRootComponent());
	EXPECT_TRUE(Box->GetComponentLocation().Equals(FVector(10.f, 0.f, 100.f)));
	EXPECT_EQ(Actor->FindComponentByClass<UBoxComponent>(), Box);
	TArray<USceneComponent*> Scenes;
	Actor->GetComponents(Scenes);
	// The list is compared in order: the actor's own Journal component first, then the box added
	// at run time.
	EXPECT_EQ(Scenes, (TArray<USceneComponent*>{Actor->Journal, Box}));

	// A late component that wants initialisation gets it when it registers.
	UJournalComponent* Late = NewObject<UJournalComponent>(Actor, FName(TEXT("Late")));
	// The journal is shared static state, so it is emptied just before the registration. What
	// remains afterwards are the three calls that registering makes, in their order.
	FWorldTestJournal::Reset();
	Late->RegisterComponent();
	EXPECT_EQ(FWorldTestJournal::Get(), (TArray<FString>{Actor->GetName() + TEXT(":RegisterComponent"), Actor->GetName() + TEXT(":InitializeComponent"),
		Actor->GetName() + TEXT(":ComponentBeginPlay")}));

	// Destroying the component unregisters it, detaches it from the root and takes it out of the
	// actor's lookups. The object can still be asked afterwards and reports itself as pending
	// kill.
	Box->DestroyComponent();
	EXPECT_TRUE(Box->IsPendingKill());
	EXPECT_FALSE(Box->IsRegistered());
	EXPECT_EQ(Actor->FindComponentByClass<UBoxComponent>(), nullptr);
	EXPECT_FALSE(Actor->GetRootComponent()->GetAttachChildren().Contains(Box));
}

TEST(SceneComponents, VisibilityMobilityAndHiddenInGame)
{
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	USphereComponent* Child = NewObject<USphereComponent>(Actor);
	Child->SetupAttachment(Actor->GetRootComponent());
	Child->RegisterComponent();
	// The second argument says whether the change goes down to attached children: false hides the
	// root alone, true hides the sphere too.
	Actor->GetRootComponent()->SetVisibility(false, false);
	EXPECT_FALSE(Actor->GetRootComponent()->IsVisible());
	EXPECT_TRUE(Child->IsVisible());
	Actor->GetRootComponent()->SetVisibility(false, true);
	EXPECT_FALSE(Child->IsVisible());
	Actor->GetRootComponent()->SetHiddenInGame(true, true);
	EXPECT_TRUE(Child->bHiddenInGame);
	Child->SetMobility(EComponentMobility::Static);
	EXPECT_EQ(Child->GetMobility(), EComponentMobility::Static);
	Actor->SetActorHiddenInGame(true);
	EXPECT_TRUE(Actor->IsHidden());
}

TEST(PrimitiveComponents, CollisionProfilesSetTheEnginesPresets)
{
	struct FCase
	{
		const TCHAR* Profile;
		ECollisionEnabled::Type Enabled;
		ECollisionChannel ObjectType;
		ECollisionResponse ToVisibility;
		ECollisionResponse ToPawn;
	};
	// Pawn is the one row whose two responses differ: it ignores the visibility channel yet blocks
	// other pawns.
	const FCase Cases[] = {
		{TEXT("NoCollision"), ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore, ECR_Ignore},
		{TEXT("BlockAll"), ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block, ECR_Block},
		{TEXT("OverlapAll"), ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap, ECR_Overlap},
		{TEXT("BlockAllDynamic"), ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block, ECR_Block},
		{TEXT("Pawn"), ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Ignore, ECR_Block},
	};
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	UStaticMeshComponent* Mesh = NewObject<UStaticMeshComponent>(Actor);
	Mesh->RegisterComponent();
	// One mesh goes through all the profiles, so each has to overwrite what the last one set:
	// OverlapAll's query only must give way to BlockAllDynamic's query and physics.
	for (const FCase& Case : Cases)
	{
		Mesh->SetCollisionProfileName(FName(Case.Profile));
		EXPECT_EQ(Mesh->GetCollisionProfileName(), FName(Case.Profile));
		EXPECT_EQ(Mesh->GetCollisionEnabled(), Case.Enabled) << Case.Profile;
		EXPECT_EQ(Mesh->GetCollisionObjectType(), Case.ObjectType) << Case.Profile;
		EXPECT_EQ(Mesh->GetCollisionResponseToChannel(ECC_Visibility), Case.ToVisibility) << Case.Profile;
		EXPECT_EQ(Mesh->GetCollisionResponseToChannel(ECC_Pawn), Case.ToPawn) << Case.Profile;
	}
	// The loop ends on Pawn, so BlockAll is set to give a known object type, which the unknown
	// profile name after it must leave alone.
	Mesh->SetCollisionProfileName(FName(TEXT("BlockAll")));
	Mesh->SetCollisionProfileName(FName(TEXT("NoSuchProfile")));
	EXPECT_EQ(Mesh->GetCollisionObjectType(), ECC_WorldStatic);
	Mesh->SetCollisionResponseToChannel(ECC_Camera, ECR_Overlap);
	EXPECT_EQ(Mesh->GetCollisionResponseToChannel(ECC_Camera), ECR_Overlap);
	// The actor's switch masks the component's own setting without losing it: while off, the mesh
	// reports no collision, and once on again the QueryAndPhysics of BlockAll comes back.
	Actor->SetActorEnableCollision(false);
	EXPECT_EQ(Mesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	Actor->SetActorEnableCollision(true);
	EXPECT_EQ(Mesh->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);

	// Fresh components show the defaults of their class, before any profile is set on them.
	EXPECT_EQ(NewObject<UStaticMeshComponent>(Actor)->GetCollisionObjectType(), ECC_WorldDynamic);
	EXPECT_EQ(NewObject<UBoxComponent>(Actor)->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
	Mesh->SetCastShadow(false);
	Mesh->SetCanEverAffectNavigation(false);
	EXPECT_FALSE(Mesh->CastShadow);
	EXPECT_FALSE(Mesh->CanEverAffectNavigation());
}

TEST(PrimitiveComponents, ShapeComponentsGiveTheirShape)
{
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	UBoxComponent* Box = NewObject<UBoxComponent>(Actor);
	Box->SetBoxExtent(FVector(1.f, 2.f, 3.f));
	USphereComponent* Sphere = NewObject<USphereComponent>(Actor);
	Sphere->SetSphereRadius(7.f);
	UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>(Actor);
	// The arguments are radius, then half height: 5 is below the radius of 10 and is raised to 10.
	Capsule->SetCapsuleSize(10.f, 5.f);
	// One array takes all three calls, which leaves the box, the sphere and the capsule in that
	// order.
	TArray<FBodyShape> Shapes;
	Box->GetBodyShapes(Shapes);
	Sphere->GetBodyShapes(Shapes);
	Capsule->GetBodyShapes(Shapes);
	ASSERT_EQ(Shapes.Num(), 3);
	EXPECT_EQ(Shapes[0].Kind, FBodyShape::EKind::Box);
	EXPECT_TRUE(Shapes[0].BoxExtent.Equals(FVector(1.f, 2.f, 3.f)));
	EXPECT_EQ(Shapes[1].Kind, FBodyShape::EKind::Sphere);
	EXPECT_FLOAT_EQ(Shapes[1].Radius, 7.f);
	EXPECT_EQ(Shapes[2].Kind, FBodyShape::EKind::Capsule);
	// A capsule is never shorter than its radius.
	EXPECT_FLOAT_EQ(Shapes[2].HalfHeight, 10.f);
	// Item numbers an instance of an instanced mesh, so single shapes carry INDEX_NONE.
	for (const FBodyShape& Shape : Shapes)
	{
		EXPECT_EQ(Shape.Item, INDEX_NONE);
	}
}

TEST(InstancedMeshes, AddUpdateRemoveAndClear)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bHierarchical;
		/** X of the instances left after removing index 1 of 0, 100, 200, 300. */
		TArray<float> AfterRemove;
	};
	// Both kinds end with three instances, but the hierarchical one fills the gap with the last,
	// 300. Code that stores instance indices must follow the order of the kind it uses.
	const FCase Cases[] = {
		{TEXT("instanced: shifts down"), false, {0.f, 200.f, 300.f}},
		{TEXT("hierarchical: last moves in"), true, {0.f, 300.f, 200.f}},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		AJournalActor* Actor = World->SpawnActor<AJournalActor>(FVector(1000.f, 0.f, 0.f), FRotator::ZeroRotator);
		// Both kinds are held through the base class, so the same calls run for each and only the
		// order after a removal differs.
		UInstancedStaticMeshComponent* Instances = Case.bHierarchical ? NewObject<UHierarchicalInstancedStaticMeshComponent>(Actor) : NewObject<UInstancedStaticMeshComponent>(Actor);
		Instances->SetupAttachment(Actor->GetRootComponent());
		Instances->RegisterComponent();
		for (int32 Index = 0; Index < 4; ++Index)
		{
			// The returned index is the number of instances before the call.
			EXPECT_EQ(Instances->AddInstance(FTransform(FVector(100.f * Index, 0.f, 0.f))), Index) << Case.Name;
		}
		FTransform Transform;
		// The last argument asks for world space, which adds the actor's X of 1000 to the
		// instance's 200.
		ASSERT_TRUE(Instances->GetInstanceTransform(2, Transform, true));
		EXPECT_TRUE(Transform.GetLocation().Equals(FVector(1200.f, 0.f, 0.f))) << Case.Name;
		// A world-space 1500 is stored relative to the component, as 1500 - 1000 = 500. This fifth
		// instance is taken out again, so that the removal of index 1 starts from the four made in
		// the loop.
		EXPECT_EQ(Instances->AddInstance(FTransform(FVector(1500.f, 0.f, 0.f)), true), 4);
		ASSERT_TRUE(Instances->GetInstanceTransform(4, Transform));
		EXPECT_TRUE(Transform.GetLocation().Equals(FVector(500.f, 0.f, 0.f))) << Case.Name;
		EXPECT_TRUE(Instances->RemoveInstance(4));

		EXPECT_TRUE(Instances->RemoveInstance(1));
		// Three instances remain, so 7 is out of range: the call reports false and the count
		// stays.
		EXPECT_FALSE(Instances->RemoveInstance(7));
		ASSERT_EQ(Instances->GetInstanceCount(), Case.AfterRemove.Num()) << Case.Name;
		for (int32 Index = 0; Index < Case.AfterRemove.Num(); ++Index)
		{
			Instances->GetInstanceTransform(Index, Transform);
			EXPECT_FLOAT_EQ(Transform.GetLocation().X, Case.AfterRemove[Index]) << Case.Name << " " << Index;
		}
		EXPECT_TRUE(Instances->UpdateInstanceTransform(0, FTransform(FVector(0.f, 0.f, 50.f))));
		Instances->GetInstanceTransform(0, Transform);
		EXPECT_FLOAT_EQ(Transform.GetLocation().Z, 50.f);
		EXPECT_FALSE(Instances->UpdateInstanceTransform(9, FTransform::Identity));
		Instances->ClearInstances();
		EXPECT_EQ(Instances->GetInstanceCount(), 0);
	}
}

TEST(Materials, DynamicInstancesHoldNamedParameters)
{
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	UStaticMeshComponent* Mesh = NewObject<UStaticMeshComponent>(Actor);
	Mesh->RegisterComponent();
	// No material was set in slot 0, yet an instance is made; it goes into the slot and lies
	// inside the actor.
	UMaterialInstanceDynamic* Instance = Mesh->CreateDynamicMaterialInstance(0);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Mesh->GetMaterial(0), Instance);
	EXPECT_TRUE(Instance->IsIn(Actor));
	Instance->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.f, 1.f, 0.f, 0.5f));
	Instance->SetScalarParameterValue(FName(TEXT("Opacity")), 0.25f);
	// FName compares without regard to case, so "color" finds the value set as "Color".
	EXPECT_EQ(Instance->K2_GetVectorParameterValue(FName(TEXT("color"))), FLinearColor(0.f, 1.f, 0.f, 0.5f));
	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(FName(TEXT("Opacity"))), 0.25f);
	// A start value that the lookup must leave alone when it finds no such parameter.
	float Missing = 3.f;
	EXPECT_FALSE(Instance->GetScalarParameterValue(FName(TEXT("Missing")), Missing));
	EXPECT_FLOAT_EQ(Missing, 3.f);

	// A child instance starts from its parent's values and overrides them one by one.
	UMaterialInstanceDynamic* Child = UMaterialInstanceDynamic::Create(Instance, Actor);
	EXPECT_FLOAT_EQ(Child->K2_GetScalarParameterValue(FName(TEXT("Opacity"))), 0.25f);
	Child->SetScalarParameterValue(FName(TEXT("Opacity")), 1.f);
	EXPECT_FLOAT_EQ(Child->K2_GetScalarParameterValue(FName(TEXT("Opacity"))), 1.f);
	// The override belongs to the child, so its parent still reads 0.25.
	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(FName(TEXT("Opacity"))), 0.25f);
	// Slot 0 already holds a dynamic instance, which is returned as it is; a new one in its place
	// would drop that instance from the slot.
	EXPECT_EQ(Mesh->CreateDynamicMaterialInstance(0), Instance);
}

TEST(Materials, DynamicInstancesStartFromTheParentMaterialsDefaults)
{
	// Made in the transient package and not in the test world, so the test marks it for removal
	// itself at the end.
	UMaterial* Ghost = NewObject<UMaterial>((UObject*)GetTransientPackage(), FName(TEXT("M_TestGhost")));
	Ghost->VectorParameterDefaults.Add(FName(TEXT("Color")), FLinearColor(1.f, 0.f, 0.f, 1.f));
	Ghost->ScalarParameterDefaults.Add(FName(TEXT("Glow")), 2.f);
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	UStaticMeshComponent* Mesh = NewObject<UStaticMeshComponent>(Actor);
	// Setting slot 1 leaves slot 0 empty rather than filling it with the same material.
	Mesh->SetMaterial(1, Ghost);
	EXPECT_EQ(Mesh->GetMaterial(0), nullptr);
	EXPECT_EQ(Mesh->GetMaterial(1), Ghost);
	// The slot's current material becomes the parent, so the instance reads red and 2 until it
	// gets values of its own.
	UMaterialInstanceDynamic* Instance = Mesh->CreateDynamicMaterialInstance(1);
	EXPECT_EQ(Instance->Parent, Ghost);
	EXPECT_EQ(Instance->K2_GetVectorParameterValue(FName(TEXT("Color"))), FLinearColor(1.f, 0.f, 0.f, 1.f));
	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(FName(TEXT("Glow"))), 2.f);
	Instance->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.f, 0.f, 1.f, 1.f));
	EXPECT_EQ(Instance->K2_GetVectorParameterValue(FName(TEXT("Color"))), FLinearColor(0.f, 0.f, 1.f, 1.f));
	// Writing to the instance must not reach the shared material, whose default is still red.
	FLinearColor Default;
	ASSERT_TRUE(Ghost->GetVectorParameterValue(FName(TEXT("Color")), Default));
	EXPECT_EQ(Default, FLinearColor(1.f, 0.f, 0.f, 1.f));
	Ghost->MarkPendingKill();
}

TEST(StaticMeshes, BodyShapesComeFromTheMeshesBoxesOrItsBounds)
{
	UStaticMesh* Boxed = NewObject<UStaticMesh>((UObject*)GetTransientPackage(), FName(TEXT("SM_TestBoxed")));
	// The arguments are full side lengths, while a body shape holds half extents: 200, 100, 20
	// come back as 100, 50, 10, and the cube of 10 as 5.
	FKBoxElem Slab(200.f, 100.f, 20.f);
	Slab.Center = FVector(0.f, 0.f, 10.f);
	Slab.Rotation = FRotator(0.f, 90.f, 0.f);
	Boxed->CollisionBoxes.Add(Slab);
	Boxed->CollisionBoxes.Add(FKBoxElem(10.f));
	UStaticMesh* Bare = NewObject<UStaticMesh>((UObject*)GetTransientPackage(), FName(TEXT("SM_TestBare")));
	// This mesh gets no collision boxes, so its bounds are used: sides of 100, 100 and 300 give
	// half extents of 50, 50 and 150, centred at Z 150.
	Bare->LocalBounds = FBox(FVector(-50.f, -50.f, 0.f), FVector(50.f, 50.f, 300.f));

	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	UStaticMeshComponent* Mesh = NewObject<UStaticMeshComponent>(Actor);
	TArray<FBodyShape> Shapes;
	// Without a mesh nothing is added, so the array needs no reset before the next reading.
	Mesh->GetBodyShapes(Shapes);
	EXPECT_EQ(Shapes.Num(), 0);

	EXPECT_TRUE(Mesh->SetStaticMesh(Boxed));
	// Setting the mesh that is already in place reports false.
	EXPECT_FALSE(Mesh->SetStaticMesh(Boxed));
	Mesh->GetBodyShapes(Shapes);
	ASSERT_EQ(Shapes.Num(), 2);
	EXPECT_TRUE(Shapes[0].BoxExtent.Equals(FVector(100.f, 50.f, 10.f)));
	EXPECT_TRUE(Shapes[0].Local.GetLocation().Equals(FVector(0.f, 0.f, 10.f)));
	EXPECT_NEAR(Shapes[0].Local.Rotator().Yaw, 90.f, 1e-3f);
	EXPECT_TRUE(Shapes[1].BoxExtent.Equals(FVector(5.f)));

	Mesh->SetStaticMesh(Bare);
	// The array still holds the two boxes of the first mesh, and the next call would add to them.
	Shapes.Reset();
	Mesh->GetBodyShapes(Shapes);
	ASSERT_EQ(Shapes.Num(), 1);
	EXPECT_TRUE(Shapes[0].BoxExtent.Equals(FVector(50.f, 50.f, 150.f)));
	EXPECT_TRUE(Shapes[0].Local.GetLocation().Equals(FVector(0.f, 0.f, 150.f)));

	// Instanced meshes give the boxes once per instance, placed by the instance and naming it.
	UInstancedStaticMeshComponent* Instances = NewObject<UInstancedStaticMeshComponent>(Actor);
	Instances->SetStaticMesh(Boxed);
	Instances->AddInstance(FTransform(FVector(1000.f, 0.f, 0.f)));
	// The instance's scale of 2 also applies to the box's offset: its centre at Z 10 ends up at
	// 20.
	Instances->AddInstance(FTransform(FRotator::ZeroRotator, FVector(0.f, 1000.f, 0.f), FVector(2.f)));
	Shapes.Reset();
	Instances->GetBodyShapes(Shapes);
	// Two instances times two boxes, instance by instance: entries 0 and 1 belong to the first, 2
	// and 3 to the second.
	ASSERT_EQ(Shapes.Num(), 4);
	EXPECT_EQ(Shapes[0].Item, 0);
	EXPECT_EQ(Shapes[3].Item, 1);
	EXPECT_TRUE(Shapes[0].Local.GetLocation().Equals(FVector(1000.f, 0.f, 10.f)));
	EXPECT_TRUE(Shapes[2].Local.GetLocation().Equals(FVector(0.f, 1000.f, 20.f)));
	EXPECT_TRUE(Shapes[2].Local.GetScale3D().Equals(FVector(2.f)));
	Boxed->MarkPendingKill();
	Bare->MarkPendingKill();
}
