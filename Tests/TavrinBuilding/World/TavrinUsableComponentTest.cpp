// The usable component, through which another product's interaction system prompts for and uses a
// piece actor: it asks the piece's own use rule, only a piece actor answers, and only the server
// uses.
#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "World/TavrinUsableComponent.h"
#include "CodeLockTestTypes.h"
#include "TestScriptClass.h"
#include "Data/TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// Exercises the component that lets a foreign interaction system prompt for and use a piece
	// actor. Each test works in a fresh world with a pawn and a recording piece:
	// SorvaneGetInteraction() should pass on the piece's prompt and answer, and SorvaneInteract()
	// should ask the same rule again before it uses the piece. The piece's Asked and Used lists
	// show which calls got through, so they are reset wherever a round counts them. Other tests
	// put the component on something that is no piece, take authority away, or replace the rule
	// from a script class.
	class TavrinUsableComponent : public ::testing::Test
	{
	protected:
		FWorld World;
		APawn* Pawn = nullptr;
		AUseRecordingPieceActor* Piece = nullptr;
		UTavrinUsableComponent* Usable = nullptr;

		void SetUp() override
		{
			Pawn = World.Get()->SpawnActor<APawn>();
			Piece = World.Get()->SpawnActor<AUseRecordingPieceActor>();
			ASSERT_NE(Piece, nullptr);
			// The component is looked up on the spawned piece, not added by the test, so a piece
			// that comes without one fails here.
			Usable = Piece->FindComponentByClass<UTavrinUsableComponent>();
			ASSERT_NE(Usable, nullptr);
		}
	};
}

// The other product finds both functions by these names.
TEST_F(TavrinUsableComponent, FunctionsAreScriptCallableByName)
{
	const UClass* Class = UTavrinUsableComponent::StaticClass();
	for (const TCHAR* Name : { TEXT("SorvaneGetInteraction"), TEXT("SorvaneInteract") })
	{
		const UFunction* Function = Class->FindFunctionByName(Name);
		ASSERT_NE(Function, nullptr) << Name;
		EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable)) << Name;
		// An authority-only function would be skipped when a client's script calls it, and the
		// prompt is needed there. The component checks authority for a use by itself instead.
		EXPECT_FALSE(Function->HasAnyFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_BlueprintAuthorityOnly))) << Name;
	}
	EXPECT_EQ(Usable->GetFName(), FName(TEXT("Usable")));
}

TEST_F(TavrinUsableComponent, OnAnotherActorThereIsNothingToUseAndThePromptStaysAsItWas)
{
	AActor* Crate = World.Get()->SpawnActor<AActor>();
	UTavrinUsableComponent* Foreign = NewObject<UTavrinUsableComponent>(Crate);
	Foreign->RegisterComponent();
	// Has no actor as its outer and so no owner at all, while the other component has an owner of
	// the wrong kind.
	UTavrinUsableComponent* Loose = NewObject<UTavrinUsableComponent>();
	for (UTavrinUsableComponent* Component : { Foreign, Loose })
	{
		FText Prompt = FText::FromString(TEXT("as it was"));
		EXPECT_FALSE(Component->SorvaneGetInteraction(Pawn, Prompt));
		EXPECT_EQ(Prompt.ToString(), FString(TEXT("as it was")));
		// Nothing can be observed afterwards; the call only has to return without a piece to act
		// on.
		Component->SorvaneInteract(Pawn);
	}
}

