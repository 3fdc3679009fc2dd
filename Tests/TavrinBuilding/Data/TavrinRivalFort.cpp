#include "TavrinRivalFort.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinCostAdapter_Free.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinPlacementRecords.h"

namespace
{
	// The foundations' top stands the default clearance above the flat ground.
	constexpr float FoundationTop = 20.0f;
	constexpr float Half = 150.0f;

	class FFortBuilder
	{
	public:
		FFortBuilder(UWorld* InWorld, FString& InWhy) : World(InWorld), Why(InWhy) {}

		ATavrinBuilding* Run();

	private:
		UWorld* World;
		FString& Why;
		UTavrinPieceSet* Set = nullptr;
		UTavrinBuilderComponent* Builder = nullptr;
		ATavrinBuilding* Building = nullptr;

		UTavrinPieceDefinition* Piece(const TCHAR* PieceId);
		bool Start();
		int32 Place(const FTavrinPlaceRequest& Request);
		int32 PlaceOnGround(const TCHAR* PieceId, const FVector& Location);
		// The socket candidate on Target nearest Near (within Tolerance), or the one farthest along
		// -X when Near is not given.
		int32 PlaceOnSocket(const TCHAR* PieceId, int32 Target, const TOptional<FVector>& Near);
	};

	UTavrinPieceDefinition* FFortBuilder::Piece(const TCHAR* PieceId)
	{
		UTavrinPieceDefinition* Found = Set ? Set->FindPiece(FName(PieceId)) : nullptr;
		if (!Found)
		{
			Why = FString::Printf(TEXT("the default piece set has no %s"), PieceId);
		}
		return Found;
	}

	// The Rival stands in the fort's middle, within reach of every piece; nothing of it collides.
	bool FFortBuilder::Start()
	{
		Set = UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
		APlayerController* Controller = World->SpawnActor<APlayerController>();
		APawn* Pawn = World->SpawnActor<APawn>();
		if (!Set || !Controller || !Pawn)
		{
			Why = TEXT("no default piece set, controller or pawn");
			return false;
		}
		USceneComponent* Root = NewObject<USceneComponent>(Pawn, FName(TEXT("Root")));
		Pawn->SetRootComponent(Root);
		Root->RegisterComponent();
		Pawn->SetActorLocation(FVector(0.0f, 0.0f, FoundationTop + 100.0f));
		Controller->Possess(Pawn);
		Builder = NewObject<UTavrinBuilderComponent>(Pawn, FName(TEXT("Builder")));
		Builder->PieceSet = Set;
		Builder->PlayerIdOverride = TEXT("Rival");
		Builder->CostAdapter = NewObject<UTavrinCostAdapter_Free>(Builder);
		Builder->RegisterComponent();
		return true;
	}

	int32 FFortBuilder::Place(const FTavrinPlaceRequest& Request)
	{
		UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(World);
		const TArray<int32> Before = Building ? Building->GetPieceIds() : TArray<int32>();
		Builder->PlaceRequest(Request);
		if (!Building && Subsystem->GetAllBuildings().Num() == 1)
		{
			Building = Subsystem->GetAllBuildings()[0];
		}
		for (const int32 Id : Building ? Building->GetPieceIds() : TArray<int32>())
		{
			if (!Before.Contains(Id))
			{
				return Id;
			}
		}
		float Age = 0.0f;
		bool bSuccess = false;
		Why = FString::Printf(TEXT("%s was refused: %s"), *Request.Piece->PieceId.ToString(), *Builder->GetLastMessage(Age, bSuccess).ToString());
		return 0;
	}

	int32 FFortBuilder::PlaceOnGround(const TCHAR* PieceId, const FVector& Location)
	{
		FTavrinPlaceRequest Request;
		Request.Piece = Piece(PieceId);
		Request.Kind = ETavrinPlacementKind::Ground;
		Request.Location = Location;
		return Request.Piece ? Place(Request) : 0;
	}

	int32 FFortBuilder::PlaceOnSocket(const TCHAR* PieceId, int32 Target, const TOptional<FVector>& Near)
	{
		UTavrinPieceDefinition* Definition = Piece(PieceId);
		if (!Definition || Target <= 0)
		{
			return 0;
		}
		TArray<FTransform> Candidates;
		UTavrinBuildingSubsystem::Get(World)->GetSocketCandidates(Definition, Building, Target, Candidates);
		const FTransform* Chosen = nullptr;
		for (const FTransform& Candidate : Candidates)
		{
			const bool bBetter = Near.IsSet()
				? FVector::Dist(Candidate.GetLocation(), Near.GetValue()) < 1.0f && !Chosen
				: !Chosen || Candidate.GetLocation().X < Chosen->GetLocation().X;
			if (bBetter)
			{
				Chosen = &Candidate;
			}
		}
		if (!Chosen)
		{
			Why = FString::Printf(TEXT("no socket of piece %d takes the %s"), Target, PieceId);
			return 0;
		}
		FTavrinPlaceRequest Request;
		Request.Piece = Definition;
		Request.Kind = ETavrinPlacementKind::Socket;
		Request.Location = Chosen->GetLocation();
		Request.Rotation = Chosen->Rotator();
		Request.Building = Building;
		Request.AttachedTo = Target;
		return Place(Request);
	}

