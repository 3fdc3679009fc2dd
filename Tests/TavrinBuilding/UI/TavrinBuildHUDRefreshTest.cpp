// The build HUD's per-frame refresh, as one table of states: each row sets the builder, the aimed
// building, the last hit or the settings as a frame would leave them, refreshes once and reads
// back what the player sees (visibility, texts, colours, opacity, the health bar and the hotbar).
#include "TavrinBuildHUDTestUtils.h"

#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/PanelWidget.h"
#include "Templates/Function.h"
#include "UI/TavrinWheelStyle.h"

using namespace TavrinHudTest;

namespace
{
	// Declared ahead of its body because Read, which comes first, hands the "slots" key to it.
	FString Slots(const FHudScene& Scene);

	// What one key reads of a scene: "vis:<member>", "text:<member>", "colour:<member>" (a theme
	// name where it is one), "opacity:<member>", "fill@<fraction>" (the health bar's width, and
	// whether its colour is the blend from Bad to Good at that fraction), "width" (the bar's
	// width alone), "slots" (each shown
	// hotbar slot's number and label, a "*" after a selected, grown one).
	FString Read(const FHudScene& Scene, const FString& Key)
	{
		FString Kind;
		FString Name;
		Key.Split(TEXT(":"), &Kind, &Name);
		if (Kind == TEXT("vis"))
		{
			return Scene.Vis(*Name);
		}
		if (Kind == TEXT("text"))
		{
			return Scene.Text(*Name);
		}
		if (Kind == TEXT("colour"))
		{
			return Scene.Colour(*Name);
		}
		if (Kind == TEXT("opacity"))
		{
			// Two decimals turn the fade into text that can be compared exactly. The failure rows
			// expect 1.00 at 2.0, 0.50 at 2.25 and a collapsed text at 2.5, so the fade covers the
			// last half second. A missing widget reads "none", which no opacity row expects.
			const UWidget* Widget = Scene.Part<UWidget>(*Name);
			return Widget ? FString::Printf(TEXT("%.2f"), Widget->GetRenderOpacity()) : TEXT("none");
		}
		FString Fraction;
		if (Key.Split(TEXT("fill@"), nullptr, &Fraction))
		{
			const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
			const USizeBox* Fill = Scene.Part<USizeBox>(TEXT("HealthFill"));
			const UBorder* Border = Scene.Part<UBorder>(TEXT("HealthFillBorder"));
			// Width and colour are read from two widgets, the size box and the border, so both
			// must exist before either is reported.
			if (!Fill || !Border)
			{
				return TEXT("none");
			}
			// The expected colour is worked out here from the theme instead of being written in
			// the row, so a row names only the fraction and still holds when the theme's Bad or
			// Good colour changes.
			const FLinearColor Expected = FLinearColor::LerpUsingHSV(Theme.Bad, Theme.Good, FCString::Atof(*Fraction));
			// A matching colour adds nothing, so the row expects the bare width, such as "90.000".
			// A wrong one appends " colour " and the actual value, which makes the comparison fail
			// and puts the colour found into the failure text. The tolerance absorbs float error
			// in the blend.
			return FString::Printf(TEXT("%.3f"), Fill->WidthOverride) + (Border->BrushColor.Equals(Expected, 1.0e-4f) ? TEXT("") : TEXT(" colour ") + ColourText(Border->BrushColor));
		}
		if (Key == TEXT("width"))
		{
			// Leaves the colour out, for the row of a hit on nothing, which makes a claim about
			// the bar's width but none about a health fraction.
			const USizeBox* Fill = Scene.Part<USizeBox>(TEXT("HealthFill"));
			return Fill ? FString::Printf(TEXT("%.3f"), Fill->WidthOverride) : TEXT("none");
		}
		if (Key == TEXT("slots"))
		{
			return Slots(Scene);
		}
		// A mistyped key comes back as text that no row expects, so the row fails and shows the
		// key instead of passing unnoticed.
		return TEXT("unknown key ") + Key;
	}

