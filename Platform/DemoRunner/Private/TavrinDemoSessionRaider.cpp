#include "TavrinDemoSessionRaider.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionParts.h"
#include "TavrinDemoSessionRaiderWatch.h"

#include "Components/TextBlock.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Input/ScriptedInputSource.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinMeleeComponent.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "World/TavrinHull.h"

using TavrinDemoSessionParts::Flat;

namespace
{
	// Host steps a part of the raid may take before it has failed: far more than an honest run needs.
	const int32 WalkSteps = 900;
	const int32 KeypadSteps = 30;
	const int32 AnswerSteps = 90;
	const int32 GoneSteps = 90;

	// A walk gives up after WalkFrames; it has arrived within StandRadius (measured flat).
	const int32 WalkFrames = 600;
	const float StandRadius = 40.0f;
	// How far out from the door and from the wall the raider stands: well inside the use and the
	// axe's reach from the eyes, clear of the piece.
	const float DoorStandDistance = 250.0f;
	const float WallStandDistance = 250.0f;
	// How far past the broken wall the raider walks: the middle of the foundation it stood on.
	const float InsideDepth = 150.0f;

	// Three codes of the lock's four digits, tried in turn. The fort's code is the Rival's alone;
	// these are never written anywhere (with their leading 0 no number the log prints reads as one).
	const TCHAR* const TriedCodes[] = { TEXT("0147"), TEXT("0258"), TEXT("0369") };

	// Frames between clicks of the axe: its 0.8 s swing interval is 24 steps of 1/30 s; one more
	// keeps a click from landing a rounding error early, where the swing would be refused.
	const int32 SwingGap = 25;
	const int32 MaxSwings = 20;
	// The picture of the damaged wall comes after this many hits.
	const int32 PictureAfterHits = 2;

	const FName WallId(TEXT("Wall"));
	const FName FoundationId(TEXT("Foundation"));
	const FName WoodTier(TEXT("Wood"));

	const FKey& DigitKey(TCHAR Digit)
	{
		static const FKey Keys[] = { EKeys::Zero, EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Five, EKeys::Six, EKeys::Seven, EKeys::Eight, EKeys::Nine };
		return Keys[FMath::Clamp(Digit - TEXT('0'), 0, 9)];
	}

	/** The fort as the server has it: its building, its door and the lock fitted to the door. */
	struct FFort
	{
		ATavrinBuilding* Building = nullptr;
		ATavrinDoor* Door = nullptr;
		ATavrinCodeLock* Lock = nullptr;
	};

	bool FindFort(FTavrinDemoSession& Session, FFort& Out)
	{
		const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(Session.GetWorld(0));
		for (ATavrinBuilding* Building : Subsystem ? Subsystem->GetAllBuildings() : TArray<ATavrinBuilding*>())
		{
			if (Building->OwnerId != TavrinDemoMap::FortOwnerId())
			{
				continue;
			}
			for (const int32 Id : Building->GetPieceIds())
			{
				ATavrinDoor* Door = Cast<ATavrinDoor>(Building->GetPieceActor(Id));
				if (Door && Door->GetFittedLock())
				{
					Out.Building = Building;
					Out.Door = Door;
					Out.Lock = Door->GetFittedLock();
					return true;
				}
			}
		}
		return false;
	}

	FBox BoundsOf(const ATavrinBuilding* Building, int32 PieceId)
	{
		const FTavrinPiece* Piece = Building ? Building->FindPiece(PieceId) : nullptr;
		return Piece ? FTavrinHull::GetBoundsForPiece(Piece->Piece, Building->GetPieceWorldTransform(*Piece), 0.0f) : FBox(ForceInit);
	}

	// Across a thin upright piece (a door, a wall), flat and pointing away from the fort's middle.
	FVector Outward(const FBox& Piece)
	{
		const FVector Extent = Piece.GetExtent();
		const FVector Across = Extent.X <= Extent.Y ? FVector(1.0f, 0.0f, 0.0f) : FVector(0.0f, 1.0f, 0.0f);
		const FVector FromMiddle = Piece.GetCenter() - TavrinDemoMap::FortSite().GetLocation();
		return FVector::DotProduct(Across, FromMiddle) < 0.0f ? -Across : Across;
	}

