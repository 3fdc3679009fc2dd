// The HUD's texts from one frame to the next on one HUD: a text the refresh formatted last frame
// is formatted again as soon as what it is made of changes (the prompt, the aimed piece's tier,
// the grace and decay times, the selected tier), and comes back when the input does.
#include "TavrinBuildHUDTestUtils.h"

using namespace TavrinHudTest;

namespace
{
	using TavrinBuildHUDRefreshFrames = FHudTest;
}

TEST_F(TavrinBuildHUDRefreshFrames, EachFrameShowsThatFramesInputs)
{
	FHudScene& S = *Scene;
	S.Settings.Settings->bDecayEnabled = true;
	S.Settings.Settings->bDecayOutsideCupboards = true;
	const double Clock = UTavrinBuildingSubsystem::Get(S.World.Get())->GetUpkeepClock();
	struct FFrame
	{
		const char* Name;
		TFunction<void()> Change;
		const TCHAR* Member;
		const TCHAR* Expected;
	};
	const FFrame Frames[] = {
		{ "a prompt", [&] { S.Builder->SetUsePrompt(FText::FromString(TEXT("Open"))); }, TEXT("PromptText"), TEXT("[E] Open") },
		{ "another prompt", [&] { S.Builder->SetUsePrompt(FText::FromString(TEXT("Close"))); }, TEXT("PromptText"), TEXT("[E] Close") },
		{ "the first prompt again", [&] { S.Builder->SetUsePrompt(FText::FromString(TEXT("Open"))); }, TEXT("PromptText"), TEXT("[E] Open") },
		{ "a wood wall aimed at in its grace", [&] {
				S.Home->DecayGraceUntil = Clock + 4.0 * 3600.0;
				S.Builder->SetModes(true, false, ETavrinToolMode::Repair);
				S.Builder->SetAim(S.Home, S.WallId, ETavrinResult::Ok);
			},
			TEXT("AimDetails"), TEXT("250 / 250 hp    Yours\nNo cupboard: decay starts in 4 h 0 min, gone 24 h 0 min later") },
		{ "the same wall", [] {}, TEXT("AimTitle"), TEXT("Wall  -  Wood") },
		{ "less grace", [&] { S.Home->DecayGraceUntil = Clock + 2.0 * 3600.0; },
			TEXT("AimDetails"), TEXT("250 / 250 hp    Yours\nNo cupboard: decay starts in 2 h 0 min, gone 24 h 0 min later") },
		{ "upgraded to stone", [&] { ASSERT_TRUE(S.Home->SetPieceTier(S.WallId, 1)); }, TEXT("AimTitle"), TEXT("Wall  -  Stone") },
		{ "stone decays slower", [] {},
			TEXT("AimDetails"), TEXT("500 / 500 hp    Yours\nNo cupboard: decay starts in 2 h 0 min, gone 2 d 0 h later") },
		{ "the grace over", [&] { S.Home->DecayGraceUntil = 0.0; },
			TEXT("AimDetails"), TEXT("500 / 500 hp    Yours\nNo cupboard: decaying, gone within 2 d 0 h") },
		{ "placing a wood wall", [&] {
				S.Builder->SetModes(true, false, ETavrinToolMode::Place);
				S.Builder->SetSelection(S.WallPiece, 0);
			},
			TEXT("PieceTier"), TEXT("Wood  [T]") },
		{ "the metal tier chosen", [&] { S.Builder->SetSelection(S.WallPiece, 2); }, TEXT("PieceTier"), TEXT("Metal  [T]") },
	};
	for (const FFrame& Frame : Frames)
	{
		SCOPED_TRACE(Frame.Name);
		Frame.Change();
		S.HUD->RunRefresh();
		EXPECT_EQ(S.Text(Frame.Member), Frame.Expected);
	}
}
