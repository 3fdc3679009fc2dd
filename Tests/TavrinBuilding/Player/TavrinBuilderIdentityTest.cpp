// Who an actor acts as: through its builder component when it, its controller or the controller's
// pawn has one (a script override included), else as its player; and the harvester
// helpers' answers when there is no harvester.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/PlayerController.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinMeleeComponent.h"
#include "Player/TavrinToolInterface.h"
#include "WorldSeamTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "TestScriptClass.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// Makes a player state with both ids set, but attaches it to nothing, so the caller has to
	// hand it to a pawn or a controller. Identity prefers the unique id, so a state with
	// Steam_1234 and 7 answers Steam_1234, and the 7 never shows.
	APlayerState* MakePlayerState(UWorld* World, const TCHAR* UniqueId, int32 NumericId)
	{
		APlayerState* State = World->SpawnActor<APlayerState>();
		State->SetUniqueId(FUniqueNetIdRepl(FString(UniqueId)));
		State->SetPlayerId(NumericId);
		return State;
	}
}

TEST(TavrinBuilderIdentity, AnActorWithoutBuilderActsAsItsPlayer)
{
	FWorld World;
	UWorld* W = World.Get();
	APawn* Named = W->SpawnActor<APawn>();
	Named->SetPlayerState(MakePlayerState(W, TEXT("Steam_1234"), 7));
	APawn* Numbered = W->SpawnActor<APawn>();
	Numbered->SetPlayerState(MakePlayerState(W, TEXT(""), 42));
	APawn* Alone = W->SpawnActor<APawn>();
	AActor* Prop = W->SpawnActor<AActor>();

	// No actor in this table has a builder component. That is why every row expects team -1 and no
	// admin rights: a player state supplies only the player id.
	const struct
	{
		const char* Name;
		const AActor* Actor;
		const TCHAR* Expected;
	} Cases[] = {
		{ "unique net id", Named, TEXT("Steam_1234") },
		{ "numeric id when the unique id is empty", Numbered, TEXT("Player42") },
		{ "pawn without player", Alone, TEXT("") },
		{ "an actor that is neither pawn nor controller", Prop, TEXT("") },
		{ "no actor", nullptr, TEXT("") },
	};
	for (const auto& Case : Cases)
	{
		// The lookup is static and takes any actor, null included. Callers can pass whatever they
		// hold and compare the id without checking the actor first.
		const FTavrinBuilderId Who = UTavrinBuilderComponent::GetBuilderIdForActor(Case.Actor);
		EXPECT_EQ(Who.PlayerId, FString(Case.Expected)) << Case.Name;
		EXPECT_EQ(Who.TeamId, -1) << Case.Name;
		EXPECT_FALSE(Who.bAdmin) << Case.Name;
	}
}

TEST(TavrinBuilderIdentity, AControllerActsAsItsPlayerAndLendsItToItsPawn)
{
	FWorld World;
	UWorld* W = World.Get();
	AController* Controller = W->SpawnActor<APlayerController>();
	ASSERT_NE(Controller, nullptr);
	// Set by hand so that the id is known whatever spawning the controller has done about a player
	// state.
	Controller->PlayerState = MakePlayerState(W, TEXT("Ctrl_9"), 3);
	EXPECT_EQ(UTavrinBuilderComponent::GetBuilderIdForActor(Controller).PlayerId, FString(TEXT("Ctrl_9")));

	APawn* Pawn = W->SpawnActor<APawn>();
	Controller->Possess(Pawn);
	// Possess gives the pawn the controller's player state, so the clearing has to come after it.
	// In the other order the pawn would hold Ctrl_9 itself and the step to the controller would go
	// untested.
	Pawn->SetPlayerState(nullptr);
	EXPECT_EQ(UTavrinBuilderComponent::GetBuilderIdForActor(Pawn).PlayerId, FString(TEXT("Ctrl_9"))) << "a pawn without player state asks its controller";
}

namespace
{
	// The component is always named Builder, so call this once for each owner. The class parameter
	// lets a test put in a script subclass and still get the native type back.
	UTavrinBuilderComponent* AddBuilder(AActor* Owner, UClass* Class = UTavrinBuilderComponent::StaticClass())
	{
		UTavrinBuilderComponent* Builder = NewObject<UTavrinBuilderComponent>(Owner, Class, FName(TEXT("Builder")));
		Builder->RegisterComponent();
		return Builder;
	}

