// The example character as the engine and a game see it: its reflected members in order, the
// tree and values its constructor sets up, the camera views, the creative flag, and the HUD that
// its tick makes once for the local player and its end of play removes.
#include "TavrinExampleCharacterTestUtils.h"

#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "Components/CapsuleComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Input/InputTestAccess.h"
#include "HudTestTypes.h"

using namespace TavrinExampleCharacterTest;

namespace
{
	// Two decimals give each vector a fixed form, so whole component read-outs can be compared as
	// strings and a failure prints readable coordinates.
	FString VectorText(const FVector& Value)
	{
		return FString::Printf(TEXT("(%.2f, %.2f, %.2f)"), Value.X, Value.Y, Value.Z);
	}

	// The order is pitch, yaw, roll, as FRotator's constructor takes them, so "(-30.00, -55.00,
	// 0.00)" is pitch -30 and yaw -55.
	FString RotatorText(const FRotator& Value)
	{
		return FString::Printf(TEXT("(%.2f, %.2f, %.2f)"), Value.Pitch, Value.Yaw, Value.Roll);
	}

	// A literal is returned, so the result goes straight to a %s without the dereference an
	// FString needs.
	const TCHAR* Flag(bool bValue)
	{
		return bValue ? TEXT("true") : TEXT("false");
	}

	// Gives "Parent/Socket". Attachment without a socket reads "CollisionCylinder/None", because
	// an empty FName prints as None; a component with no parent gives "none".
	FString ParentOf(const USceneComponent* Component)
	{
		const USceneComponent* Parent = Component ? Component->GetAttachParent() : nullptr;
		return Parent ? Parent->GetName() + TEXT("/") + Component->GetAttachSocketName().ToString() : TEXT("none");
	}
}

TEST(TavrinExampleCharacterClass, ReflectsItsMembersInOrderAndItsServerCall)
{
	struct FMember
	{
		const TCHAR* Name;
		// All of these flags must be set on the property.
		EPropertyFlags Required;
		// None of these may be set; a single one fails the row.
		EPropertyFlags Forbidden;
	};
	// The flags of a component shown in the editor but not replaceable there, and readable but not
	// writable from Blueprint.
	const EPropertyFlags Visible = CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
	// The rows stand in declaration order, which is checked too, so adding, removing or moving a
	// reflected member needs the same change here. HUDWidget must stay hidden from both editor and
	// Blueprint properties; Blueprint reaches it through GetHUDWidget.
	const FMember Members[] = {
		{ TEXT("Builder"), Visible, CPF_None },
		{ TEXT("Resources"), Visible, CPF_None },
		{ TEXT("FirstPersonCamera"), Visible, CPF_None },
		{ TEXT("CameraBoom"), Visible, CPF_None },
		{ TEXT("ThirdPersonCamera"), Visible, CPF_None },
		{ TEXT("Melee"), Visible, CPF_None },
		{ TEXT("Axe"), Visible, CPF_None },
		{ TEXT("bShowAxe"), CPF_Edit, CPF_EditConst },
		{ TEXT("Body"), Visible, CPF_None },
		{ TEXT("HUDClass"), CPF_Edit, CPF_EditConst },
		{ TEXT("bShowTutorial"), CPF_Edit, CPF_EditConst },
		{ TEXT("bStartThirdPerson"), CPF_Edit, CPF_EditConst },
		{ TEXT("GatherSound"), CPF_Edit, CPF_EditConst },
		{ TEXT("HUDWidget"), CPF_Transient, CPF_Edit | CPF_BlueprintVisible },
	};
	TArray<FString> Order;
	// ExcludeSuper leaves out what the base character classes declare, so Order holds only the
	// class's own properties.
	for (TFieldIterator<FProperty> It(ATavrinExampleCharacter::StaticClass(), EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		Order.Add(It->GetName());
	}
	TArray<FString> Expected;
	for (const FMember& Member : Members)
	{
		Expected.Add(Member.Name);
		const FProperty* Property = FindFProperty<FProperty>(ATavrinExampleCharacter::StaticClass(), Member.Name);
		// Stops the test before the flag checks would read through a null property.
		ASSERT_NE(Property, nullptr) << Member.Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(Member.Required)) << Member.Name;
		EXPECT_FALSE(Property->HasAnyPropertyFlags(Member.Forbidden)) << Member.Name;
	}
	// Comparing the whole lists also catches an extra member, which the lookups by name above
	// would pass over.
	EXPECT_EQ(Order, Expected);

	const UFunction* Gather = ATavrinExampleCharacter::StaticClass()->FindFunctionByName(FName(TEXT("ServerGather")));
	ASSERT_NE(Gather, nullptr);
	EXPECT_TRUE(Gather->HasAllFunctionFlags(FUNC_Net | FUNC_NetServer | FUNC_NetReliable));
	// The call has no validation function and cannot be made from Blueprint.
	EXPECT_FALSE(Gather->HasAnyFunctionFlags(FUNC_NetValidate | FUNC_BlueprintCallable));
	const struct
	{
		const TCHAR* Name;
		EFunctionFlags Required;
	} Functions[] = {
		{ TEXT("GetHUDWidget"), FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const },
		{ TEXT("IsCreative"), FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const },
		{ TEXT("SetThirdPerson"), FUNC_BlueprintCallable },
	};
	// Only the required flags are checked here, so a function may carry others without failing.
	for (const auto& Function : Functions)
	{
		const UFunction* Found = ATavrinExampleCharacter::StaticClass()->FindFunctionByName(FName(Function.Name));
		ASSERT_NE(Found, nullptr) << Function.Name;
		EXPECT_TRUE(Found->HasAllFunctionFlags(Function.Required)) << Function.Name;
	}
}

