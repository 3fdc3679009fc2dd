// One player of the scripted session building through its device: walks, build mode, picks on the
// wheel, the ghost aimed and clicked, F3 when short of what a piece costs. Every step queues input on
// the player's device only, waits a bounded number of host steps for what it should bring, logs it,
// and fails the session naming the step when it never comes. What it checks it reads from the
// worlds: the player's own builder and HUD, the server's buildings and resources.
#pragma once

#include "CoreMinimal.h"
#include "Data/TavrinTypes.h"

class FScriptedInputSource;
class FTavrinDemoSession;
class ATavrinExampleCharacter;
class UTavrinBuilderComponent;
class UTavrinBuildingSubsystem;
class UTavrinDemoRequestLog;
class UTavrinPieceDefinition;

namespace TavrinDemoBuildingPlayer
{
	/** Host steps a request may take to be answered, far more than any honest run needs. */
	constexpr int32 AnswerSteps = 30;

	/** The text a widget shows in the text block it keeps in its reflected member Member; "" without one. */
	FString TextOf(const UObject* Owner, const TCHAR* Member);

	FString ResultName(ETavrinResult Result);
	FString LockResultName(ETavrinLockResult Result);
}

class FTavrinDemoBuildingPlayer
{
public:
	FTavrinDemoBuildingPlayer(FTavrinDemoSession& InSession, int32 InPlayer);
	~FTavrinDemoBuildingPlayer();
	FTavrinDemoBuildingPlayer(const FTavrinDemoBuildingPlayer&) = delete;
	FTavrinDemoBuildingPlayer& operator=(const FTavrinDemoBuildingPlayer&) = delete;

	/** Whether the player's character, builder and HUD are on its machine; fails the session when not. */
	bool IsReady();

	ATavrinExampleCharacter* GetCharacter() const;
	ATavrinExampleCharacter* GetServerCharacter() const;
	UTavrinBuilderComponent* GetBuilder() const;
	FScriptedInputSource& GetDevice() const;
	/** The piece of the player's piece set with this id, or null. */
	const UTavrinPieceDefinition* FindPiece(const TCHAR* PieceId) const;
	/** What the server holds of the item for the player. */
	int32 Count(FName ItemId) const;
	int32 Count(const TCHAR* ItemId) const { return Count(FName(ItemId)); }
	/** Where the player's view is, on its own machine. */
	FVector GetEyes() const;

	/** Walks (or runs, LeftShift held) until within Radius of Point, flat. */
	bool Walk(const TCHAR* Where, const FVector& Point, float Radius, bool bRun);
	/** The first click into a window that does not hold the mouse yet only takes it. */
	bool EnsureMouse();
	/** B, when build mode is not already bWanted. */
	bool ToggleBuildMode(bool bWanted);
	/** Picks the piece on the wheel; with a caption, a picture of the wheel open on its category. */
	bool Pick(const UTavrinPieceDefinition* Piece, const TCHAR* PictureCaption);
	/**
	 * Affords the selected piece (F3 while short), turns to Aim, waits for an Ok ghost within
	 * Tolerance of Planned and clicks; the server's new piece must be that piece there.
	 */
	bool Place(const UTavrinPieceDefinition* Piece, const TCHAR* What, const FVector& Aim, const FVector& Planned, float Tolerance = 25.0f);

	/** Where the last placed piece stands, in the world. */
	const FVector& GetLastPlaced() const { return LastPlaced; }
	int32 GetPlacedCount() const { return PlacedCount; }
	int32 GetTestResourcePresses() const { return TestResourcePresses; }
	/** How much of the item F3 gave so far. */
	int32 GetGranted(const TCHAR* ItemId) const;
	int32 GetLockAnswerCount() const;
	ETavrinLockResult GetLastLockAnswer() const;
	/** "tutorial 5 / 14 done, next: ..." as the player's HUD counts it. */
	FString TutorialProgress() const;

private:
	/** F3 until the server and the player's machine hold what the piece's selected tier costs. */
	bool Afford(const UTavrinPieceDefinition* Piece);
	bool IsGhostOn(const UTavrinPieceDefinition* Piece, const FVector& Planned, float Tolerance) const;

	FTavrinDemoSession& Session;
	int32 Player;
	FString Name;
	UTavrinDemoRequestLog* Answers = nullptr;
	UTavrinDemoRequestLog* ServerPlacements = nullptr;
	UTavrinBuildingSubsystem* ServerSubsystem = nullptr;
	UTavrinBuilderComponent* ListenedBuilder = nullptr;
	FVector LastPlaced = FVector::ZeroVector;
	int32 PlacedCount = 0;
	int32 TestResourcePresses = 0;
	TMap<FName, int32> Granted;
};
