// The painter per 1920 x 1080 picture, on what a build screen draws: nine-sliced panels with the
// plug-in's panel picture, a hotbar of ten framed slots with their numbers, a dozen lines of text
// over their shadows, the wheel's ring and centre disc and twelve round slots.
#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "Paint/PaintCanvas.h"
#include "UObject/UObjectGlobals.h"
#include <benchmark/benchmark.h>

namespace
{
	void PaintBuildScreen(FPaintCanvas& Canvas, const UTexture2D* Panel, const UTexture2D* Circle, const UTexture2D* Ring)
	{
		// One set of slices and one picture size serve the panels and the hotbar slots, which
		// differ only in placement and colour.
		const FPaintMargin Slices{0.25f, 0.25f, 0.25f, 0.25f};
		const FVector2D PanelSize(64.f, 64.f);
		const FLinearColor PanelColour(0.02f, 0.025f, 0.035f, 0.85f);
		const FLinearColor LightColour(0.06f, 0.07f, 0.09f, 0.9f);
		FPaintTextStyle Text;
		Text.Size = 13.f;
		Text.ShadowOffset = FVector2D(1.f, 1.f);
		Text.ShadowColour = FLinearColor(0.f, 0.f, 0.f, 0.85f);

		// Corner and edge panels with their texts.
		const FVector2D Panels[][2] = {
			{FVector2D(24.f, 24.f), FVector2D(320.f, 280.f)},
			{FVector2D(1576.f, 24.f), FVector2D(320.f, 44.f)},
			{FVector2D(1606.f, 72.f), FVector2D(290.f, 110.f)},
			{FVector2D(1616.f, 900.f), FVector2D(280.f, 156.f)},
			{FVector2D(760.f, 24.f), FVector2D(400.f, 40.f)},
			{FVector2D(1020.f, 500.f), FVector2D(240.f, 72.f)},
		};
		for (const auto& Placed : Panels)
		{
			Canvas.DrawBox(FPaintPlacement(Placed[0], Placed[1]), Panel, Slices, PanelSize, PanelColour);
			// The text area is inset by 14 and 10 on both sides: the first panel, 320 x 280 at
			// (24, 24), gives 292 x 260 at (38, 34).
			Canvas.DrawText(FPaintPlacement(Placed[0] + FVector2D(14.f, 10.f), Placed[1] - FVector2D(28.f, 20.f)), TEXT("Wall  -  Wood\nAnother player\n160 / 250 hp"), Text);
		}
		// The piece panel and its hotbar.
		Canvas.DrawBox(FPaintPlacement(FVector2D(580.f, 900.f), FVector2D(760.f, 156.f)), Panel, Slices, PanelSize, PanelColour);
		// The one style object is changed between draws, so the order matters: 13 for the panels,
		// 17 for this heading, 10 for the slot numbers.
		Text.Size = 17.f;
		Canvas.DrawText(FPaintPlacement(FVector2D(596.f, 910.f), FVector2D(728.f, 24.f)), TEXT("Foundation  Wood"), Text);
		for (int32 Slot = 0; Slot < 10; ++Slot)
		{
			// A step of 76 for slots 70 wide leaves gaps of 6; the last slot starts at 599 + 9 x
			// 76 = 1283.
			const FVector2D At(599.f + Slot * 76.f, 976.f);
			Canvas.DrawBox(FPaintPlacement(At, FVector2D(70.f, 70.f)), Panel, Slices, PanelSize, LightColour);
			Text.Size = 10.f;
			// The numbers run 1 to 9 and then 0, like the number row of a keyboard.
			Canvas.DrawText(FPaintPlacement(At + FVector2D(4.f, 4.f), FVector2D(62.f, 62.f)), FString::FromInt((Slot + 1) % 10), Text);
		}
		// The wheel.
		Canvas.DrawImage(FPaintPlacement(FVector2D(641.8f, 221.8f), FVector2D(636.4f, 636.4f)), Ring, PanelColour);
		// Ring and disc share the picture's centre: 782.2 + 355.6 / 2 = 960 and 362.2 + 355.6 / 2
		// = 540.
		Canvas.DrawImage(FPaintPlacement(FVector2D(782.2f, 362.2f), FVector2D(355.6f, 355.6f)), Circle, PanelColour);
		for (int32 Slot = 0; Slot < 12; ++Slot)
		{
			const float Angle = 2.f * PI * Slot / 12.f;
			// The slots reach from 235 - 52 = 183 to 287 from the centre, between the disc's edge
			// at 177.8 and the ring's outer edge at 318.2.
			const FVector2D Centre(960.f + 235.f * FMath::Sin(Angle), 540.f - 235.f * FMath::Cos(Angle));
			Canvas.DrawImage(FPaintPlacement(Centre - FVector2D(52.f, 52.f), FVector2D(104.f, 104.f)), Circle, LightColour);
		}
	}

	void BM_PaintBuildScreen(benchmark::State& State)
	{
		// The pictures are loaded before the loop, so the time holds painting only.
		const UTexture2D* Panel = LoadObject<UTexture2D>(nullptr, TEXT("/TavrinBuilding/UI/T_Tavrin_Panel.T_Tavrin_Panel"));
		const UTexture2D* Circle = LoadObject<UTexture2D>(nullptr, TEXT("/TavrinBuilding/UI/T_Tavrin_Circle.T_Tavrin_Circle"));
		const UTexture2D* Ring = LoadObject<UTexture2D>(nullptr, TEXT("/TavrinBuilding/UI/T_Tavrin_Ring.T_Tavrin_Ring"));
		for (auto _ : State)
		{
			// A new canvas for each picture keeps translucent colours from piling up on the last
			// one; its construction is part of the time.
			FPaintCanvas Canvas(1920, 1080, FColor(24, 28, 32, 255));
			PaintBuildScreen(Canvas, Panel, Circle, Ring);
			benchmark::DoNotOptimize(Canvas.GetPixel(960, 540));
		}
	}
	BENCHMARK(BM_PaintBuildScreen)->Unit(benchmark::kMillisecond);
}