	// A walk to Stand in two legs, out along Axis first and then across it, so that the way keeps
	// off the fort's corners and clear of the piles that a straight line from the gathering spots
	// runs through.
	void WalkAround(FScriptedInputSource& Device, const FVector& From, const FVector& Stand, const FVector& Axis)
	{
		const FVector Turn = From + Axis * FVector::DotProduct(Stand - From, Axis);
		Device.WalkTo(Turn, StandRadius, WalkFrames);
		Device.WalkTo(Stand, StandRadius, WalkFrames);
	}

	// The fort's wood wall nearest its door, the first placed of walls as near (the door's two
	// neighbours mirror each other); 0 when the fort has none.
	int32 PickWall(const FFort& Fort)
	{
		const FVector Door = BoundsOf(Fort.Building, Fort.Door->GetPieceId()).GetCenter();
		int32 Best = 0;
		float BestDistance = MAX_flt;
		for (const FTavrinPiece& Piece : Fort.Building->Pieces.Items)
		{
			if (!Piece.Piece || Piece.Piece->PieceId != WallId || Piece.Piece->GetTier(Piece.Tier).TierId != WoodTier)
			{
				continue;
			}
			const float Distance = FMath::RoundToFloat(FVector::Dist2D(BoundsOf(Fort.Building, Piece.Id).GetCenter(), Door));
			if (Distance < BestDistance || (Distance == BestDistance && Piece.Id < Best))
			{
				Best = Piece.Id;
				BestDistance = Distance;
			}
		}
		return Best;
	}

	// What a screen's text block, kept in its reflected member Member, shows.
	FString ShownText(const UObject* Screen, const TCHAR* Member)
	{
		const FObjectPropertyBase* Property = Screen ? FindFProperty<FObjectPropertyBase>(Screen->GetClass(), FName(Member)) : nullptr;
		const UTextBlock* Block = Property ? Cast<UTextBlock>(Property->GetObjectPropertyValue_InContainer(Screen)) : nullptr;
		return Block ? Block->GetText().ToString() : FString();
	}

	UTavrinKeypadWidget* KeypadOf(const ATavrinExampleCharacter* Own)
	{
		const UTavrinBuildHUDWidget* HUD = Own ? Own->GetHUDWidget() : nullptr;
		return HUD ? HUD->GetKeypad() : nullptr;
	}

	// The tutorial's lines as the player's HUD shows them now.
	TArray<FString> TutorialLines(const ATavrinExampleCharacter* Own)
	{
		TArray<FString> Lines;
		ShownText(Own ? Own->GetHUDWidget() : nullptr, TEXT("TutorialText")).ParseIntoArrayLines(Lines);
		return Lines;
	}

	// Logs the tutorial steps the HUD shows ticked off that it did not show so before.
	void LogTicked(FTavrinDemoSession& Session, int32 Player, const TArray<FString>& Before)
	{
		TArray<FString> Ticked;
		for (const FString& Line : TutorialLines(Session.GetOwnCharacter(Player)))
		{
			if (Line.StartsWith(TEXT("[x]")) && !Before.Contains(Line))
			{
				Ticked.Add(FString::Printf(TEXT("\"%s\""), *Line.Mid(3).TrimStartAndEnd()));
			}
		}
		if (Ticked.Num() > 0)
		{
			Session.Log(FString::Printf(TEXT("%s: the tutorial ticks off %s"), *FTavrinDemoSession::NameOf(Player), *FString::Join(Ticked, TEXT(", "))));
		}
	}

	bool IsInsideFort(const ATavrinBuilding* Building, const FVector& Location)
	{
		for (const FTavrinPiece& Piece : Building->Pieces.Items)
		{
			if (Piece.Piece && Piece.Piece->PieceId == FoundationId && BoundsOf(Building, Piece.Id).IsInsideXY(Location))
			{
				return true;
			}
		}
		return false;
	}

	bool IsWallGoneEverywhere(FTavrinDemoSession& Session, const ATavrinBuilding* Building, int32 Wall)
	{
		for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
		{
			const ATavrinBuilding* Copy = Cast<ATavrinBuilding>(Session.FindCopy(Machine, Building));
			if (!Copy || Copy->FindPiece(Wall))
			{
				return false;
			}
		}
		return true;
	}