TEST(TavrinExampleCharacterClass, TheConstructorSetsUpItsTreeAndValues)
{
	// The class default object shows what the constructor alone set: it has had no begin play,
	// tick or possession that could change a value.
	const ATavrinExampleCharacter* Default = GetDefault<ATavrinExampleCharacter>();
	const UCapsuleComponent* Capsule = Default->GetCapsuleComponent();
	const UCharacterMovementComponent* Movement = Default->GetCharacterMovement();
	ASSERT_NE(Capsule, nullptr);
	ASSERT_NE(Movement, nullptr);
	const FString SocketName = USpringArmComponent::SocketName.ToString();
	// Each row folds several values of one component into one string, so a failed comparison shows
	// all of them together. The keys are labels for the reader and are not compared.
	const TPair<FString, FString> Values[] = {
		{ TEXT("capsule"), FString::Printf(TEXT("%s r %.1f hh %.1f"), *Capsule->GetName(), Capsule->GetUnscaledCapsuleRadius(), Capsule->GetUnscaledCapsuleHalfHeight()) },
		{ TEXT("yaw from controller"), Flag(Default->bUseControllerRotationYaw) },
		{ TEXT("movement"), FString::Printf(TEXT("walk %.1f jump %.1f air %.2f floor %.2f step %.1f"), Movement->MaxWalkSpeed, Movement->JumpZVelocity, Movement->AirControl,
								Movement->GetWalkableFloorAngle(), Movement->MaxStepHeight) },
		{ TEXT("first-person camera"), FString::Printf(TEXT("%s on %s at %s control %s"), *Default->FirstPersonCamera->GetName(), *ParentOf(Default->FirstPersonCamera),
										   *VectorText(Default->FirstPersonCamera->GetRelativeLocation()), Flag(Default->FirstPersonCamera->bUsePawnControlRotation)) },
		{ TEXT("boom"), FString::Printf(TEXT("%s on %s at %s arm %.1f offset %s control %s"), *Default->CameraBoom->GetName(), *ParentOf(Default->CameraBoom),
							*VectorText(Default->CameraBoom->GetRelativeLocation()), Default->CameraBoom->TargetArmLength, *VectorText(Default->CameraBoom->SocketOffset),
							Flag(Default->CameraBoom->bUsePawnControlRotation)) },
		{ TEXT("third-person camera"), FString::Printf(TEXT("%s on %s auto %s"), *Default->ThirdPersonCamera->GetName(), *ParentOf(Default->ThirdPersonCamera),
										   Flag(Default->ThirdPersonCamera->bAutoActivate)) },
		{ TEXT("body"), FString::Printf(TEXT("%s on %s at %s collision %d mesh %s"), *Default->Body->GetName(), *ParentOf(Default->Body), *VectorText(Default->Body->GetRelativeLocation()),
							(int32)Default->Body->GetCollisionEnabled(), Flag(Default->Body->GetStaticMesh() != nullptr)) },
		{ TEXT("axe"), FString::Printf(TEXT("%s on %s at %s turned %s scale %s collision %d shadow %s mesh %s"), *Default->Axe->GetName(), *ParentOf(Default->Axe),
						   *VectorText(Default->Axe->GetRelativeLocation()), *RotatorText(Default->Axe->GetRelativeRotation()), *VectorText(Default->Axe->GetRelativeScale3D()),
						   (int32)Default->Axe->GetCollisionEnabled(), Flag(Default->Axe->CastShadow), Flag(Default->Axe->GetStaticMesh() != nullptr)) },
		{ TEXT("components"), FString::Printf(TEXT("%s %s %s"), *Default->Melee->GetName(), *Default->Builder->GetName(), *Default->Resources->GetName()) },
		{ TEXT("melee"), FString::Printf(TEXT("damage %.1f tag %s reach %.1f"), Default->Melee->Damage, *Default->Melee->ToolTag.ToString(), Default->Melee->Reach) },
		{ TEXT("switches"), FString::Printf(TEXT("axe %s tutorial %s third %s sound %s hud %s"), Flag(Default->bShowAxe), Flag(Default->bShowTutorial), Flag(Default->bStartThirdPerson),
								Flag(Default->GatherSound != nullptr), Flag(Default->GetHUDWidget() != nullptr)) },
		{ TEXT("hud class"), Default->HUDClass ? Default->HUDClass->GetName() : TEXT("none") },
	};
	// The capsule's half height is 92, so a body at Z -92 has its origin at the capsule's foot.
	// The collision modes and the boom's socket name are formatted from the engine's own
	// constants, so the expected text follows them.
	const TPair<FString, FString> Expected[] = {
		{ TEXT("capsule"), TEXT("CollisionCylinder r 38.0 hh 92.0") },
		{ TEXT("yaw from controller"), TEXT("true") },
		{ TEXT("movement"), TEXT("walk 520.0 jump 520.0 air 0.40 floor 50.00 step 50.0") },
		{ TEXT("first-person camera"), TEXT("FirstPersonCamera on CollisionCylinder/None at (0.00, 0.00, 70.00) control true") },
		{ TEXT("boom"), TEXT("CameraBoom on CollisionCylinder/None at (0.00, 0.00, 60.00) arm 340.0 offset (0.00, 55.00, 30.00) control true") },
		{ TEXT("third-person camera"), FString::Printf(TEXT("ThirdPersonCamera on CameraBoom/%s auto false"), *SocketName) },
		{ TEXT("body"), FString::Printf(TEXT("Body on CollisionCylinder/None at (0.00, 0.00, -92.00) collision %d mesh false"), (int32)ECollisionEnabled::NoCollision) },
		{ TEXT("axe"), FString::Printf(TEXT("Axe on FirstPersonCamera/None at (85.00, 50.00, -66.00) turned (-30.00, -55.00, 0.00) scale (0.80, 0.80, 0.80) collision %d shadow false mesh false"),
						   (int32)ECollisionEnabled::NoCollision) },
		{ TEXT("components"), TEXT("Melee Builder Resources") },
		{ TEXT("melee"), TEXT("damage 40.0 tag Axe reach 280.0") },
		{ TEXT("switches"), TEXT("axe true tutorial true third false sound false hud false") },
		{ TEXT("hud class"), TEXT("TavrinBuildHUDWidget") },
	};
	// Rows are paired by index alone, so both tables must keep the same rows in the same order; a
	// row inserted in one only would compare unrelated values.
	for (int32 Index = 0; Index < (int32)UE_ARRAY_COUNT(Expected); ++Index)
	{
		EXPECT_EQ(Values[Index].Value, Expected[Index].Value) << *Expected[Index].Key;
	}

	TArray<FString> Starting;
	for (const FTavrinItemCost& Line : Default->Resources->StartingResources)
	{
		Starting.Add(FString::Printf(TEXT("%s %d"), *Line.ItemId.ToString(), Line.Count));
	}
	// Array equality goes line by line, so the order of the starting items is fixed as well as
	// their counts.
	EXPECT_EQ(Starting, (TArray<FString>{ TEXT("Wood 600"), TEXT("Stone 300"), TEXT("IronIngot 80") }));
	// The three framework components replicate, so that the server's requests reach them.
	EXPECT_TRUE(Default->Builder->GetIsReplicated());
	EXPECT_TRUE(Default->Melee->GetIsReplicated());
	EXPECT_TRUE(Default->Resources->GetIsReplicated());
}

