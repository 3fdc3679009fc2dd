#include "TavrinDemoSessionHostBase.h"
#include "TavrinDemoSessionHostBasePlayer.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionParts.h"

#include "Engine/World.h"
#include "EngineUtils.h"
#include "InputCoreTypes.h"
#include "Input/ScriptedInputSource.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinNames.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"

using TavrinDemoSessionParts::Flat;
using TavrinDemoSessionParts::Holdings;

namespace
{
	const TCHAR* const FoundationPath = TEXT("/TavrinBuilding/Pieces/PD_Foundation.PD_Foundation");

	// The host's code: four digits, as the settings' code length asks.
	const TCHAR* const HostCode = TEXT("5381");

	// How far the aim goes in from an edge: onto the foundation's top, clear of its rim.
	const float EdgeInset = 12.0f;
	// How high above the threshold the door is aimed at, through the open doorway.
	const float DoorAimHeight = 90.0f;
	// Where the host stands to lay the foundations: south of the first, so that it looks due north
	// and the base's yaw snaps to a right angle.
	const float SouthStandFactor = 1.5f;
	// Where a player stands to use the door: this many foundation sizes east of the first foundation.
	const float DoorFrontFactor = 2.5f;
	// The door's two lock slots lie a leaf's thickness apart: the lock must take the planned one.
	const float SlotTolerance = 2.0f;
	const float InsideRadius = 15.0f;
	const float OutsideRadius = 20.0f;

	// Host steps the lock may take to reach every machine, fitted and locked.
	const int32 SpreadSteps = 60;

	const UTavrinPieceDefinition* FoundationDefinition()
	{
		return LoadObject<UTavrinPieceDefinition>(nullptr, FoundationPath);
	}

	float FoundationSize()
	{
		const UTavrinPieceDefinition* Foundation = FoundationDefinition();
		return Foundation ? Foundation->Size : 300.0f;
	}

	// The top of a foundation laid on the flat ground: its clearance above it.
	float FoundationTop()
	{
		const UTavrinPieceDefinition* Foundation = FoundationDefinition();
		return TavrinDemoMap::HostBaseSite().Z + (Foundation ? Foundation->GroundClearance : 20.0f);
	}

	// The middle of one of a foundation's outer edges, on its top.
	FVector EdgeOf(const FVector& FoundationCentre, const FVector& Outward, float Inset = 0.0f)
	{
		return FoundationCentre + Outward * (FoundationSize() / 2.0f - Inset);
	}

	const FVector West(-1.0f, 0.0f, 0.0f);
	const FVector North(0.0f, 1.0f, 0.0f);
	const FVector South(0.0f, -1.0f, 0.0f);
	const FVector East(1.0f, 0.0f, 0.0f);

	// One wall-like piece of the plan: on which foundation (0 the first, 1 its east neighbour) and edge.
	struct FEdgePiece
	{
		const TCHAR* What;
		int32 Foundation;
		FVector Outward;
	};

	// Built from inside the base, each foundation's far edges first, so no aim crosses a wall.
	const FEdgePiece Walls[] = {
		{ TEXT("the west wall"), 0, West },
		{ TEXT("the north wall of the first foundation"), 0, North },
		{ TEXT("the south wall of the first foundation"), 0, South },
		{ TEXT("the north wall of the second foundation"), 1, North },
		{ TEXT("the south wall of the second foundation"), 1, South },
	};
	const FEdgePiece Doorway = { TEXT("the doorway, facing east"), 1, East };

	FVector FoundationCentre(int32 Index, float Top)
	{
		const FVector Site = TavrinDemoMap::HostBaseSite();
		return FVector(Site.X + Index * FoundationSize(), Site.Y, Top);
	}

	// The door's lock slot on the side a player at Viewer stands: where the lock goes.
	bool FindLockSlot(const ATavrinDoor* Door, const FVector& Viewer, FVector& OutSlot)
	{
		const ATavrinBuilding* Building = Door ? Door->GetBuilding() : nullptr;
		const FTavrinPiece* Piece = Building ? Building->FindPiece(Door->GetPieceId()) : nullptr;
		if (!Piece || !Piece->Piece)
		{
			return false;
		}
		const FTransform PieceTransform = Building->GetPieceWorldTransform(*Piece);
		float Nearest = MAX_flt;
		for (const FTavrinSocket& Socket : Piece->Piece->Sockets)
		{
			const FVector At = (Socket.Transform * PieceTransform).GetLocation();
			if (Socket.Type == TavrinNames::LockSlot && FVector::Dist(At, Viewer) < Nearest)
			{
				Nearest = FVector::Dist(At, Viewer);
				OutSlot = At;
			}
		}
		return Nearest < MAX_flt;
	}

