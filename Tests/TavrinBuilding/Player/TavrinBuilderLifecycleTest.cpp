// The builder component as the engine and scripts see it: its reflected interface, which machine
// counts as the local builder, its reach and piece set, what it does when play begins and ends,
// and the order of its per-frame work in a standalone world.
#include "CoreMinimal.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Text.h"
#include "Net/UnrealNetwork.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include "World/TavrinBuildingSubsystem.h"
#include "TavrinBuilderTestUtils.h"

#include <limits>

#include <gtest/gtest.h>

using namespace TavrinBuilderTest;

TEST(TavrinBuilderInterface, PropertiesAreDeclaredInOrderWithTheirFlags)
{
	// Flags local to this test, one bit each, so a row can combine them. Each stands for one or
	// more engine property flags, checked in the loop below.
	enum : uint32
	{
		Editable = 1 << 0,
		Replicated = 1 << 1,
		Assignable = 1 << 2,
		Hidden = 1 << 3, // transient and invisible to scripts
		Instanced = 1 << 4,
	};
	// The rows follow declaration order and are compared by index, so a property inserted in the
	// class has to be inserted at the same place here.
	const struct
	{
		const TCHAR* Name;
		uint32 Traits;
	} Expected[] = {
		{ TEXT("PieceSet"), Editable },
		{ TEXT("CostAdapter"), Editable | Instanced },
		{ TEXT("MaxBuildDistance"), Editable },
		{ TEXT("TeamId"), Editable | Replicated },
		{ TEXT("PlayerIdOverride"), Editable | Replicated },
		{ TEXT("bShowWardAreas"), Editable },
		{ TEXT("bAllowTestResources"), Editable | Replicated },
		{ TEXT("TestResourcesHint"), Editable },
		{ TEXT("bPlayUISounds"), Editable },
		{ TEXT("OnBuildModeChanged"), Assignable },
		{ TEXT("OnSelectionChanged"), Assignable },
		{ TEXT("OnActionResult"), Assignable },
		{ TEXT("OnKeypadRequested"), Assignable },
		{ TEXT("OnCupboardRequested"), Assignable },
		{ TEXT("OnLockResult"), Assignable },
		{ TEXT("OnWardResult"), Assignable },
		{ TEXT("bFreeBuild"), Replicated },
		{ TEXT("Ghost"), Hidden | Instanced },
		{ TEXT("GhostStilts"), Hidden },
		{ TEXT("GhostMaterial"), Hidden },
		{ TEXT("PredictedComponents"), Hidden },
		{ TEXT("DefaultAdapter"), Hidden | Instanced },
		{ TEXT("FreeAdapter"), Hidden | Instanced },
	};
	TArray<const FProperty*> Declared;
	// ExcludeSuper keeps the engine's own component properties out, so the list does not depend on
	// the base class.
	for (TFieldIterator<FProperty> It(UTavrinBuilderComponent::StaticClass(), EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		Declared.Add(*It);
	}
	// Has to stop the test on a mismatch, because the loop indexes Expected by the declared count
	// and would otherwise read past its end or leave rows unchecked.
	ASSERT_EQ(Declared.Num(), int32(UE_ARRAY_COUNT(Expected)));
	for (int32 Index = 0; Index < Declared.Num(); ++Index)
	{
		const FProperty* Property = Declared[Index];
		const uint32 Traits = Expected[Index].Traits;
		SCOPED_TRACE(Expected[Index].Name);
		EXPECT_STREQ(*Property->GetName(), Expected[Index].Name);
		// Compared as booleans in both directions, so an unexpected flag fails just like a missing
		// one.
		EXPECT_EQ(Property->HasAllPropertyFlags(EPropertyFlags(CPF_Edit | CPF_BlueprintVisible)), (Traits & Editable) != 0);
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly));
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_Net), (Traits & Replicated) != 0);
		// No property has a notify, so a client gets no callback when a replicated value arrives.
		// Code that depends on such a value has to read it again.
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_RepNotify));
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_BlueprintAssignable), (Traits & Assignable) != 0);
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_Transient), (Traits & Hidden) != 0);
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_InstancedReference), (Traits & Instanced) != 0);
		// The Editable check above passes when just one of its two flags is set, since it asks for
		// both. Hidden properties need this stricter check that neither is there.
		if (Traits & Hidden)
		{
			EXPECT_FALSE(Property->HasAnyPropertyFlags(EPropertyFlags(CPF_Edit | CPF_BlueprintVisible)));
		}
	}

	// The four replicate to everyone, unconditionally.
	TArray<FLifetimeProperty> Lifetime;
	// Asked of the class default object, which is enough because the list belongs to the class and
	// not to an instance.
	GetDefault<UTavrinBuilderComponent>()->GetLifetimeReplicatedProps(Lifetime);
	TArray<FString> Names;
	for (const FLifetimeProperty& Entry : Lifetime)
	{
		EXPECT_EQ(Entry.Condition, COND_None);
		Names.Add(Entry.Property->GetName());
	}
	EXPECT_EQ(Names, TArray<FString>({ TEXT("TeamId"), TEXT("PlayerIdOverride"), TEXT("bAllowTestResources"), TEXT("bFreeBuild") }));
}