	// Walks the hotbar's children in order and joins the visible ones with spaces, for example
	// "1:W1 2:W2 3:W3*". A bar that is shown but has no visible slot gives an empty string, which
	// stays distinct from "off".
	FString Slots(const FHudScene& Scene)
	{
		const UHorizontalBox* Bar = Scene.Part<UHorizontalBox>(TEXT("Hotbar"));
		if (!Bar || Bar->GetVisibility() == ESlateVisibility::Collapsed)
		{
			return TEXT("off");
		}
		TArray<FString> Shown;
		for (int32 Index = 0; Index < Bar->GetChildrenCount(); ++Index)
		{
			const UWidget* Box = Bar->GetChildAt(Index);
			// Collapsed slots take no space on screen, so they are left out of the text as well.
			if (!Box || Box->GetVisibility() == ESlateVisibility::Collapsed)
			{
				continue;
			}
			// Slot box > frame > overlay of icon, number and label.
			const USizeBox* SlotBox = Cast<USizeBox>(Box);
			// Each cast depends on the one before it, so a slot built in another shape ends with
			// null texts and reads "?:?" instead of crashing the test. A change to the slot's
			// nesting in the HUD has to be followed here.
			const UBorder* Frame = SlotBox ? Cast<UBorder>(SlotBox->GetContent()) : nullptr;
			const UOverlay* Layers = Frame ? Cast<UOverlay>(Frame->GetContent()) : nullptr;
			// The layers are found by position: index 1 is the number and index 2 the label.
			// Reordering the overlay's children would swap or lose them.
			const UTextBlock* Number = Layers ? Cast<UTextBlock>(Layers->GetChildAt(1)) : nullptr;
			const UTextBlock* Label = Layers ? Cast<UTextBlock>(Layers->GetChildAt(2)) : nullptr;
			// Selection is recognised by the slot's render scale alone, so a selected slot drawn
			// at its normal size gets no star.
			const bool bGrown = Box->RenderTransform.Scale.X > 1.0f;
			Shown.Add(FString::Printf(TEXT("%s:%s%s"), Number ? *Number->GetText().ToString() : TEXT("?"), Label ? *Label->GetText().ToString() : TEXT("?"), bGrown ? TEXT("*") : TEXT("")));
		}
		return FString::Join(Shown, TEXT(" "));
	}

	// Puts the builder in build mode with the wheel closed and aims it at the scene's wall. The
	// result is handed in, not worked out, so a row can ask for a refusal such as AlreadyAtTier or
	// CannotAfford directly.
	void Aim(FHudScene& Scene, ETavrinToolMode Mode, ETavrinResult Result)
	{
		Scene.Builder->SetModes(true, false, Mode);
		Scene.Builder->SetAim(Scene.Home, Scene.WallId, Result);
	}

	// Selects the scene's wall in tier 0, which the HUD names Wood, and gives the builder a
	// placement with the wanted result. SetModes closes the wheel here, so a row that wants it
	// open must call SetModes again afterwards.
	void PlaceWith(FHudScene& Scene, ETavrinResult Result)
	{
		Scene.Builder->SetModes(true, false, ETavrinToolMode::Place);
		Scene.Builder->SetSelection(Scene.WallPiece, 0);
		FTavrinPlacement Placement;
		Placement.Piece = Scene.WallPiece;
		Placement.Result = Result;
		Scene.Builder->SetPlacement(Placement);
	}

	// Makes a hit on a tier 0 wall, with Health as what is left after the blow. The maximum is
	// fixed at 250, so a Health of 125 is half the bar: 0.5 of the full 180 gives the expected
	// width of 90.
	FTavrinMeleeHit Hit(const FHudScene& Scene, float Damage, float Health, ETavrinResult Result = ETavrinResult::Ok)
	{
		FTavrinMeleeHit Made;
		Made.Piece = Scene.WallPiece;
		Made.Tier = 0;
		// Passed on unrounded, because the rows test the rounding on screen: 0.3 reads "-1" while
		// an exact 0 stays "-0".
		Made.Damage = Damage;
		Made.Health = Health;
		Made.MaxHealth = 250.0f;
		Made.Result = Result;
		return Made;
	}

	FTavrinItemCost Cost(const TCHAR* Item, int32 Count)
	{
		FTavrinItemCost Made;
		Made.ItemId = FName(Item);
		Made.Count = Count;
		return Made;
	}

