// The build HUD's per-frame update. It keeps nothing between frames: every visibility, text,
// colour and size is worked out again from the builder, the settings, the aimed building and the
// last melee hit, so a message or a hit fades out on its own age without any timer.
#include "UI/TavrinBuildHUDWidget.h"

#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "Fonts/SlateFontInfo.h"
#include "GameFramework/Pawn.h"
#include "Internationalization/Internationalization.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinCostAdapter.h"
#include "Player/TavrinMeleeComponent.h"
#include "UI/TavrinPieceWheelWidget.h"
#include "UI/TavrinTheme.h"
#include "UI/TavrinWidgetBlocks.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"

namespace
{
	// How long a message or a hit stays on screen; the last half second fades.
	constexpr float ShowSeconds = 2.5f;
	// Width at full health, in Slate units; at half health the fill is 90 wide.
	constexpr float HealthBarWidth = 180.0f;

	// Shown elements ignore the mouse, children included, so they don't swallow clicks meant for
	// the game or a screen. Hidden ones take up no layout space.
	ESlateVisibility ShownIf(bool bShown)
	{
		return bShown ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed;
	}

	FText Plain(const FString& Text)
	{
		return FText::FromString(Text);
	}

	// Puts breaks between lines only; an empty list gives an empty string.
	FString JoinLines(const TArray<FText>& Lines)
	{
		FString Joined;
		for (int32 Index = 0; Index < Lines.Num(); ++Index)
		{
			if (Index > 0)
			{
				Joined += TEXT("\n");
			}
			Joined += Lines[Index].ToString();
		}
		return Joined;
	}

	// Either flag is enough. B must not be null; both uses in Refresh check it first.
	bool IsTestingAllowed(const UTavrinBuilderComponent* B)
	{
		return B->bAllowTestResources || UTavrinSettings::Get()->bAllowTestResources;
	}

	// The refresh runs every frame: its localized texts, format patterns and fonts are made once
	// (a text keeps following the culture; a pattern recompiles when its text changes) rather
	// than built again for each use.
	const FTextFormat& UsePromptFormat()
	{
		static const FTextFormat Format(NSLOCTEXT("Tavrin", "UsePrompt", "[E] {0}"));
		return Format;
	}

	const FTextFormat& AimTitleFormat()
	{
		static const FTextFormat Format(NSLOCTEXT("Tavrin", "AimTitle", "{0}  -  {1}"));
		return Format;
	}

	// FText::Format of one call site's pattern with text arguments, formatted again only when the
	// pattern's or an argument's string differs from the last call's: the same strings format to
	// the same text, and most frames show what the one before showed.
	class FFormatMemo
	{
	public:
		const FText& Format(const FTextFormat& Pattern, const FText& First)
		{
			return Format(Pattern, First, nullptr);
		}

		const FText& Format(const FTextFormat& Pattern, const FText& First, const FText& Second)
		{
			return Format(Pattern, First, &Second);
		}

	private:
		// Compares the strings themselves, so a culture switch that changes one of them also
		// formats again. The answer refers to the memo's own text, which the next differing call
		// overwrites: use or copy it before then.
		const FText& Format(const FTextFormat& Pattern, const FText& First, const FText* Second)
		{
			const FText Source = Pattern.GetSourceText();
			// Without a second argument this only gives the reference something to bind to; the
			// comparison below then skips it.
			const FString& SecondString = Second ? Second->ToString() : LastSecond;
			// Whether there was a second argument is compared too, so a missing one is not taken
			// for an empty one.
			const bool bSame = bMade && (Second != nullptr) == bHadSecond
				&& Source.ToString().Equals(LastPattern, ESearchCase::CaseSensitive)
				&& First.ToString().Equals(LastFirst, ESearchCase::CaseSensitive)
				&& (!Second || SecondString.Equals(LastSecond, ESearchCase::CaseSensitive));
			if (!bSame)
			{
				Result = Second ? FText::Format(Pattern, First, *Second) : FText::Format(Pattern, First);
				LastPattern = Source.ToString();
				LastFirst = First.ToString();
				LastSecond = Second ? Second->ToString() : FString();
				bHadSecond = Second != nullptr;
				bMade = true;
			}
			return Result;
		}

