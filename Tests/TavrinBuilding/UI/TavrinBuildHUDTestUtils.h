// Set-up shared by the build HUD's tests: a standalone world whose local player "Alice" (team 2)
// has a pawn with a builder the test can steer and a melee component, a piece set of one category
// of walls with three tiers (Wood, Stone, Metal; 250 hp at wood), her building "Home" with one
// wall, and her HUD made for her controller and bound to her builder. The HUD's widgets are read
// by their reflected names, as a designer's script would find them.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"
#include "Blueprint/UserWidget.h"
#include "Components/Border.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/Widget.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "FakeInventoryAdapter.h"
#include "HudTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "Player/TavrinBuilderTestUtils.h"

namespace TavrinHudTest
{
	using namespace TavrinBuilderTest;

	inline const TCHAR* VisibilityName(ESlateVisibility Visibility)
	{
		switch (Visibility)
		{
		case ESlateVisibility::Visible:
			return TEXT("visible");
		case ESlateVisibility::Collapsed:
			return TEXT("collapsed");
		case ESlateVisibility::Hidden:
			return TEXT("hidden");
		case ESlateVisibility::HitTestInvisible:
			return TEXT("shown");
		case ESlateVisibility::SelfHitTestInvisible:
			return TEXT("clickable");
		}
		return TEXT("?");
	}

	inline FString ColourText(const FLinearColor& Colour)
	{
		return FString::Printf(TEXT("(%.4f, %.4f, %.4f, %.4f)"), Colour.R, Colour.G, Colour.B, Colour.A);
	}

	// One scene per test or per row of a table: everything is made in the constructor and goes
	// with the scene, the settings it changed put back.
	struct FHudScene
	{
		FWorld World;
		FSettingsOverride Settings;
		TSettingScope<ETavrinStabilityMode> StabilityMode{ &UTavrinSettings::StabilityMode, ETavrinStabilityMode::Off };
		TSettingScope<bool> UpkeepEnabled{ &UTavrinSettings::bUpkeepEnabled, false };
		TSettingScope<bool> DecayEnabled{ &UTavrinSettings::bDecayEnabled, false };
		TSettingScope<bool> DecayOutside{ &UTavrinSettings::bDecayOutsideCupboards, false };
		TSettingScope<ETavrinUpkeepClock> UpkeepClock{ &UTavrinSettings::UpkeepClock, ETavrinUpkeepClock::GameTime };
		TSettingScope<TArray<float>> DecayHoursPerTier{ &UTavrinSettings::DecayHoursPerTier, TArray<float>{ 24.0f, 48.0f, 96.0f } };
		UTavrinPieceSet* Set = nullptr;
		UTavrinPieceDefinition* WallPiece = nullptr;
		APlayerController* Controller = nullptr;
		APawn* Pawn = nullptr;
		UHudTestBuilder* Builder = nullptr;
		UHudTestMelee* Melee = nullptr;
		UFakeInventoryAdapter* Inventory = nullptr;
		UHudTestWidget* HUD = nullptr;
		ATavrinBuilding* Home = nullptr;
		int32 WallId = 0;