TEST(TavrinBuilderInterface, ScriptsCallEveryFunctionAndReadTheGettersWithoutSideEffects)
{
	// Callable, but neither pure nor const. GetCostAdapter, GetCostLines and GetPieceCostLines
	// belong here despite their names, so a script runs them as steps and not as plain reads.
	const TCHAR* const Operations[] = {
		TEXT("SelectCategory"), TEXT("SelectPiece"), TEXT("SelectPieceIndex"), TEXT("CycleCategory"), TEXT("CyclePiece"),
		TEXT("CycleTier"), TEXT("CycleToolMode"), TEXT("SetTier"), TEXT("SetToolMode"), TEXT("Rotate"), TEXT("AdjustHeight"),
		TEXT("ToggleGridSnap"), TEXT("SetBuildMode"), TEXT("ToggleBuildMode"), TEXT("SetUIOpen"), TEXT("SetWheelHintSeen"),
		TEXT("PlaceSelected"), TEXT("PrimaryAction"), TEXT("ApplyToolToAimed"), TEXT("UseAimed"), TEXT("OpenKeypadOnAim"),
		TEXT("RequestKeypad"), TEXT("RequestLockAction"), TEXT("RequestWardAction"), TEXT("RequestFreeBuild"),
		TEXT("RequestSkipUpkeepTime"), TEXT("RequestTestResources"), TEXT("PlaceRequest"), TEXT("GetCostAdapter"),
		TEXT("GetCostLines"), TEXT("GetPieceCostLines"), TEXT("OpenWheel"), TEXT("CloseWheel"), TEXT("WheelConfirm"),
		TEXT("WheelBack"), TEXT("WheelKeyReleased"), TEXT("WheelStickCentered"), TEXT("AddWheelInput"),
	};
	const TCHAR* const Getters[] = {
		TEXT("IsInBuildMode"), TEXT("IsGridSnapOn"), TEXT("IsWheelOpen"), TEXT("IsUIOpen"), TEXT("IsFreeBuild"), TEXT("GetToolMode"),
		TEXT("GetSelectedPiece"), TEXT("GetSelectedTier"), TEXT("GetCurrentCategory"), TEXT("GetCategories"),
		TEXT("GetPiecesInCurrentCategory"), TEXT("GetPieceSet"), TEXT("GetBuilderPawn"), TEXT("GetBuilderId"), TEXT("IsLocalBuilder"),
		TEXT("CanUseTestResources"), TEXT("GetAimedPiece"), TEXT("GetAimedLock"), TEXT("GetUsePrompt"), TEXT("HasKeypadPrompt"),
		TEXT("GetPlacement"), TEXT("GetCurrentResult"), TEXT("GetGhostTransform"), TEXT("GetLastMessage"), TEXT("GetWheelItems"),
		TEXT("GetWheelIndex"), TEXT("GetWheelLevel"), TEXT("GetWheelCategory"), TEXT("GetWheelCursor"),
		TEXT("GetWheelHoverProgress"), TEXT("HasUsedWheel"), TEXT("HasPickedOnWheel"),
	};
	// Reliable, protected and for the network alone: a script asks through the requests above.
	const TCHAR* const RemoteCalls[] = {
		TEXT("ServerSkipUpkeepTime"), TEXT("ServerFreeBuild"), TEXT("ServerTestResources"), TEXT("ClientWardResult"),
		TEXT("ServerWardAction"), TEXT("ClientLockResult"), TEXT("ServerLockAction"), TEXT("ClientResult"), TEXT("ServerUse"),
		TEXT("ServerTool"), TEXT("ServerPlace"),
	};
	TSet<FString> Declared;
	for (TFieldIterator<UFunction> It(UTavrinBuilderComponent::StaticClass(), EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		Declared.Add(It->GetName());
	}
	// Makes the three tables complete: a function added to the class fails here until it is listed
	// in one of them, and so gets its flags checked.
	EXPECT_EQ(Declared.Num(), int32(UE_ARRAY_COUNT(Operations) + UE_ARRAY_COUNT(Getters) + UE_ARRAY_COUNT(RemoteCalls)));
	const UClass* Class = UTavrinBuilderComponent::StaticClass();
	for (const TCHAR* Name : RemoteCalls)
	{
		const UFunction* Function = Class->FindFunctionByName(Name);
		ASSERT_NE(Function, nullptr) << Name;
		EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_Net | FUNC_NetReliable | FUNC_Protected))) << Name;
		// The name prefix has to match the direction of the call. Both prefixes are six letters
		// long, so ServerPlace must run on the server and ClientResult on the client, and neither
		// may carry the other's flag.
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_NetServer), FCString::Strncmp(Name, TEXT("Server"), 6) == 0) << Name;
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_NetClient), FCString::Strncmp(Name, TEXT("Client"), 6) == 0) << Name;
		EXPECT_FALSE(Function->HasAnyFunctionFlags(EFunctionFlags(FUNC_BlueprintCallable | FUNC_NetValidate))) << Name;
	}
	for (const TCHAR* Name : Operations)
	{
		const UFunction* Function = Class->FindFunctionByName(Name);
		ASSERT_NE(Function, nullptr) << Name;
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_BlueprintCallable)) << Name;
		// Without the authority-only flag a client's script can call these too, and without the
		// event flag no script can replace them.
		EXPECT_FALSE(Function->HasAnyFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const | FUNC_BlueprintAuthorityOnly | FUNC_BlueprintEvent))) << Name;
	}
	for (const TCHAR* Name : Getters)
	{
		const UFunction* Function = Class->FindFunctionByName(Name);
		ASSERT_NE(Function, nullptr) << Name;
		// Pure and const together let a script read these inside an expression, so a getter must
		// not change the builder.
		EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const))) << Name;
		EXPECT_FALSE(Function->HasAnyFunctionFlags(FUNC_BlueprintAuthorityOnly)) << Name;
		// Only the identity is a script's to decide.
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_BlueprintEvent), FCString::Strcmp(Name, TEXT("GetBuilderId")) == 0) << Name;
	}
}