	FKey DigitKey(TCHAR Digit)
	{
		static const FKey Keys[] = { EKeys::Zero, EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Five, EKeys::Six, EKeys::Seven, EKeys::Eight, EKeys::Nine };
		return Keys[FMath::Clamp(Digit - TEXT('0'), 0, 9)];
	}
}

FVector TavrinDemoHostBase::DoorSpot()
{
	return EdgeOf(FoundationCentre(Doorway.Foundation, FoundationTop()), Doorway.Outward);
}

FVector TavrinDemoHostBase::DoorFront()
{
	const FVector Site = TavrinDemoMap::HostBaseSite();
	return FVector(Site.X + DoorFrontFactor * FoundationSize(), Site.Y, Site.Z);
}

const TCHAR* TavrinDemoHostBase::DoorCode()
{
	return HostCode;
}

ATavrinDoor* TavrinDemoHostBase::FindDoor(const FTavrinDemoSession& Session, int32 Machine)
{
	UWorld* World = Session.GetWorld(Machine);
	if (!World)
	{
		return nullptr;
	}
	const FVector Spot = DoorSpot();
	ATavrinDoor* Found = nullptr;
	float Nearest = FoundationSize() / 2.0f;
	for (TActorIterator<ATavrinDoor> It(World); It; ++It)
	{
		const float Distance = FVector::Dist(It->GetActorLocation(), Spot);
		if (Distance < Nearest)
		{
			Nearest = Distance;
			Found = *It;
		}
	}
	return Found;
}

ATavrinCodeLock* TavrinDemoHostBase::FindDoorLock(const FTavrinDemoSession& Session, int32 Machine)
{
	const ATavrinDoor* Door = FindDoor(Session, Machine);
	return Door ? Door->GetFittedLock() : nullptr;
}

