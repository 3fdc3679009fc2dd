#include "TavrinDemoRaid.h"
#include "TavrinDemoPawn.h"
#include "TavrinDemoPieceLog.h"
#include "TavrinDemoRaidLog.h"
#include "TavrinDemoRequestLog.h"
#include "TavrinDemoRequests.h"
#include "TavrinDemoResources.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Net/NetworkHost.h"
#include "Net/NetTestAccess.h"
#include "Sound/SoundBase.h"
#include "UObject/StructOnScope.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinEffects.h"
#include "Data/TavrinNames.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinMeleeComponent.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "World/TavrinLockable.h"

namespace
{
	// Open ground south-east of everything the earlier stages left standing.
	const FVector RaidOrigin(1500.0f, -1200.0f, 0.0f);
	const float HalfCell = 150.0f;
	// In the foundation's frame: east of it for the foundation itself, then inside it; the doorway
	// goes on its west edge, where the attacker comes from.
	const FVector DefenderOutside(2.0f * HalfCell, 0.0f, 0.0f);
	const FVector DefenderInside(60.0f, 40.0f, 0.0f);
	const FVector WestEdge(-HalfCell, 0.0f, 0.0f);
	// How far outside the door the attacker stands.
	const float AttackerDistance = 150.0f;

	const int32 MaxAnswerSteps = 10;
	const int32 MaxBlows = 10;
	// Frames to wait for a blow: the swing's interval and delay, and the answer's round trip.
	const int32 MaxBlowSteps = 60;
	// After a blow's answer the replayed swing, the hit broadcast and the building's events of it
	// reach every client within these steps.
	const int32 StepsAfterBlow = 3;

	// What the two players type. A code lives only here and in the call that carries it.
	const TCHAR* const DefenderCode = TEXT("8086");
	const TCHAR* const GuessedCode = TEXT("1234");

	const TCHAR* const RaidPieces[] = { TEXT("Foundation"), TEXT("Doorway"), TEXT("Door"), TEXT("CodeLock") };

	template <typename TEnum>
	FString EnumText(TEnum Value)
	{
		return StaticEnum<TEnum>()->GetNameStringByValue(int64(Value));
	}

