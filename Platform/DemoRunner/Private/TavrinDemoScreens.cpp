#include "TavrinDemoScreens.h"
#include "TavrinDemoCatalogue.h"
#include "TavrinDemoHUD.h"
#include "TavrinDemoResources.h"
#include "TavrinDemoScreenScene.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/PanelWidget.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Input/ViewportInputDriver.h"
#include "InputCoreTypes.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/Paths.h"
#include "Net/NetworkHost.h"
#include "Paint/ViewportPainter.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Engine/LocalFrame.h"
#include "Player/TavrinBuilderComponent.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{
	const float FrameSeconds = 1.0f / 30.0f;
	// Frames for the scene, a request or an answer to reach the player's machine and for its
	// builder's aim and its HUD to follow.
	const int32 SettleFrames = 4;
	// Less than the wheel's hover time, so that a hovered category shows its progress unopened.
	const int32 HoverFrames = 3;
	const int32 MaxAnswerFrames = 12;
	const float EyeHeight = 150.0f;
	// How far from the wheel's centre the pointer goes: well outside the dead zone.
	const float WheelReach = 0.9f;
	// The wheel scales mouse input by this before it moves its cursor.
	const float WheelMouseScale = 0.08f;

	const int32 DepositRows = 2;

	const FName WheelCategory(TEXT("Walls"));
	const FName WheelPiece(TEXT("Doorway"));

	// One player on the machine it plays on.
	struct FScreensPlayer
	{
		// "the standalone player", "host", "client 0".
		FString Label;
		// The start of its pictures' names: "Standalone", "Host", "Client0".
		FString FilePrefix;
		APawn* ServerPawn = nullptr;
		APlayerController* Own = nullptr;
		// The player's machine's copy of a server actor.
		TFunction<AActor*(AActor*)> CopyOf;
	};

	// The label a button shows.
	FString LabelOf(const UButton* Button)
	{
		const UTextBlock* Label = Button && Button->GetChildrenCount() > 0 ? Cast<UTextBlock>(Button->GetChildAt(0)) : nullptr;
		return Label ? Label->GetText().ToString() : FString();
	}

	// The buttons below Widget labelled Label, in the order the screen added them.
	void FindButtons(UWidget* Widget, const FString& Label, TArray<UButton*>& Out)
	{
		UButton* Button = Cast<UButton>(Widget);
		if (Button && LabelOf(Button) == Label)
		{
			Out.Add(Button);
			return;
		}
		if (const UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
		{
			for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
			{
				FindButtons(Panel->GetChildAt(Index), Label, Out);
			}
		}
	}

	// A text a screen keeps in its reflected member Name, as a designer's script reads it.
	FString MemberText(const UObject* Screen, const TCHAR* Name)
	{
		const FObjectPropertyBase* Property = Screen ? FindFProperty<FObjectPropertyBase>(Screen->GetClass(), Name) : nullptr;
		const UTextBlock* Text = Property ? Cast<UTextBlock>(Property->GetObjectPropertyValue_InContainer(Screen)) : nullptr;
		return Text ? Text->GetText().ToString() : FString(TEXT("?"));
	}

	// The mouse movement that takes the wheel's cursor from its centre to slot Index of Count.
	FVector2D WheelDelta(int32 Index, int32 Count)
	{
		const float Radians = FMath::DegreesToRadians(360.0f * Index / FMath::Max(Count, 1));
		return FVector2D(FMath::Sin(Radians), FMath::Cos(Radians)) * (WheelReach / WheelMouseScale);
	}

	int32 IndexOfWheelItem(const TArray<FTavrinWheelItem>& Items, FName Id)
	{
		for (int32 Index = 0; Index < Items.Num(); ++Index)
		{
			if (Items[Index].Id == Id && Items[Index].Kind != ETavrinWheelItemKind::Back)
			{
				return Index;
			}
		}
		return 0;
	}

	// Runs the pictures of one player: the scene built on the server, then what the player does
	// on its own machine, a frame of every machine at a time.
	class FScreensShow
	{
	public:
		FScreensShow(UWorld* InServer, TFunction<void()> InFrame)
			: Server(InServer)
			, Frame(MoveTemp(InFrame))
		{
		}

		FString Show(const FScreensPlayer& Player, const FVector& Origin);

	private:
		UWorld* Server;
		TFunction<void()> Frame;
		FString Out;
		int32 Pictures = 0;

		void Frames(int32 Count);
		void StandAndLook(const FScreensPlayer& Player, const FVector& Stand, const FVector& Target);
		void Paint(const FScreensPlayer& Player, const TCHAR* Name, const FString& Caption);
		void UseAt(const FScreensPlayer& Player, FViewportInputDriver& Driver, const FTavrinDemoScreenScene& Scene, const FVector& Target);
		void ShowWall(const FScreensPlayer& Player, FViewportInputDriver& Driver, const FTavrinDemoScreenScene& Scene);
		void ShowWheel(const FScreensPlayer& Player, FViewportInputDriver& Driver, UTavrinBuilderComponent* Builder);
		void ShowCupboard(const FScreensPlayer& Player, FViewportInputDriver& Driver, UTavrinBuildHUDWidget* HUD, const FTavrinDemoScreenScene& Scene);
		void ShowKeypad(const FScreensPlayer& Player, FViewportInputDriver& Driver, UTavrinBuildHUDWidget* HUD, const FTavrinDemoScreenScene& Scene);
	};

	void FScreensShow::Frames(int32 Count)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Frame();
		}
	}

	// Movement does not replicate here: the pawn is stood there on the server and on the player's
	// machine, and its view fixed on Target as a camera would give it.
	void FScreensShow::StandAndLook(const FScreensPlayer& Player, const FVector& Stand, const FVector& Target)
	{
		Player.ServerPawn->SetActorLocation(Stand);
		APawn* Own = Player.Own->GetPawn();
		if (Own && Own != Player.ServerPawn)
		{
			Own->SetActorLocation(Stand);
		}
		const FVector Eye = Stand + FVector(0.0f, 0.0f, EyeHeight);
		FPlayerTestAccess::SetViewPointOverride(Player.Own, Eye, (Target - Eye).Rotation());
	}

	// The player turns to Target from its place by the base and, once its builder aims there,
	// presses the use key.
	void FScreensShow::UseAt(const FScreensPlayer& Player, FViewportInputDriver& Driver, const FTavrinDemoScreenScene& Scene, const FVector& Target)
	{
		StandAndLook(Player, FTavrinDemoScreenScene::GetStand(Scene.Building->GetActorLocation()), Target);
		Frames(SettleFrames);
		Driver.PressKey(EKeys::E);
		Frames(SettleFrames);
	}

	// Written beside its final name and then renamed, so that a picture is never seen half written,
	// even by a run of the program side by side with this one.
	void FScreensShow::Paint(const FScreensPlayer& Player, const TCHAR* Name, const FString& Caption)
	{
		const FString Dir = TavrinDemoScreens::GetPictureDir();
		const FString File = Dir + FString::Printf(TEXT("%s-%d-%s.png"), *Player.FilePrefix, ++Pictures, Name);
		const FString Partial = File + FString::Printf(TEXT(".%d.part"), static_cast<int32>(getpid()));
		std::error_code Error;
		std::filesystem::create_directories(*Dir, Error);
		bool bWritten = FViewportPainter::SaveViewportPng(Player.Own, Partial);
		if (bWritten)
		{
			std::filesystem::rename(*Partial, *File, Error);
			bWritten = !Error;
		}
		if (!bWritten)
		{
			std::filesystem::remove(*Partial, Error);
		}
		Out += FString::Printf(TEXT("  %s: %s\n    %s\n"), Name, *Caption, bWritten ? *File : TEXT("(not written)"));
	}

	void FScreensShow::ShowWall(const FScreensPlayer& Player, FViewportInputDriver& Driver, const FTavrinDemoScreenScene& Scene)
	{
		Driver.PressKey(EKeys::B);
		Frames(SettleFrames);
		const ATavrinBuilding* Copy = Cast<ATavrinBuilding>(Player.CopyOf(Scene.Building));
		const FTavrinPiece* Wall = Copy ? Copy->FindPiece(Scene.WallId) : nullptr;
		const FString Health = Wall && Wall->Piece
			? FString::Printf(TEXT("%.0f / %.0f hp"), Wall->Health, Wall->Piece->GetTier(Wall->Tier).MaxHealth)
			: FString(TEXT("not on this machine"));
		Paint(Player, TEXT("DamagedWall"), FString::Printf(TEXT("B, build mode: the aim at the damaged Wall %d, %s"), Scene.WallId, *Health));
	}

	// The wheel key held opens the wheel; the mouse, as the character passes it on, hovers a
	// category, which a confirm opens, and then one of its pieces, which the next confirm picks.
	void FScreensShow::ShowWheel(const FScreensPlayer& Player, FViewportInputDriver& Driver, UTavrinBuilderComponent* Builder)
	{
		Driver.KeyDown(EKeys::Q);
		Frames(1);
		TArray<FTavrinWheelItem> Items = Builder->GetWheelItems();
		Builder->AddWheelInput(WheelDelta(IndexOfWheelItem(Items, WheelCategory), Items.Num()), false);
		Frames(HoverFrames);
		const FString Category = Items.IsValidIndex(Builder->GetWheelIndex()) ? Items[Builder->GetWheelIndex()].Label.ToString() : FString(TEXT("nothing"));
		Paint(Player, TEXT("WheelCategories"), FString::Printf(TEXT("Q held: the wheel's %d items (its categories and Tools), %s hovered"), Items.Num(), *Category));

		Builder->WheelConfirm();
		Frames(1);
		Items = Builder->GetWheelItems();
		Builder->AddWheelInput(WheelDelta(IndexOfWheelItem(Items, WheelPiece), Items.Num()), false);
		Frames(HoverFrames);
		const FString Piece = Items.IsValidIndex(Builder->GetWheelIndex()) ? Items[Builder->GetWheelIndex()].Label.ToString() : FString(TEXT("nothing"));
		Paint(Player, TEXT("WheelPieces"), FString::Printf(TEXT("a confirm opens %s: its pieces and Back, %s hovered"), *Category, *Piece));

		Builder->WheelConfirm();
		Driver.KeyUp(EKeys::Q);
		Driver.PressKey(EKeys::B);
		Frames(1);
	}

	void FScreensShow::ShowCupboard(const FScreensPlayer& Player, FViewportInputDriver& Driver, UTavrinBuildHUDWidget* HUD, const FTavrinDemoScreenScene& Scene)
	{
		UseAt(Player, Driver, Scene, Scene.GetWardTarget());
		UTavrinCupboardWidget* Cupboard = HUD->GetCupboard();
		TArray<UButton*> Deposits;
		if (Cupboard && Cupboard->WidgetTree)
		{
			FindButtons(Cupboard->WidgetTree->RootWidget, TEXT("+100"), Deposits);
		}
		if (Deposits.Num() < DepositRows)
		{
			Out += TEXT("  (E on the cupboard opened no cupboard screen)\n");
			return;
		}
		// The rows show the items the cupboard charges first: one deposit of each pays for days.
		for (int32 Row = 0; Row < DepositRows; ++Row)
		{
			Driver.Click(Deposits[Row]->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0.5f, 0.5f)));
			Frames(1);
		}
		Frames(SettleFrames);
		const ATavrinWard* Copy = Cast<ATavrinWard>(Player.CopyOf(Scene.Ward));
		TArray<FString> Stored;
		for (const FTavrinItemCost& Line : Copy ? Copy->GetStored() : TArray<FTavrinItemCost>())
		{
			Stored.Add(FString::Printf(TEXT("%d %s"), Line.Count, *Line.ItemId.ToString()));
		}
		Paint(Player, TEXT("Cupboard"), FString::Printf(TEXT("E on the cupboard, then a click on +100 in each of its first %d rows: %s stored, protected for %s"),
			DepositRows, Stored.Num() > 0 ? *FString::Join(Stored, TEXT(", ")) : TEXT("nothing"),
			Copy ? *ATavrinWard::FormatDuration(Copy->GetProtectedSeconds()).ToString() : TEXT("-")));
		Driver.PressKey(EKeys::Escape);
		Frames(1);
	}

	// The player's own new lock opens on the page that sets its code. The digits are typed on the
	// keyboard; Enter sends the code, which nothing here prints.
	void FScreensShow::ShowKeypad(const FScreensPlayer& Player, FViewportInputDriver& Driver, UTavrinBuildHUDWidget* HUD, const FTavrinDemoScreenScene& Scene)
	{
		UseAt(Player, Driver, Scene, Scene.GetLockTarget());
		UTavrinKeypadWidget* Keypad = HUD->GetKeypad();
		if (!Keypad)
		{
			Out += TEXT("  (E on the lock opened no keypad)\n");
			return;
		}
		for (const FKey& Digit : { EKeys::Seven, EKeys::Three, EKeys::Nine })
		{
			Driver.PressKey(Digit);
		}
		Frames(1);
		Paint(Player, TEXT("KeypadTyping"), FString::Printf(TEXT("E on the lock: \"%s\", three digits typed on the keys"), *MemberText(Keypad, TEXT("Title"))));

		Driver.PressKey(EKeys::One);
		Driver.PressKey(EKeys::Enter);
		const ATavrinCodeLock* Copy = Cast<ATavrinCodeLock>(Player.CopyOf(Scene.Lock));
		for (int32 Index = 0; Index < MaxAnswerFrames && HUD->GetKeypad() == Keypad && !(Copy && Copy->Lock->HasCode()); ++Index)
		{
			Frames(1);
		}
		Frames(SettleFrames);
		Paint(Player, TEXT("KeypadManage"), FString::Printf(TEXT("the fourth digit and Enter: \"%s\", \"%s\""), *MemberText(Keypad, TEXT("Title")),
			*MemberText(Keypad, TEXT("MessageText"))));
		Driver.PressKey(EKeys::Escape);
		Frames(1);
	}

	FString FScreensShow::Show(const FScreensPlayer& Player, const FVector& Origin)
	{
		Out = FString::Printf(TEXT("\n== Screens of the build HUD, painted: %s's viewport ==\n"), *Player.Label);
		Pictures = 0;
		FTavrinDemoScreenScene Scene;
		FString Error;
		if (!Scene.Build(Server, Player.ServerPawn, Origin, Error))
		{
			return Out + FString::Printf(TEXT("  (%s)\n"), *Error);
		}
		TavrinDemoResources::TopUp(Player.ServerPawn);
		Out += FString::Printf(TEXT("  a base of the player's own is built by the world's authority, and the player's inventory there brought up to the starting resources: %s\n"),
			*TavrinDemoResources::Text(Player.ServerPawn, UTavrinBuilderComponent::GetBuilderIdForActor(Player.ServerPawn).PlayerId));
		StandAndLook(Player, FTavrinDemoScreenScene::GetStand(Origin), Scene.GetWallTarget());
		Frames(SettleFrames);

		UTavrinBuildHUDWidget* HUD = TavrinDemoHUD::Make(Player.Own);
		UTavrinBuilderComponent* Builder = HUD ? Player.Own->GetPawn()->FindComponentByClass<UTavrinBuilderComponent>() : nullptr;
		if (!Builder)
		{
			return Out + TEXT("  (the player has no local pawn with a builder, so no HUD)\n");
		}
		FViewportInputDriver Driver(Player.Own);
		Frames(SettleFrames);
		Paint(Player, TEXT("Help"), TEXT("the HUD as the character makes it: the controls help and the tutorial"));
		ShowWall(Player, Driver, Scene);
		ShowWheel(Player, Driver, Builder);
		ShowCupboard(Player, Driver, HUD, Scene);
		ShowKeypad(Player, Driver, HUD, Scene);

		HUD->RemoveFromParent();
		FPlayerTestAccess::ClearViewPointOverride(Player.Own);
		Frames(1);
		return Out;
	}
}

