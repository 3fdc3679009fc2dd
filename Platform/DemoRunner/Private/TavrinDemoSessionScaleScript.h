// One player's fixed script in the crowded session: a queue of steps, each queueing input on the
// player's device when it begins and then waiting, a bounded number of host steps, for its outcome
// on the server and on the player's own machine. Players run their scripts side by side, each at
// its own pace; a step that misses its outcome fails the session naming the player and the step.
#pragma once

#include "CoreMinimal.h"
#include "Misc/Optional.h"
#include "Templates/Function.h"
#include "TavrinDemoSessionScale.h"

class FTavrinDemoSession;
class FScriptedInputSource;
class ATavrinBuilding;
class ATavrinExampleCharacter;
class UTavrinPieceDefinition;
class UWorld;
struct FTavrinPiece;

namespace TavrinDemoScaleScript
{
	/** A piece as a player finds it again: by who owns it and where it stands (a load makes new buildings). */
	struct FPieceAt
	{
		FString OwnerId;
		FVector Location = FVector::ZeroVector;
		/** The piece's id: a door stands where its doorway does. */
		FName Kind;
	};

	/** The building and piece standing at Where in World; false when there is none. */
	bool FindPiece(UWorld* World, const FPieceAt& Where, ATavrinBuilding*& OutBuilding, int32& OutPieceId);

	/** Where a swing at a piece is aimed from and at. */
	struct FTarget
	{
		FPieceAt Piece;
		FVector Stand = FVector::ZeroVector;
		FVector Aim = FVector::ZeroVector;
		/** Where to walk first, in order, so that the way round an obstacle is taken. */
		TArray<FVector> Waypoints;
	};

	/** Damage reported to the swinging players, per piece hit. */
	using FDamageTally = TMap<FString, float>;
	FString KeyOf(const FPieceAt& Piece);

	class FPlayerScript
	{
	public:
		FPlayerScript(FTavrinDemoSession& InSession, int32 InPlayer, FTavrinDemoScalePlayer& InTally, FDamageTally& InDamage);

		/** Begins and checks steps; false once one ran out of host steps (the session has failed). */
		bool Advance();
		bool IsFinished() const { return Current >= Steps.Num(); }
		/** The step under way, or "done". */
		FString GetCurrentStep() const { return IsFinished() ? FString(TEXT("done")) : Steps[Current].Name; }

		// ---- what the script does, appended in order

		/** Nothing for Frames frames. */
		void Idle(int32 Frames);
		/** A click into the window, which gives the game the mouse. */
		void TakeMouse();
		/** Walks to Point (on the ground) until the server has the player within Radius of it. */
		void Walk(const FString& Name, const FVector& Point, float Radius);
		/** Faces the pile and presses E Count times; done once the server has paid every press. */
		void Gather(int32 PileIndex, int32 Count);
		/** B, into or out of build mode. */
		void BuildMode(bool bOn);
		/** The foundation picked on the wheel. */
		void PickFoundation();
		/** The tool cycled with H (LeftShift H backwards) until the builder shows Mode. */
		void Tool(uint8 Mode);
		/** Aims the ghost at Ground() and clicks once it shows a placeable foundation there; the piece is remembered as Slot. */
		void Place(int32 Slot, TFunction<FVector()> Ground);
		/** Aims at the remembered piece Slot in demolish mode and clicks; done when it is gone everywhere. */
		void Demolish(int32 Slot);
		/** Walks to the target and swings at it Count times; each answered Ok with damage. */
		void Hit(const FString& What, TFunction<FTarget()> MakeTarget, int32 Count, bool bFort);

		/** The pieces the player placed, by slot; the ghost showed them there. */
		const TMap<int32, FPieceAt>& GetPlot() const { return Plot; }

	private:
		/** Walks to the point Point() gives when the step begins; nothing when it gives none. */
		void WalkTo(const FString& StepName, TFunction<TOptional<FVector>()> Point, float Radius);
		void Then(const FString& Name, int32 MaxSteps, TFunction<void()> Begin, TFunction<bool()> IsDone);
		FScriptedInputSource& Device() const;
		ATavrinExampleCharacter* OnServer() const;
		ATavrinExampleCharacter* Own() const;
		void Click();
		UTavrinPieceDefinition* Foundation() const;
		FString Name() const;

		struct FStep
		{
			FString Name;
			int32 MaxSteps = 0;
			TFunction<void()> Begin;
			TFunction<bool()> IsDone;
		};

		FTavrinDemoSession& Session;
		int32 Player;
		FTavrinDemoScalePlayer& Tally;
		FDamageTally& Damage;
		TArray<FStep> Steps;
		int32 Current = 0;
		bool bBegun = false;
		int32 BegunAt = 0;
		TMap<int32, FPieceAt> Plot;
		// Between a step's begin and its outcome.
		TMap<FName, int32> HeldBefore;
		FTransform Ghost;
		float LastAnswerTime = 0.0f;
		int32 LastClickStep = -1000;
		FTarget Target;
	};
}
