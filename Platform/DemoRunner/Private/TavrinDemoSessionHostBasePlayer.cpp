/*
 * Plays one player of the session through scripted keys, turns and clicks, and judges each act by
 * what the game shows afterwards. An act queues input on the player's device, waits on the session
 * until the device is idle and the expected state holds, then logs it or returns false. Place
 * builds on the rest: Afford first, then the aim, the click and the check of the server's record.
 * Two request logs, bound for the object's lifetime, hold the builder's answers and the server's
 * placements; acts compare their counts before and after. IsReady must have returned true before
 * any act.
 */
#include "TavrinDemoSessionHostBasePlayer.h"
#include "TavrinDemoRequestLog.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionParts.h"

#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Input/InputTestAccess.h"
#include "Input/ScriptedInputSource.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinResourceComponent.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"

using TavrinDemoSessionParts::Flat;
using TavrinDemoSessionParts::FindWheelPick;
using TavrinDemoSessionParts::FTavrinDemoWheelPick;
using TavrinDemoSessionParts::Holdings;

namespace
{
	// A walk gives up after this many frames; the longest in the session crosses the flat area.
	const int32 WalkFrames = 450;
	// Frames of turning toward an aim point: the look converges within a few, as a hand's does.
	const int32 TurnFrames = 4;
	// Frames after the turn for the ghost to settle on the aim.
	const int32 AimSteps = 6;
	// Frames of the wheel's pick after which it shows the category's pieces, one hovered.
	const int32 PictureFrame = 4;
	// F3 presses a single piece may need before it is called unaffordable.
	const int32 MaxTestResourcePresses = 4;
	// Middle of a 1920 by 1080 view: 1920 / 2 = 960 and 1080 / 2 = 540. EnsureMouse and Place both
	// click here.
	const FVector2D ViewportCentre(960.0f, 540.0f);
}

// Reads a text block through reflection, by its property's name. A null owner, an unknown name, a
// property of another type and an unset block all give an empty string, so the result alone does
// not tell them apart.
FString TavrinDemoBuildingPlayer::TextOf(const UObject* Owner, const TCHAR* Member)
{
	const FObjectPropertyBase* Property = Owner ? FindFProperty<FObjectPropertyBase>(Owner->GetClass(), FName(Member)) : nullptr;
	const UTextBlock* Block = Property ? Cast<UTextBlock>(Property->GetObjectPropertyValue_InContainer(Owner)) : nullptr;
	return Block ? Block->GetText().ToString() : FString();
}

// Gives the enumerator's bare name, such as Ok without the enum's own name before it.
FString TavrinDemoBuildingPlayer::ResultName(ETavrinResult Result)
{
	return StaticEnum<ETavrinResult>()->GetNameStringByValue(static_cast<int64>(Result));
}

FString TavrinDemoBuildingPlayer::LockResultName(ETavrinLockResult Result)
{
	return StaticEnum<ETavrinLockResult>()->GetNameStringByValue(static_cast<int64>(Result));
}

FTavrinDemoBuildingPlayer::FTavrinDemoBuildingPlayer(FTavrinDemoSession& InSession, int32 InPlayer)
	: Session(InSession)
	, Player(InPlayer)
	, Name(FTavrinDemoSession::NameOf(InPlayer))
{
	// Kept as a member so that the destructor unbinds from the very component bound here, whatever
	// GetBuilder returns by then. It may be null; IsReady reports that.
	ListenedBuilder = GetBuilder();
	Answers = NewObject<UTavrinDemoRequestLog>();
	Answers->ListenToBuilder(ListenedBuilder);
	Answers->ListenToLockResults(ListenedBuilder);
	// Machine 0 is the server. Answers come from the player's own builder but placements from the
	// server's world, so Place can check one against the other.
	ServerSubsystem = UTavrinBuildingSubsystem::Get(Session.GetWorld(0));
	ServerPlacements = NewObject<UTavrinDemoRequestLog>();
	ServerPlacements->ListenToPlacements(ServerSubsystem);
}

// Unbinds both logs, so a later player object on the same builder starts with listeners of its
// own. The builder or the subsystem may be gone by now, hence the IsValid tests.
FTavrinDemoBuildingPlayer::~FTavrinDemoBuildingPlayer()
{
	if (IsValid(ListenedBuilder))
	{
		ListenedBuilder->OnActionResult.RemoveAll(Answers);
		ListenedBuilder->OnLockResult.RemoveAll(Answers);
	}
	if (IsValid(ServerSubsystem))
	{
		ServerSubsystem->OnPiecePlaced.RemoveAll(ServerPlacements);
	}
}

