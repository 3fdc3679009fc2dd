#include "TavrinDemoSessionHostStore.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionParts.h"
#include "TavrinDemoSessionScreenText.h"

#include "Engine/World.h"
#include "EngineUtils.h"
#include "InputCoreTypes.h"
#include "Input/InputTestAccess.h"
#include "Input/ScriptedInputSource.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinResourceComponent.h"
#include "Player/TavrinTestChest.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "UI/TavrinTutorialStep.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"

using TavrinDemoSessionParts::Flat;
using TavrinDemoSessionParts::FindWheelPick;
using TavrinDemoSessionParts::FTavrinDemoWheelPick;
using TavrinDemoSessionScreenText::ScreenLines;
using TavrinDemoSessionScreenText::TextMember;

namespace
{
	constexpr int32 Host = 0;

	// The host's code for the chest. Typed on the keypad only; nothing prints it.
	const TCHAR* const ChestCodeDigits = TEXT("7391");

	// Host steps each wait may take before the stage has failed: far more than an honest run needs.
	const int32 WalkSteps = 900;
	const int32 AnswerSteps = 60;
	// The cupboard's figures come from the server's upkeep refresh, which runs every 2 s.
	const int32 UpkeepSteps = 150;

	const int32 WalkFrames = 400;
	const float StandRadius = 30.0f;
	const float ApproachRadius = 60.0f;

	// The host comes to the chest from the south-west and stands south of it, facing its long side;
	// the approach keeps both legs clear of the chest and of the base further south-west.
	const FVector ChestApproachOffset(-300.0f, -400.0f, 0.0f);
	const FVector ChestStandOffset(0.0f, -260.0f, 0.0f);
	const FVector ChestAimOffset(0.0f, 0.0f, 10.0f);

	// The host places the cupboard standing east of its spot, away from the base, and aims at the spot.
	const FVector CupboardStandOffset(350.0f, 0.0f, 0.0f);
	// A ghost this close to the spot counts as on it.
	const float GhostTolerance = 120.0f;

	const FName Wood(TEXT("Wood"));
	// What the host deposits by hand before filling.
	const TCHAR* const DepositLabel = TEXT("+100");
	const int32 DepositCount = 100;
	const TCHAR* const FillLabel = TEXT("Fill for 7 days");
	const TCHAR* const CloseLabel = TEXT("Close  [Esc]");

	// Where the host's mouse stands while it plays: the middle of its window.
	const FVector2D WindowMiddle(960.0f, 540.0f);

	ATavrinExampleCharacter* HostCharacter(FTavrinDemoSession& Session)
	{
		return Session.GetCharacter(Host);
	}

	UTavrinBuildHUDWidget* HostHUD(FTavrinDemoSession& Session)
	{
		ATavrinExampleCharacter* Character = HostCharacter(Session);
		return Character ? Character->GetHUDWidget() : nullptr;
	}

	UTavrinKeypadWidget* HostKeypad(FTavrinDemoSession& Session)
	{
		const UTavrinBuildHUDWidget* HUD = HostHUD(Session);
		return HUD ? HUD->GetKeypad() : nullptr;
	}

	bool IsScreenOpen(FTavrinDemoSession& Session)
	{
		const UTavrinBuildHUDWidget* HUD = HostHUD(Session);
		return HUD && (HUD->GetKeypad() || HUD->GetCupboard());
	}

	FKey DigitKey(TCHAR Digit)
	{
		static const FKey Keys[] = { EKeys::Zero, EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Five, EKeys::Six, EKeys::Seven, EKeys::Eight, EKeys::Nine };
		return Keys[FMath::Clamp(Digit - TEXT('0'), 0, 9)];
	}

	// The host comes out of whatever an earlier stage left open: both screens have the same close
	// button (a keypad on its management page no longer has the keyboard focus for Escape).
	bool CloseAnyScreen(FTavrinDemoSession& Session)
	{
		if (!IsScreenOpen(Session))
		{
			return true;
		}
		Session.GetDevice(Host).Then().ClickText(CloseLabel);
		return Session.WaitFor(TEXT("the host closes the screen left open"), AnswerSteps, [&Session]() { return !IsScreenOpen(Session); });
	}