TEST(TavrinBuilderInterface, TheResultEventsCarryWhatTheScreensRead)
{
	// Parameter names are listed in signature order. Script handlers are bound to these
	// signatures, so a renamed or moved parameter affects them as well as this table.
	const struct
	{
		const TCHAR* Event;
		TArray<FString> Parameters;
	} Expected[] = {
		{ TEXT("OnBuildModeChanged"), { TEXT("bBuildMode") } },
		{ TEXT("OnSelectionChanged"), {} },
		{ TEXT("OnActionResult"), { TEXT("Action"), TEXT("Result"), TEXT("Piece") } },
		{ TEXT("OnKeypadRequested"), { TEXT("Lock") } },
		{ TEXT("OnCupboardRequested"), { TEXT("Ward") } },
		{ TEXT("OnLockResult"), { TEXT("Lock"), TEXT("Action"), TEXT("Result"), TEXT("LockoutSeconds") } },
		{ TEXT("OnWardResult"), { TEXT("Action"), TEXT("Result") } },
	};
	for (const auto& Case : Expected)
	{
		SCOPED_TRACE(Case.Event);
		// Finds the event by name and type at once, so the result is null both when the event is
		// missing and when it is no longer an inline multicast delegate.
		const FMulticastInlineDelegateProperty* Property = FindFProperty<FMulticastInlineDelegateProperty>(UTavrinBuilderComponent::StaticClass(), Case.Event);
		ASSERT_NE(Property, nullptr);
		ASSERT_NE(Property->SignatureFunction, nullptr);
		TArray<FString> Parameters;
		// The signature function returns nothing, so its properties are exactly the event's
		// parameters. OnSelectionChanged therefore gives an empty list.
		for (TFieldIterator<FProperty> It(Property->SignatureFunction); It; ++It)
		{
			Parameters.Add(It->GetName());
		}
		EXPECT_EQ(Parameters, Case.Parameters);
	}
}