bool FTavrinDemoBuildingPlayer::IsReady()
{
	const ATavrinExampleCharacter* Own = GetCharacter();
	// The acts use these pointers without testing them again. The builder tested is the one taken
	// at construction, so a character that appears later does not make this object ready.
	if (!Own || !GetServerCharacter() || !ListenedBuilder || !ServerSubsystem || !Own->GetHUDWidget())
	{
		Session.Fail(FString::Printf(TEXT("%s plays: its character, builder or HUD is not on its machine"), *Name));
		return false;
	}
	return true;
}

ATavrinExampleCharacter* FTavrinDemoBuildingPlayer::GetCharacter() const
{
	return Session.GetOwnCharacter(Player);
}

ATavrinExampleCharacter* FTavrinDemoBuildingPlayer::GetServerCharacter() const
{
	return Session.GetCharacter(Player);
}

UTavrinBuilderComponent* FTavrinDemoBuildingPlayer::GetBuilder() const
{
	const ATavrinExampleCharacter* Own = GetCharacter();
	return Own ? Own->Builder : nullptr;
}

FScriptedInputSource& FTavrinDemoBuildingPlayer::GetDevice() const
{
	return Session.GetDevice(Player);
}

const UTavrinPieceDefinition* FTavrinDemoBuildingPlayer::FindPiece(const TCHAR* PieceId) const
{
	const UTavrinPieceSet* Set = ListenedBuilder ? ListenedBuilder->GetPieceSet() : nullptr;
	if (!Set)
	{
		return nullptr;
	}
	for (const UTavrinPieceDefinition* Piece : Set->GetAllPieces())
	{
		if (Piece && Piece->PieceId == FName(PieceId))
		{
			return Piece;
		}
	}
	return nullptr;
}

// Counts what the server says the player holds, not the player's own copy, which can lag behind.
// Without a character it gives 0.
int32 FTavrinDemoBuildingPlayer::Count(FName ItemId) const
{
	const ATavrinExampleCharacter* Character = GetServerCharacter();
	return Character ? Character->Resources->GetResource(ItemId) : 0;
}

// The view point of the player's own controller; the zero vector when the character or its
// controller is missing.
FVector FTavrinDemoBuildingPlayer::GetEyes() const
{
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	const ATavrinExampleCharacter* Own = GetCharacter();
	if (const APlayerController* Controller = Own ? Cast<APlayerController>(Own->GetController()) : nullptr)
	{
		Controller->GetPlayerViewPoint(Location, Rotation);
	}
	return Location;
}

bool FTavrinDemoBuildingPlayer::Walk(const TCHAR* Where, const FVector& Point, float Radius, bool bRun)
{
	FScriptedInputSource& Device = GetDevice();
	if (bRun)
	{
		// Shift is queued before the walk and released after it, so it is held for the whole way
		// and is up again for the next act.
		Device.Then().Press(EKeys::LeftShift);
	}
	Device.WalkTo(Point, Radius, WalkFrames);
	if (bRun)
	{
		Device.Then().Release(EKeys::LeftShift);
	}
	const FString Step = FString::Printf(TEXT("%s walks to %s"), *Name, Where);
	// Waits up to 450 + 2 * 4 = 458 frames, a little more than the walk may take, so the device
	// can give up by itself first.
	if (!Session.WaitFor(Step, WalkFrames + 2 * TurnFrames, [&Device]() { return Device.IsIdle(); }))
	{
		return false;
	}
	const FVector At = GetCharacter()->GetActorLocation();
	Session.Log(FString::Printf(TEXT("%s: %s to %s, standing at %s"), *Name, bRun ? TEXT("ran") : TEXT("walked"), Where, *Flat(At)));
	// An idle device only means the walk has ended, perhaps by giving up, so the distance is
	// measured too. Height is ignored, and one unit of slack is allowed: with a radius of 15,
	// stopping 16 away passes.
	if (FVector::Dist2D(At, Point) > Radius + 1.0f)
	{
		Session.Fail(FString::Printf(TEXT("%s: stopped at %s, short of %s"), *Step, *Flat(At), *Flat(Point)));
		return false;
	}
	return true;
}