class TavrinExampleCharacter : public ::testing::Test
{
protected:
	// Built in SetUp and freed with the fixture, so each test gets a new world and character.
	TUniquePtr<FCharacterScene> Scene;

	void SetUp() override
	{
		Scene = MakeUnique<FCharacterScene>();
		// A fatal failure in SetUp keeps the test body from running, so the tests use the scene's
		// character without checking it for null.
		ASSERT_TRUE(Scene->IsReady());
	}
};

TEST_F(TavrinExampleCharacter, ChoosesTheCameraAndWhetherItsOwnerSeesTheBody)
{
	ATavrinExampleCharacter* Character = Scene->Character;
	// Begin play chose the first-person view.
	EXPECT_TRUE(Character->FirstPersonCamera->IsActive());
	EXPECT_FALSE(Character->ThirdPersonCamera->IsActive());
	EXPECT_TRUE(Character->Body->bOwnerNoSee);

	// Starting from the first-person view, this goes to third, back to first and to third again,
	// so both directions are tried and the way back leaves nothing behind.
	for (const bool bThird : { true, false, true })
	{
		Character->SetThirdPerson(bThird);
		EXPECT_EQ(Character->FirstPersonCamera->IsActive(), !bThird);
		EXPECT_EQ(Character->ThirdPersonCamera->IsActive(), bThird);
		// The body is hidden from its owner only in the first-person view, where the camera sits
		// inside the character.
		EXPECT_EQ(Character->Body->bOwnerNoSee, !bThird);
		// The axe stays with the first-person camera in both views.
		EXPECT_EQ(Character->Axe->GetAttachParent(), Character->FirstPersonCamera);
	}

	// A character that starts in the third-person view takes it at begin play.
	ATavrinExampleCharacter* Started = Scene->World.Get()->SpawnActorDeferred<ATavrinExampleCharacter>(ATavrinExampleCharacter::StaticClass(), FTransform(StandingAt(500.0f, 0.0f)));
	ASSERT_NE(Started, nullptr);
	// The switch must be set between the deferred spawn and FinishSpawning, because begin play
	// reads it; after an ordinary spawn into this running world it would come too late.
	Started->bStartThirdPerson = true;
	Started->FinishSpawning(FTransform(StandingAt(500.0f, 0.0f)));
	EXPECT_FALSE(Started->FirstPersonCamera->IsActive());
	EXPECT_TRUE(Started->ThirdPersonCamera->IsActive());
	EXPECT_FALSE(Started->Body->bOwnerNoSee);
}