TEST_F(TavrinUsableComponent, ThePiecesOwnRuleAnswersThePromptAndDecidesTheUse)
{
	struct FCase
	{
		bool bAllowUse;
		bool bUsed;
	};
	for (const FCase Case : { FCase{ true, true }, FCase{ false, false } })
	{
		SCOPED_TRACE(Case.bAllowUse ? "allowed" : "refused");
		Piece->bAllowUse = Case.bAllowUse;
		Piece->Asked.Reset();
		Piece->Used.Reset();
		FText Prompt = FText::FromString(TEXT("before"));
		EXPECT_EQ(Usable->SorvaneGetInteraction(Pawn, Prompt), Case.bAllowUse);
		// The prompt is filled in even when the use is refused, so the caller can show it either
		// way.
		EXPECT_EQ(Prompt.ToString(), FString(TEXT("Open")));
		Usable->SorvaneInteract(Pawn);
		// One entry comes from the prompt and one from the use. The use does not rely on an
		// earlier prompt having been allowed.
		EXPECT_EQ(Piece->Asked, TArray<APawn*>({ Pawn, Pawn }));
		EXPECT_EQ(Piece->Used, Case.bUsed ? TArray<APawn*>({ Pawn }) : TArray<APawn*>());
	}
}

TEST_F(TavrinUsableComponent, WithoutAuthorityNothingIsUsed)
{
	for (const ENetRole Role : { ROLE_SimulatedProxy, ROLE_AutonomousProxy })
	{
		Piece->SetRole(Role);
		// The prompt at the end of each round asks the rule too, and that entry must not count
		// against the next role.
		Piece->Asked.Reset();
		Usable->SorvaneInteract(Pawn);
		EXPECT_TRUE(Piece->Used.IsEmpty()) << int32(Role);
		// Authority is checked before the rule, so a client's attempt does not even reach the
		// piece's own code.
		EXPECT_TRUE(Piece->Asked.IsEmpty()) << int32(Role);
		// The prompt is still answered where the piece is shown.
		FText Prompt;
		EXPECT_TRUE(Usable->SorvaneGetInteraction(Pawn, Prompt)) << int32(Role);
	}
}

// A script subclass's prompt and use are what the other product gets, not the native ones beneath.
TEST_F(TavrinUsableComponent, AScriptOverrideOfThePiecesUseRuleIsWhatAnswers)
{
	struct FScript
	{
		bool bAllow = true;
		TArray<APawn*> Used;
	};
	// The callbacks below capture this by reference, so it has to outlive every call made on the
	// scripted actor.
	FScript Script;
	UClass* Class = FTestScriptClass(AUseRecordingPieceActor::StaticClass())
		.Function(TEXT("CanUse"), [&Script](const FTestScriptCall& Call)
		{
			// Writes through to the caller's prompt, in the refused round as well.
			Call.Param<FText>(TEXT("Prompt")) = FText::FromString(TEXT("Scripted"));
			Call.Return<bool>(Script.bAllow);
		})
		.Function(TEXT("Use"), [&Script](const FTestScriptCall& Call) { Script.Used.Add(Call.Param<APawn*>(TEXT("Interactor"))); })
		.Create();
	AUseRecordingPieceActor* Scripted = World.Get()->SpawnActor<AUseRecordingPieceActor>(Class);
	ASSERT_NE(Scripted, nullptr);
	UTavrinUsableComponent* ScriptedUsable = Scripted->FindComponentByClass<UTavrinUsableComponent>();
	ASSERT_NE(ScriptedUsable, nullptr);
	for (const bool bAllow : { true, false })
	{
		SCOPED_TRACE(bAllow ? "allowed" : "refused");
		Script.bAllow = bAllow;
		Script.Used.Reset();
		FText Prompt;
		EXPECT_EQ(ScriptedUsable->SorvaneGetInteraction(Pawn, Prompt), bAllow);
		EXPECT_EQ(Prompt.ToString(), FString(TEXT("Scripted")));
		ScriptedUsable->SorvaneInteract(Pawn);
		EXPECT_EQ(Script.Used, bAllow ? TArray<APawn*>({ Pawn }) : TArray<APawn*>());
		// Had the component called the native functions directly, the recording piece beneath
		// would have noted the pawn here.
		EXPECT_TRUE(Scripted->Asked.IsEmpty()) << "the native rule is not asked";
		EXPECT_TRUE(Scripted->Used.IsEmpty()) << "the native use does not run";
	}
	Scripted->Destroy();
}