// Call this before entering build mode: the click lands on the same point that Place clicks to put
// a piece down.
bool FTavrinDemoBuildingPlayer::EnsureMouse()
{
	const ATavrinExampleCharacter* Own = GetCharacter();
	const UGameViewportClient* Viewport = FInputTestAccess::GetViewport(Cast<APlayerController>(Own->GetController()));
	// Nothing to do without a viewport, when the input mode leaves the mouse to the UI, or when
	// the mouse is already captured.
	if (!Viewport || FInputTestAccess::GetInputModeName(Viewport) != TEXT("GameOnly") || FInputTestAccess::IsMouseCaptured(Viewport))
	{
		return true;
	}
	GetDevice().Then().Click(ViewportCentre);
	return Session.WaitFor(FString::Printf(TEXT("%s's window takes the mouse"), *Name), TavrinDemoBuildingPlayer::AnswerSteps, [this, Viewport]() { return GetDevice().IsIdle() && FInputTestAccess::IsMouseCaptured(Viewport); });
}

bool FTavrinDemoBuildingPlayer::ToggleBuildMode(bool bWanted)
{
	// B toggles, so pressing it in the wanted mode would switch to the other one.
	if (ListenedBuilder->IsInBuildMode() == bWanted)
	{
		return true;
	}
	GetDevice().Then().Tap(EKeys::B);
	const FString Step = FString::Printf(TEXT("%s presses B"), *Name);
	if (!Session.WaitFor(Step, TavrinDemoBuildingPlayer::AnswerSteps, [this, bWanted]() { return GetDevice().IsIdle() && ListenedBuilder->IsInBuildMode() == bWanted; }))
	{
		return false;
	}
	Session.Log(FString::Printf(TEXT("%s: pressed B: %s build mode"), *Name, bWanted ? TEXT("in") : TEXT("out of")));
	return true;
}

bool FTavrinDemoBuildingPlayer::Pick(const UTavrinPieceDefinition* Piece, const TCHAR* PictureCaption)
{
	const FString Step = FString::Printf(TEXT("%s picks %s > %s on the wheel"), *Name, *Piece->Category.ToString(), *Piece->PieceId.ToString());
	FTavrinDemoWheelPick OnWheel;
	// Slots and counts are looked up from the builder's wheel at each pick, so a piece the wheel
	// does not offer fails here, before any input is queued.
	if (!FindWheelPick(ListenedBuilder, Piece, OnWheel))
	{
		Session.Fail(Step + TEXT(": the wheel does not show it"));
		return false;
	}
	FScriptedInputSource& Device = GetDevice();
	const int32 Frames = Device.PickOnWheel(OnWheel.CategorySlot, OnWheel.CategoryCount, OnWheel.PieceSlot, OnWheel.PieceCount);
	if (PictureCaption)
	{
		// The picture has to be taken part of the way through the pick: by its end the wheel has
		// closed.
		Session.Frames(PictureFrame);
		Session.SavePicture(Player, TEXT("wheel"), PictureCaption);
	}
	// A closed wheel is not enough, as it could have closed on another piece or tool. The
	// selection must be this piece and the tool must be placing.
	if (!Session.WaitFor(Step, Frames + TavrinDemoBuildingPlayer::AnswerSteps, [this, &Device, Piece]()
		{
			return Device.IsIdle() && !ListenedBuilder->IsWheelOpen() && ListenedBuilder->GetSelectedPiece() == Piece && ListenedBuilder->GetToolMode() == ETavrinToolMode::Place;
		}))
	{
		return false;
	}
	Session.Log(FString::Printf(TEXT("%s: picked %s > %s on the wheel"), *Name, *Piece->Category.ToString(), *Piece->PieceId.ToString()));
	return true;
}