TEST(TavrinBuilderInterface, ANewBuilderTicksReplicatesAndOffersTheTestHint)
{
	// Made without an owner and never registered, so what is read here are the constructor's
	// defaults, before play or settings can change them.
	const UTavrinBuilderComponent* Builder = NewObject<UTavrinBuilderComponent>();
	EXPECT_TRUE(Builder->PrimaryComponentTick.bCanEverTick);
	EXPECT_TRUE(Builder->PrimaryComponentTick.bStartWithTickEnabled);
	EXPECT_TRUE(Builder->GetIsReplicated());
	EXPECT_EQ(Builder->TeamId, -1);
	EXPECT_TRUE(Builder->bShowWardAreas);
	EXPECT_TRUE(Builder->bPlayUISounds);
	EXPECT_FALSE(Builder->IsFreeBuild());
	EXPECT_FALSE(Builder->IsInBuildMode());
	EXPECT_EQ(Builder->GetToolMode(), ETavrinToolMode::Place);
	// Namespace and key are checked besides the wording because translations are found by them.
	// Changing either would silently drop the translated hint. An absent one reads as the fallback
	// string and fails the comparison instead of crashing.
	EXPECT_EQ(FTextInspector::GetNamespace(Builder->TestResourcesHint).Get(FString()), FString(TEXT("Tavrin")));
	EXPECT_EQ(FTextInspector::GetKey(Builder->TestResourcesHint).Get(FString()), FString(TEXT("TestResourcesHint")));
	EXPECT_EQ(Builder->TestResourcesHint.ToString(), FString(TEXT("Not enough resources - press [F3] for more, or [F2] for free building")));
}

namespace
{
	// Adds nothing to the shared fixture. It only gives these tests a suite name of their own.
	class TavrinBuilderLifecycle : public FLocalBuilderTest
	{
	};
}