namespace TavrinDemoScreens
{
	FString GetPictureDir()
	{
		return FPaths::ConvertRelativePathToFull(FPaths::ProjectSavedDir() / TEXT("Demo")) + TEXT("/");
	}

	FString DescribeStandalone()
	{
		UWorld* World = TavrinDemoCatalogue::CreateFlatGroundWorld(TEXT("?game=/Script/DemoRunner.TavrinDemoGameMode"));
		APlayerController* Controller = UGameplayStatics::CreatePlayer(World);
		FString Out;
		if (!Controller || !Controller->GetPawn())
		{
			Out = TEXT("\n== Screens of the build HUD ==\n  (the standalone game logged no player in)\n");
		}
		else
		{
			FScreensPlayer Player;
			Player.Label = TEXT("the standalone player");
			Player.FilePrefix = TEXT("Standalone");
			Player.ServerPawn = Controller->GetPawn();
			Player.Own = Controller;
			Player.CopyOf = [](AActor* Actor) { return Actor; };
			FScreensShow Show(World, [World]() { FLocalFrame::Run(World, FrameSeconds); });
			Out = Show.Show(Player, FVector(0.0f, 0.0f, 0.0f));
		}
		World->DestroyWorld(false);
		return Out;
	}

	FString Describe(FNetworkHost& Host)
	{
		// Open ground clear of everything the session's other stages build.
		const FVector Origins[] = { FVector(-6000.0f, -4000.0f, 0.0f), FVector(-6000.0f, 4000.0f, 0.0f) };
		TArray<FScreensPlayer> Players;
		FScreensPlayer& HostPlayer = Players.AddDefaulted_GetRef();
		HostPlayer.Label = TEXT("host");
		HostPlayer.FilePrefix = TEXT("Host");
		HostPlayer.Own = Host.GetHostController();
		HostPlayer.ServerPawn = HostPlayer.Own ? HostPlayer.Own->GetPawn() : nullptr;
		HostPlayer.CopyOf = [](AActor* Actor) { return Actor; };
		if (Host.GetNumClients() > 0)
		{
			FScreensPlayer& Client = Players.AddDefaulted_GetRef();
			Client.Label = TEXT("client 0");
			Client.FilePrefix = TEXT("Client0");
			Client.Own = Host.GetClientController(0);
			APlayerController* OnServer = Host.GetServerControllerOf(0);
			Client.ServerPawn = OnServer ? OnServer->GetPawn() : nullptr;
			Client.CopyOf = [&Host](AActor* Actor) { return Host.FindReplica(0, Actor); };
		}
		FString Out;
		FScreensShow Show(Host.GetServerWorld(), [&Host]() { Host.Step(); });
		for (int32 Index = 0; Index < Players.Num(); ++Index)
		{
			if (!Players[Index].Own || !Players[Index].ServerPawn)
			{
				Out += FString::Printf(TEXT("\n== Screens of the build HUD ==\n  (%s has no controller or pawn)\n"), *Players[Index].Label);
				continue;
			}
			Out += Show.Show(Players[Index], Origins[Index]);
		}
		return Out;
	}
}