bool TavrinDemoStages::HostBuild(FTavrinDemoSession& Session)
{
	FTavrinDemoBuildingPlayer Host(Session, 0);
	if (!Host.IsReady())
	{
		return false;
	}
	UTavrinPieceSet* Set = Host.GetBuilder()->GetPieceSet();
	const UTavrinPieceDefinition* Foundation = Host.FindPiece(TEXT("Foundation"));
	const UTavrinPieceDefinition* Wall = Host.FindPiece(TEXT("Wall"));
	const UTavrinPieceDefinition* DoorwayPiece = Host.FindPiece(TEXT("Doorway"));
	const UTavrinPieceDefinition* Door = Host.FindPiece(TEXT("Door"));
	if (!Set || !Foundation || !Wall || !DoorwayPiece || !Door)
	{
		Session.Fail(TEXT("host builds its base: the piece set lacks a foundation, wall, doorway or door"));
		return false;
	}
	const FVector Site = TavrinDemoMap::HostBaseSite();
	const int32 WoodBefore = Host.Count(TEXT("Wood"));

	// Laid from the south, looking due north.
	const FVector SouthStand(Site.X, Site.Y - SouthStandFactor * FoundationSize(), Site.Z);
	if (!Host.Walk(TEXT("its base site"), SouthStand, OutsideRadius, true) || !Host.EnsureMouse() || !Host.ToggleBuildMode(true))
	{
		return false;
	}
	if (!Host.Pick(Foundation, nullptr) || !Host.Place(Foundation, TEXT("the first foundation, on the site"), Site, FVector(Site.X, Site.Y, FoundationTop())))
	{
		return false;
	}
	const float Top = Host.GetLastPlaced().Z;
	// Its neighbour snaps to the first one's east edge.
	const FVector Second = FoundationCentre(1, Top);
	if (!Host.Place(Foundation, TEXT("the second foundation, east of it"), FVector(Second.X, Second.Y, Site.Z), Second))
	{
		return false;
	}

	// The walls from inside, standing on each foundation's middle in turn.
	int32 StandingOn = INDEX_NONE;
	bool bWallPicked = false;
	for (const FEdgePiece& Edge : Walls)
	{
		const FVector Centre = FoundationCentre(Edge.Foundation, Top);
		if (Edge.Foundation != StandingOn && !Host.Walk(Edge.Foundation == 0 ? TEXT("the first foundation's middle") : TEXT("the second foundation's middle"), Centre, InsideRadius, false))
		{
			return false;
		}
		StandingOn = Edge.Foundation;
		if (!bWallPicked && !Host.Pick(Wall, TEXT("the piece wheel open on the walls")))
		{
			return false;
		}
		bWallPicked = true;
		if (!Host.Place(Wall, Edge.What, EdgeOf(Centre, Edge.Outward, EdgeInset), EdgeOf(Centre, Edge.Outward)))
		{
			return false;
		}
	}
	const FVector DoorwayCentre = FoundationCentre(Doorway.Foundation, Top);
	if (!Host.Pick(DoorwayPiece, nullptr) || !Host.Place(DoorwayPiece, Doorway.What, EdgeOf(DoorwayCentre, Doorway.Outward, EdgeInset), EdgeOf(DoorwayCentre, Doorway.Outward)))
	{
		return false;
	}

	// Out through the doorway; the door goes in from outside, as its lock will.
	const FVector DoorAt = TavrinDemoHostBase::DoorSpot();
	if (!Host.Walk(TEXT("the front of its door, through the doorway"), TavrinDemoHostBase::DoorFront(), OutsideRadius, false)
		|| !Host.Pick(Door, nullptr) || !Host.Place(Door, TEXT("the door, in the doorway"), DoorAt + FVector(0.0f, 0.0f, DoorAimHeight), DoorAt)
		|| !Host.ToggleBuildMode(false))
	{
		return false;
	}

	const ATavrinDoor* Placed = TavrinDemoHostBase::FindDoor(Session, 0);
	if (!Placed)
	{
		Session.Fail(FString::Printf(TEXT("host builds its base: no door stands at %s"), *Flat(DoorAt)));
		return false;
	}
	Session.Log(FString::Printf(TEXT("host: built its base of %d pieces at %s, its door at %s %s; paid Wood %d in all (F3 pressed %d time%s); holds %s; %s"),
		Host.GetPlacedCount(), *Flat(Site), *Flat(Placed->GetActorLocation()), Placed->IsOpen() ? TEXT("open") : TEXT("closed"),
		WoodBefore + Host.GetGranted(TEXT("Wood")) - Host.Count(TEXT("Wood")), Host.GetTestResourcePresses(), Host.GetTestResourcePresses() == 1 ? TEXT("") : TEXT("s"),
		*Holdings(Host.GetServerCharacter()), *Host.TutorialProgress()));
	return true;
}

