// The build HUD as the engine and scripts see it: reflected members in
// order with their flags, the functions scripts may call, and what a new HUD fills in when it is
// initialized (help lines, the wheel hint, the screen classes) without overwriting a designer's.
#include "TavrinBuildHUDTestUtils.h"

#include "UObject/Class.h"
#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "UI/TavrinPieceWheelWidget.h"

using namespace TavrinHudTest;

namespace
{
	// One row of the expected property table. Every flag in Required must be set and not one flag
	// in Forbidden may be, so a row can pin down what a property must not expose as well as what
	// it must.
	struct FMember
	{
		const TCHAR* Name;
		EPropertyFlags Required;
		EPropertyFlags Forbidden;
	};

	// Compares the properties that Owner itself declares with Members, both ways: the loop over
	// Members finds each listed property and checks its flags, and the final comparison of names
	// catches an unlisted or reordered one. A failed ASSERT leaves only this helper, so a missing
	// property skips the remaining rows and the order check while the calling test carries on.
	void ExpectMembers(const UStruct* Owner, const TArray<FMember>& Members)
	{
		TArray<FString> Order;
		// Without ExcludeSuper the properties of the parent widget classes would join the list,
		// and the comparison at the end could not match.
		for (TFieldIterator<FProperty> It(Owner, EFieldIteratorFlags::ExcludeSuper); It; ++It)
		{
			Order.Add(It->GetName());
		}
		TArray<FString> Expected;
		for (const FMember& Member : Members)
		{
			Expected.Add(Member.Name);
			const FProperty* Property = FindFProperty<FProperty>(Owner, Member.Name);
			// Has to be fatal, because the two flag checks below dereference the pointer.
			ASSERT_NE(Property, nullptr) << Member.Name;
			EXPECT_TRUE(Property->HasAllPropertyFlags(Member.Required)) << Member.Name;
			EXPECT_FALSE(Property->HasAnyPropertyFlags(Member.Forbidden)) << Member.Name;
		}
		// Compares whole lists, so a property added to the class without a row here fails even
		// though the loop above never looked at it.
		EXPECT_EQ(Order, Expected);
	}
}