	// B toggles build mode: pressed only when the mode is not already the wanted one.
	bool SetBuildMode(FTavrinDemoSession& Session, bool bWanted)
	{
		UTavrinBuilderComponent* Builder = HostCharacter(Session)->Builder;
		if (Builder->IsInBuildMode() == bWanted)
		{
			return true;
		}
		Session.GetDevice(Host).Then().Tap(EKeys::B);
		return Session.WaitFor(bWanted ? TEXT("the host enters build mode") : TEXT("the host leaves build mode"), AnswerSteps,
			[Builder, bWanted]() { return Builder->IsInBuildMode() == bWanted; });
	}

	// Looks at Point over a few frames, so that the view settles on the eyes of a pawn still stopping.
	void FacePoint(FTavrinDemoSession& Session, const FVector& Point)
	{
		FScriptedInputSource& Device = Session.GetDevice(Host);
		for (int32 Frame = 0; Frame < 4; ++Frame)
		{
			Device.Then().TurnToward(Point);
		}
	}

	bool RunOut(FTavrinDemoSession& Session, const TCHAR* Step, int32 MaxSteps)
	{
		return Session.WaitFor(Step, MaxSteps, [&Session]() { return Session.GetDevice(Host).IsIdle(); });
	}

	// A left click in the middle of the host's window. A screen closed since the last click left the
	// window without the mouse, which, as in a game window, the first click only takes back.
	void ClickMiddle(FTavrinDemoSession& Session)
	{
		Session.GetDevice(Host).Then().Run([&Session](FScriptedInputSource& Source)
		{
			if (!FInputTestAccess::IsMouseCaptured(FInputTestAccess::GetViewport(Session.GetHost().GetHostController())))
			{
				Source.MouseButtonDown(EKeys::LeftMouseButton, WindowMiddle);
				Source.MouseButtonUp(EKeys::LeftMouseButton, WindowMiddle);
			}
			Source.MouseButtonDown(EKeys::LeftMouseButton, WindowMiddle);
			Source.MouseButtonUp(EKeys::LeftMouseButton, WindowMiddle);
		});
	}

	FString Quoted(const FString& Text)
	{
		return FString::Printf(TEXT("\"%s\""), *Text);
	}

	// The keypad's lines a player reads: its title and its message; never the display, which shows
	// the digits of a code being set.
	FString KeypadShows(const UTavrinKeypadWidget* Keypad)
	{
		if (!Keypad)
		{
			return TEXT("no keypad");
		}
		const FString Message = TextMember(Keypad, TEXT("MessageText"));
		return Quoted(TextMember(Keypad, TEXT("Title"))) + (Message.IsEmpty() ? FString() : TEXT(", ") + Quoted(Message));
	}

	int32 WoodOf(FTavrinDemoSession& Session)
	{
		return HostCharacter(Session)->Resources->GetResource(Wood);
	}

	const FTavrinItemCost* CostLine(const UTavrinPieceDefinition* Piece, FName ItemId)
	{
		return Piece && Piece->Tiers.Num() > 0 ? Piece->Tiers[0].Cost.FindByPredicate([ItemId](const FTavrinItemCost& Line) { return Line.ItemId == ItemId; }) : nullptr;
	}

	UTavrinPieceDefinition* FindCupboardPiece(const UTavrinPieceSet* Set)
	{
		for (UTavrinPieceDefinition* Piece : Set ? Set->GetAllPieces() : TArray<UTavrinPieceDefinition*>())
		{
			if (Piece && Piece->ActorClass && Piece->ActorClass->IsChildOf(ATavrinWard::StaticClass()))
			{
				return Piece;
			}
		}
		return nullptr;
	}