		FHudScene()
		{
			Settings.Settings->bAllowTestResources = false;
			Settings.Settings->MaxBuildDistance = 650.0f;
			WallPiece = MakeWall(TEXT("PD_HudWall"), TEXT("Wall"));
			Set = NewObject<UTavrinPieceSet>();
			FTavrinCategory& Category = Set->Categories.AddDefaulted_GetRef();
			Category.Id = FName(TEXT("Walls"));
			Set->Pieces = { WallPiece };

			Controller = World.Get()->SpawnActor<APlayerController>();
			Pawn = World.Get()->SpawnActor<APawn>();
			if (!Controller || !Pawn)
			{
				return;
			}
			Controller->Possess(Pawn);
			Builder = AddBuilder<UHudTestBuilder>(Pawn, Set);
			Builder->PlayerIdOverride = TEXT("Alice");
			Builder->TeamId = 2;
			Inventory = NewObject<UFakeInventoryAdapter>(Builder);
			Builder->CostAdapter = Inventory;
			Melee = NewObject<UHudTestMelee>(Pawn, FName(TEXT("Melee")));
			Melee->RegisterComponent();

			Home = World.SpawnBuilding();
			if (!Home)
			{
				return;
			}
			Home->SetOwnerInfo(TEXT("Alice"), 2);
			WallId = TavrinBuildingTest::Add(Home, WallPiece, FVector(100.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);

			HUD = CreateWidget<UHudTestWidget>(Controller, UHudTestWidget::StaticClass());
			if (HUD)
			{
				HUD->SetBuilder(Builder);
			}
		}
		FHudScene(const FHudScene&) = delete;
		FHudScene& operator=(const FHudScene&) = delete;

		bool IsReady() const { return HUD && Builder && Home && WallId > 0; }

		// A wall of three tiers; each tier costs 10 of the item named like it.
		static UTavrinPieceDefinition* MakeWall(const TCHAR* Id, const TCHAR* Name)
		{
			UTavrinPieceDefinition* Piece = NewObject<UTavrinPieceDefinition>();
			Piece->PieceId = FName(Id);
			Piece->DisplayName = FText::FromString(Name);
			Piece->Category = FName(TEXT("Walls"));
			Piece->Shape = ETavrinShape::Wall;
			Piece->Boxes.AddDefaulted();
			const TCHAR* TierNames[] = { TEXT("Wood"), TEXT("Stone"), TEXT("Metal") };
			for (int32 Index = 0; Index < 3; ++Index)
			{
				FTavrinTier& Tier = Piece->Tiers.AddDefaulted_GetRef();
				Tier.TierId = FName(TierNames[Index]);
				Tier.DisplayName = FText::FromString(TierNames[Index]);
				Tier.MaxHealth = 250.0f * (Index + 1);
				Tier.Color = FLinearColor(0.1f * (Index + 1), 0.2f, 0.3f, 1.0f);
				FTavrinItemCost& Cost = Tier.Cost.AddDefaulted_GetRef();
				Cost.ItemId = FName(TierNames[Index]);
				Cost.Count = 10;
			}
			return Piece;
		}

		template <typename T>
		T* Part(const TCHAR* Name) const
		{
			const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(UTavrinBuildHUDWidget::StaticClass(), Name);
			EXPECT_NE(Property, nullptr) << Name;
			return Property ? Cast<T>(*Property->ContainerPtrToValuePtr<UObject*>(HUD)) : nullptr;
		}

		TArray<UTextBlock*> ModeTexts() const
		{
			const FArrayProperty* Property = FindFProperty<FArrayProperty>(UTavrinBuildHUDWidget::StaticClass(), TEXT("ModeTexts"));
			return Property ? *Property->ContainerPtrToValuePtr<TArray<UTextBlock*>>(HUD) : TArray<UTextBlock*>();
		}

		FString Vis(const TCHAR* Name) const
		{
			const UWidget* Widget = Part<UWidget>(Name);
			return Widget ? VisibilityName(Widget->GetVisibility()) : TEXT("none");
		}

		FString Text(const TCHAR* Name) const
		{
			const UTextBlock* Block = Part<UTextBlock>(Name);
			return Block ? Block->GetText().ToString() : TEXT("none");
		}

		// A text's colour by its theme name where it is one, else its figures.
		FString Colour(const TCHAR* Name) const
		{
			const UTextBlock* Block = Part<UTextBlock>(Name);
			return Block ? ColourName(Block->ColorAndOpacity.GetSpecifiedColor()) : TEXT("none");
		}

		static FString ColourName(const FLinearColor& Colour)
		{
			const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
			const TPair<const TCHAR*, FLinearColor> Named[] = { { TEXT("Accent"), Theme.Accent }, { TEXT("Panel"), Theme.Panel }, { TEXT("PanelLight"), Theme.PanelLight },
				{ TEXT("Text"), Theme.Text }, { TEXT("TextDim"), Theme.TextDim }, { TEXT("Good"), Theme.Good }, { TEXT("Bad"), Theme.Bad } };
			for (const TPair<const TCHAR*, FLinearColor>& Entry : Named)
			{
				if (Entry.Value == Colour)
				{
					return Entry.Key;
				}
			}
			return ColourText(Colour);
		}
	};

	class FHudTest : public ::testing::Test
	{
	protected:
		TUniquePtr<FHudScene> Scene;

		void SetUp() override
		{
			Scene = MakeUnique<FHudScene>();
			ASSERT_TRUE(Scene->IsReady());
		}

		void TearDown() override
		{
			Scene.Reset();
		}
	};
}