	// Uses EXPECT for all three fields, so one wrong field does not hide the others. Failures are
	// reported at these lines and not at the call, so the name is what identifies the case.
	void ExpectId(const FTavrinBuilderId& Who, const TCHAR* PlayerId, int32 TeamId, bool bAdmin, const char* Name)
	{
		EXPECT_EQ(Who.PlayerId, FString(PlayerId)) << Name;
		EXPECT_EQ(Who.TeamId, TeamId) << Name;
		EXPECT_EQ(Who.bAdmin, bAdmin) << Name;
	}

	// A player as the game mode makes one: a controller with its player state, possessing a pawn.
	struct FPlayer
	{
		// The world owns the controller and the pawn. Both pointers are plain references that must
		// not be used after this struct is gone.
		FWorld World;
		APlayerController* Controller = nullptr;
		APawn* Pawn = nullptr;

		FPlayer(const TCHAR* UniqueId, int32 NumericId)
		{
			UWorld* W = World.Get();
			Controller = W->SpawnActor<APlayerController>();
			// Assigned before possession, so that Possess passes this state on and the pawn starts
			// out as the same player as its controller.
			Controller->PlayerState = MakePlayerState(W, UniqueId, NumericId);
			Pawn = W->SpawnActor<APawn>();
			Controller->Possess(Pawn);
		}
	};
}

TEST(TavrinBuilderIdentity, ABuilderActsAsItsOverrideOrItsPawnsPlayer)
{
	FPlayer Player(TEXT("Ctrl_9"), 3);
	UWorld* W = Player.World.Get();
	APlayerController* Controller = Player.Controller;
	APawn* Pawn = Player.Pawn;
	UTavrinBuilderComponent* Builder = AddBuilder(Pawn);

	// Never changed again below, so the 3 in each answer of this builder shows that the team comes
	// from the component, whichever source the player id has.
	Builder->TeamId = 3;
	Builder->PlayerIdOverride = TEXT("abc");
	ExpectId(Builder->GetBuilderId(), TEXT("abc"), 3, false, "the override, with the builder's team");

	// The override outranks every player state, so it has to be emptied before the following steps
	// can see the pawn's player.
	Builder->PlayerIdOverride.Empty();
	ExpectId(Builder->GetBuilderId(), TEXT("Ctrl_9"), 3, false, "the pawn's player");
	Pawn->SetPlayerState(MakePlayerState(W, TEXT("Pawn_5"), 5));
	ExpectId(Builder->GetBuilderId(), TEXT("Pawn_5"), 3, false, "the pawn's own player state comes first");
	Pawn->SetPlayerState(MakePlayerState(W, TEXT(""), 42));
	ExpectId(Builder->GetBuilderId(), TEXT("Player42"), 3, false, "the numeric id without a unique id");
	// The controller still holds Ctrl_9 here. A builder stops at its pawn, whereas the static
	// lookup for a pawn without any builder goes on to the controller.
	Pawn->SetPlayerState(nullptr);
	ExpectId(Builder->GetBuilderId(), TEXT(""), 3, false, "a pawn without player state does not ask its controller");

	// On a controller: its pawn's player, and its own only while it has no pawn.
	UTavrinBuilderComponent* OnController = AddBuilder(Controller);
	// Pawn_6 differs from the controller's Ctrl_9, so the answers before and after UnPossess tell
	// which of the two states was read. The team stays -1 because this second builder has its own
	// TeamId and does not borrow the pawn builder's 3.
	Pawn->SetPlayerState(MakePlayerState(W, TEXT("Pawn_6"), 6));
	ExpectId(OnController->GetBuilderId(), TEXT("Pawn_6"), -1, false, "controller with a pawn");
	Controller->UnPossess();
	ExpectId(OnController->GetBuilderId(), TEXT("Ctrl_9"), -1, false, "controller without a pawn");

	AActor* Prop = W->SpawnActor<AActor>();
	ExpectId(AddBuilder(Prop)->GetBuilderId(), TEXT(""), -1, false, "neither pawn nor controller");
}