// Presses F3 until the server's count covers each line of the piece's cost at the selected tier. A
// line already covered costs no press.
bool FTavrinDemoBuildingPlayer::Afford(const UTavrinPieceDefinition* Piece)
{
	const ATavrinExampleCharacter* Own = GetCharacter();
	for (const FTavrinItemCost& Line : Piece->GetTier(ListenedBuilder->GetSelectedTier()).Cost)
	{
		int32 Presses = 0;
		while (Count(Line.ItemId) < Line.Count)
		{
			const int32 Had = Count(Line.ItemId);
			const FString Before = Holdings(GetServerCharacter());
			// One press may raise several items, so all holdings are noted, not just the one that
			// is short.
			TMap<FName, int32> HadBefore;
			for (const FTavrinItemCost& Held : GetServerCharacter()->Resources->GetResources())
			{
				HadBefore.Add(Held.ItemId, Held.Count);
			}
			const FString Step = FString::Printf(TEXT("%s presses F3 for %s"), *Name, *Line.ItemId.ToString());
			// The limit holds for each cost line, since Presses restarts at 0 with every line.
			// With a limit of 4, four presses go through and the fifth pass fails, if the count is
			// still short.
			if (Presses++ == MaxTestResourcePresses)
			{
				Session.Fail(FString::Printf(TEXT("%s: %d presses leave %d of %d"), *Step, MaxTestResourcePresses, Had, Line.Count));
				return false;
			}
			GetDevice().Then().Tap(EKeys::F3);
			// Arrived: more on the server, and the same on the player's own machine, where the ghost is judged.
			if (!Session.WaitFor(Step, TavrinDemoBuildingPlayer::AnswerSteps, [this, Own, &Line, Had]()
				{
					const int32 Now = Count(Line.ItemId);
					return GetDevice().IsIdle() && Now > Had && Own->Resources->GetResource(Line.ItemId) == Now;
				}))
			{
				return false;
			}
			++TestResourcePresses;
			for (const FTavrinItemCost& Held : GetServerCharacter()->Resources->GetResources())
			{
				const int32* Was = HadBefore.Find(Held.ItemId);
				// An item not held before counts from 0. Going from 20 to 120 adds 100 to its
				// total; a new item at 50 adds 50.
				Granted.FindOrAdd(Held.ItemId) += Held.Count - (Was ? *Was : 0);
			}
			Session.Log(FString::Printf(TEXT("%s: short of %s for a %s (%d of %d): pressed F3: %s -> %s"), *Name, *Line.ItemId.ToString(), *Piece->PieceId.ToString(),
				Had, Line.Count, *Before, *Holdings(GetServerCharacter())));
		}
	}
	return true;
}

// Lets a caller work out what was paid despite the F3 presses: 100 at the start plus 200 granted,
// less 50 left, is 250 paid. An item never granted gives 0.
int32 FTavrinDemoBuildingPlayer::GetGranted(const TCHAR* ItemId) const
{
	const int32* Found = Granted.Find(FName(ItemId));
	return Found ? *Found : 0;
}

// The ghost must be the right piece, be allowed, and lie within the tolerance of the plan. A valid
// ghost that snapped to another socket fails on the distance.
bool FTavrinDemoBuildingPlayer::IsGhostOn(const UTavrinPieceDefinition* Piece, const FVector& Planned, float Tolerance) const
{
	const FTavrinPlacement& Ghost = ListenedBuilder->GetPlacement();
	return Ghost.Piece == Piece && Ghost.Result == ETavrinResult::Ok && FVector::Dist(Ghost.Transform.GetLocation(), Planned) <= Tolerance;
}