	ATavrinBuilding* FFortBuilder::Run()
	{
		if (!Start())
		{
			return nullptr;
		}
		const int32 West = PlaceOnGround(TEXT("Foundation"), FVector(-Half, 0.0f, FoundationTop));
		const int32 East = PlaceOnSocket(TEXT("Foundation"), West, FVector(Half, 0.0f, FoundationTop));
		const float Z = FoundationTop;
		const int32 Walls[] = {
			PlaceOnSocket(TEXT("Wall"), West, FVector(-Half, Half, Z)),
			PlaceOnSocket(TEXT("Wall"), West, FVector(-Half, -Half, Z)),
		};
		const int32 Doorway = PlaceOnSocket(TEXT("Doorway"), West, FVector(-2.0f * Half, 0.0f, Z));
		const int32 EastWalls[] = {
			PlaceOnSocket(TEXT("Wall"), East, FVector(Half, Half, Z)),
			PlaceOnSocket(TEXT("Wall"), East, FVector(Half, -Half, Z)),
			PlaceOnSocket(TEXT("Wall"), East, FVector(2.0f * Half, 0.0f, Z)),
		};
		const int32 Door = PlaceOnSocket(TEXT("Door"), Doorway, FVector(-2.0f * Half, 0.0f, Z));
		const int32 Lock = PlaceOnSocket(TEXT("CodeLock"), Door, TOptional<FVector>());
		if (!East || !Walls[0] || !Walls[1] || !EastWalls[0] || !EastWalls[1] || !EastWalls[2] || !Lock)
		{
			return nullptr;
		}
		ATavrinCodeLock* LockActor = Cast<ATavrinCodeLock>(Building->GetPieceActor(Lock));
		if (!LockActor || LockActor->GetTarget() != Building->GetPieceActor(Door))
		{
			Why = TEXT("the code lock is not fitted to the door");
			return nullptr;
		}
		Builder->RequestLockAction(LockActor->Lock, ETavrinLockAction::SetCode, TavrinRivalFort::Code());
		if (!LockActor->Lock->HasCode() || !LockActor->Lock->IsLocked())
		{
			Why = TEXT("the Rival's code did not lock the lock");
			return nullptr;
		}
		return Building;
	}

	FString ExportOf(const FProperty* Property, const void* Value)
	{
		FString Text;
		Property->ExportTextItem(Text, Value, nullptr, nullptr, PPF_None);
		return Text;
	}
}

namespace TavrinRivalFort
{
	ATavrinBuilding* Build(UWorld* World, FString& OutWhy)
	{
		FFortBuilder Builder(World, OutWhy);
		return Builder.Run();
	}

	UTavrinPrefab* Capture(ATavrinBuilding* Building)
	{
		UTavrinPrefab* Prefab = NewObject<UTavrinPrefab>();
		Prefab->DisplayName = NSLOCTEXT("Tavrin", "RivalFortName", "Rival's Fort");
		FTavrinBuildingSaveData& Record = Prefab->Buildings.Add_GetRef(UTavrinBuildingLibrary::MakePrefabData(Building, FTransform::Identity));
		// The grace ran from the moment of building, on this machine's clock; a fort raised in a map
		// gets its own from the pieces' placing.
		Record.DecayGraceUntil = 0.0;
		return Prefab;
	}

	FString AssetText(const UTavrinPrefab* Prefab)
	{
		const UClass* Class = UTavrinPrefab::StaticClass();
		const FProperty* Name = Class->FindPropertyByName(FName(TEXT("DisplayName")));
		const FArrayProperty* Buildings = CastField<FArrayProperty>(Class->FindPropertyByName(FName(TEXT("Buildings"))));
		FString Text = TEXT("; The Rival's fort of the demonstration map, captured from the building the Rival built.\n")
			TEXT("; Made by Tests/TavrinBuilding/Data/TavrinRivalFort.cpp (Scripts/make-content.sh): do not edit by hand.\n");
		Text += TEXT("Class=/Script/TavrinBuilding.TavrinPrefab\n");
		Text += TEXT("DisplayName=") + ExportOf(Name, Name->ContainerPtrToValuePtr<void>(Prefab)) + TEXT("\n");
		for (const FTavrinBuildingSaveData& Record : Prefab->Buildings)
		{
			Text += TEXT("+Buildings=") + ExportOf(Buildings->Inner, &Record) + TEXT("\n");
		}
		return Text;
	}

	FString StableText(const FTavrinBuildingSaveData& Record)
	{
		FTavrinBuildingSaveData Copy = Record;
		for (FTavrinPieceSaveData& Piece : Copy.Pieces)
		{
			Piece.ActorState.Remove(FName(TEXT("LockHash")));
			Piece.ActorState.Remove(FName(TEXT("LockSalt")));
		}
		const FProperty* Buildings = CastField<FArrayProperty>(UTavrinPrefab::StaticClass()->FindPropertyByName(FName(TEXT("Buildings"))))->Inner;
		return ExportOf(Buildings, &Copy);
	}
}
