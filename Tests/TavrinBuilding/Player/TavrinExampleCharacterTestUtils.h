// Set-up shared by the example character's tests: a standalone world with flat ground whose local
// player holds the example character (its builder on the small catalogue of the builder's tests),
// keys, buttons and axes played on that player's scripted device and routed as a window's input is,
// resource piles with a mesh that the use trace can hit, and read-outs of the builder's native state
// that has no getter.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Input/ScriptedInputSource.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinExampleResourcePile.h"
#include "Player/TavrinBuilderTestUtils.h"
#include "World/TavrinGroundTestUtils.h"

namespace TavrinExampleCharacterTest
{
	using namespace TavrinBuilderTest;

	// The builder's native state without a getter, named through a member pointer of the builder.
	struct FBuilderPeek : public UTavrinBuilderComponent
	{
		using UTavrinBuilderComponent::HeightOffset;
		using UTavrinBuilderComponent::RotationIndex;
	};

	inline int32 RotationOf(const UTavrinBuilderComponent* Builder) { return Builder->*(&FBuilderPeek::RotationIndex); }
	inline float HeightOf(const UTavrinBuilderComponent* Builder) { return Builder->*(&FBuilderPeek::HeightOffset); }

	// Every item a resource component holds, "Id Count" in its order.
	inline FString Holdings(const UTavrinResourceComponent* Resources)
	{
		FString Text;
		for (const FTavrinItemCost& Line : Resources->GetResources())
		{
			Text += FString::Printf(TEXT("%s%s %d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Line.ItemId.ToString(), Line.Count);
		}
		return Text;
	}

	// A pile's mesh: a 200-unit block with its pivot at its foot.
	inline UStaticMesh* PileMesh()
	{
		UStaticMesh* Mesh = TavrinBuildingTest::Mesh(TEXT("SM_ExamplePile"));
		if (Mesh->CollisionBoxes.Num() == 0)
		{
			FKBoxElem Box;
			Box.Center = FVector(0.0f, 0.0f, 100.0f);
			Box.X = Box.Y = Box.Z = 200.0f;
			Mesh->CollisionBoxes.Add(Box);
			Mesh->LocalBounds = FBox(FVector(-100.0f, -100.0f, 0.0f), FVector(100.0f, 100.0f, 200.0f));
		}
		return Mesh;
	}

	// Where a character stands on the ground, its capsule's foot at Z 0.
	inline FVector StandingAt(float X, float Y)
	{
		return FVector(X, Y, 92.0f);
	}

	// A standalone world whose local player holds the example character; nothing has ticked yet.
	struct FCharacterScene
	{
		FWorld World;
		FSettingsOverride Settings;
		FCatalogue Catalogue;
		APlayerController* Controller = nullptr;
		ATavrinExampleCharacter* Character = nullptr;
		TUniquePtr<FScriptedInputSource> Input;

		explicit FCharacterScene(bool bPossess = true)
		{
			// The test switches are the tests' to allow.
			Settings.Settings->bAllowTestResources = false;
			TavrinGroundTest::SpawnGround(World.Get(), FVector(0.0f, 0.0f, 0.0f), FVector(20000.0f, 20000.0f, 50.0f));
			Controller = World.Get()->SpawnActor<APlayerController>();
			Character = World.Get()->SpawnActor<ATavrinExampleCharacter>(StandingAt(0.0f, 0.0f), FRotator::ZeroRotator);
			if (!Controller || !Character)
			{
				return;
			}
			Character->Builder->PieceSet = Catalogue.Set;
			if (bPossess)
			{
				Controller->Possess(Character);
			}
			Input = MakeUnique<FScriptedInputSource>(Controller);
		}
		FCharacterScene(const FCharacterScene&) = delete;
		FCharacterScene& operator=(const FCharacterScene&) = delete;

		bool IsReady() const { return Controller && Character; }

		UTavrinBuilderComponent* Builder() const { return Character->Builder; }

		// One frame of the game's fixed step: the device's part, the world, the player's viewport.
		void Frame(int32 Count = 1)
		{
			FScriptedInputSource* const Sources[] = { Input.Get() };
			FScriptedInputSource::RunFrames(World.Get(), Sources, 1.0f / 30.0f, Count);
		}

		// A key or button goes down or up now; the bindings run at the controller's next tick.
		void Press(const FKey& Key)
		{
			if (Key.IsMouseButton())
			{
				Input->MouseButtonDown(Key, FVector2D(960.0f, 540.0f));
			}
			else
			{
				Input->KeyDown(Key);
			}
		}
		void Release(const FKey& Key)
		{
			if (Key.IsMouseButton())
			{
				Input->MouseButtonUp(Key, FVector2D(960.0f, 540.0f));
			}
			else
			{
				Input->KeyUp(Key);
			}
		}

		// A press and its release within one frame, as a quick tap or a scroll notch comes.
		void Tap(const FKey& Key)
		{
			Press(Key);
			Release(Key);
			Frame();
		}

		// An axis' value for the coming frame, as the device reports it.
		void Axis(const FKey& Key, float Value) { Input->MoveAxis(Key, Value); }

		// A resource pile on the ground, its mesh facing the character's view along X.
		ATavrinExampleResourcePile* SpawnPile(const FVector& Location) const
		{
			ATavrinExampleResourcePile* Pile = World.Get()->SpawnActor<ATavrinExampleResourcePile>(Location, FRotator::ZeroRotator);
			if (Pile)
			{
				Pile->Mesh->SetStaticMesh(PileMesh());
			}
			return Pile;
		}
	};
}