	FString LockResultName(ETavrinLockResult Result)
	{
		return StaticEnum<ETavrinLockResult>()->GetNameStringByValue(static_cast<int64>(Result));
	}

	FString HitText(const FTavrinMeleeHit& Hit)
	{
		if (Hit.Result != ETavrinResult::Ok)
		{
			return UTavrinBuildingSubsystem::GetResultText(Hit.Result).ToString();
		}
		return Hit.Health > 0.0f
			? FString::Printf(TEXT("-%.0f: %d hp"), Hit.Damage, FMath::CeilToInt(Hit.Health))
			: FString::Printf(TEXT("-%.0f: destroyed"), Hit.Damage);
	}
}

int32 TavrinDemoStages::GetRaider(const FTavrinDemoSession& Session)
{
	return FMath::Min(2, Session.GetNumPlayers() - 1);
}

TArray<FString> TavrinDemoStages::GetRaidCodes()
{
	TArray<FString> Codes;
	for (const TCHAR* Code : TriedCodes)
	{
		Codes.Add(Code);
	}
	return Codes;
}

bool TavrinDemoStages::RaidFortCodes(FTavrinDemoSession& Session)
{
	const int32 Raider = GetRaider(Session);
	const FString Name = FTavrinDemoSession::NameOf(Raider);
	FFort Fort;
	ATavrinExampleCharacter* Own = Session.GetOwnCharacter(Raider);
	if (!FindFort(Session, Fort) || !Own || !Own->GetHUDWidget())
	{
		Session.Fail(FString::Printf(TEXT("%s at the %s's door: no fort with a locked door, or no HUD to show its keypad"), *Name, TavrinDemoMap::FortOwnerId()));
		return false;
	}
	const TArray<FString> Tutorial = TutorialLines(Own);
	UTavrinDemoSessionRaiderWatch* Watch = NewObject<UTavrinDemoSessionRaiderWatch>();
	Watch->Watch(Own->Builder, nullptr);

	// To the door, then E at the middle of its leaf.
	const FBox Door = BoundsOf(Fort.Building, Fort.Door->GetPieceId());
	const FVector Out = Outward(Door);
	FScriptedInputSource& Device = Session.GetDevice(Raider);
	WalkAround(Device, Session.GetCharacter(Raider)->GetActorLocation(), Door.GetCenter() + Out * DoorStandDistance, Out);
	Device.Then().TurnToward(Door.GetCenter());
	Device.Then().Tap(EKeys::E);
	const bool bOpened = Session.WaitFor(FString::Printf(TEXT("%s's keypad at the %s's door"), *Name, TavrinDemoMap::FortOwnerId()), WalkSteps,
		[&Session, Own]() { return Session.AreDevicesIdle() && KeypadOf(Own); });
	if (!bOpened)
	{
		Watch->StopWatching();
		return false;
	}
	Session.Log(FString::Printf(TEXT("%s: walked to the %s's door at %s and pressed E: its keypad opened, \"%s\" (host step %d)"), *Name, TavrinDemoMap::FortOwnerId(),
		*Flat(Door.GetCenter()), *ShownText(KeypadOf(Own), TEXT("Title")), Session.GetHostSteps()));

	// Each code typed on the number keys and sent with Enter; the next once the answer is in.
	TArray<FString> Seen;
	for (int32 Attempt = 0; Attempt < static_cast<int32>(UE_ARRAY_COUNT(TriedCodes)); ++Attempt)
	{
		for (const TCHAR* Digit = TriedCodes[Attempt]; *Digit; ++Digit)
		{
			Device.Then().Tap(DigitKey(*Digit));
		}
		Device.Then().Tap(EKeys::Enter);
		const bool bAnswered = Session.WaitFor(FString::Printf(TEXT("%s's code %d at the %s's door answered"), *Name, Attempt + 1, TavrinDemoMap::FortOwnerId()), AnswerSteps,
			[Watch, Attempt]() { return Watch->LockAnswers.Num() > Attempt; });
		if (!bAnswered)
		{
			Watch->StopWatching();
			return false;
		}
		const FTavrinDemoLockAnswer& Answer = Watch->LockAnswers[Attempt];
		Seen.Add(FString::Printf(TEXT("%s \"%s\""), *LockResultName(Answer.Result), *ShownText(KeypadOf(Own), TEXT("MessageText"))));
	}
	Watch->StopWatching();

	// Three wrong codes start a lockout: the keypad counts it down where the player sees it.
	const FTavrinDemoLockAnswer& Last = Watch->LockAnswers.Last();
	const FString LockedOut = FString::Printf(TEXT("Locked out for %d s"), FMath::CeilToInt(Last.LockoutSeconds));
	const APlayerController* OwnController = Cast<APlayerController>(Own->GetController());
	const FString Server = Session.GetCharacter(Raider)->Builder->GetBuilderId().PlayerId;
	bool bAllWrong = true;
	for (const FTavrinDemoLockAnswer& Answer : Watch->LockAnswers)
	{
		bAllWrong = bAllWrong && Answer.Result == ETavrinLockResult::WrongCode;
	}
	const bool bShown = bAllWrong && Last.LockoutSeconds > 0.0f && Session.WaitFor(FString::Printf(TEXT("%s's keypad shows \"%s\""), *Name, *LockedOut), KeypadSteps,
		[OwnController, &LockedOut]() { return FScriptedInputSource::FindWidgetWithText(OwnController, LockedOut) != nullptr; });
	const float ServerLockout = Fort.Lock->Lock->GetLockoutRemaining(Server);
	Session.Log(FString::Printf(TEXT("%s: typed %d wrong codes and Enter: %s; the server shuts %s out for %.0f s"), *Name, Watch->LockAnswers.Num(),
		*FString::Join(Seen, TEXT(", ")), *Name, ServerLockout));
	if (!bShown || ServerLockout <= 0.0f)
	{
		Session.Fail(FString::Printf(TEXT("%s's three wrong codes at the %s's door: no lockout"), *Name, TavrinDemoMap::FortOwnerId()));
		return false;
	}
	Session.SavePicture(Raider, TEXT("keypad-locked-out"), FString::Printf(TEXT("the %s's keypad: \"%s\""), TavrinDemoMap::FortOwnerId(), *LockedOut));

	Device.Then().Tap(EKeys::Escape);
	if (!Session.WaitFor(FString::Printf(TEXT("%s's keypad closed"), *Name), KeypadSteps, [Own]() { return !KeypadOf(Own) && !Own->Builder->IsUIOpen(); }))
	{
		return false;
	}
	Session.Log(FString::Printf(TEXT("%s: pressed Escape: the keypad closed, the door stays %s"), *Name, Fort.Lock->Lock->IsLocked() ? TEXT("locked") : TEXT("unlocked")));
	LogTicked(Session, Raider, Tutorial);
	return true;
}