	// "S_Tavrin_Hit x2, S_Tavrin_Swing x1", in order of first appearance; "none" for no names.
	FString CountsText(const TArray<FString>& Names)
	{
		TArray<FString> Order;
		TMap<FString, int32> Counts;
		for (const FString& Name : Names)
		{
			if (!Counts.Contains(Name))
			{
				Order.Add(Name);
			}
			++Counts.FindOrAdd(Name);
		}
		FString Text;
		for (const FString& Name : Order)
		{
			Text += FString::Printf(TEXT("%s%s x%d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Name, Counts[Name]);
		}
		return Text.IsEmpty() ? FString(TEXT("none")) : Text;
	}

	// One world of the session, as it sees the raid.
	struct FRaidWorld
	{
		UWorld* World = nullptr;
		int32 ClientIndex = INDEX_NONE;
		// The swings of this world's copy of the attacker's melee component, and the answers it got.
		UTavrinDemoRaidLog* Log = nullptr;
		UTavrinDemoPieceLog* Pieces = nullptr;
		int32 SwingsSeen = 0;
		int32 SoundsSeen = 0;
		// Every effects component this world has shown, and the meshes of those new since the last
		// report: chips thrown off a hit, and the debris of whole pieces.
		TSet<const UActorComponent*> EffectsSeen;
		TArray<FString> NewChips;
		TArray<FString> NewDebris;
	};

	class FRaidSession
	{
	public:
		explicit FRaidSession(FNetworkHost& InHost)
			: Host(InHost)
			, Requester(InHost, [this]() { Step(); })
		{
		}

		FString Run();

	private:
		FNetworkHost& Host;
		TavrinDemoRequests::FRequester Requester;
		TArray<FRaidWorld> Worlds;
		const TavrinDemoRequests::FPlayer* Attacker = nullptr;
		const TavrinDemoRequests::FPlayer* Defender = nullptr;
		// The lock answers each player's own builder handled, by label.
		TMap<FString, UTavrinDemoRequestLog*> LockAnswers;
		ATavrinBuilding* Building = nullptr;
		TMap<FString, int32> Ids;
		ATavrinDoor* Door = nullptr;
		ATavrinCodeLock* Lock = nullptr;
		FString Out;

		template <class T>
		T* CopyIn(const FRaidWorld& Raid, T* ServerActor) const
		{
			if (!ServerActor)
			{
				return nullptr;
			}
			return Raid.ClientIndex == INDEX_NONE ? ServerActor : Host.FindReplica(Raid.ClientIndex, ServerActor);
		}

		const FRaidWorld& WorldOf(const TavrinDemoRequests::FPlayer& Player) const
		{
			return Worlds[Player.ClientIndex == INDEX_NONE ? 0 : Player.ClientIndex + 1];
		}

		ATavrinDemoPawn* OwnPawn(const TavrinDemoRequests::FPlayer& Player) const
		{
			return Cast<ATavrinDemoPawn>(CopyIn(WorldOf(Player), Player.Pawn));
		}

		APlayerController* OwnController(const TavrinDemoRequests::FPlayer& Player) const
		{
			return Player.ClientIndex == INDEX_NONE ? Host.GetHostController() : Host.GetClientController(Player.ClientIndex);
		}

		void Step();
		void Steps(int32 Count);
		void ScanEffects(FRaidWorld& Raid);
		void StartReport();
		FString SoundsHeard(FRaidWorld& Raid);
		bool GiveWhatThePiecesCost(const UTavrinPieceSet* Set);
		bool BuildBase(const UTavrinPieceSet* Set);
		bool PlacePart(const UTavrinPieceSet* Set, const TCHAR* PieceId, const FVector& Stand, const FVector& Aim);
		FVector InnerLockSlot() const;
		void AppendFitting();
		ETavrinLockResult RequestLock(const TavrinDemoRequests::FPlayer& Player, ETavrinLockAction Action, const FString& Code);
		FVector LeafMiddle(const ATavrinDoor* Copy) const;
		void AimAtDoor();
		void UseTheDoor();
		FString DoorStates() const;
		void SendUseAnyway();
		void SwingUntilBroken();
		bool Blow(int32 Number);
		void AppendAftermath();
	};

	void FRaidSession::Step()
	{
		Host.Step();
		for (FRaidWorld& Raid : Worlds)
		{
			ATavrinBuilding* Copy = CopyIn(Raid, Building);
			if (Copy && !Raid.Pieces)
			{
				Raid.Pieces = NewObject<UTavrinDemoPieceLog>();
				Raid.Pieces->Watch(Copy);
			}
			ScanEffects(Raid);
		}
	}

	void FRaidSession::Steps(int32 Count)
	{
		for (int32 Frame = 0; Frame < Count; ++Frame)
		{
			Step();
		}
	}

	// Looked at after every step: a chip lives at least half a second, so none goes unseen.
	void FRaidSession::ScanEffects(FRaidWorld& Raid)
	{
		const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(Raid.World);
		const ATavrinEffects* Effects = Subsystem ? Subsystem->GetEffects() : nullptr;
		if (!Effects)
		{
			return;
		}
		for (const UActorComponent* Component : Effects->GetComponents())
		{
			const UStaticMeshComponent* Shown = Cast<UStaticMeshComponent>(Component);
			if (!Shown || !Shown->GetStaticMesh() || Raid.EffectsSeen.Contains(Shown))
			{
				continue;
			}
			Raid.EffectsSeen.Add(Shown);
			// Chips are thrown without a shadow; a whole piece keeps its own.
			(Shown->CastShadow ? Raid.NewDebris : Raid.NewChips).Add(Shown->GetStaticMesh()->GetName());
		}
	}

	// What each world saw before now is not reported again.
	void FRaidSession::StartReport()
	{
		for (FRaidWorld& Raid : Worlds)
		{
			ScanEffects(Raid);
			Raid.NewChips.Reset();
			Raid.NewDebris.Reset();
			Raid.SoundsSeen = FWorldSoundLog::Get(Raid.World).Num();
			Raid.SwingsSeen = Raid.Log ? Raid.Log->Swings : 0;
			if (Raid.Pieces)
			{
				Raid.Pieces->TakeEntries();
			}
		}
	}

	FString FRaidSession::SoundsHeard(FRaidWorld& Raid)
	{
		const TArray<FWorldSoundLogEntry>& Sounds = FWorldSoundLog::Get(Raid.World).GetEntries();
		TArray<FString> Names;
		for (int32 Index = Raid.SoundsSeen; Index < Sounds.Num(); ++Index)
		{
			Names.Add(Sounds[Index].Sound ? Sounds[Index].Sound->GetName() : FString(TEXT("?")));
		}
		Raid.SoundsSeen = Sounds.Num();
		return CountsText(Names);
	}

	// The server tops up the defender's inventory to what the four pieces cost: the lock takes an
	// item the starting resources do not hold.
	bool FRaidSession::GiveWhatThePiecesCost(const UTavrinPieceSet* Set)
	{
		UTavrinResourceComponent* Resources = TavrinDemoResources::Give(Defender->Pawn);
		if (!Resources)
		{
			return false;
		}
		TMap<FName, int32> Needed;
		for (const TCHAR* PieceId : RaidPieces)
		{
			for (const FTavrinItemCost& Line : Set->FindPiece(FName(PieceId))->GetTier(0).Cost)
			{
				Needed.FindOrAdd(Line.ItemId) += Line.Count;
			}
		}
		TArray<FString> Given;
		for (const TPair<FName, int32>& Item : Needed)
		{
			const int32 Missing = Item.Value - Resources->GetResource(Item.Key);
			if (Missing > 0)
			{
				Resources->AddResource(Item.Key, Missing);
				Given.Add(FString::Printf(TEXT("%d %s"), Missing, *Item.Key.ToString()));
			}
		}
		if (Given.Num() > 0)
		{
			Out += FString::Printf(TEXT("  the server gives %s %s, what the pieces cost beyond its inventory\n"), *Defender->PlayerId, *FString::Join(Given, TEXT(", ")));
		}
		return true;
	}

	// The defender's own search under its aim, handed to its builder's place request.
	bool FRaidSession::PlacePart(const UTavrinPieceSet* Set, const TCHAR* PieceId, const FVector& Stand, const FVector& Aim)
	{
		Requester.StandAt(*Defender, Stand);
		const FTavrinPlacement Found = Requester.Search(*Defender, Set->FindPiece(FName(PieceId)), Aim);
		const ETavrinResult Answer = Found.Result == ETavrinResult::Ok ? Requester.Request(*Defender, Found) : Found.Result;
		if (Answer != ETavrinResult::Ok)
		{
			Out += FString::Printf(TEXT("  (%s's %s was answered %s)\n"), *Defender->Label, PieceId, *EnumText(Answer));
			return false;
		}
		Ids.Add(PieceId, Requester.GetLastPieceId());
		if (!Building)
		{
			Building = Requester.GetLastBuilding();
		}
		return Building != nullptr;
	}

	// The door's lock slot on the defender's side of it, in the world.
	FVector FRaidSession::InnerLockSlot() const
	{
		const FTavrinPiece* Record = Building->FindPiece(Ids[TEXT("Door")]);
		const FTransform DoorWorld = Building->GetPieceWorldTransform(*Record);
		const FVector Inside = Building->GetActorTransform().TransformPosition(DefenderInside);
		FVector Best = DoorWorld.GetLocation();
		float BestDistance = MAX_flt;
		for (const FTavrinSocket& Socket : Record->Piece->Sockets)
		{
			const FVector Slot = DoorWorld.TransformPosition(Socket.Transform.GetLocation());
			if (Socket.Type == TavrinNames::LockSlot && FVector::Dist(Slot, Inside) < BestDistance)
			{
				Best = Slot;
				BestDistance = FVector::Dist(Slot, Inside);
			}
		}
		return Best;
	}

	// A foundation on the ground, a doorway on its west edge, the door in the doorway and the code
	// lock on the door's inner lock slot, each aimed at and requested as a player builds.
	bool FRaidSession::BuildBase(const UTavrinPieceSet* Set)
	{
		if (!GiveWhatThePiecesCost(Set) || !PlacePart(Set, TEXT("Foundation"), RaidOrigin + DefenderOutside, RaidOrigin))
		{
			return false;
		}
		const FTransform Frame = Building->GetActorTransform();
		const FVector Inside = Frame.TransformPosition(DefenderInside);
		if (!PlacePart(Set, TEXT("Doorway"), Inside, Frame.TransformPosition(WestEdge)))
		{
			return false;
		}
		const FTavrinPiece* Doorway = Building->FindPiece(Ids[TEXT("Doorway")]);
		if (!PlacePart(Set, TEXT("Door"), Inside, Building->GetPieceWorldTransform(*Doorway).GetLocation()) || !PlacePart(Set, TEXT("CodeLock"), Inside, InnerLockSlot()))
		{
			return false;
		}
		Door = Cast<ATavrinDoor>(Building->GetPieceActor(Ids[TEXT("Door")]));
		Lock = Cast<ATavrinCodeLock>(Building->GetPieceActor(Ids[TEXT("CodeLock")]));
		if (!Door || !Lock)
		{
			Out += TEXT("  (the door or the code lock has no actor of its class)\n");
			return false;
		}
		Steps(StepsAfterBlow);
		TArray<FString> Parts;
		for (const TCHAR* PieceId : RaidPieces)
		{
			Parts.Add(FString::Printf(TEXT("%s %d"), PieceId, Ids[PieceId]));
		}
		Out += FString::Printf(TEXT("  %s (%s) builds with its builder's place requests: %s, every request answered Ok\n"), *Defender->Label, *Defender->PlayerId,
			*FString::Join(Parts, TEXT(", ")));
		return true;
	}

	void FRaidSession::AppendFitting()
	{
		for (const FRaidWorld& Raid : Worlds)
		{
			ATavrinDoor* DoorCopy = CopyIn(Raid, Door);
			const ATavrinCodeLock* LockCopy = CopyIn(Raid, Lock);
			const bool bFitted = DoorCopy && LockCopy && LockCopy->GetTarget() == DoorCopy && ITavrinLockable::Execute_TavrinGetLock(DoorCopy) == LockCopy->Lock;
			Out += FString::Printf(TEXT("  %-13s CodeLock %d %s Door %d, installer %s\n"), *Raid.World->GetName(), Ids[TEXT("CodeLock")],
				bFitted ? TEXT("fitted to") : TEXT("not fitted to"), Ids[TEXT("Door")], LockCopy ? *LockCopy->Lock->GetInstallerId() : TEXT("none"));
		}
	}

	// The player's keypad request through its own builder, on its own machine's copy of the lock.
	ETavrinLockResult FRaidSession::RequestLock(const TavrinDemoRequests::FPlayer& Player, ETavrinLockAction Action, const FString& Code)
	{
		ATavrinDemoPawn* Pawn = OwnPawn(Player);
		ATavrinCodeLock* OwnLock = CopyIn(WorldOf(Player), Lock);
		UTavrinDemoRequestLog* Answers = LockAnswers.FindRef(Player.Label);
		if (!Pawn || !OwnLock || !Answers)
		{
			return ETavrinLockResult::NoLock;
		}
		const int32 Answered = Answers->LockAnswers.Num();
		Pawn->Builder->RequestLockAction(OwnLock->Lock, Action, Code);
		for (int32 Frame = 0; Frame < MaxAnswerSteps && Answers->LockAnswers.Num() == Answered; ++Frame)
		{
			Step();
		}
		return Answers->LockAnswers.Num() > Answered ? Answers->LockAnswers.Last().Result : ETavrinLockResult::NoLock;
	}

	// The middle of the door's leaf as it hangs from its hinge on that machine.
	FVector FRaidSession::LeafMiddle(const ATavrinDoor* Copy) const
	{
		const UStaticMeshComponent* Leaf = Copy->Mesh;
		const FVector Middle = Leaf && Leaf->GetStaticMesh() ? Leaf->GetStaticMesh()->GetBoundingBox().GetCenter() : FVector::ZeroVector;
		return Leaf ? Leaf->GetComponentTransform().TransformPosition(Middle) : Copy->GetActorLocation();
	}

	// The attacker stands outside the door and turns its view on the leaf; a frame runs, in which
	// its builder aims.
	void FRaidSession::AimAtDoor()
	{
		const FVector DoorAt = Door->GetActorLocation();
		const FVector Away = (DoorAt - Building->GetActorLocation()).GetSafeNormal2D();
		Requester.StandAt(*Attacker, FVector(DoorAt.X, DoorAt.Y, RaidOrigin.Z) + Away * AttackerDistance);
		ATavrinDemoPawn* Pawn = OwnPawn(*Attacker);
		const FVector Eye = Pawn->GetActorLocation() + FVector(0.0f, 0.0f, TavrinDemoRequests::EyeHeight);
		FPlayerTestAccess::SetViewPointOverride(OwnController(*Attacker), Eye, (LeafMiddle(CopyIn(WorldOf(*Attacker), Door)) - Eye).Rotation());
		Step();

		FText DoorPrompt;
		const bool bUsable = CopyIn(WorldOf(*Attacker), Door)->CanUse(Pawn, DoorPrompt);
		Out += FString::Printf(TEXT("  %s (%s) aims at Door %d from outside: the door's own prompt for it \"%s\" (CanUse %s); its builder's use prompt \"%s\"\n"),
			*Attacker->Label, *Attacker->PlayerId, Ids[TEXT("Door")], *DoorPrompt.ToString(), bUsable ? TEXT("true") : TEXT("false"), *Pawn->Builder->GetUsePrompt().ToString());
	}

	// The use input on the aimed door, locked to the attacker: the HUD is asked for the keypad.
	void FRaidSession::UseTheDoor()
	{
		ATavrinDemoPawn* Pawn = OwnPawn(*Attacker);
		const UWorld* Own = WorldOf(*Attacker).World;
		const FNetTrafficStats Before = FNetTestAccess::GetClassStats(Own->GetNetDriver(), ATavrinDemoPawn::StaticClass());
		const int32 Keypads = WorldOf(*Attacker).Log->KeypadsRequested;
		const bool bHandled = Pawn->Builder->UseAimed();
		Step();
		const FNetTrafficStats After = FNetTestAccess::GetClassStats(Own->GetNetDriver(), ATavrinDemoPawn::StaticClass());
		const int32 Raised = WorldOf(*Attacker).Log->KeypadsRequested - Keypads;
		Out += FString::Printf(TEXT("  %s UseAimed: %s, OnKeypadRequested raised %d time%s, %d messages sent\n"), *Attacker->Label, bHandled ? TEXT("handled") : TEXT("not handled"),
			Raised, Raised == 1 ? TEXT("") : TEXT("s"), After.Messages - Before.Messages);
	}

	// "ServerWorld shut, ClientWorld0 shut": the door on every world.
	FString FRaidSession::DoorStates() const
	{
		TArray<FString> States;
		for (const FRaidWorld& Raid : Worlds)
		{
			const ATavrinDoor* Copy = CopyIn(Raid, Door);
			States.Add(FString::Printf(TEXT("%s %s"), *Raid.World->GetName(), !Copy ? TEXT("gone") : Copy->IsOpen() ? TEXT("open") : TEXT("shut")));
		}
		return FString::Join(States, TEXT(", "));
	}

	// The use request the keypad took the place of, sent anyway as a modified client would: by
	// name through its own builder, which sends it as the builder's server call.
	void FRaidSession::SendUseAnyway()
	{
		UTavrinBuilderComponent* Builder = OwnPawn(*Attacker)->Builder;
		UFunction* Function = Builder->FindFunction(FName(TEXT("ServerUse")));
		FObjectPropertyBase* BuildingParameter = Function ? FindFProperty<FObjectPropertyBase>(Function, TEXT("Building")) : nullptr;
		FIntProperty* PieceParameter = Function ? FindFProperty<FIntProperty>(Function, TEXT("PieceId")) : nullptr;
		if (!BuildingParameter || !PieceParameter)
		{
			Out += TEXT("  (the builder has no ServerUse of the expected parameters)\n");
			return;
		}
		FStructOnScope Parameters(Function);
		uint8* Memory = Parameters.GetStructMemory();
		BuildingParameter->SetObjectPropertyValue_InContainer(Memory, CopyIn(WorldOf(*Attacker), Building));
		PieceParameter->SetPropertyValue_InContainer(Memory, Ids[TEXT("Door")]);
		const int32 Answered = Attacker->Answers->Answers.Num();
		Builder->ProcessEvent(Function, Memory);
		int32 Frames = 0;
		while (Attacker->Answers->Answers.Num() == Answered && Frames < MaxAnswerSteps)
		{
			Step();
			++Frames;
		}
		Steps(StepsAfterBlow);
		FString Answer = TEXT("no answer");
		if (Attacker->Answers->Answers.Num() > Answered)
		{
			const UTavrinDemoRequestLog::FAnswer& Got = Attacker->Answers->Answers.Last();
			Answer = FString::Printf(TEXT("answered %s %s (\"%s\") after %d steps"), *EnumText(Got.Action), *EnumText(Got.Result),
				*UTavrinBuildingLibrary::GetResultText(Got.Result).ToString(), Frames);
		}
		Out += FString::Printf(TEXT("  %s sends ServerUse on Door %d anyway, as a modified client would: %s; the door on every world: %s\n"), *Attacker->Label,
			Ids[TEXT("Door")], *Answer, *DoorStates());
	}

	// One swing of the attacker's axe as its input starts it, on its own machine: the component
	// traces there, claims the hit and the server decides. False when no answer came.
	bool FRaidSession::Blow(int32 Number)
	{
		UTavrinMeleeComponent* Melee = OwnPawn(*Attacker)->Melee;
		UTavrinDemoRaidLog* Answers = WorldOf(*Attacker).Log;
		int32 Frames = 0;
		while (!Melee->Swing() && Frames < MaxBlowSteps)
		{
			Step();
			++Frames;
		}
		const int32 Answered = Answers->Hits.Num();
		while (Answers->Hits.Num() == Answered && Frames < MaxBlowSteps)
		{
			Step();
			++Frames;
		}
		if (Answers->Hits.Num() == Answered)
		{
			Out += FString::Printf(TEXT("  blow %d: no answer\n"), Number);
			return false;
		}
		Steps(StepsAfterBlow);
		const FTavrinMeleeHit& Hit = Answers->Hits.Last();
		const FString Piece = Hit.Piece ? FString::Printf(TEXT("%s (%s)"), *Hit.Piece->PieceId.ToString(), *Hit.Piece->GetTier(Hit.Tier).TierId.ToString()) : FString(TEXT("nothing"));
		Out += FString::Printf(TEXT("  blow %d: %s's answer (OnHitResult): %s, %.0f damage to %s, %.0f of %.0f hp left\n"), Number, *Attacker->Label, *EnumText(Hit.Result), Hit.Damage,
			*Piece, Hit.Health, Hit.MaxHealth);
		for (FRaidWorld& Raid : Worlds)
		{
			const ATavrinBuilding* Copy = CopyIn(Raid, Building);
			const FTavrinPiece* DoorRecord = Copy ? Copy->FindPiece(Ids[TEXT("Door")]) : nullptr;
			const int32 Swings = Raid.Log ? Raid.Log->Swings : 0;
			Out += FString::Printf(TEXT("    %-13s door %s; OnSwing %d; chips %s; debris %s; sounds %s\n"), *Raid.World->GetName(),
				DoorRecord ? *FString::Printf(TEXT("%.0f hp"), DoorRecord->Health) : TEXT("gone"), Swings - Raid.SwingsSeen, *CountsText(Raid.NewChips),
				*CountsText(Raid.NewDebris), *SoundsHeard(Raid));
			Raid.SwingsSeen = Swings;
			Raid.NewChips.Reset();
			Raid.NewDebris.Reset();
		}
		return Hit.Result == ETavrinResult::Ok;
	}

	void FRaidSession::SwingUntilBroken()
	{
		UTavrinSettings* Settings = GetMutableDefault<UTavrinSettings>();
		const ETavrinRaidRule ConfiguredRule = Settings->RaidRule;
		Settings->RaidRule = ETavrinRaidRule::Always;
		const UTavrinMeleeComponent* Melee = OwnPawn(*Attacker)->Melee;
		Out += FString::Printf(TEXT("  raid rule Always for this stage; %s swings the axe of its melee component (%.0f damage, tool %s, a swing every %.1f s) at the middle of the leaf\n"),
			*Attacker->Label, Melee->Damage, *Melee->ToolTag.ToString(), Melee->SwingInterval);
		StartReport();
		for (int32 Number = 1; Number <= MaxBlows && Building->FindPiece(Ids[TEXT("Door")]); ++Number)
		{
			if (!Blow(Number))
			{
				break;
			}
		}
		Settings->RaidRule = ConfiguredRule;
	}

	// What is left of the base on every world, and what its building said went.
	void FRaidSession::AppendAftermath()
	{
		for (FRaidWorld& Raid : Worlds)
		{
			const ATavrinBuilding* Copy = CopyIn(Raid, Building);
			TArray<FString> Left;
			for (const TCHAR* PieceId : RaidPieces)
			{
				if (Copy && Copy->FindPiece(Ids[PieceId]))
				{
					Left.Add(FString::Printf(TEXT("%s %d"), PieceId, Ids[PieceId]));
				}
			}
			TArray<FString> Removed;
			for (const FString& Entry : Raid.Pieces ? Raid.Pieces->TakeEntries() : TArray<FString>())
			{
				if (Entry.StartsWith(TEXT("removed ")))
				{
					Removed.Add(Entry.RightChop(8));
				}
			}
			Out += FString::Printf(TEXT("  %-13s standing: %s; removed %s; door actor %s, lock actor %s\n"), *Raid.World->GetName(),
				Left.Num() > 0 ? *FString::Join(Left, TEXT(", ")) : TEXT("nothing"), Removed.Num() > 0 ? *FString::Join(Removed, TEXT(",")) : TEXT("nothing"),
				CopyIn(Raid, Door) && !CopyIn(Raid, Door)->IsPendingKill() ? TEXT("still there") : TEXT("gone"),
				CopyIn(Raid, Lock) && !CopyIn(Raid, Lock)->IsPendingKill() ? TEXT("still there") : TEXT("gone"));
		}
	}

	FString FRaidSession::Run()
	{
		const UTavrinPieceSet* Set = UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
		for (const TCHAR* PieceId : RaidPieces)
		{
			if (!Set || !Set->FindPiece(FName(PieceId)))
			{
				return TEXT("\n== A raid ==\n  (the default piece set lacks a piece of the raided base)\n");
			}
		}
		if (Host.GetNumClients() < 1 || !Requester.FindPlayers())
		{
			return TEXT("\n== A raid ==\n  (the session has no client, or a player has no pawn)\n");
		}
		const TArray<TavrinDemoRequests::FPlayer>& Players = Requester.GetPlayers();
		Attacker = &Players[1];
		Defender = &Players[Players.Num() > 2 ? 2 : 0];
		Worlds.AddDefaulted(1 + Host.GetNumClients());
		for (int32 Index = 0; Index < Worlds.Num(); ++Index)
		{
			FRaidWorld& Raid = Worlds[Index];
			Raid.ClientIndex = Index - 1;
			Raid.World = Index == 0 ? Host.GetServerWorld() : Host.GetClientWorld(Index - 1);
			Raid.Log = NewObject<UTavrinDemoRaidLog>();
			if (const ATavrinDemoPawn* Copy = Cast<ATavrinDemoPawn>(CopyIn(Raid, Attacker->Pawn)))
			{
				Raid.Log->WatchMelee(Copy->Melee);
			}
		}
		for (const TavrinDemoRequests::FPlayer* Player : { Attacker, Defender })
		{
			UTavrinDemoRequestLog* Answers = NewObject<UTavrinDemoRequestLog>();
			Answers->ListenToLockResults(OwnPawn(*Player)->Builder);
			LockAnswers.Add(Player->Label, Answers);
		}
		WorldOf(*Attacker).Log->WatchKeypad(OwnPawn(*Attacker)->Builder);

		Out += FString::Printf(TEXT("\n== A raid: %s's player is refused at %s's locked door, fails a code and breaks the door with the axe ==\n"), *Attacker->Label, *Defender->Label);
		if (!BuildBase(Set))
		{
			return Out;
		}
		AppendFitting();
		const ETavrinLockResult CodeSet = RequestLock(*Defender, ETavrinLockAction::SetCode, DefenderCode);
		const ETavrinLockResult Locked = RequestLock(*Defender, ETavrinLockAction::Lock, FString());
		Out += FString::Printf(TEXT("  %s SetCode: %s; Lock: %s (its builder's keypad requests)\n"), *Defender->Label, *EnumText(CodeSet), *EnumText(Locked));

		AimAtDoor();
		UseTheDoor();
		SendUseAnyway();
		Out += FString::Printf(TEXT("  %s EnterCode with a guessed code (its builder's keypad request): %s\n"), *Attacker->Label,
			*EnumText(RequestLock(*Attacker, ETavrinLockAction::EnterCode, GuessedCode)));

		SwingUntilBroken();
		Steps(StepsAfterBlow);
		AppendAftermath();
		FPlayerTestAccess::ClearViewPointOverride(OwnController(*Attacker));
		return Out;
	}
}

FString TavrinDemoRaid::Describe(FNetworkHost& Host)
{
	FRaidSession Session(Host);
	return Session.Run();
}