TEST_F(TavrinBuilderLifecycle, OnlyTheLocalPlayersBuilderIsLocalAndHeard)
{
	APawn* Unpossessed = World.Get()->SpawnActor<APawn>();
	APlayerController* Remote = World.Get()->SpawnActor<APlayerController>();
	APawn* RemotePawn = World.Get()->SpawnActor<APawn>();
	Remote->Possess(RemotePawn);
	// Changes this one controller only, so a local and a remote player can stand side by side in
	// the same world.
	FPlayerTestAccess::SetIsLocalPlayerController(Remote, false);
	AActor* Prop = World.Get()->SpawnActor<AActor>();

	// A second builder on the same pawn that differs only in its sound switch, so the missing
	// sound in its row can have no other cause.
	UBuilderTestComponent* Muted = AddBuilder<UBuilderTestComponent>(Pawn, Catalogue.Set, TEXT("Muted"));
	Muted->bPlayUISounds = false;
	// Its outer is a package and not an actor, so it has no owner, and each call below has to cope
	// with that.
	UTavrinBuilderComponent* Ownerless = NewObject<UTavrinBuilderComponent>(GetTransientPackage());
	Ownerless->PieceSet = Catalogue.Set;

	const struct
	{
		const char* Name;
		UTavrinBuilderComponent* Builder;
		bool bLocal;
		APawn* ExpectedPawn;
		// Expected number of selection sounds for one mode change. It is 1 only where the builder
		// is local and its interface sounds are on.
		int32 Sounds;
	} Cases[] = {
		{ "a locally controlled pawn", Builder, true, Pawn, 1 },
		{ "the same pawn with interface sounds off", Muted, true, Pawn, 0 },
		{ "a pawn without controller", AddBuilder<UTavrinBuilderComponent>(Unpossessed, Catalogue.Set), false, Unpossessed, 0 },
		{ "a local player controller", AddBuilder<UTavrinBuilderComponent>(Controller, Catalogue.Set), true, Pawn, 1 },
		{ "a remote player controller", AddBuilder<UTavrinBuilderComponent>(Remote, Catalogue.Set), false, RemotePawn, 0 },
		{ "a remote player's pawn", AddBuilder<UTavrinBuilderComponent>(RemotePawn, Catalogue.Set), false, RemotePawn, 0 },
		{ "an actor that is neither", AddBuilder<UTavrinBuilderComponent>(Prop, Catalogue.Set), false, nullptr, 0 },
		{ "no owner", Ownerless, false, nullptr, 0 },
	};
	for (const auto& Case : Cases)
	{
		// The log belongs to the world that the rows share. Without the reset, each count would
		// include the sounds of earlier rows.
		FWorldSoundLog::Get(World.Get()).Reset();
		EXPECT_EQ(Case.Builder->IsLocalBuilder(), Case.bLocal) << Case.Name;
		EXPECT_EQ(Case.Builder->GetBuilderPawn(), Case.ExpectedPawn) << Case.Name;
		// New builders start in Place, so Repair is a real change. Each row has a builder of its
		// own, so none inherits the mode from the row before.
		Case.Builder->SetToolMode(ETavrinToolMode::Repair);
		EXPECT_EQ(Case.Builder->GetToolMode(), ETavrinToolMode::Repair) << Case.Name << ": the change itself is made anywhere";
		EXPECT_EQ(SelectSounds(), Case.Sounds) << Case.Name;
	}
}