		FText Result;
		FString LastPattern;
		FString LastFirst;
		FString LastSecond;
		bool bHadSecond = false;
		bool bMade = false;
	};

	// ATavrinWard::FormatDuration, made again only for other seconds: the decay time is the same
	// every frame, and the grace on the real-time clock changes once a second.
	class FDurationMemo
	{
	public:
		const FText& Format(float Seconds)
		{
			// bMade covers a first call with 0, which equals the starting LastSeconds although no
			// text has been made yet.
			if (!bMade || !(Seconds == LastSeconds))
			{
				Result = ATavrinWard::FormatDuration(Seconds);
				LastSeconds = Seconds;
				bMade = true;
			}
			return Result;
		}

	private:
		FText Result;
		float LastSeconds = 0.0f;
		bool bMade = false;
	};

	const FSlateFontInfo& ModeFont(bool bCurrent)
	{
		static const FSlateFontInfo Current = FontInfo(14, true);
		static const FSlateFontInfo Other = FontInfo(12, false);
		return bCurrent ? Current : Other;
	}
}

// Elements that need no builder come first, then those that do, and the build-mode ones last. A
// stage skipped by an early return must have its elements hidden before that return, or they would
// keep showing what an earlier frame wrote.
void UTavrinBuildHUDWidget::Refresh()
{
	// Root stands for the whole tree: apart from the wheel, the elements below are used without a
	// check of their own.
	if (!Root)
	{
		return;
	}
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	UTavrinBuilderComponent* B = Builder.Get();
	const bool bBuildMode = B && B->IsInBuildMode();
	const bool bWheelOpen = B && B->IsWheelOpen();

	Crosshair->SetVisibility(bWheelOpen ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	ModePanel->SetVisibility(ShownIf(bBuildMode));
	PiecePanel->SetVisibility(ShownIf(bBuildMode && !bWheelOpen));
	ControlsPanel->SetVisibility(ShownIf(bShowControls));
	TutorialPanel->SetVisibility(ShownIf(bShowTutorial && TutorialSteps.Num() > 0));
	if (Wheel)
	{
		Wheel->SetVisibility(ShownIf(bWheelOpen));
	}

	// The testing lines follow even while the panel is collapsed, so that showing it shows them.
	FString Controls = JoinLines(bBuildMode ? ControlsInside : ControlsOutside);
	if (B && IsTestingAllowed(B))
	{
		for (const FText& Line : ControlsTesting)
		{
			Controls += TEXT("\n");
			Controls += Line.ToString();
		}
	}
	ControlsText->SetText(Plain(Controls));

	if (bShowTutorial && TutorialSteps.Num() > 0)
	{
		TutorialText->SetText(Plain(MakeTutorialText()));
	}

	if (!B)
	{
		// These are set further down from the builder and would otherwise keep the last one's
		// values on screen.
		for (UWidget* Widget : TArray<UWidget*>{ StatusText, PromptText, AimPanel, MessageText, ResourcePanel, TestPanel, HintText, SecondPrompt })
		{
			Widget->SetVisibility(ESlateVisibility::Collapsed);
		}
		return;
	}

	HintText->SetVisibility(ShownIf(bBuildMode && !bWheelOpen && !B->HasUsedWheel()));
	HintText->SetText(WheelHint);

	const bool bTestAllowed = IsTestingAllowed(B) && bShowControls;
	// SelfHitTestInvisible, not the value ShownIf gives, lets children such as buttons take clicks
	// while the panel itself lets them through. Hiding the help hides this panel too.
	TestPanel->SetVisibility(bTestAllowed && !bWheelOpen && (bBuildMode || Cupboard) ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
	static const FText FreeOn = NSLOCTEXT("Tavrin", "TestFreeOn", "Free building: ON  [F2]");
	static const FText FreeOff = NSLOCTEXT("Tavrin", "TestFreeOff", "Free building: off  [F2]");
	FreeBuildLabel->SetText(B->IsFreeBuild() ? FreeOn : FreeOff);

	SecondPrompt->SetVisibility(ShownIf(B->HasKeypadPrompt() && !bWheelOpen));

	RefreshResources(B);

	float Age = 0.0f;
	bool bSuccess = false;
	const FText Message = B->GetLastMessage(Age, bSuccess);
	MessageText->SetVisibility(ShownIf(!Message.IsEmpty() && Age < ShowSeconds));
	MessageText->SetText(Message);
	MessageText->SetColorAndOpacity(FSlateColor(bSuccess ? Theme.Good : Theme.Bad));
	// Opaque up to an age of 2 seconds, then fading: 2.25 gives 0.5 and 2.5 gives 0. The clamp
	// covers younger and older messages.
	MessageText->SetRenderOpacity(FMath::Clamp((ShowSeconds - Age) * 2.0f, 0.0f, 1.0f));

	const FText UsePrompt = B->GetUsePrompt();
	PromptText->SetVisibility(ShownIf(!UsePrompt.IsEmpty() && !bWheelOpen));
	// Static, so every HUD instance shares it; two HUDs with different prompts would only make it
	// format more often.
	static FFormatMemo PromptMemo;
	PromptText->SetText(PromptMemo.Format(UsePromptFormat(), UsePrompt));

	// Filled only when RefreshAimPanel answers true; otherwise RefreshBuildMode gets null instead
	// of this empty record.
	FTavrinPiece Aimed;
	const bool bAimed = RefreshAimPanel(B, bBuildMode, bWheelOpen, Aimed);

	if (!bBuildMode)
	{
		// RefreshBuildMode, which sets this text, doesn't run outside build mode, so it is hidden
		// here.
		StatusText->SetVisibility(ESlateVisibility::Collapsed);
		return;
	}
	RefreshBuildMode(B, bWheelOpen, bAimed ? &Aimed : nullptr);
	RefreshHotbar(B);
}

void UTavrinBuildHUDWidget::RefreshResources(UTavrinBuilderComponent* B)
{
	if (ResourceItemIds.Num() == 0)
	{
		ResourcePanel->SetVisibility(ESlateVisibility::Collapsed);
		return;
	}
	ResourcePanel->SetVisibility(ESlateVisibility::HitTestInvisible);
	UTavrinCostAdapter* Adapter = B->GetCostAdapter();
	// The pawn is asked about first; without one the builder's owner stands in as the payer.
	AActor* Payer = B->GetBuilderPawn();
	if (!Payer)
	{
		Payer = B->GetOwner();
	}
	// A missing adapter is shown like free building, as there is nobody to ask for counts.
	if (!Adapter || Adapter->IsFree(Payer))
	{
		static const FText FreeBuild = NSLOCTEXT("Tavrin", "FreeBuild", "Free building");
		ResourceText->SetText(FreeBuild);
		return;
	}
	// "%s%s %d" per entry, appended in place.
	FString Line;
	// A guess of 24 characters an entry to spare regrowth, not a limit.
	Line.Reserve(ResourceItemIds.Num() * 24);
	for (int32 Index = 0; Index < ResourceItemIds.Num(); ++Index)
	{
		const FName Id = ResourceItemIds[Index];
		if (Index > 0)
		{
			Line += TEXT("     ");
		}
		Line += Adapter->GetItemName(Id).ToString();
		Line += TEXT(" ");
		Line.AppendInt(Adapter->GetItemCount(Payer, Id));
	}
	ResourceText->SetText(Plain(Line));
}

// Two sources share the panel without competing: the aimed piece in build mode and the last melee
// hit outside it. Only an aimed piece answers true and is written to OutAimed; a shown hit answers
// false.
bool UTavrinBuildHUDWidget::RefreshAimPanel(UTavrinBuilderComponent* B, bool bBuildMode, bool bWheelOpen, FTavrinPiece& OutAimed)
{
	ATavrinBuilding* Building = nullptr;
	int32 PieceId = 0;
	const FTavrinPiece* Found = nullptr;
	// The order matters: GetAimedPiece has to fill Building and PieceId before the checks after it
	// read them.
	if (bBuildMode && !bWheelOpen && B->GetAimedPiece(Building, PieceId) && IsValid(Building) && PieceId > 0)
	{
		Found = Building->FindPiece(PieceId);
		// A record whose definition has not arrived has nothing to show.
		if (Found && !Found->Piece)
		{
			Found = nullptr;
		}
	}
	const UWorld* World = GetWorld();
	// World time stands still while the game is paused, so a hit doesn't age then.
	const bool bHit = !bBuildMode && BoundMelee && World && World->GetTimeSeconds() - BoundMelee->GetLastHitTime() < ShowSeconds;

	AimPanel->SetVisibility(ShownIf(Found || bHit));
	if (Found)
	{
		// Copied, so the caller holds no pointer into the building's own records.
		OutAimed = *Found;
		ShowAimedPiece(B, Building, OutAimed);
		return true;
	}
	if (bHit)
	{
		ShowHit(BoundMelee->GetLastHit());
	}
	return false;
}

void UTavrinBuildHUDWidget::SetHealthBar(float Fraction)
{
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	const float Clamped = Fraction < 0.0f ? 0.0f : FMath::Min(Fraction, 1.0f);
	// A fraction of 0.25 gives 45; 0 still gives a sliver of 1.
	HealthFill->SetWidthOverride(FMath::Max(Clamped * HealthBarWidth, 1.0f));
	// Blended through the hues between Bad and Good, not channel by channel.
	HealthFillBorder->SetBrushColor(FLinearColor::LerpUsingHSV(Theme.Bad, Theme.Good, Clamped));
}

void UTavrinBuildHUDWidget::ShowAimedPiece(UTavrinBuilderComponent* B, ATavrinBuilding* Building, const FTavrinPiece& Piece)
{
	// Not null here: RefreshAimPanel has dropped records without a definition.
	const UTavrinPieceDefinition* Definition = Piece.Piece;
	const FTavrinTier& Tier = Definition->GetTier(Piece.Tier);
	// At least 1, so a tier without maximum health doesn't cause a division by zero.
	const float MaxHealth = FMath::Max(Tier.MaxHealth, 1.0f);
	static FFormatMemo TitleMemo;
	AimTitle->SetText(TitleMemo.Format(AimTitleFormat(), Definition->GetDisplayNameOrId(), Tier.DisplayName));
	SetHealthBar(Piece.Health / MaxHealth);

	// Stability is a fraction shown in percent: 0.756 reads 76%. With stability off the part is
	// left out altogether.
	const FString Stability = UTavrinSettings::Get()->StabilityMode != ETavrinStabilityMode::Off
		? FString::Printf(TEXT("    stability %d%%"), FMath::RoundToInt(Piece.Stability * 100.0f))
		: FString();
	const FString Owner = UTavrinBuildingLibrary::GetOwnerText(Building, B->GetBuilderId()).ToString();
	// Health is rounded up, so a piece with 0.3 left reads 1 and not 0.
	AimDetails->SetText(Plain(FString::Printf(TEXT("%d / %d hp%s    %s%s"), FMath::CeilToInt(Piece.Health), FMath::RoundToInt(MaxHealth), *Stability, *Owner, *MakeUpkeepLine(Building, Piece))));
}

// Tries the cases in turn: no upkeep for this piece, covered by a cupboard, then decaying without
// one. An answer that isn't empty brings its own leading line break, because ShowAimedPiece
// appends it directly to the owner's name.
FString UTavrinBuildHUDWidget::MakeUpkeepLine(const ATavrinBuilding* Building, const FTavrinPiece& Piece) const
{
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	const UTavrinPieceDefinition* Definition = Piece.Piece;
	if (!Subsystem || Building->bExemptFromUpkeep || Definition->bNoUpkeep || !(Settings->bUpkeepEnabled || Settings->bDecayEnabled))
	{
		return FString();
	}
	// Asked for the piece's own position, so pieces of one building can get different answers.
	if (const ATavrinWard* Ward = Subsystem->FindCoveringWard(Building, Building->GetPieceWorldTransform(Piece).GetLocation()))
	{
		const float Protected = Ward->GetProtectedSeconds();
		// A negative time is shown as protection without a duration, and so is any covering
		// cupboard while upkeep is off.
		if (!Settings->bUpkeepEnabled || Protected < 0.0f)
		{
			static const FText ProtectedText = NSLOCTEXT("Tavrin", "AimProtected", "\nProtected by a cupboard");
			return ProtectedText.ToString();
		}
		// Less than a minute is no longer shown as a time: 60 seconds gives a duration, 59 falls
		// through to the decaying text.
		if (Protected >= 60.0f)
		{
			static const FTextFormat ProtectedFor(NSLOCTEXT("Tavrin", "AimProtectedFor", "\nProtected for {0}"));
			static FDurationMemo ProtectedMemo;
			static FFormatMemo LineMemo;
			return LineMemo.Format(ProtectedFor, ProtectedMemo.Format(Protected)).ToString();
		}
		static const FText Decaying = NSLOCTEXT("Tavrin", "AimDecaying", "\nCupboard is empty: decaying");
		return Decaying.ToString();
	}
	if (!Settings->bDecayEnabled || !Settings->bDecayOutsideCupboards)
	{
		return FString();
	}
	const FTavrinTier& Tier = Definition->GetTier(Piece.Tier);
	float DecayHours = Tier.DecayHours;
	// A negative value hands the choice to the settings. Tiers past the end of that list use its
	// last entry, so with 3 entries tier 5 reads index 2; an empty list gives 0.
	if (DecayHours < 0.0f)
	{
		const TArray<float>& PerTier = Settings->DecayHoursPerTier;
		DecayHours = PerTier.Num() > 0 ? PerTier[FMath::Min((int32)Piece.Tier, PerTier.Num() - 1)] : 0.0f;
	}
	// Subtracted as a double and narrowed only for formatting, since a large clock value would
	// lose whole seconds in a float. A grace that has passed counts as 0.
	const double Grace = FMath::Max(Building->DecayGraceUntil - Subsystem->GetUpkeepClock(), 0.0);
	static FDurationMemo GraceMemo;
	static FDurationMemo GoneMemo;
	const FText& GraceText = GraceMemo.Format((float)Grace);
	const FText& GoneText = GoneMemo.Format(DecayHours * 3600.0f);
	// The last minute of grace is already shown as decaying.
	if (Grace > 60.0)
	{
		static const FTextFormat InGrace(NSLOCTEXT("Tavrin", "AimNoCupboardGrace", "\nNo cupboard: decay starts in {0}, gone {1} later"));
		static FFormatMemo InGraceMemo;
		return InGraceMemo.Format(InGrace, GraceText, GoneText).ToString();
	}
	static const FTextFormat Decaying(NSLOCTEXT("Tavrin", "AimNoCupboard", "\nNo cupboard: decaying, gone within {1}"));
	static FFormatMemo DecayingMemo;
	// The pattern uses only {1}; the grace text is passed along so that GoneText keeps that index.
	return DecayingMemo.Format(Decaying, GraceText, GoneText).ToString();
}

namespace
{
	const FText& HitDestroyedText()
	{
		static const FText Text = NSLOCTEXT("Tavrin", "HitDestroyed", "Destroyed");
		return Text;
	}
}

void UTavrinBuildHUDWidget::ShowHit(const FTavrinMeleeHit& Hit)
{
	// Without a piece there is only a result to show: it becomes the title, and the bar shrinks to
	// its smallest width.
	if (!Hit.Piece)
	{
		AimTitle->SetText(UTavrinBuildingSubsystem::GetResultText(Hit.Result));
		HealthFill->SetWidthOverride(1.0f);
		AimDetails->SetText(FText::GetEmpty());
		return;
	}
	AimTitle->SetText(FText::Format(AimTitleFormat(), Hit.Piece->GetDisplayNameOrId(), Hit.Piece->GetTier(Hit.Tier).DisplayName));
	// Without a maximum the bar is shown empty instead of dividing by it.
	SetHealthBar(Hit.MaxHealth > 0.0f ? Hit.Health / Hit.MaxHealth : 0.0f);
	FString Details = Hit.Health > 0.0f
		? FString::Printf(TEXT("%d / %d hp"), FMath::CeilToInt(Hit.Health), FMath::RoundToInt(Hit.MaxHealth))
		: HitDestroyedText().ToString();
	if (Hit.Result != ETavrinResult::Ok)
	{
		Details += TEXT("    ");
		Details += UTavrinBuildingSubsystem::GetResultText(Hit.Result).ToString();
	}
	else
	{
		// Damage above 0 reads as at least 1: 0.2 would round to 0 but is shown as -1. A refused
		// hit shows its reason in this place.
		Details += FString::Printf(TEXT("    -%d"), Hit.Damage > 0.0f ? FMath::Max(FMath::RoundToInt(Hit.Damage), 1) : 0);
	}
	AimDetails->SetText(Plain(Details));
}

// Fills the mode bar, the status, the cost and then the title with its tier. Aimed may be null;
// only the upgrade tier line reads it.
void UTavrinBuildHUDWidget::RefreshBuildMode(UTavrinBuilderComponent* B, bool bWheelOpen, const FTavrinPiece* Aimed)
{
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	const ETavrinToolMode Mode = B->GetToolMode();

	for (int32 Index = 0; Index < ModeTexts.Num(); ++Index)
	{
		// Texts are matched to modes by index, so ModeTexts must stay in the order of
		// ETavrinToolMode's values.
		const bool bCurrent = Index == (int32)Mode;
		ModeTexts[Index]->SetFont(ModeFont(bCurrent));
		ModeTexts[Index]->SetColorAndOpacity(FSlateColor(bCurrent ? Theme.Text : Theme.TextDim));
	}

	static const FText AimAtPiece = NSLOCTEXT("Tavrin", "StatusAim", "Aim at a piece");
	static const FText StatusPlace = NSLOCTEXT("Tavrin", "StatusPlace", "[LMB] Place");
	static const FText StatusPlaceGrid = NSLOCTEXT("Tavrin", "StatusPlaceGrid", "[LMB] Place   (grid on)");
	static const FText StatusUpgrade = NSLOCTEXT("Tavrin", "StatusUpgrade", "[LMB] Upgrade");
	static const FText StatusRepair = NSLOCTEXT("Tavrin", "StatusRepair", "[LMB] Repair");
	static const FText StatusDemolish = NSLOCTEXT("Tavrin", "StatusDemolish", "[LMB] Demolish");
	const ETavrinResult Result = B->GetCurrentResult();
	FText Status;
	// An open wheel silences the status, and a failing result comes before the mode's own prompt.
	if (bWheelOpen)
	{
		Status = FText::GetEmpty();
	}
	else if (Result != ETavrinResult::Ok)
	{
		// For the tools that work on an existing piece, NoPiece just means that nothing is aimed
		// at, so the player is asked to aim.
		if (Mode != ETavrinToolMode::Place && Result == ETavrinResult::NoPiece)
		{
			Status = AimAtPiece;
		}
		else if (Result == ETavrinResult::CannotAfford && B->CanUseTestResources() && !B->TestResourcesHint.IsEmpty())
		{
			Status = B->TestResourcesHint;
		}
		else
		{
			Status = UTavrinBuildingSubsystem::GetResultText(Result);
		}
	}
	else
	{
		switch (Mode)
		{
		case ETavrinToolMode::Place:
			Status = B->IsGridSnapOn() ? StatusPlaceGrid : StatusPlace;
			break;
		case ETavrinToolMode::Upgrade:
			Status = StatusUpgrade;
			break;
		case ETavrinToolMode::Repair:
			Status = StatusRepair;
			break;
		case ETavrinToolMode::Demolish:
			Status = StatusDemolish;
			break;
		}
	}
	StatusText->SetVisibility(ShownIf(!Status.IsEmpty()));
	StatusText->SetText(Status);
	StatusText->SetColorAndOpacity(FSlateColor(Result != ETavrinResult::Ok ? Theme.Bad : Theme.Text));

	// "%s %d" or "%s %d / %d" per line, appended in place.
	static const FText Refund = NSLOCTEXT("Tavrin", "Refund", "Refund: ");
	static const FText NoCost = NSLOCTEXT("Tavrin", "NoCost", "Free");
	FString Cost;
	bool bAffordable = true;
	for (const FTavrinCostLine& Line : B->GetCostLines())
	{
		if (!Cost.IsEmpty())
		{
			Cost += TEXT("     ");
		}
		Cost += Line.Name.ToString();
		Cost += TEXT(" ");
		Cost.AppendInt(Line.Need);
		// A negative Have marks a line without a stock to compare: it shows the need alone and
		// never makes the cost unaffordable. A need of 50 with 20 held reads "50 / 20" and one
		// such line colours the whole text.
		if (Line.Have >= 0)
		{
			Cost += TEXT(" / ");
			Cost.AppendInt(Line.Have);
		}
		bAffordable = bAffordable && (Line.Have < 0 || Line.Have >= Line.Need);
	}
	// When demolishing, the lines are what comes back, so they get a label and stay in the normal
	// colour whatever is held.
	if (Mode == ETavrinToolMode::Demolish && !Cost.IsEmpty())
	{
		Cost = Refund.ToString() + Cost;
	}
	// No lines means free only when placing; the other modes show a blank instead of claiming so.
	if (Cost.IsEmpty())
	{
		Cost = Mode == ETavrinToolMode::Place ? NoCost.ToString() : FString(TEXT(" "));
	}
	CostText->SetText(Plain(Cost));
	CostText->SetColorAndOpacity(FSlateColor(bAffordable || Mode == ETavrinToolMode::Demolish ? Theme.Text : Theme.Bad));

	const UTavrinPieceDefinition* Selected = B->GetSelectedPiece();
	// Place mode with nothing selected also ends up here and shows the mode's name.
	if (Mode != ETavrinToolMode::Place || !Selected)
	{
		PieceTitle->SetText(ModeText(Mode));
		static const FText NextTier = NSLOCTEXT("Tavrin", "NextTier", "to the next tier  [T] choose");
		static const FText AtMaxTier = NSLOCTEXT("Tavrin", "ToMaxTier", "at max tier");
		static const FTextFormat ToTier(NSLOCTEXT("Tavrin", "ToTier", "to {0}  [T]"));
		// Stays empty in modes other than Upgrade, which clears a tier left over from placing.
		FText TierLine;
		if (Mode == ETavrinToolMode::Upgrade)
		{
			PieceTier->SetColorAndOpacity(FSlateColor(Theme.Accent));
			TierLine = NextTier;
			if (Aimed)
			{
				const UTavrinPieceDefinition* Definition = Aimed->Piece;
				const int32 Last = Definition->Tiers.Num() < 2 ? 0 : Definition->Tiers.Num() - 1;
				const int32 Current = Aimed->Tier;
				// The target is the selected tier, but at least one above the piece's and at most
				// the last. With tiers 0 to 3 and a piece at 1, selecting 0 gives 2 and selecting
				// 3 gives 3.
				TierLine = Current < Last
					? FText::Format(ToTier, Definition->GetTier(FMath::Min(Last, FMath::Max(B->GetSelectedTier(), Current + 1))).DisplayName)
					: AtMaxTier;
			}
		}
		PieceTier->SetText(TierLine);
		return;
	}
	PieceTitle->SetText(Selected->GetDisplayNameOrId());
	const FTavrinTier& Tier = Selected->GetTier(B->GetSelectedTier());
	static const FTextFormat TierChip(NSLOCTEXT("Tavrin", "TierChip", "{0}  [T]"));
	static FFormatMemo TierChipMemo;
	// The key hint appears only when there are two or more tiers to choose from.
	PieceTier->SetText(Selected->Tiers.Num() < 2 ? Tier.DisplayName : TierChipMemo.Format(TierChip, Tier.DisplayName));
	PieceTier->SetColorAndOpacity(FSlateColor(Tier.Color));
}

void UTavrinBuildHUDWidget::RefreshHotbar(UTavrinBuilderComponent* B)
{
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	const FTavrinWheelStyle& Style = UTavrinPieceSet::GetWheelStyle(B->GetPieceSet());
	// CategoriesOnly turns the hotbar on even when bShowHotbar is off.
	const bool bUsed = Style.bShowHotbar || Style.Mode == ETavrinWheelMode::CategoriesOnly;
	Hotbar->SetVisibility(ShownIf(bUsed));
	// An unused hotbar gets an empty list, so the loop below collapses all its slots.
	const TArray<UTavrinPieceDefinition*> Pieces = bUsed ? B->GetPiecesInCurrentCategory() : TArray<UTavrinPieceDefinition*>();
	const bool bPlacing = B->GetToolMode() == ETavrinToolMode::Place;
	// Runs over the slots, not the pieces: with 3 pieces the slots from index 3 on collapse, and
	// pieces beyond the last slot are not shown.
	for (int32 Index = 0; Index < HotbarSlots.Num(); ++Index)
	{
		const FTavrinHotbarSlot& Entry = HotbarSlots[Index];
		const UTavrinPieceDefinition* Piece = Pieces.IsValidIndex(Index) ? Pieces[Index] : nullptr;
		if (!Piece)
		{
			Entry.SlotBox->SetVisibility(ESlateVisibility::Collapsed);
			continue;
		}
		Entry.SlotBox->SetVisibility(ESlateVisibility::HitTestInvisible);
		const bool bSelected = bPlacing && Piece == B->GetSelectedPiece();
		Entry.Frame->SetBrushColor(bSelected ? Theme.Accent : Theme.PanelLight);
		if (Piece->Icon)
		{
			// False keeps the brush's size instead of taking the texture's.
			Entry.IconImage->SetBrushFromTexture(Piece->Icon, false);
			Entry.IconImage->SetVisibility(ESlateVisibility::HitTestInvisible);
			// Cleared because the same slot may have shown a piece without an icon a frame ago.
			Entry.LabelText->SetText(FText::GetEmpty());
		}
		else
		{
			// Hidden keeps the icon's layout space, which Collapsed would give up.
			Entry.IconImage->SetVisibility(ESlateVisibility::Hidden);
			Entry.LabelText->SetText(Piece->GetDisplayNameOrId());
		}
		// Render scale applies after layout, so the enlarged slot doesn't push its neighbours; the
		// others are set back to 1 each frame.
		Entry.SlotBox->SetRenderScale(bSelected ? FVector2D(1.08f, 1.08f) : FVector2D(1.0f, 1.0f));
	}
}