TEST(TavrinBuilderIdentity, AnActorAnswersThroughTheNearestBuilder)
{
	FPlayer Player(TEXT("Steam_77"), 8);
	APlayerController* Controller = Player.Controller;
	APawn* Pawn = Player.Pawn;
	UTavrinBuilderComponent* PawnBuilder = AddBuilder(Pawn);
	// Team and id together mark who answered: 3 and abc mean the pawn's builder, 4 and
	// on-controller the controller's, and Steam_77 would mean that no builder was found.
	PawnBuilder->TeamId = 3;
	PawnBuilder->PlayerIdOverride = TEXT("abc");

	ExpectId(UTavrinBuilderComponent::GetBuilderIdForActor(Pawn), TEXT("abc"), 3, false, "the pawn's own builder");
	// Has to run before the controller gets its own builder, which would then answer first.
	ExpectId(UTavrinBuilderComponent::GetBuilderIdForActor(Controller), TEXT("abc"), 3, false, "a controller whose pawn has the builder");

	// A builder on the controller answers for the controller and for a pawn without one.
	UTavrinBuilderComponent* ControllerBuilder = AddBuilder(Controller);
	ControllerBuilder->TeamId = 4;
	ControllerBuilder->PlayerIdOverride = TEXT("on-controller");
	ExpectId(UTavrinBuilderComponent::GetBuilderIdForActor(Controller), TEXT("on-controller"), 4, false, "the controller's own builder first");
	ExpectId(UTavrinBuilderComponent::GetBuilderIdForActor(Pawn), TEXT("abc"), 3, false, "the pawn's own builder first");
	// With its own builder gone the pawn still has the player Steam_77, yet the controller's
	// builder answers. A builder one step away outranks a player state close by.
	PawnBuilder->DestroyComponent();
	ExpectId(UTavrinBuilderComponent::GetBuilderIdForActor(Pawn), TEXT("on-controller"), 4, false, "a pawn whose controller has the builder");
}

TEST(TavrinBuilderIdentity, AnOverriddenIdentityIsWhatEveryCallerSees)
{
	// A script subclass that grants admin rights and marks the id, over the native answer: only a
	// call through the event reaches it, never a direct call of the native body.
	UClass* Scripted = FTestScriptClass(UTavrinBuilderComponent::StaticClass())
		.Function(TEXT("GetBuilderId"), [](const FTestScriptCall& Call)
		{
			// Calls the native body directly. Calling GetBuilderId here would dispatch back to
			// this function and never end.
			FTavrinBuilderId Who = Call.SelfAs<UTavrinBuilderComponent>()->GetBuilderId_Implementation();
			// Prefixing instead of replacing shows that the native answer went through the script:
			// Steam_12 becomes Scripted_Steam_12, while team 2 passes unchanged.
			Who.PlayerId = TEXT("Scripted_") + Who.PlayerId;
			Who.bAdmin = true;
			Call.Return(Who);
		})
		.Create();
	FPlayer Player(TEXT("Steam_12"), 1);
	UTavrinBuilderComponent* Builder = AddBuilder(Player.Pawn, Scripted);
	Builder->TeamId = 2;

	ExpectId(Builder->GetBuilderId_Implementation(), TEXT("Steam_12"), 2, false, "the native body");
	ExpectId(Builder->GetBuilderId(), TEXT("Scripted_Steam_12"), 2, true, "the event");
	// The static lookup has to go through the event as well. If it called the native body, this
	// would give Steam_12 without admin rights, and callers would disagree about who is acting.
	ExpectId(UTavrinBuilderComponent::GetBuilderIdForActor(Player.Pawn), TEXT("Scripted_Steam_12"), 2, true, "the pawn");
	ExpectId(UTavrinBuilderComponent::GetBuilderIdForActor(Player.Controller), TEXT("Scripted_Steam_12"), 2, true, "its controller");
}

TEST(TavrinMeleeHarvester, NoHarvesterMeansNoToolToRead)
{
	FWorld World;
	AActor* Plain = World.Get()->SpawnActor<AActor>();
	EXPECT_EQ(UTavrinMeleeComponent::FindSorvaneHarvester(nullptr), nullptr);
	EXPECT_EQ(UTavrinMeleeComponent::FindSorvaneHarvester(Plain), nullptr);

	// Both outputs start with leftovers, so the test proves that a failed read clears them: Stale
	// becomes None and 5 becomes 0. A caller that ignores the return value then sees no tool
	// instead of an old one.
	FName Tag = FName(TEXT("Stale"));
	float Damage = 5.0f;
	EXPECT_FALSE(UTavrinMeleeComponent::ReadHarvesterTool(nullptr, Tag, Damage));
	EXPECT_EQ(Tag, NAME_None);
	EXPECT_EQ(Damage, 0.0f);
	Tag = FName(TEXT("Stale"));
	// The reader accepts any object, not just a harvester, and fails when the object lacks the
	// function it needs.
	EXPECT_FALSE(UTavrinMeleeComponent::ReadHarvesterTool(Plain, Tag, Damage)) << "no GetCurrentTool";
	EXPECT_EQ(Tag, NAME_None);
}

TEST(TavrinToolInterface, IsAScriptVisibleNativeEvent)
{
	FWorld World;
	AActor* Plain = World.Get()->SpawnActor<AActor>();
	EXPECT_FALSE(Plain->GetClass()->ImplementsInterface(UTavrinToolInterface::StaticClass()));
	// Looked up by name on the interface class, the way scripts reach it, so renaming the function
	// breaks this test.
	const UFunction* Function = UTavrinToolInterface::StaticClass()->FindFunctionByName(TEXT("TavrinGetToolTag"));
	ASSERT_NE(Function, nullptr);
	EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const | FUNC_BlueprintEvent)));
}