bool TavrinDemoStages::HostLockDoor(FTavrinDemoSession& Session)
{
	FTavrinDemoBuildingPlayer Host(Session, 0);
	if (!Host.IsReady())
	{
		return false;
	}
	const UTavrinPieceDefinition* CodeLock = Host.FindPiece(TEXT("CodeLock"));
	ATavrinDoor* Door = TavrinDemoHostBase::FindDoor(Session, 0);
	if (!CodeLock || !Door)
	{
		Session.Fail(FString::Printf(TEXT("host locks its door: %s"), CodeLock ? TEXT("no door of the host's stands at its base") : TEXT("the piece set has no code lock")));
		return false;
	}
	if (!Host.Walk(TEXT("the front of its door"), TavrinDemoHostBase::DoorFront(), OutsideRadius, false) || !Host.EnsureMouse() || !Host.ToggleBuildMode(true))
	{
		return false;
	}
	FVector Slot;
	if (!FindLockSlot(Door, Host.GetEyes(), Slot))
	{
		Session.Fail(TEXT("host locks its door: the door has no lock slot"));
		return false;
	}
	if (!Host.Pick(CodeLock, nullptr) || !Host.Place(CodeLock, TEXT("the code lock, on the door's outer face"), Slot, Slot, SlotTolerance))
	{
		return false;
	}

	// Placing a lock opens its keypad for its installer, who sets the code there.
	UTavrinBuildHUDWidget* HUD = Host.GetCharacter()->GetHUDWidget();
	if (!Session.WaitFor(TEXT("host's keypad opens on placing the lock"), TavrinDemoBuildingPlayer::AnswerSteps, [HUD]() { return HUD && HUD->GetKeypad(); }))
	{
		return false;
	}
	Session.Log(FString::Printf(TEXT("host: the keypad opened by itself: \"%s\""), *TavrinDemoBuildingPlayer::TextOf(HUD->GetKeypad(), TEXT("Title"))));

	const int32 LockAnswersBefore = Host.GetLockAnswerCount();
	for (const TCHAR* Digit = HostCode; *Digit; ++Digit)
	{
		Host.GetDevice().Then().Tap(DigitKey(*Digit));
	}
	Host.GetDevice().Then().Tap(EKeys::Enter);
	if (!Session.WaitFor(TEXT("host's code is answered"), FCString::Strlen(HostCode) + TavrinDemoBuildingPlayer::AnswerSteps, [&Host, LockAnswersBefore]() { return Host.GetDevice().IsIdle() && Host.GetLockAnswerCount() > LockAnswersBefore; }))
	{
		return false;
	}
	const ETavrinLockResult Answer = Host.GetLastLockAnswer();
	UTavrinKeypadWidget* Keypad = HUD->GetKeypad();
	Session.Log(FString::Printf(TEXT("host: typed its %d-digit code on the keypad and pressed Enter: %s, \"%s\", \"%s\""), FCString::Strlen(HostCode),
		*TavrinDemoBuildingPlayer::LockResultName(Answer), *TavrinDemoBuildingPlayer::TextOf(Keypad, TEXT("MessageText")), *TavrinDemoBuildingPlayer::TextOf(Keypad, TEXT("Title"))));
	if (Answer != ETavrinLockResult::Ok)
	{
		Session.Fail(FString::Printf(TEXT("host's code is answered: %s"), *TavrinDemoBuildingPlayer::LockResultName(Answer)));
		return false;
	}

	// E on the management page closes the keypad; then out of build mode.
	Host.GetDevice().Then().Tap(EKeys::E);
	if (!Session.WaitFor(TEXT("host's keypad closes on E"), TavrinDemoBuildingPlayer::AnswerSteps, [&Host, HUD]() { return Host.GetDevice().IsIdle() && !HUD->GetKeypad() && !Host.GetBuilder()->IsUIOpen(); }))
	{
		return false;
	}
	Session.Log(TEXT("host: pressed E: the keypad closed"));
	if (!Host.ToggleBuildMode(false))
	{
		return false;
	}

	// Every machine holds the lock fitted to the door, coded and locked.
	const auto NotLockedOn = [&Session]()
	{
		TArray<FString> Machines;
		for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
		{
			const ATavrinCodeLock* Lock = TavrinDemoHostBase::FindDoorLock(Session, Machine);
			if (!Lock || !Lock->Lock->HasCode() || !Lock->Lock->IsLocked())
			{
				Machines.Add(FTavrinDemoSession::NameOf(Machine));
			}
		}
		return Machines;
	};
	if (!Session.WaitFor(TEXT("host's door locked on every machine"), SpreadSteps, [&NotLockedOn]() { return NotLockedOn().Num() == 0; }))
	{
		Session.Log(FString::Printf(TEXT("host: its door is not locked on %s"), *FString::Join(NotLockedOn(), TEXT(", "))));
		return false;
	}
	const ATavrinCodeLock* Lock = TavrinDemoHostBase::FindDoorLock(Session, 0);
	Session.Log(FString::Printf(TEXT("host: its door at %s is locked with a code on %d machines, %s, the lock admitting %d player%s; holds %s; %s"),
		*Flat(Door->GetActorLocation()), Session.GetNumMachines(), Door->IsOpen() ? TEXT("open") : TEXT("closed"), Lock->Lock->AuthorizedIds.Num(),
		Lock->Lock->AuthorizedIds.Num() == 1 ? TEXT("") : TEXT("s"), *Holdings(Host.GetServerCharacter()), *Host.TutorialProgress()));
	return true;
}