TEST_F(TavrinBuilderLifecycle, ReachTestResourcesAndPieceSetFallBackOnTheSettings)
{
	FSettingsOverride Override;
	Override.Settings->MaxBuildDistance = 650.0f;
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	// Only a positive own reach counts: 300 stays 300, while 0, -5 and NaN all give the 650 of the
	// settings. NaN is false in every ordered comparison, so a test for "greater than zero"
	// rejects it, while one for "not above zero" would let it through.
	const struct
	{
		float Own;
		float Expected;
	} Reaches[] = { { 0.0f, 650.0f }, { 300.0f, 300.0f }, { -5.0f, 650.0f }, { NaN, 650.0f } };
	for (const auto& Case : Reaches)
	{
		Builder->MaxBuildDistance = Case.Own;
		EXPECT_EQ(Builder->GetReach(), Case.Expected) << Case.Own;
	}

	// All four combinations, because either switch alone is enough. A builder set to false cannot
	// refuse what the settings allow.
	const struct
	{
		bool bOwn;
		bool bSettings;
	} Switches[] = { { false, false }, { true, false }, { false, true }, { true, true } };
	for (const auto& Case : Switches)
	{
		Builder->bAllowTestResources = Case.bOwn;
		Override.Settings->bAllowTestResources = Case.bSettings;
		EXPECT_EQ(Builder->CanUseTestResources(), Case.bOwn || Case.bSettings) << Case.bOwn << Case.bSettings;
	}

	// Loaded while the settings still name it. The reset further down clears that reference, and
	// the expected set could not be found from it any more.
	UTavrinPieceSet* Default = Override.Settings->DefaultPieceSet.LoadSynchronous();
	ASSERT_NE(Default, nullptr);
	EXPECT_EQ(Builder->GetPieceSet(), Catalogue.Set);
	// Steps down the order one level at a time: the builder's own set, then the default of the
	// settings, then null once both are gone. Callers of GetPieceSet have to be ready for that
	// null.
	Builder->PieceSet = nullptr;
	EXPECT_EQ(Builder->GetPieceSet(), Default);
	EXPECT_EQ(Builder->GetCategories().Num(), Default->GetUsedCategories().Num());
	Override.Settings->DefaultPieceSet.Reset();
	EXPECT_EQ(Builder->GetPieceSet(), nullptr);
}

TEST_F(TavrinBuilderLifecycle, BeginningPlayAddsTheBuildersSetAfterTheConfiguredOnes)
{
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
	ASSERT_NE(Subsystem, nullptr);
	// A copy, not a reference, so it keeps the state from before the additions below and can be
	// compared with the list afterwards.
	const TArray<UTavrinPieceSet*> Sets = Subsystem->GetPieceSets();
	ASSERT_GE(Sets.Num(), 2);
	EXPECT_EQ(Sets[0], UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous()) << "the default set stays first";
	// The fixture's builder is already in play when the test body starts, so its set has been
	// added by now without any call here.
	EXPECT_EQ(Sets.Last(), Catalogue.Set);
	EXPECT_EQ(Subsystem->FindPieceById(Catalogue.WallB->PieceId), Catalogue.WallB);

	// Another builder with the same set, one with the default set, and no set at all add nothing.
	NewBuilder();
	// Gets no PieceSet, so it falls back on the default set, which the subsystem already holds.
	UBuilderTestComponent* OnDefault = NewObject<UBuilderTestComponent>(Pawn, FName(TEXT("OnDefault")));
	OnDefault->RegisterComponent();
	Subsystem->AddPieceSet(nullptr);
	// Compares whole arrays, so a duplicate, a null entry or a changed order would each fail.
	EXPECT_EQ(Subsystem->GetPieceSets(), Sets);
}

TEST_F(TavrinBuilderLifecycle, GridSnapStartsAsTheSettingsSay)
{
	FSettingsOverride Override;
	for (const bool bDefault : { true, false })
	{
		// Has to be set before the builder is made, because the builder takes its starting value
		// from it. A new builder in each pass keeps the first pass from influencing the second.
		Override.Settings->bGridSnapByDefault = bDefault;
		EXPECT_EQ(NewBuilder()->IsGridSnapOn(), bDefault);
	}
}