TEST_F(TavrinExampleCharacter, IsCreativeOnlyWithABuilderInFreeBuild)
{
	ATavrinExampleCharacter* Character = Scene->Character;
	EXPECT_FALSE(Character->IsCreative());
	// The scene turned test resources off in the settings, so the builder's own switch is set
	// before free build is asked for.
	Character->Builder->bAllowTestResources = true;
	Character->Builder->RequestFreeBuild(true);
	EXPECT_TRUE(Character->IsCreative());
	Character->Builder->RequestFreeBuild(false);
	EXPECT_FALSE(Character->IsCreative());

	// Free build is switched on again before the builder goes, so the last false comes from the
	// missing component and not from the mode being off.
	Character->Builder->RequestFreeBuild(true);
	Character->Builder->DestroyComponent();
	EXPECT_FALSE(Character->IsCreative());
}

TEST_F(TavrinExampleCharacter, TheFirstTickMakesTheHUDOnceAndEndOfPlayRemovesIt)
{
	ATavrinExampleCharacter* Character = Scene->Character;
	// Set before the first frame, because that frame's tick makes the widget. The test class adds
	// RunFindBuilder, which is used below.
	Character->HUDClass = UHudTestWidget::StaticClass();
	// Begin play and possession are already over, so a null here shows that neither of them makes
	// the HUD.
	EXPECT_EQ(Character->GetHUDWidget(), nullptr);
	// Switched on so that the check after the frame proves the cursor was hidden, not merely that
	// it had never been shown.
	Scene->Controller->bShowMouseCursor = true;

	Scene->Frame();
	// The cast succeeds only if the widget was made from HUDClass, so it checks the class as well
	// as the existence.
	UHudTestWidget* HUD = Cast<UHudTestWidget>(Character->GetHUDWidget());
	ASSERT_NE(HUD, nullptr);
	EXPECT_EQ(HUD->GetOwningPlayer(), Scene->Controller);
	EXPECT_TRUE(HUD->IsInViewport());
	EXPECT_EQ(HUD->RunFindBuilder(), Character->Builder);
	EXPECT_TRUE(HUD->bShowTutorial);
	// Only more than none is asked for, so the number of tutorial steps can change without
	// breaking this.
	EXPECT_GT(HUD->TutorialSteps.Num(), 0);
	EXPECT_FALSE(Scene->Controller->bShowMouseCursor);
	EXPECT_EQ(FInputTestAccess::GetInputModeName(FInputTestAccess::GetViewport(Scene->Controller)), TEXT("GameOnly"));

	// Three more ticks must leave the same object in place; a tick that made a HUD each time would
	// change the pointer.
	Scene->Frame(3);
	EXPECT_EQ(Character->GetHUDWidget(), HUD);

	// Destroying an actor ends its play within the call, so the widget is checked without another
	// frame.
	Character->Destroy();
	EXPECT_FALSE(HUD->IsInViewport());
}