bool FTavrinDemoBuildingPlayer::Place(const UTavrinPieceDefinition* Piece, const TCHAR* What, const FVector& Aim, const FVector& Planned, float Tolerance)
{
	// Comes before the aim, because the ghost must show Ok and that is judged on the resources the
	// player's machine holds.
	if (!Afford(Piece))
	{
		return false;
	}
	FScriptedInputSource& Device = GetDevice();
	// Read once, so that the four turns take the frames Start to Start + 3, after whatever is
	// already queued.
	const int32 Start = Device.GetQueuedFrames();
	for (int32 Frame = 0; Frame < TurnFrames; ++Frame)
	{
		Device.Frame(Start + Frame).TurnToward(Aim);
	}
	const FString Aiming = FString::Printf(TEXT("%s aims the ghost of %s"), *Name, What);
	// No click is sent until the ghost is right, so a bad aim puts nothing down. The wait is 4 + 6
	// = 10 steps.
	if (!Session.WaitFor(Aiming, TurnFrames + AimSteps, [this, &Device, Piece, &Planned, Tolerance]() { return Device.IsIdle() && IsGhostOn(Piece, Planned, Tolerance); }))
	{
		const FTavrinPlacement& Ghost = ListenedBuilder->GetPlacement();
		Session.Log(FString::Printf(TEXT("%s: the ghost of %s shows %s %s at %s, not at %s"), *Name, What, Ghost.Piece ? *Ghost.Piece->PieceId.ToString() : TEXT("none"),
			*TavrinDemoBuildingPlayer::ResultName(Ghost.Result), *Ghost.Transform.GetLocation().ToString(), *Planned.ToString()));
		return false;
	}

	// Both logs keep growing, so their sizes are noted just before the click; only a later entry
	// can belong to it.
	const int32 AnswersBefore = Answers->Answers.Num();
	const int32 PlacedBefore = ServerPlacements->Placed.Num();
	const FTavrinTier& Tier = Piece->GetTier(ListenedBuilder->GetSelectedTier());
	// Taken after Afford, so the payment logged below does not mix in what F3 gave. The order
	// follows Tier.Cost, as the later loop pairs them by index.
	TArray<int32> CountsBefore;
	for (const FTavrinItemCost& Line : Tier.Cost)
	{
		CountsBefore.Add(Count(Line.ItemId));
	}
	Device.Then().Click(ViewportCentre);
	const FString Placing = FString::Printf(TEXT("%s places %s"), *Name, What);
	if (!Session.WaitFor(Placing, TavrinDemoBuildingPlayer::AnswerSteps, [this, &Device, AnswersBefore]() { return Device.IsIdle() && Answers->Answers.Num() > AnswersBefore; }))
	{
		return false;
	}
	const UTavrinDemoRequestLog::FAnswer& Answer = Answers->Answers.Last();
	const FString Text = UTavrinBuildingLibrary::GetResultText(Answer.Result).ToString();
	const FString Heard = TavrinDemoBuildingPlayer::ResultName(Answer.Result) + (Text.IsEmpty() ? FString() : FString::Printf(TEXT(" \"%s\""), *Text));
	// The answer alone does not prove a placement. The server must also have logged a new one, and
	// its building must still hold a record of that piece.
	const UTavrinDemoRequestLog::FPlaced* New = ServerPlacements->Placed.Num() > PlacedBefore ? &ServerPlacements->Placed.Last() : nullptr;
	const FTavrinPiece* Record = New && IsValid(New->Building) ? New->Building->FindPiece(New->PieceId) : nullptr;
	if (Answer.Result != ETavrinResult::Ok || !Record || Record->Piece != Piece)
	{
		Session.Log(FString::Printf(TEXT("%s: clicked to place %s: %s"), *Name, What, *Heard));
		Session.Fail(FString::Printf(TEXT("%s: answered %s, %s"), *Placing, *Heard, Record ? TEXT("another piece placed") : TEXT("nothing placed on the server")));
		return false;
	}
	// Set from the server's transform, before the position check below, so both members change
	// even when that check makes Place return false. HostBuild takes the height for the rest of
	// its base from here.
	LastPlaced = New->Building->GetPieceWorldTransform(*Record).GetLocation();
	++PlacedCount;

	FString Paid;
	for (int32 Index = 0; Index < Tier.Cost.Num(); ++Index)
	{
		const FName Item = Tier.Cost[Index].ItemId;
		Paid += FString::Printf(TEXT("%s%s %d (%d -> %d)"), Paid.IsEmpty() ? TEXT("") : TEXT(", "), *Item.ToString(), CountsBefore[Index] - Count(Item), CountsBefore[Index], Count(Item));
	}
	Session.Log(FString::Printf(TEXT("%s: placed %s, %s at %s: %s; paid %s"), *Name, What, *Piece->PieceId.ToString(), *Flat(LastPlaced), *Heard, Paid.IsEmpty() ? TEXT("nothing") : *Paid));
	// The ghost was on the plan, but the server places the piece, so its final position is held to
	// the same tolerance.
	if (FVector::Dist(LastPlaced, Planned) > Tolerance)
	{
		Session.Fail(FString::Printf(TEXT("%s: it stands at %s, not at %s"), *Placing, *LastPlaced.ToString(), *Planned.ToString()));
		return false;
	}
	return true;
}

// Note this before typing a code and wait for it to rise; otherwise an older answer could pass for
// the new one.
int32 FTavrinDemoBuildingPlayer::GetLockAnswerCount() const
{
	return Answers->LockAnswers.Num();
}

ETavrinLockResult FTavrinDemoBuildingPlayer::GetLastLockAnswer() const
{
	// NoLock also stands for no answer yet, so check GetLockAnswerCount first.
	return Answers->LockAnswers.Num() > 0 ? Answers->LockAnswers.Last().Result : ETavrinLockResult::NoLock;
}

FString FTavrinDemoBuildingPlayer::TutorialProgress() const
{
	const ATavrinExampleCharacter* Own = GetCharacter();
	const UTavrinBuildHUDWidget* HUD = Own ? Own->GetHUDWidget() : nullptr;
	if (!HUD)
	{
		return TEXT("no tutorial");
	}
	int32 Counted = 0;
	const FTavrinTutorialStep* Next = nullptr;
	for (const FTavrinTutorialStep& Step : HUD->TutorialSteps)
	{
		Counted += Step.IsCounted() ? 1 : 0;
		// Next stays at the first counted step that is not complete, even if later ones are done.
		// Steps that are not counted are left out of both the total and the search.
		if (!Next && Step.IsCounted() && !Step.IsComplete())
		{
			Next = &Step;
		}
	}
	return FString::Printf(TEXT("tutorial %d / %d done, next: \"%s\""), HUD->GetCompletedTutorialSteps(), Counted, Next ? *Next->Text.ToString() : TEXT("none"));
}
