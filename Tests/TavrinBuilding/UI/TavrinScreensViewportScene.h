// Set-up shared by the tests that lay out and paint the plug-in's own screens on a viewport: a
// standalone world whose local player (made as a game makes one, with a viewport) has the HUD
// test pawn with its builder and melee component, a piece set of one-piece categories (so the
// wheel's top level holds them and the Tools entry), a tool cupboard, and the build HUD on the
// player's viewport, bound to the builder. Frames run as the local machine runs them: the world's
// tick, then the widgets' tick, then the layout.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/Widget.h"
#include "Engine/LocalFrame.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "UI/TavrinPieceWheelWidget.h"
#include "World/TavrinWard.h"
#include "HudTestTypes.h"

namespace TavrinScreensTest
{
	class FViewportScene
	{
	public:
		// Categories one-piece categories: with the Tools entry the wheel's top level shows Categories + 1 items.
		explicit FViewportScene(int32 Categories)
		{
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("TavrinScreensViewportWorld")));
			World->SetGameMode(FURL(TEXT("?game=/Script/TavrinBuildingTestTypes.HudTestGameMode")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();
			Player = UGameplayStatics::CreatePlayer(World);
			AHudTestPawn* Pawn = Player ? Cast<AHudTestPawn>(Player->GetPawn()) : nullptr;
			Builder = Pawn ? Pawn->Builder : nullptr;
			if (!Builder)
			{
				return;
			}
			Set = NewObject<UTavrinPieceSet>();
			for (int32 Index = 0; Index < Categories; ++Index)
			{
				FTavrinCategory& Category = Set->Categories.AddDefaulted_GetRef();
				Category.Id = FName(*FString::Printf(TEXT("Category%d"), Index));
				Category.DisplayName = FText::FromString(FString::Printf(TEXT("Category %d"), Index));
				UTavrinPieceDefinition* Piece = NewObject<UTavrinPieceDefinition>();
				Piece->PieceId = FName(*FString::Printf(TEXT("Piece%d"), Index));
				Piece->Category = Category.Id;
				Piece->Tiers.AddDefaulted();
				Set->Pieces.Add(Piece);
			}
			Builder->PieceSet = Set;
			Ward = World->SpawnActor<ATavrinWard>(FVector(200.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));

			HUD = CreateWidget<UTavrinBuildHUDWidget>(Player, UTavrinBuildHUDWidget::StaticClass());
			if (HUD)
			{
				HUD->SetBuilder(Builder);
				HUD->AddToViewport(0);
			}
		}
		~FViewportScene()
		{
			World->DestroyWorld(true);
		}
		FViewportScene(const FViewportScene&) = delete;
		FViewportScene& operator=(const FViewportScene&) = delete;

		bool IsReady() const { return HUD && Ward && Builder; }

		void Frame(float DeltaSeconds = 0.1f) { FLocalFrame::Run(World, DeltaSeconds); }

		// A widget the HUD keeps in its reflected member Name.
		template <typename T>
		T* Part(const TCHAR* Name) const
		{
			const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(UTavrinBuildHUDWidget::StaticClass(), Name);
			EXPECT_NE(Property, nullptr) << Name;
			return Property ? Cast<T>(*Property->ContainerPtrToValuePtr<UObject*>(HUD)) : nullptr;
		}

		UTavrinPieceWheelWidget* Wheel() const { return Part<UTavrinPieceWheelWidget>(TEXT("Wheel")); }

		// Opens the wheel at its top level and points the cursor straight up, at slot 0.
		void OpenWheelAtSlotZero()
		{
			Builder->OpenWheel();
			Builder->AddWheelInput(FVector2D(0.0f, 1.0f), true);
		}

		UWorld* World = nullptr;
		APlayerController* Player = nullptr;
		UHudTestBuilder* Builder = nullptr;
		UTavrinPieceSet* Set = nullptr;
		ATavrinWard* Ward = nullptr;
		UTavrinBuildHUDWidget* HUD = nullptr;
	};
}