TEST_F(TavrinExampleCharacter, TheHUDWaitsForALocalPlayerAndAHUDClass)
{
	ATavrinExampleCharacter* Character = Scene->Character;
	// The player is there and possesses the character, so only the missing class can hold the HUD
	// back.
	Character->HUDClass = nullptr;
	Scene->Frame();
	EXPECT_EQ(Character->GetHUDWidget(), nullptr);

	// Without a tutorial the HUD keeps its own steps, none.
	Character->HUDClass = UTavrinBuildHUDWidget::StaticClass();
	Character->bShowTutorial = false;
	// Now the class is set but no player controls the character, the opposite of the case above.
	Scene->Controller->UnPossess();
	Scene->Frame();
	EXPECT_EQ(Character->GetHUDWidget(), nullptr);

	// The ticks that made nothing did not use up the chance: the first one with both a class and a
	// local player makes the HUD.
	Scene->Controller->Possess(Character);
	Scene->Frame();
	ASSERT_NE(Character->GetHUDWidget(), nullptr);
	EXPECT_FALSE(Character->GetHUDWidget()->bShowTutorial);
	EXPECT_EQ(Character->GetHUDWidget()->TutorialSteps.Num(), 0);
}

TEST_F(TavrinExampleCharacter, AMissingComponentSkipsOnlyWhatNeedsIt)
{
	ATavrinExampleCharacter* Character = Scene->Character;
	// Both components go before the first frame, so the HUD is made without them rather than
	// losing them later.
	Character->Builder->DestroyComponent();
	Character->Melee->DestroyComponent();
	Scene->Frame();
	// The HUD still comes, bound to no builder; the view and the axe still work.
	ASSERT_NE(Character->GetHUDWidget(), nullptr);
	Character->SetThirdPerson(true);
	EXPECT_TRUE(Character->ThirdPersonCamera->IsActive());
	// The constructor leaves the axe without a mesh, so one is given before the pose update is
	// expected to show it.
	Character->Axe->SetStaticMesh(TavrinBuildingTest::Mesh(TEXT("SM_ExampleAxe")));
	Character->UpdateAxePose();
	EXPECT_TRUE(Character->Axe->IsVisible());

	Character->Axe->DestroyComponent();
	Character->Body->DestroyComponent();
	// SetThirdPerson also sets the body's owner visibility, so it must pass over a missing body
	// and still switch both cameras.
	Character->SetThirdPerson(false);
	EXPECT_FALSE(Character->ThirdPersonCamera->IsActive());
	EXPECT_TRUE(Character->FirstPersonCamera->IsActive());
}