	// One row of the table. Arrange takes the scene as a parameter because the table is built
	// before any scene exists; each row gets its own inside the loop.
	struct FRefreshCase
	{
		const char* Name;
		TFunction<void(FHudScene&)> Arrange;
		// Pairs of a key that Read understands and the text it must return. Widgets a row does not
		// list are not checked by it.
		TArray<TPair<FString, FString>> Expected;
	};
}

// Every row starts from a fresh scene and is refreshed once, so rows do not depend on their order.
// What carries over between frames on one HUD is outside this table.
TEST(TavrinBuildHUDRefresh, StatesReadAsThePlayerSeesThem)
{
	const FString Outside = TEXT("[B] Build mode    [Q] hold + [LMB]: what to build\n[E] Use door / cupboard    [F] keypad\n[LMB] Swing the axe\n[F1] hide help");
	const FString Inside = TEXT("[LMB] Place / apply tool\n[Q] hold, point, [LMB] select: what to build\n[Mouse wheel] or [1-9] next piece\n[R] rotate    [G] grid snap\n[T] tier (wood / stone / metal)\n[PgUp / PgDn] foundation height\n[H] tool: place / upgrade / repair / demolish\n[B] or [RMB] leave build mode    [F1] hide help");
	// Starts with a line break because it is appended to the build mode help when test resources
	// are allowed.
	const FString Testing = TEXT("\n[F3] more resources    [F2] free building\n[F5] skip 6 hours of upkeep\n[Alt] hold: mouse pointer for the buttons");

	const FRefreshCase Cases[] = {
		{ "no builder", [](FHudScene& Scene) { Scene.HUD->SetBuilder(nullptr); },
			{ { TEXT("vis:Crosshair"), TEXT("shown") }, { TEXT("vis:ModePanel"), TEXT("collapsed") }, { TEXT("vis:PiecePanel"), TEXT("collapsed") },
				{ TEXT("vis:ControlsPanel"), TEXT("shown") }, { TEXT("text:ControlsText"), Outside }, { TEXT("vis:TutorialPanel"), TEXT("collapsed") },
				{ TEXT("vis:StatusText"), TEXT("collapsed") }, { TEXT("vis:PromptText"), TEXT("collapsed") }, { TEXT("vis:AimPanel"), TEXT("collapsed") },
				{ TEXT("vis:MessageText"), TEXT("collapsed") }, { TEXT("vis:ResourcePanel"), TEXT("collapsed") }, { TEXT("vis:TestPanel"), TEXT("collapsed") },
				{ TEXT("vis:HintText"), TEXT("collapsed") }, { TEXT("vis:SecondPrompt"), TEXT("collapsed") } } },
		{ "out of build mode, with an inventory, a use prompt and an aim", [](FHudScene& Scene) {
				// Only Wood is added, yet the resource line must still list Stone and Metal, each
				// as 0.
				Scene.Inventory->Counts.Add(FName(TEXT("Wood")), 1500);
				Scene.Builder->SetUsePrompt(FText::FromString(TEXT("Open")));
				// The aim is set although build mode is off, so the row proves that an aim alone
				// does not open the aim panel.
				Scene.Builder->SetAim(Scene.Home, Scene.WallId, ETavrinResult::Ok);
			},
			{ { TEXT("vis:ModePanel"), TEXT("collapsed") }, { TEXT("vis:StatusText"), TEXT("collapsed") }, { TEXT("vis:HintText"), TEXT("collapsed") },
				{ TEXT("vis:AimPanel"), TEXT("collapsed") }, { TEXT("vis:PromptText"), TEXT("shown") }, { TEXT("text:PromptText"), TEXT("[E] Open") },
				{ TEXT("vis:ResourcePanel"), TEXT("shown") }, { TEXT("text:ResourceText"), TEXT("Wood 1500     Stone 0     Metal 0") },
				{ TEXT("vis:TestPanel"), TEXT("collapsed") }, { TEXT("text:ControlsText"), Outside } } },
		{ "free building", [](FHudScene& Scene) { Scene.Builder->SetFreeBuildFlag(true); },
			{ { TEXT("text:ResourceText"), TEXT("Free building") } } },
		{ "testing lines while the help is hidden", [](FHudScene& Scene) {
				Scene.Settings.Settings->bAllowTestResources = true;
				// Hiding the help collapses the controls panel and the test panel, but the help
				// text is still kept up to date behind it. The next row has the same setting with
				// the help shown and expects the test panel to be clickable.
				Scene.HUD->bShowControls = false;
				PlaceWith(Scene, ETavrinResult::Ok);
			},
			{ { TEXT("vis:ControlsPanel"), TEXT("collapsed") }, { TEXT("text:ControlsText"), Inside + Testing }, { TEXT("vis:TestPanel"), TEXT("collapsed") } } },
		{ "Place Ok with grid snap, first use, testing allowed", [](FHudScene& Scene) {
				Scene.Settings.Settings->bAllowTestResources = true;
				// The wall costs 10 Wood, so the cost line reads "Wood 10 / 20": needed first,
				// then held.
				Scene.Inventory->Counts.Add(FName(TEXT("Wood")), 20);
				PlaceWith(Scene, ETavrinResult::Ok);
				// Grid snap adds "(grid on)" to the placing status; the row after this one leaves
				// it off and expects the plain text.
				Scene.Builder->SetGridSnap(true);
			},
			{ { TEXT("vis:ModePanel"), TEXT("shown") }, { TEXT("vis:PiecePanel"), TEXT("shown") }, { TEXT("vis:StatusText"), TEXT("shown") },
				{ TEXT("text:StatusText"), TEXT("[LMB] Place   (grid on)") }, { TEXT("colour:StatusText"), TEXT("Text") },
				{ TEXT("text:PieceTitle"), TEXT("Wall") }, { TEXT("text:PieceTier"), TEXT("Wood  [T]") }, { TEXT("colour:PieceTier"), ColourText(FLinearColor(0.1f, 0.2f, 0.3f, 1.0f)) },
				{ TEXT("text:CostText"), TEXT("Wood 10 / 20") }, { TEXT("colour:CostText"), TEXT("Text") },
				{ TEXT("vis:HintText"), TEXT("shown") }, { TEXT("text:HintText"), TEXT("Hold [Q], point and click to choose what to build") },
				{ TEXT("vis:TestPanel"), TEXT("clickable") }, { TEXT("text:FreeBuildLabel"), TEXT("Free building: off  [F2]") },
				{ TEXT("text:ControlsText"), Inside + Testing }, { TEXT("slots"), TEXT("off") } } },
		{ "Place with nothing to pay", [](FHudScene& Scene) {
				PlaceWith(Scene, ETavrinResult::Ok);
				// With free building the held amount disappears from the cost line, and its colour
				// stays normal although the row puts no Wood in the inventory.
				Scene.Builder->SetFreeBuildFlag(true);
				Scene.Settings.Settings->bAllowTestResources = true;
			},
			{ { TEXT("text:StatusText"), TEXT("[LMB] Place") }, { TEXT("text:CostText"), TEXT("Wood 10") }, { TEXT("colour:CostText"), TEXT("Text") },
				{ TEXT("text:FreeBuildLabel"), TEXT("Free building: ON  [F2]") } } },
		{ "CannotAfford with the hint", [](FHudScene& Scene) {
				// This is the builder's own flag, not the one in the settings. The hint replaces
				// the general refusal text only with this flag on; the next row sets the hint
				// without it and expects "Not enough resources".
				Scene.Builder->bAllowTestResources = true;
				Scene.Builder->TestResourcesHint = FText::FromString(TEXT("Press F3 for more"));
				Scene.Inventory->Counts.Add(FName(TEXT("Wood")), 4);
				PlaceWith(Scene, ETavrinResult::CannotAfford);
				// The wheel itself stays closed here. With the first flag set the row expects no
				// [Q] hint, whereas the first-use row leaves the flags alone and expects the hint.
				Scene.Builder->SetWheelFlags(true, false);
			},
			{ { TEXT("text:StatusText"), TEXT("Press F3 for more") }, { TEXT("colour:StatusText"), TEXT("Bad") }, { TEXT("text:CostText"), TEXT("Wood 10 / 4") },
				{ TEXT("colour:CostText"), TEXT("Bad") }, { TEXT("vis:HintText"), TEXT("collapsed") } } },
		{ "CannotAfford without test resources", [](FHudScene& Scene) {
				Scene.Builder->TestResourcesHint = FText::FromString(TEXT("Press F3 for more"));
				PlaceWith(Scene, ETavrinResult::CannotAfford);
			},
			{ { TEXT("text:StatusText"), TEXT("Not enough resources") } } },
		{ "Upgrade aimed at the first tier with the last tier chosen", [](FHudScene& Scene) {
				Aim(Scene, ETavrinToolMode::Upgrade, ETavrinResult::Ok);
				// Tier 2 is chosen while the wall is at tier 0, so the panel must name the chosen
				// tier, Metal, and not the next one up, Stone. No piece is selected, since the
				// title comes from the tool.
				Scene.Builder->SetSelection(nullptr, 2);
			},
			{ { TEXT("text:PieceTitle"), TEXT("UPGRADE") }, { TEXT("text:PieceTier"), TEXT("to Metal  [T]") }, { TEXT("colour:PieceTier"), TEXT("Accent") },
				{ TEXT("text:StatusText"), TEXT("[LMB] Upgrade") }, { TEXT("vis:AimPanel"), TEXT("shown") }, { TEXT("text:AimTitle"), TEXT("Wall  -  Wood") },
				{ TEXT("text:AimDetails"), TEXT("250 / 250 hp    Yours") }, { TEXT("fill@1"), TEXT("180.000") }, { TEXT("text:CostText"), TEXT(" ") } } },
		{ "Upgrade at the last tier", [](FHudScene& Scene) {
				// ASSERT_TRUE returns only from this lambda when it fails; the refresh and the
				// row's checks still run afterwards, so their failures may merely follow from this
				// one.
				ASSERT_TRUE(Scene.Home->SetPieceTier(Scene.WallId, 2));
				Aim(Scene, ETavrinToolMode::Upgrade, ETavrinResult::AlreadyAtTier);
			},
			{ { TEXT("text:PieceTier"), TEXT("at max tier") }, { TEXT("text:AimTitle"), TEXT("Wall  -  Metal") }, { TEXT("text:StatusText"), TEXT("Already at this tier") },
				{ TEXT("colour:StatusText"), TEXT("Bad") } } },
		{ "Upgrade on nothing", [](FHudScene& Scene) {
				Scene.Builder->SetModes(true, false, ETavrinToolMode::Upgrade);
				Scene.Builder->SetAim(nullptr, 0, ETavrinResult::NoPiece);
			},
			{ { TEXT("text:PieceTier"), TEXT("to the next tier  [T] choose") }, { TEXT("text:StatusText"), TEXT("Aim at a piece") }, { TEXT("colour:StatusText"), TEXT("Bad") },
				{ TEXT("vis:AimPanel"), TEXT("collapsed") } } },
		{ "an aimed record whose definition has not arrived", [](FHudScene& Scene) {
				// The record stays in the building and keeps its id, but without a definition
				// there is no name or tier to show. The HUD must then treat the aim like an aim at
				// nothing instead of reading through the null pointer.
				Scene.Home->FindPiece(Scene.WallId)->Piece = nullptr;
				Aim(Scene, ETavrinToolMode::Upgrade, ETavrinResult::Ok);
			},
			{ { TEXT("vis:AimPanel"), TEXT("collapsed") }, { TEXT("text:PieceTier"), TEXT("to the next tier  [T] choose") } } },
		{ "Demolish refund", [](FHudScene& Scene) {
				// Holding 4 against a refund of 10 must not colour the line Bad, because a refund
				// is received and not paid.
				Scene.Inventory->Counts.Add(FName(TEXT("Wood")), 4);
				Aim(Scene, ETavrinToolMode::Demolish, ETavrinResult::Ok);
				Scene.Builder->SetAimedCost({ Cost(TEXT("Wood"), 10) });
			},
			{ { TEXT("text:CostText"), TEXT("Refund: Wood 10 / 4") }, { TEXT("colour:CostText"), TEXT("Text") }, { TEXT("text:StatusText"), TEXT("[LMB] Demolish") },
				{ TEXT("text:PieceTitle"), TEXT("DEMOLISH") }, { TEXT("text:PieceTier"), TEXT("") } } },
		{ "Repair short of two items", [](FHudScene& Scene) {
				// Wood is covered, 3 needed of 4 held, while Stone is short, 12 needed of 9 held.
				// Both share one text block, so the whole line turns Bad.
				Scene.Inventory->Counts.Add(FName(TEXT("Wood")), 4);
				Scene.Inventory->Counts.Add(FName(TEXT("Stone")), 9);
				Aim(Scene, ETavrinToolMode::Repair, ETavrinResult::CannotAfford);
				Scene.Builder->SetAimedCost({ Cost(TEXT("Wood"), 3), Cost(TEXT("Stone"), 12) });
			},
			{ { TEXT("text:CostText"), TEXT("Wood 3 / 4     Stone 12 / 9") }, { TEXT("colour:CostText"), TEXT("Bad") }, { TEXT("text:StatusText"), TEXT("Not enough resources") } } },
		{ "wheel open", [](FHudScene& Scene) {
				// Everything that could show a panel or prompt is switched on first, so that each
				// collapsed widget below is due to the open wheel and not to a missing input.
				Scene.Settings.Settings->bAllowTestResources = true;
				PlaceWith(Scene, ETavrinResult::Ok);
				// Has to follow PlaceWith, which sets the modes with the wheel closed.
				Scene.Builder->SetModes(true, true, ETavrinToolMode::Place);
				Scene.Builder->SetUsePrompt(FText::FromString(TEXT("Open")));
				Scene.Builder->SetKeypadPrompt(true);
			},
			{ { TEXT("vis:Crosshair"), TEXT("collapsed") }, { TEXT("vis:Wheel"), TEXT("shown") }, { TEXT("vis:PiecePanel"), TEXT("collapsed") },
				{ TEXT("vis:StatusText"), TEXT("collapsed") }, { TEXT("vis:PromptText"), TEXT("collapsed") }, { TEXT("vis:HintText"), TEXT("collapsed") },
				{ TEXT("vis:TestPanel"), TEXT("collapsed") }, { TEXT("vis:SecondPrompt"), TEXT("collapsed") }, { TEXT("vis:AimPanel"), TEXT("collapsed") } } },
		{ "keypad prompt with the wheel closed", [](FHudScene& Scene) { Scene.Builder->SetKeypadPrompt(true); },
			{ { TEXT("vis:SecondPrompt"), TEXT("shown") }, { TEXT("text:SecondPrompt"), TEXT("[F] Keypad") }, { TEXT("vis:Wheel"), TEXT("collapsed") } } },
		{ "a failure at t + 2.0", [](FHudScene& Scene) { Scene.Builder->SetMessage(FText::FromString(TEXT("Blocked")), false, 2.0f); },
			{ { TEXT("vis:MessageText"), TEXT("shown") }, { TEXT("text:MessageText"), TEXT("Blocked") }, { TEXT("colour:MessageText"), TEXT("Bad") }, { TEXT("opacity:MessageText"), TEXT("1.00") } } },
		{ "a failure at t + 2.25", [](FHudScene& Scene) { Scene.Builder->SetMessage(FText::FromString(TEXT("Blocked")), false, 2.25f); },
			{ { TEXT("vis:MessageText"), TEXT("shown") }, { TEXT("opacity:MessageText"), TEXT("0.50") } } },
		{ "a failure at t + 2.5", [](FHudScene& Scene) { Scene.Builder->SetMessage(FText::FromString(TEXT("Blocked")), false, 2.5f); },
			{ { TEXT("vis:MessageText"), TEXT("collapsed") } } },
		{ "a success message", [](FHudScene& Scene) { Scene.Builder->SetMessage(FText::FromString(TEXT("Done")), true, 0.5f); },
			{ { TEXT("vis:MessageText"), TEXT("shown") }, { TEXT("colour:MessageText"), TEXT("Good") } } },
		{ "0.4 of 250 hp aimed at, another player's, stability shown", [](FHudScene& Scene) {
				// The stability part appears in the details with this mode set; the other rows
				// leave the mode alone and expect no such text.
				Scene.Settings.Settings->StabilityMode = ETavrinStabilityMode::Connected;
				Scene.Home->SetOwnerInfo(TEXT("Bob"), 5);
				// Health of 0.4 reads as 1, so a standing piece is not shown with 0 hp. The
				// fraction is 0.4 / 250 = 0.0016, which would make the bar 0.288 wide, but the
				// expected width is held at a minimum of 1.
				ASSERT_TRUE(Scene.Home->SetPieceHealth(Scene.WallId, 0.4f));
				// 0.125 is 12.5 percent and is shown rounded up, as 13%.
				Scene.Home->FindPiece(Scene.WallId)->Stability = 0.125f;
				Aim(Scene, ETavrinToolMode::Repair, ETavrinResult::Ok);
			},
			{ { TEXT("text:AimDetails"), TEXT("1 / 250 hp    stability 13%    Another player") }, { TEXT("fill@0.0016"), TEXT("1.000") },
				{ TEXT("text:StatusText"), TEXT("[LMB] Repair") } } },
		{ "a teammate's unowned piece", [](FHudScene& Scene) {
				Scene.Home->SetOwnerInfo(TEXT(""), 2);
				Aim(Scene, ETavrinToolMode::Repair, ETavrinResult::Ok);
			},
			{ { TEXT("text:AimDetails"), TEXT("250 / 250 hp    Unowned") } } },
		{ "an uncovered piece in its grace", [](FHudScene& Scene) {
				Scene.Settings.Settings->bDecayEnabled = true;
				Scene.Settings.Settings->bDecayOutsideCupboards = true;
				// The grace end is a point on the upkeep clock in seconds, so it is set relative
				// to the clock's present value: 4 x 3600 = 14400 seconds ahead reads "4 h 0 min".
				// The 24 hours after it are the decay time of the wood tier.
				Scene.Home->DecayGraceUntil = UTavrinBuildingSubsystem::Get(Scene.World.Get())->GetUpkeepClock() + 4.0 * 3600.0;
				Aim(Scene, ETavrinToolMode::Repair, ETavrinResult::Ok);
			},
			{ { TEXT("text:AimDetails"), TEXT("250 / 250 hp    Yours\nNo cupboard: decay starts in 4 h 0 min, gone 24 h 0 min later") } } },
		{ "an uncovered stone piece after its grace", [](FHudScene& Scene) {
				Scene.Settings.Settings->bDecayEnabled = true;
				Scene.Settings.Settings->bDecayOutsideCupboards = true;
				// An end of 0 is not ahead of the clock, so the grace counts as over and the text
				// changes from "decay starts in" to "decaying".
				Scene.Home->DecayGraceUntil = 0.0;
				// Moving to tier 1 also brings the health to 500 of 500 and the decay time to two
				// days, against 250 hp and 24 hours for wood.
				ASSERT_TRUE(Scene.Home->SetPieceTier(Scene.WallId, 1));
				Aim(Scene, ETavrinToolMode::Repair, ETavrinResult::Ok);
			},
			{ { TEXT("text:AimDetails"), TEXT("500 / 500 hp    Yours\nNo cupboard: decaying, gone within 2 d 0 h") } } },
		{ "an uncovered piece of an exempt building", [](FHudScene& Scene) {
				Scene.Settings.Settings->bDecayEnabled = true;
				Scene.Settings.Settings->bDecayOutsideCupboards = true;
				// The decay settings are the same as in the two rows above, so the exemption alone
				// must take the cupboard line away.
				Scene.Home->bExemptFromUpkeep = true;
				Aim(Scene, ETavrinToolMode::Repair, ETavrinResult::Ok);
			},
			{ { TEXT("text:AimDetails"), TEXT("250 / 250 hp    Yours") } } },
		{ "an accepted hit of 0.3", [](FHudScene& Scene) { Scene.Melee->Record(Hit(Scene, 0.3f, 125.0f)); },
			{ { TEXT("vis:AimPanel"), TEXT("shown") }, { TEXT("text:AimTitle"), TEXT("Wall  -  Wood") }, { TEXT("text:AimDetails"), TEXT("125 / 250 hp    -1") },
				{ TEXT("fill@0.5"), TEXT("90.000") } } },
		{ "an accepted hit of 0", [](FHudScene& Scene) { Scene.Melee->Record(Hit(Scene, 0.0f, 125.0f)); },
			{ { TEXT("text:AimDetails"), TEXT("125 / 250 hp    -0") } } },
		{ "a hit that destroyed the piece", [](FHudScene& Scene) { Scene.Melee->Record(Hit(Scene, 60.0f, 0.0f)); },
			{ { TEXT("text:AimDetails"), TEXT("Destroyed    -60") }, { TEXT("fill@0"), TEXT("1.000") } } },
		{ "a refused hit", [](FHudScene& Scene) { Scene.Melee->Record(Hit(Scene, 0.0f, 250.0f, ETavrinResult::NoPermission)); },
			{ { TEXT("text:AimDetails"), TEXT("250 / 250 hp    Not your building") } } },
		{ "a hit on nothing", [](FHudScene& Scene) {
				// Only the result is set, so there is no piece to name: the title falls back to
				// the result's own text, the details stay empty and the bar shrinks to its minimum
				// width of 1.
				FTavrinMeleeHit Missed;
				Missed.Result = ETavrinResult::NoTarget;
				Scene.Melee->Record(Missed);
			},
			{ { TEXT("vis:AimPanel"), TEXT("shown") }, { TEXT("text:AimTitle"), UTavrinBuildingSubsystem::GetResultText(ETavrinResult::NoTarget).ToString() },
				{ TEXT("text:AimDetails"), TEXT("") }, { TEXT("width"), TEXT("1.000") } } },
		{ "a hit while building shows the aimed piece only", [](FHudScene& Scene) {
				// Outside build mode this hit would open the aim panel, as the rows above show. In
				// build mode the panel follows the aim, and nothing is aimed at here.
				Scene.Melee->Record(Hit(Scene, 60.0f, 0.0f));
				Scene.Builder->SetModes(true, false, ETavrinToolMode::Place);
			},
			{ { TEXT("vis:AimPanel"), TEXT("collapsed") } } },
		{ "twelve pieces in a category with the hotbar on", [](FHudScene& Scene) {
				// The override flag goes with the style fields set below it; the hotbar row for
				// the wheel with categories only sets it too.
				Scene.Set->bOverrideWheelStyle = true;
				Scene.Set->WheelStyle.bShowHotbar = true;
				TArray<UTavrinPieceDefinition*> Pieces;
				// Counts from 1 so that a label matches its slot's key: W1 is under 1, and W10
				// under 0.
				for (int32 Index = 1; Index <= 12; ++Index)
				{
					Pieces.Add(FHudScene::MakeWall(*FString::Printf(TEXT("PD_Hud%d"), Index), *FString::Printf(TEXT("W%d"), Index)));
				}
				// Replaces the scene's own list, so its original wall does not take up a slot.
				Scene.Set->Pieces = Pieces;
				Scene.Builder->SetModes(true, false, ETavrinToolMode::Place);
				// Index 2 is the third piece, W3, hence the star in "3:W3*". The bar ends at ten
				// slots, so W11 and W12 do not appear.
				Scene.Builder->SetSelection(Pieces[2], 0);
			},
			{ { TEXT("slots"), TEXT("1:W1 2:W2 3:W3* 4:W4 5:W5 6:W6 7:W7 8:W8 9:W9 0:W10") } } },
		{ "the hotbar of a categories-only wheel outside Place", [](FHudScene& Scene) {
				Scene.Set->bOverrideWheelStyle = true;
				// This mode brings up the hotbar without bShowHotbar being set by the row, and
				// keeps it up with a tool other than Place.
				Scene.Set->WheelStyle.Mode = ETavrinWheelMode::CategoriesOnly;
				Scene.Builder->SetSelection(Scene.WallPiece, 0);
				// The wall is still the selected piece, but outside Place its slot is not grown,
				// so the row expects "1:Wall" without a star.
				Scene.Builder->SetModes(true, false, ETavrinToolMode::Repair);
			},
			{ { TEXT("slots"), TEXT("1:Wall") } } },
	};

	for (const FRefreshCase& Case : Cases)
	{
		// Adds the row's name to every failure reported until the end of this pass, including
		// those raised inside Arrange.
		SCOPED_TRACE(Case.Name);
		FHudScene Scene;
		// A scene that is not ready ends the whole test, since the lines below would use widgets
		// and objects that may not exist.
		ASSERT_TRUE(Scene.IsReady());
		Case.Arrange(Scene);
		// Comes after Arrange and before the reads, because the changed inputs reach the widgets
		// through this refresh.
		Scene.HUD->RunRefresh();
		for (const TPair<FString, FString>& Expect : Case.Expected)
		{
			// EXPECT lets the remaining keys of the row run after a mismatch, and the key is added
			// to the message because the compared texts alone do not say which widget was read.
			EXPECT_EQ(Read(Scene, Expect.Key), Expect.Value) << Expect.Key;
		}
	}
}