TEST_F(TavrinBuilderLifecycle, EndingPlayDestroysEveryPreviewAndForgetsIt)
{
	// Previews are registered components of the pawn, so the test can see them being unregistered
	// as well as destroyed.
	const auto Preview = [this](const TCHAR* Name)
	{
		UStaticMeshComponent* Made = NewObject<UStaticMeshComponent>(Pawn, FName(Name));
		Made->RegisterComponent();
		return Made;
	};
	const struct
	{
		const char* Name;
		bool bDestroyOwner;
	} Cases[] = { { "the builder is destroyed", false }, { "its pawn is destroyed", true } };
	// The pass that destroys the pawn has to be last, because both passes build on the same pawn.
	for (const auto& Case : Cases)
	{
		UBuilderTestComponent* Fresh = NewBuilder();
		// The names differ between the passes because a destroyed component keeps its name under
		// the pawn until garbage collection, and reusing the name would clash with it.
		UStaticMeshComponent* First = Preview(Case.bDestroyOwner ? TEXT("PawnPreviewA") : TEXT("PreviewA"));
		UStaticMeshComponent* Second = Preview(Case.bDestroyOwner ? TEXT("PawnPreviewB") : TEXT("PreviewB"));
		Fresh->AddPrediction(1, First);
		// A prediction may have no preview. It adds nothing to the component list, so three
		// predictions leave two components, and ending play has to get past the null one.
		Fresh->AddPrediction(2, nullptr);
		Fresh->AddPrediction(3, Second);
		ASSERT_EQ(Fresh->PredictedComponentsByName().Num(), 2);

		if (Case.bDestroyOwner)
		{
			Pawn->Destroy();
		}
		else
		{
			Fresh->DestroyComponent();
		}
		// Destroyed objects stay in memory until garbage collection, which has not run yet, so
		// these pointers can still be read here.
		EXPECT_TRUE(First->IsPendingKill()) << Case.Name;
		EXPECT_TRUE(Second->IsPendingKill()) << Case.Name;
		EXPECT_FALSE(First->IsRegistered()) << Case.Name;
		EXPECT_EQ(Fresh->ReadPredictedPieces().Num(), 0) << Case.Name;
		EXPECT_EQ(Fresh->PredictedComponentsByName().Num(), 0) << Case.Name;
	}
}

TEST_F(TavrinBuilderLifecycle, TheLocalBuilderFillsAnEmptySelectionEachFrameInBuildMode)
{
	APawn* Unpossessed = World.Get()->SpawnActor<APawn>();
	// Starting with an empty set is what leaves the selection null even after build mode is
	// switched on.
	UBuilderTestComponent* InBuildMode = NewBuilder(Catalogue.Empty);
	UBuilderTestComponent* OutOfBuildMode = NewBuilder(Catalogue.Empty);
	UBuilderTestComponent* NotLocal = AddBuilder<UBuilderTestComponent>(Unpossessed, Catalogue.Empty);
	UBuilderTestComponent* OnController = AddBuilder<UBuilderTestComponent>(Controller, Catalogue.Empty);
	// OutOfBuildMode is left out on purpose. It gets the same pieces later and shows that the set
	// alone does not cause a selection.
	for (UBuilderTestComponent* Each : { InBuildMode, NotLocal, OnController })
	{
		Each->SetBuildMode(true);
		EXPECT_EQ(Each->GetSelectedPiece(), nullptr) << "nothing to select yet";
	}
	for (UBuilderTestComponent* Each : { InBuildMode, OutOfBuildMode, NotLocal, OnController })
	{
		// Assigned straight to the property, which runs no selection code, so whatever is selected
		// afterwards was chosen during the frame.
		Each->PieceSet = Catalogue.Set;
	}
	// Entering build mode may have made sounds already, and only those of the coming frame are to
	// be counted.
	FWorldSoundLog::Get(World.Get()).Reset();
	World.Tick();

	EXPECT_EQ(InBuildMode->GetSelectedPiece(), Catalogue.WallA);
	EXPECT_EQ(OnController->GetSelectedPiece(), Catalogue.WallA);
	EXPECT_EQ(OutOfBuildMode->GetSelectedPiece(), nullptr);
	EXPECT_EQ(NotLocal->GetSelectedPiece(), nullptr);
	// One sound each for InBuildMode and OnController. NotLocal is in build mode too, but its pawn
	// has no controller, so it neither selects nor makes a sound.
	EXPECT_EQ(SelectSounds(), 2);
}