TEST(TavrinBuildHUDClass, ReflectsItsMembersInOrderWithTheirFlags)
{
	// Together with the forbidden CPF_BlueprintReadOnly in the rows below, this means editable in
	// the details panel and both readable and writable from scripts.
	const EPropertyFlags Editable = CPF_Edit | CPF_BlueprintVisible;
	// The tree's references are the garbage collector's business alone.
	const EPropertyFlags Hidden = CPF_Edit | CPF_BlueprintVisible;
	// Rows stand in the order the class declares its properties; moving a declaration means moving
	// its row too.
	TArray<FMember> Members = {
		{ TEXT("bShowTutorial"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("TutorialSteps"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("bShowControls"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("ControlsOutside"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("ControlsInside"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("ControlsTesting"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("WheelClass"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("KeypadClass"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("CupboardClass"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("WheelHint"), Editable, CPF_BlueprintReadOnly },
	};
	// These names follow the ten editable ones and continue the same declaration order, so the two
	// groups may not be interleaved.
	for (const TCHAR* Name : { TEXT("Root"), TEXT("Crosshair"), TEXT("ModePanel"), TEXT("ModeTexts"), TEXT("PiecePanel"), TEXT("PieceTitle"), TEXT("PieceTier"),
			 TEXT("CostText"), TEXT("Hotbar"), TEXT("StatusText"), TEXT("PromptText"), TEXT("AimPanel"), TEXT("AimTitle"), TEXT("AimDetails"), TEXT("HealthFill"),
			 TEXT("HealthFillBorder"), TEXT("ControlsPanel"), TEXT("ControlsText"), TEXT("MessageText"), TEXT("ResourcePanel"), TEXT("ResourceText"),
			 TEXT("TutorialPanel"), TEXT("TutorialText"), TEXT("Wheel"), TEXT("Keypad"), TEXT("Cupboard"), TEXT("HintText"), TEXT("SecondPrompt"), TEXT("TestPanel"),
			 TEXT("TestTitle"), TEXT("FreeBuildLabel"), TEXT("Actions"), TEXT("BoundMelee"), TEXT("PanelTexture"), TEXT("CircleTexture") })
	{
		// Hidden is the same mask as Editable but used the other way round: either one of its two
		// flags is enough to fail a transient member.
		Members.Add({ Name, CPF_Transient, Hidden });
	}
	ExpectMembers(UTavrinBuildHUDWidget::StaticClass(), Members);
}

TEST(TavrinBuildHUDClass, ScriptsCallTheRequestsAndReadTheScreens)
{
	// Required flags must all be present and no forbidden one may be. FUNC_None in the last column
	// forbids nothing, since a test against an empty mask is false. Unlike the member table, this
	// one checks neither the order nor whether the class has further functions.
	const struct
	{
		const TCHAR* Name;
		EFunctionFlags Required;
		EFunctionFlags Forbidden;
	} Functions[] = {
		{ TEXT("SetBuilder"), FUNC_BlueprintCallable | FUNC_Public, FUNC_BlueprintPure },
		{ TEXT("OpenCupboard"), FUNC_BlueprintCallable | FUNC_Public, FUNC_BlueprintPure },
		{ TEXT("OpenKeypad"), FUNC_BlueprintCallable | FUNC_Public, FUNC_BlueprintPure },
		{ TEXT("CloseScreens"), FUNC_BlueprintCallable | FUNC_Public, FUNC_BlueprintPure },
		{ TEXT("SetPointerMode"), FUNC_BlueprintCallable | FUNC_Public, FUNC_BlueprintPure },
		{ TEXT("ToggleControls"), FUNC_BlueprintCallable | FUNC_Public, FUNC_BlueprintPure },
		{ TEXT("GetKeypad"), FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, FUNC_None },
		{ TEXT("GetCupboard"), FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, FUNC_None },
		{ TEXT("Advance"), FUNC_BlueprintCallable, FUNC_BlueprintPure },
		{ TEXT("GetCompletedTutorialSteps"), FUNC_BlueprintPure | FUNC_Const, FUNC_None },
		{ TEXT("UseDefaultTutorial"), FUNC_BlueprintCallable, FUNC_BlueprintPure },
		{ TEXT("HandleBuildMode"), FUNC_Protected, FUNC_BlueprintCallable },
		{ TEXT("HandleResult"), FUNC_Protected, FUNC_BlueprintCallable },
		{ TEXT("HandleKeypadRequest"), FUNC_Protected, FUNC_BlueprintCallable },
		{ TEXT("HandleCupboardRequest"), FUNC_Protected, FUNC_BlueprintCallable },
		{ TEXT("HandleLockResult"), FUNC_Protected, FUNC_BlueprintCallable },
		{ TEXT("HandleWardResult"), FUNC_Protected, FUNC_BlueprintCallable },
		{ TEXT("HandleMeleeHit"), FUNC_Protected, FUNC_BlueprintCallable },
		{ TEXT("HandleScreenClosed"), FUNC_Protected, FUNC_BlueprintCallable },
	};
	for (const auto& Function : Functions)
	{
		const UFunction* Found = UTavrinBuildHUDWidget::StaticClass()->FindFunctionByName(FName(Function.Name));
		// Ends the test at the first function not found, since the flag checks need a valid
		// pointer; later rows then go unchecked.
		ASSERT_NE(Found, nullptr) << Function.Name;
		EXPECT_TRUE(Found->HasAllFunctionFlags(Function.Required)) << Function.Name;
		EXPECT_FALSE(Found->HasAnyFunctionFlags(Function.Forbidden)) << Function.Name;
	}
}

// Adds nothing to the shared fixture; it only gives the test below a suite name of its own.
class TavrinBuildHUDDefaults : public FHudTest
{
};

// Looks at two HUDs: the scene's, which shows what gets filled in by default, and a designed one
// that already has some values, which shows that those are kept.
TEST_F(TavrinBuildHUDDefaults, InitializationFillsWhatIsEmptyAndBuildsTheTreeOnce)
{
	UHudTestWidget* HUD = Scene->HUD;
	EXPECT_EQ(HUD->ControlsOutside.Num(), 4);
	EXPECT_EQ(HUD->ControlsInside.Num(), 8);
	// Fatal, unlike the two counts above, because the next check reads index 2, the last of three
	// lines.
	ASSERT_EQ(HUD->ControlsTesting.Num(), 3);
	EXPECT_EQ(HUD->ControlsTesting[2].ToString(), TEXT("[Alt] hold: mouse pointer for the buttons"));
	EXPECT_EQ(HUD->WheelHint.ToString(), TEXT("Hold [Q], point and click to choose what to build"));
	EXPECT_EQ(HUD->WheelClass.Get(), UTavrinPieceWheelWidget::StaticClass());
	EXPECT_EQ(HUD->KeypadClass.Get(), UTavrinKeypadWidget::StaticClass());
	EXPECT_EQ(HUD->CupboardClass.Get(), UTavrinCupboardWidget::StaticClass());
	EXPECT_TRUE(HUD->bShowControls);
	EXPECT_FALSE(HUD->bShowTutorial);
	ASSERT_NE(HUD->WidgetTree, nullptr);
	UCanvasPanel* Root = Scene->Part<UCanvasPanel>(TEXT("Root"));
	ASSERT_NE(Root, nullptr);
	EXPECT_EQ(HUD->WidgetTree->RootWidget, Root);
	EXPECT_EQ(Root->GetFName(), FName(TEXT("Root")));
	// Stops here if the wheel is missing, because the next line calls GetParent on it.
	ASSERT_NE(Scene->Part<UTavrinPieceWheelWidget>(TEXT("Wheel")), nullptr);
	EXPECT_EQ(Scene->Part<UWidget>(TEXT("Wheel"))->GetParent(), Root) << "the wheel is the canvas's last child";
	// Position matters as well as parentage: among canvas children with equal z-order, later ones
	// are drawn over earlier ones.
	EXPECT_EQ(Root->GetChildAt(Root->GetChildrenCount() - 1), Scene->Part<UWidget>(TEXT("Wheel")));
	EXPECT_EQ(Scene->ModeTexts().Num(), 4);
	TArray<FString> Modes;
	for (const UTextBlock* Mode : Scene->ModeTexts())
	{
		Modes.Add(Mode->GetText().ToString());
	}
	// Joining the labels checks their wording and their left-to-right order in a single
	// comparison.
	EXPECT_EQ(FString::Join(Modes, TEXT(" ")), TEXT("PLACE UPGRADE REPAIR DEMOLISH"));
	EXPECT_EQ(Scene->Text(TEXT("TestTitle")), TEXT("TESTING  (hold Alt: mouse)"));
	EXPECT_EQ(Scene->Text(TEXT("FreeBuildLabel")), TEXT("Free building: off  [F2]"));

	// A designer's lines stay, the empty ones are filled.
	UHudDesignedWidget* Designed = CreateWidget<UHudDesignedWidget>(Scene->Controller, UHudDesignedWidget::StaticClass());
	// CreateWidget initializes the widget before returning it, so the defaults can be read at
	// once, without a viewport or a tick.
	ASSERT_NE(Designed, nullptr);
	// Filling works on a whole list, not line by line: the single line stays alone and is not
	// topped up to the eight that the scene's HUD has.
	ASSERT_EQ(Designed->ControlsInside.Num(), 1);
	EXPECT_EQ(Designed->ControlsInside[0].ToString(), TEXT("Mine"));
	EXPECT_EQ(Designed->WheelHint.ToString(), TEXT("My hint"));
	// Each field is decided separately: this list receives its four default lines although
	// ControlsInside and WheelHint were already set.
	EXPECT_EQ(Designed->ControlsOutside.Num(), 4);
}