	// The host's cupboard on the server: a ward in a building the host owns, nearest the spot.
	ATavrinWard* FindHostCupboard(FTavrinDemoSession& Session)
	{
		const FString HostId = HostCharacter(Session)->Builder->GetBuilderId().PlayerId;
		ATavrinWard* Nearest = nullptr;
		float Best = MAX_flt;
		for (TActorIterator<ATavrinWard> It(Session.GetWorld(0)); It; ++It)
		{
			const ATavrinBuilding* Building = It->GetBuilding();
			const float Distance = FVector::Dist2D(It->GetActorLocation(), TavrinDemoMap::HostCupboardSpot());
			if (Building && Building->GetOwnerId().Equals(HostId, ESearchCase::IgnoreCase) && Distance < Best)
			{
				Best = Distance;
				Nearest = *It;
			}
		}
		return Nearest;
	}

	bool IsOnEveryMachine(FTavrinDemoSession& Session, const AActor* ServerActor)
	{
		for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
		{
			if (!Session.FindCopy(Machine, ServerActor))
			{
				return false;
			}
		}
		return true;
	}

	FString StoredText(const ATavrinWard* Ward)
	{
		FString Text;
		for (const FTavrinItemCost& Line : Ward->GetStored())
		{
			Text += FString::Printf(TEXT("%s%s %d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Line.ItemId.ToString(), Line.Count);
		}
		return Text.IsEmpty() ? FString(TEXT("nothing")) : Text;
	}

	// Every machine's copy of the cupboard holds what the server's stores.
	bool StoresEverywhere(FTavrinDemoSession& Session, const ATavrinWard* Ward)
	{
		for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
		{
			const ATavrinWard* Copy = Cast<ATavrinWard>(Session.FindCopy(Machine, Ward));
			if (!Copy || StoredText(Copy) != StoredText(Ward))
			{
				return false;
			}
		}
		return true;
	}

	// Test resources until the host holds Needed Wood; each F3 gives the settings' amount of every item.
	bool AffordWood(FTavrinDemoSession& Session, int32 Needed, const TCHAR* Purpose)
	{
		const int32 Had = WoodOf(Session);
		if (Had >= Needed)
		{
			Session.Log(FString::Printf(TEXT("host: holds Wood %d, enough %s"), Had, Purpose));
			return true;
		}
		const int32 PerPress = FMath::Max(UTavrinSettings::Get()->TestResourceAmount, 1);
		const int32 Presses = (Needed - Had + PerPress - 1) / PerPress;
		FScriptedInputSource& Device = Session.GetDevice(Host);
		for (int32 Press = 0; Press < Presses; ++Press)
		{
			Device.Then().Tap(EKeys::F3);
		}
		const bool bAfforded = Session.WaitFor(TEXT("the host's test resources arrive"), Presses + AnswerSteps, [&Session, Needed]() { return Session.GetDevice(Host).IsIdle() && WoodOf(Session) >= Needed; });
		Session.Log(FString::Printf(TEXT("host: pressed F3 %d time%s for test resources %s: Wood %d -> %d"), Presses, Presses == 1 ? TEXT("") : TEXT("s"), Purpose, Had, WoodOf(Session)));
		return bAfforded;
	}

	// Clicks the button labelled Label in the screen's row that shows Item, where the screen draws it.
	void ClickInRow(FTavrinDemoSession& Session, const FString& Item, const FString& Label)
	{
		Session.GetDevice(Host).Then().Run([&Session, Item, Label](FScriptedInputSource& Source)
		{
			const UTavrinBuildHUDWidget* HUD = HostHUD(Session);
			if (const UWidget* Button = TavrinDemoSessionScreenText::FindInRow(HUD ? HUD->GetCupboard() : nullptr, Item, Label))
			{
				Source.Click(FScriptedInputSource::GetDrawnCentre(Button));
			}
		});
	}

	// "tutorial 8 / 14 done, next: ...": the steps the host's HUD counts done, of those it counts.
	FString TutorialProgress(FTavrinDemoSession& Session)
	{
		const UTavrinBuildHUDWidget* HUD = HostHUD(Session);
		if (!HUD)
		{
			return TEXT("no tutorial");
		}
		int32 Counted = 0;
		const FTavrinTutorialStep* Next = nullptr;
		for (const FTavrinTutorialStep& Step : HUD->TutorialSteps)
		{
			Counted += Step.IsCounted() ? 1 : 0;
			Next = !Next && Step.IsCounted() && !Step.IsComplete() ? &Step : Next;
		}
		return FString::Printf(TEXT("tutorial %d / %d done, next: %s"), HUD->GetCompletedTutorialSteps(), Counted, Next ? *Quoted(Next->Text.ToString()) : TEXT("none"));
	}

	void LogScreen(FTavrinDemoSession& Session, const TCHAR* When)
	{
		const UTavrinBuildHUDWidget* HUD = HostHUD(Session);
		Session.Log(FString::Printf(TEXT("host: %s, the cupboard screen shows: %s"), When, *FString::Join(ScreenLines(HUD ? HUD->GetCupboard() : nullptr), TEXT(" | "))));
	}
}

const TCHAR* TavrinDemoHostStore::ChestCode()
{
	return ChestCodeDigits;
}

bool TavrinDemoStages::HostLockChest(FTavrinDemoSession& Session)
{
	ATavrinExampleCharacter* Character = HostCharacter(Session);
	const ATavrinTestChest* Chest = Session.GetMap()[0].Chest;
	if (!Character || !Chest || !Chest->Lock)
	{
		Session.Fail(TEXT("the host locks the chest: no host character or no chest on the server"));
		return false;
	}
	if (!CloseAnyScreen(Session) || !SetBuildMode(Session, false))
	{
		return false;
	}
	const FVector ChestAt = TavrinDemoMap::ChestLocation();
	FScriptedInputSource& Device = Session.GetDevice(Host);
	Device.WalkTo(ChestAt + ChestApproachOffset, ApproachRadius, WalkFrames);
	Device.WalkTo(ChestAt + ChestStandOffset, StandRadius, WalkFrames);
	FacePoint(Session, ChestAt + ChestAimOffset);
	Device.Then().Tap(EKeys::E);
	const bool bOpened = Session.WaitFor(TEXT("the chest's keypad opens for the host"), WalkSteps, [&Session, &Device]()
	{
		const UTavrinBuildHUDWidget* HUD = HostHUD(Session);
		return Device.IsIdle() && HUD && HUD->GetKeypad();
	});
	Session.Log(FString::Printf(TEXT("host: walked to the test chest at %s, faced it and pressed E: %s, standing at %s"), *Flat(ChestAt),
		*KeypadShows(HostKeypad(Session)), *Flat(Character->GetActorLocation())));
	if (!bOpened)
	{
		return false;
	}

	const FString Code(ChestCodeDigits);
	for (const TCHAR Digit : Code)
	{
		Device.Then().Tap(DigitKey(Digit));
	}
	Device.Then().Tap(EKeys::Enter);
	UTavrinCodeLockComponent* Lock = Chest->Lock;
	const bool bLocked = Session.WaitFor(TEXT("the chest's lock takes the host's code and locks"), Code.Len() + AnswerSteps, [&Session, Lock]()
	{
		return Session.GetDevice(Host).IsIdle() && Lock->HasCode() && Lock->IsLocked();
	});
	const FTavrinBuilderId Who = Character->Builder->GetBuilderId();
	Session.Log(FString::Printf(TEXT("host: typed a code of %d digits and Enter: %s; the chest's lock on the server: %s, %s"), Code.Len(),
		*KeypadShows(HostKeypad(Session)), Lock->HasCode() && Lock->IsLocked() ? TEXT("locked with a code") : TEXT("not locked"),
		Lock->IsManager(Who) ? TEXT("the host its manager") : TEXT("the host not its manager")));
	if (!bLocked)
	{
		return false;
	}

	// The management page has taken the digit keys, and the keyboard focus with them: the close button.
	Device.Then().ClickText(CloseLabel);
	const bool bClosed = Session.WaitFor(TEXT("the host closes the chest's keypad"), AnswerSteps, [&Session]() { return Session.GetDevice(Host).IsIdle() && !IsScreenOpen(Session); });
	Session.Log(FString::Printf(TEXT("host: clicked \"%s\": %s"), CloseLabel, bClosed ? TEXT("the keypad closed") : TEXT("the keypad stayed open")));
	return bClosed;
}

bool TavrinDemoStages::HostCupboard(FTavrinDemoSession& Session)
{
	ATavrinExampleCharacter* Character = HostCharacter(Session);
	UTavrinBuilderComponent* Builder = Character ? Character->Builder : nullptr;
	UTavrinPieceDefinition* Piece = Builder ? FindCupboardPiece(Builder->GetPieceSet()) : nullptr;
	const FTavrinItemCost* Price = CostLine(Piece, Wood);
	if (!Piece || !Price)
	{
		Session.Fail(TEXT("the host places a cupboard: no host builder, or no tool cupboard costing Wood in its pieces"));
		return false;
	}
	if (!CloseAnyScreen(Session) || !AffordWood(Session, Price->Count, TEXT("for the cupboard")))
	{
		return false;
	}

	// To the spot's east side, out of build mode, so that the walk shows no ghost.
	const FVector Spot = TavrinDemoMap::HostCupboardSpot();
	FScriptedInputSource& Device = Session.GetDevice(Host);
	if (!SetBuildMode(Session, false))
	{
		return false;
	}
	Device.WalkTo(Spot + CupboardStandOffset, StandRadius, WalkFrames);
	if (!RunOut(Session, TEXT("the host walks beside the cupboard's spot"), WalkSteps) || !SetBuildMode(Session, true))
	{
		return false;
	}
	FTavrinDemoWheelPick Pick;
	if (!FindWheelPick(Builder, Piece, Pick))
	{
		Session.Fail(TEXT("the host places a cupboard: the tool cupboard is not on the host's wheel"));
		return false;
	}
	Device.PickOnWheel(Pick.CategorySlot, Pick.CategoryCount, Pick.PieceSlot, Pick.PieceCount);
	const bool bPicked = Session.WaitFor(TEXT("the host picks the tool cupboard on the wheel"), 2 * AnswerSteps, [&Session, Builder, Piece]()
	{
		return Session.GetDevice(Host).IsIdle() && !Builder->IsWheelOpen() && Builder->GetSelectedPiece() == Piece;
	});
	if (!bPicked)
	{
		Session.Log(FString::Printf(TEXT("host: the wheel left %s selected"), Builder->GetSelectedPiece() ? *Builder->GetSelectedPiece()->GetName() : TEXT("nothing")));
		return false;
	}

	// The ghost follows the aim down to the spot; it is placeable there before the click.
	FacePoint(Session, Spot);
	const bool bGhost = Session.WaitFor(TEXT("the cupboard's ghost stands on its spot, placeable"), AnswerSteps, [&Session, Builder, Spot]()
	{
		FTransform Ghost;
		return Session.GetDevice(Host).IsIdle() && Builder->GetGhostTransform(Ghost) && FVector::Dist2D(Ghost.GetLocation(), Spot) < GhostTolerance
			&& Builder->GetCurrentResult() == ETavrinResult::Ok;
	});
	if (!bGhost)
	{
		Session.Log(FString::Printf(TEXT("host: the cupboard's ghost shows %s"), *Quoted(UTavrinBuildingLibrary::GetResultText(Builder->GetCurrentResult()).ToString())));
		return false;
	}
	const int32 WoodBefore = WoodOf(Session);
	ClickMiddle(Session);
	ATavrinWard* Ward = nullptr;
	const bool bPlaced = Session.WaitFor(TEXT("the host's cupboard stands on every machine"), AnswerSteps, [&Session, &Ward]()
	{
		Ward = FindHostCupboard(Session);
		return Ward && IsOnEveryMachine(Session, Ward);
	});
	// A refusal leaves its result text on the HUD's message line; a placement leaves it empty.
	float MessageAge = 0.0f;
	bool bMessageOk = false;
	const FString Message = Builder->GetLastMessage(MessageAge, bMessageOk).ToString();
	const FString Outcome = Ward ? FString::Printf(TEXT("placed at %s"), *Flat(Ward->GetActorLocation())) : FString::Printf(TEXT("not placed (%s)"), *Quoted(Message));
	Session.Log(FString::Printf(TEXT("host: picked the tool cupboard on the wheel, aimed the ghost at %s and clicked: %s; Wood %d -> %d"),
		*Flat(Spot), *Outcome, WoodBefore, WoodOf(Session)));
	if (!bPlaced || !SetBuildMode(Session, false))
	{
		return false;
	}

	// The cupboard's daily cost comes with the server's next upkeep refresh; the host then gets
	// enough Wood for its deposit and a week's fill.
	const bool bPriced = Session.WaitFor(TEXT("the cupboard's upkeep figures"), UpkeepSteps, [Ward]() { return Ward->GetUpkeepPerDay().Num() > 0; });
	const FTavrinItemCost* WoodPerDay = Ward->GetUpkeepPerDay().FindByPredicate([](const FTavrinItemCost& Line) { return Line.ItemId == Wood; });
	if (!bPriced || !AffordWood(Session, DepositCount + FMath::CeilToInt(Ward->FillDays) * (WoodPerDay ? WoodPerDay->Count : 0), TEXT("to stock the cupboard")))
	{
		return false;
	}

	// E at the cupboard's middle opens its screen.
	const FTavrinPiece* Record = Ward->GetBuilding()->FindPiece(Ward->GetPieceId());
	const FVector Middle = Record && Record->Piece && Record->Piece->Boxes.Num() > 0
		? Ward->GetBuilding()->GetPieceWorldTransform(*Record).TransformPosition(Record->Piece->Boxes[0].Center)
		: Ward->GetActorLocation() + FVector(0.0f, 0.0f, 80.0f);
	FacePoint(Session, Middle);
	Device.Then().Tap(EKeys::E);
	const bool bOpened = Session.WaitFor(TEXT("the cupboard's screen opens for the host"), AnswerSteps, [&Session]()
	{
		const UTavrinBuildHUDWidget* HUD = HostHUD(Session);
		return Session.GetDevice(Host).IsIdle() && HUD && HUD->GetCupboard();
	});
	if (!bOpened)
	{
		Session.Log(TEXT("host: pressed E at the cupboard: no screen"));
		return false;
	}
	LogScreen(Session, TEXT("pressed E at the cupboard"));

	const int32 WoodBeforeDeposit = WoodOf(Session);
	ClickInRow(Session, Wood.ToString(), DepositLabel);
	const bool bDeposited = Session.WaitFor(TEXT("the cupboard stores the host's deposit on every machine"), AnswerSteps, [&Session, Ward]()
	{
		return Ward->GetStoredCount(Wood) == DepositCount && StoresEverywhere(Session, Ward);
	});
	LogScreen(Session, *FString::Printf(TEXT("clicked \"%s\" of the Wood row (Wood %d -> %d)"), DepositLabel, WoodBeforeDeposit, WoodOf(Session)));
	if (!bDeposited)
	{
		return false;
	}

	const FString BeforeFill = StoredText(Ward);
	Device.Then().ClickText(FillLabel);
	const bool bFilled = Session.WaitFor(TEXT("the cupboard is filled for 7 days on every machine"), AnswerSteps, [&Session, Ward, &BeforeFill]()
	{
		return StoredText(Ward) != BeforeFill && StoresEverywhere(Session, Ward);
	});
	LogScreen(Session, *FString::Printf(TEXT("clicked \"%s\""), FillLabel));
	Session.Log(FString::Printf(TEXT("host: the cupboard stores %s on every machine, paying for %d piece%s; the host holds %s"), *StoredText(Ward),
		Ward->GetCoveredPieces(), Ward->GetCoveredPieces() == 1 ? TEXT("") : TEXT("s"), *TavrinDemoSessionParts::Holdings(Character)));
	if (!bFilled)
	{
		return false;
	}

	Session.SavePicture(Host, TEXT("cupboard"), TEXT("the cupboard screen"));
	Device.Then().ClickText(CloseLabel);
	const bool bClosed = Session.WaitFor(TEXT("the host closes the cupboard's screen"), AnswerSteps, [&Session]() { return Session.GetDevice(Host).IsIdle() && !IsScreenOpen(Session); });
	Session.Log(FString::Printf(TEXT("host: clicked \"%s\": %s; %s"), CloseLabel, bClosed ? TEXT("the screen closed") : TEXT("the screen stayed open"), *TutorialProgress(Session)));
	return bClosed;
}
