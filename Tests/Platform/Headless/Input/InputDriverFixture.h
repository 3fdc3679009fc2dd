// A standalone world with one local player (a pawn whose bindings log) and a test widget on its
// viewport, laid out by the local frame, with the driver of that viewport.
#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Engine/LocalFrame.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Input/ViewportInputDriver.h"
#include "Kismet/GameplayStatics.h"
#include "InputDriverTestTypes.h"
#include "InputTestTypes.h"
#include <gtest/gtest.h>

class FInputDriverFixture : public ::testing::Test
{
public:
	void SetUp() override
	{
		FInputDriverTestLog::Get().Reset();
		World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("DriverWorld")));
		World->SetGameMode(FURL(TEXT("?game=/Script/TavrinInputTestTypes.InputTestGameMode")));
		World->InitializeActorsForPlay(FURL());
		World->BeginPlay();
		Player = UGameplayStatics::CreatePlayer(World);
		Pawn = Player->GetPawn<AInputTestPawn>();
		Outer = CreateWidget<UInputDriverTestWidget>(Player, UInputDriverTestWidget::StaticClass(), TEXT("Outer"));
		Inner = CreateWidget<UInputDriverTestWidget>(Outer, UInputDriverTestWidget::StaticClass(), TEXT("Inner"));
		Outer->SetInner(Inner);
		Outer->AddToViewport();
		Driver = MakeUnique<FViewportInputDriver>(Player);
		Frame();
		FInputDriverTestLog::Get().Reset();
	}
	void TearDown() override
	{
		Driver.Reset();
		World->DestroyWorld(true);
	}

	void Frame() { FLocalFrame::Run(World, 0.1f); }
	/** What reached the widgets, their ticks left out. */
	FString Log() const
	{
		return FString::Join(FInputDriverTestLog::Get().FilterByPredicate([](const FString& Entry) { return !Entry.EndsWith(TEXT(":tick")); }), TEXT("|"));
	}
	FString PawnLog() const { return FString::Join(Pawn->Log, TEXT("|")); }
	void ResetLogs()
	{
		FInputDriverTestLog::Get().Reset();
		Pawn->Log.Reset();
	}
	UWidget* Focused() const { return FWidgetTestAccess::GetFocusedWidget(Player); }

	UWorld* World = nullptr;
	APlayerController* Player = nullptr;
	AInputTestPawn* Pawn = nullptr;
	UInputDriverTestWidget* Outer = nullptr;
	UInputDriverTestWidget* Inner = nullptr;
	TUniquePtr<FViewportInputDriver> Driver;
};

// The inner widget's button sits at (500, 200) to (700, 250) on the screen; the outer's at (100, 100) to (300, 150).
inline const FVector2D InnerButtonPoint(550.f, 220.f);
inline const FVector2D OuterButtonPoint(150.f, 120.f);
inline const FVector2D NothingPoint(1500.f, 900.f);