bool TavrinDemoStages::RaidFortWall(FTavrinDemoSession& Session)
{
	const int32 Raider = GetRaider(Session);
	const FString Name = FTavrinDemoSession::NameOf(Raider);
	FFort Fort;
	ATavrinExampleCharacter* Own = Session.GetOwnCharacter(Raider);
	const int32 Wall = FindFort(Session, Fort) ? PickWall(Fort) : 0;
	if (!Wall || !Own)
	{
		Session.Fail(FString::Printf(TEXT("%s at the %s's fort: no wood wall to break"), *Name, TavrinDemoMap::FortOwnerId()));
		return false;
	}
	const ATavrinBuilding* OwnFort = Cast<ATavrinBuilding>(Session.FindCopy(Raider, Fort.Building));
	const FTavrinPiece* OwnWall = OwnFort ? OwnFort->FindPiece(Wall) : nullptr;
	if (!OwnWall || !OwnWall->Piece)
	{
		Session.Fail(FString::Printf(TEXT("%s at the %s's fort: the wall has not reached its machine"), *Name, TavrinDemoMap::FortOwnerId()));
		return false;
	}

	// Out in front of the wall's middle, facing it.
	const FBox WallBox = BoundsOf(Fort.Building, Wall);
	const FVector Out = Outward(WallBox);
	FScriptedInputSource& Device = Session.GetDevice(Raider);
	WalkAround(Device, Session.GetCharacter(Raider)->GetActorLocation(), WallBox.GetCenter() + Out * WallStandDistance, Out);
	Device.Then().TurnToward(WallBox.GetCenter());
	Device.Then().TurnToward(WallBox.GetCenter());
	if (!Session.WaitFor(FString::Printf(TEXT("%s in front of the %s's wall"), *Name, TavrinDemoMap::FortOwnerId()), WalkSteps, [&Session]() { return Session.AreDevicesIdle(); }))
	{
		return false;
	}
	const FTavrinTier& Tier = OwnWall->Piece->GetTier(OwnWall->Tier);
	Session.Log(FString::Printf(TEXT("%s: walked to the %s's %s %s at %s and faced it: %d / %.0f hp (host step %d)"), *Name, TavrinDemoMap::FortOwnerId(),
		*Tier.DisplayName.ToString(), *OwnWall->Piece->GetDisplayNameOrId().ToString(), *Flat(WallBox.GetCenter()), FMath::CeilToInt(OwnWall->Health), Tier.MaxHealth, Session.GetHostSteps()));

	// One click a swing, until the server has no wall left.
	const TArray<FString> Tutorial = TutorialLines(Own);
	UTavrinDemoSessionRaiderWatch* Watch = NewObject<UTavrinDemoSessionRaiderWatch>();
	Watch->Watch(nullptr, Own->Melee);
	const int32 FirstStep = Session.GetHostSteps();
	int32 Clicks = 0;
	bool bPictured = false;
	// The click lands in the middle of the player's window, under the crosshair.
	FVector2D Window(0.0f, 0.0f);
	if (const UGameViewportClient* Viewport = Session.GetWorld(Raider)->GetGameViewport())
	{
		Viewport->GetViewportSize(Window);
	}
	while (Fort.Building->FindPiece(Wall) && Clicks < MaxSwings)
	{
		Device.Then().Click(Window * 0.5f);
		++Clicks;
		Session.Frames(SwingGap);
		if (!bPictured && Watch->Hits.Num() >= PictureAfterHits && Fort.Building->FindPiece(Wall))
		{
			bPictured = true;
			Session.SavePicture(Raider, TEXT("damaged-wall"), FString::Printf(TEXT("the %s's wall aimed after %d hits"), TavrinDemoMap::FortOwnerId(), Watch->Hits.Num()));
		}
	}
	const bool bGone = Session.WaitFor(FString::Printf(TEXT("the %s's wall destroyed on every machine"), TavrinDemoMap::FortOwnerId()), GoneSteps,
		[&Session, &Fort, Wall]() { return IsWallGoneEverywhere(Session, Fort.Building, Wall); });
	// The answers of the last swing are in by now; what the player was told, hit by hit.
	Watch->StopWatching();
	TArray<FString> Hits;
	for (const FTavrinMeleeHit& Hit : Watch->Hits)
	{
		Hits.Add(HitText(Hit));
	}
	Session.Log(FString::Printf(TEXT("%s: clicked the left mouse button %d times, %d swings, %d hits answered (%s), %d refused by the server; %.1f s of game time%s"), *Name, Clicks,
		Watch->Swings, Watch->Hits.Num(), *FString::Join(Hits, TEXT(", ")), Session.GetCharacter(Raider)->Melee->GetRejectedHits(), (Session.GetHostSteps() - FirstStep) / 30.0f,
		bGone ? *FString::Printf(TEXT(", the wall gone on %d machines by host step %d"), Session.GetNumMachines(), Session.GetHostSteps()) : TEXT("")));
	if (!bGone)
	{
		return false;
	}

	// Through the gap, to the middle of the foundation the wall stood on.
	const FVector Inside = WallBox.GetCenter() - Out * InsideDepth;
	Device.WalkTo(Inside, StandRadius, WalkFrames);
	const bool bInside = Session.WaitFor(FString::Printf(TEXT("%s inside the %s's fort"), *Name, TavrinDemoMap::FortOwnerId()), WalkSteps,
		[&Session, &Fort, Raider]() { return Session.AreDevicesIdle() && IsInsideFort(Fort.Building, Session.GetCharacter(Raider)->GetActorLocation()); });
	Session.Log(FString::Printf(TEXT("%s: walked through the gap to %s, %s the fort (host step %d)"), *Name, *Flat(Session.GetCharacter(Raider)->GetActorLocation()),
		bInside ? TEXT("inside") : TEXT("outside"), Session.GetHostSteps()));
	LogTicked(Session, Raider, Tutorial);
	return bInside;
}