namespace
{
	// Unlike AddBuilder it takes the name from the caller, so one actor can hold several
	// components, each under its own name.
	template <class T>
	T* AddComponent(AActor* Owner, const TCHAR* Name)
	{
		T* Component = NewObject<T>(Owner, FName(Name));
		Component->RegisterComponent();
		return Component;
	}
}

TEST(TavrinMeleeHarvester, FindsTheHarvesterAmongThePawnsComponents)
{
	FWorld World;
	AActor* Pawn = World.Get()->SpawnActor<AActor>();
	// An unrelated component comes first, so the search has to tell the harvester apart and not
	// just return whatever the actor owns.
	AddComponent<UTavrinMeleeComponent>(Pawn, TEXT("Melee"));
	EXPECT_EQ(UTavrinMeleeComponent::FindSorvaneHarvester(Pawn), nullptr);
	UFakeSorvaneHarvesterComponent* Harvester = AddComponent<UFakeSorvaneHarvesterComponent>(Pawn, TEXT("Harvester"));
	EXPECT_EQ(UTavrinMeleeComponent::FindSorvaneHarvester(Pawn), Harvester);
}

TEST(TavrinMeleeHarvester, ReadsTheFirstToolTagAndTheDamageOfTheCurrentTool)
{
	FWorld World;
	AActor* Pawn = World.Get()->SpawnActor<AActor>();
	UFakeSorvaneHarvesterComponent* Harvester = AddComponent<UFakeSorvaneHarvesterComponent>(Pawn, TEXT("Harvester"));

	const struct
	{
		const char* Name;
		// The first tag that starts with "Tool." wins, ignoring case: tool.Axe is taken before
		// Tool.Pick and Material.Wood is passed over. Toolbox does not count because the dot
		// belongs to the prefix.
		TArray<FName> Tags;
		float Damage;
		FName ExpectedTag;
	} Cases[] = {
		{ "prefix in any case, kept whole", { TEXT("Material.Wood"), TEXT("tool.Axe"), TEXT("Tool.Pick") }, 35.0f, TEXT("tool.Axe") },
		{ "no tool tag", { TEXT("Material.Stone"), TEXT("Toolbox") }, 12.5f, NAME_None },
		{ "no tags at all", {}, 0.0f, NAME_None },
	};
	for (const auto& Case : Cases)
	{
		Harvester->Tool.Tags = Case.Tags;
		Harvester->Tool.Damage = Case.Damage;
		FName Tag = FName(TEXT("Stale"));
		// A negative start value, because one row expects 0 and a zero left from before would look
		// like a successful read.
		float Damage = -1.0f;
		// True means that the tool record could be read, not that it had a tool tag. The Toolbox
		// row succeeds with tag None and damage 12.5, so callers have to check the tag separately.
		EXPECT_TRUE(UTavrinMeleeComponent::ReadHarvesterTool(Harvester, Tag, Damage)) << Case.Name;
		EXPECT_EQ(Tag, Case.ExpectedTag) << Case.Name;
		EXPECT_EQ(Damage, Case.Damage) << Case.Name;
	}

	// Has a current tool, but its record lacks a field the reader needs. The read then fails as a
	// whole, and Damage goes from 3 to 0.
	UFakeBrokenSorvaneHarvesterComponent* Broken = AddComponent<UFakeBrokenSorvaneHarvesterComponent>(Pawn, TEXT("Broken"));
	FName Tag;
	float Damage = 3.0f;
	EXPECT_FALSE(UTavrinMeleeComponent::ReadHarvesterTool(Broken, Tag, Damage)) << "a record without Damage";
	EXPECT_EQ(Damage, 0.0f);
}

TEST(TavrinToolInterface, AToolNamesItsTagThroughTheDispatcher)
{
	FWorld World;
	AFakeToolActor* Axe = World.Get()->SpawnActor<AFakeToolActor>();
	ASSERT_NE(Axe, nullptr);
	Axe->ToolTag = FName(TEXT("Axe"));
	EXPECT_TRUE(Axe->GetClass()->ImplementsInterface(UTavrinToolInterface::StaticClass()));
	// The static Execute_ call is the engine's way to invoke an interface event, and it reaches
	// native and script implementations alike.
	EXPECT_EQ(ITavrinToolInterface::Execute_TavrinGetToolTag(Axe), FName(TEXT("Axe")));
}
