#include "TavrinDemoSessionScale.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSaves.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionScaleScript.h"
#include "TavrinDemoSessionStages.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/MovementTestAccess.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinMeleeComponent.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"

using namespace TavrinDemoScaleScript;

namespace
{
	// The plots' sites, round the middle of the flat area in turn, so that a player's neighbour (the
	// next) is near. Each plot is a row of foundations going east from its site, built from the west
	// and hit from there; the rows keep 200 units and more from each other, from the piles and the
	// gatherers' row, the chest, the starts, the fort and the ring round it, and the sites kept for
	// the host's base, its cupboard and the hut.
	const FVector Sites[] = {
		FVector(-750.0f, -1500.0f, 0.0f), FVector(-550.0f, -2100.0f, 0.0f), FVector(650.0f, -1300.0f, 0.0f), FVector(2150.0f, -1500.0f, 0.0f),
		FVector(2050.0f, -900.0f, 0.0f), FVector(750.0f, -300.0f, 0.0f), FVector(2150.0f, -300.0f, 0.0f), FVector(2150.0f, 300.0f, 0.0f),
		FVector(750.0f, 300.0f, 0.0f), FVector(350.0f, 2200.0f, 0.0f), FVector(150.0f, 1100.0f, 0.0f), FVector(-1050.0f, 2300.0f, 0.0f),
		FVector(-1050.0f, 1700.0f, 0.0f), FVector(-2450.0f, 2200.0f, 0.0f), FVector(-2450.0f, 1600.0f, 0.0f), FVector(-2450.0f, 1000.0f, 0.0f),
	};
	// Foundations along a plot, and where its builder (and later its neighbour) stands: west of the first.
	const int32 PlotRow = 2;
	const float BuilderStand = 350.0f;
	// The content's foundation, as the plots are laid out for it.
	const float PlotFoundationSize = 300.0f;

	// The gatherers' row: west of the piles, one place each, far enough apart that no one stands in
	// another's line of sight to its pile.
	const float RowX = -500.0f;
	const float RowFirstY = -900.0f;
	const float RowSpacing = 120.0f;

	// The ring walked round the fort, and how far from a piece its hitters stand.
	const float FortRing = 950.0f;
	const float FortStand = 215.0f;
	const float FoundationStand = 280.0f;
	const float DoorPlace = -130.0f;
	const float RingStepDegrees = 50.0f;

	// Players start walking a little after one another, so that they do not all cross at once.
	const int32 StaggerFrames = 6;

	// Later rounds all gather Wood, which a foundation laid again costs: from a half ring west of its
	// pile, each player on its own line of sight.
	const float WoodRing = 500.0f;
	const float WoodRingFirstDegrees = 110.0f;
	const float WoodRingLastDegrees = 250.0f;

	FVector GatherPlace(int32 Player, int32 Round, int32 Players)
	{
		if (Round == 0)
		{
			return FVector(RowX, RowFirstY + RowSpacing * Player, 0.0f);
		}
		const float Degrees = WoodRingFirstDegrees + (WoodRingLastDegrees - WoodRingFirstDegrees) * Player / FMath::Max(Players - 1, 1);
		const float Radians = FMath::DegreesToRadians(Degrees);
		return TavrinDemoMap::PileSpots()[0].Location + FVector(FMath::Cos(Radians), FMath::Sin(Radians), 0.0f) * WoodRing;
	}

	// The pile nearest the player's place in the row; the Wood pile in later rounds.
	int32 PileOf(int32 Player, int32 Round)
	{
		if (Round > 0)
		{
			return 0;
		}
		const TArray<FTavrinDemoPileSpot>& Piles = TavrinDemoMap::PileSpots();
		int32 Best = 0;
		for (int32 Index = 1; Index < Piles.Num(); ++Index)
		{
			if (FMath::Abs(Piles[Index].Location.Y - GatherPlace(Player, 0, 1).Y) < FMath::Abs(Piles[Best].Location.Y - GatherPlace(Player, 0, 1).Y))
			{
				Best = Index;
			}
		}
		return Best;
	}

	FVector FortCentre(UWorld* Server)
	{
		FVector Sum = FVector::ZeroVector;
		int32 Count = 0;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Server)->GetAllBuildings())
		{
			if (Building->GetOwnerId() != TavrinDemoMap::FortOwnerId())
			{
				continue;
			}
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				if (Piece.Piece && Piece.Piece->bIsFoundation)
				{
					Sum += Building->GetPieceWorldTransform(Piece).GetLocation();
					++Count;
				}
			}
		}
		return Count > 0 ? Sum / Count : TavrinDemoMap::FortSite().GetLocation();
	}

	// Points on the ring round the fort from the side of From to the side of To, no more than a
	// step apart, so that a walk between them never crosses the fort.
	void AddRingWaypoints(TArray<FVector>& Out, const FVector& Centre, const FVector& From, const FVector& To)
	{
		const float A0 = FMath::Atan2(From.Y - Centre.Y, From.X - Centre.X);
		float Delta = FMath::Atan2(To.Y - Centre.Y, To.X - Centre.X) - A0;
		Delta = FMath::UnwindRadians(Delta);
		const int32 Legs = FMath::Max(1, FMath::CeilToInt(FMath::Abs(FMath::RadiansToDegrees(Delta)) / RingStepDegrees));
		for (int32 Leg = 0; Leg <= Legs; ++Leg)
		{
			const float A = A0 + Delta * Leg / Legs;
			Out.Add(Centre + FVector(FMath::Cos(A), FMath::Sin(A), 0.0f) * FortRing);
		}
	}

	// Where Player swings at the fort. Its walls and its doorway (above the opening) take two players
	// each, side by side in front of the piece; then one player hits the door, and the rest the
	// foundations' faces where they stand out of the ground under the long walls. So no piece takes
	// more hits than it has health for (six of the axe's on wood of 250, three on the door).
	FTarget FortTarget(UWorld* Server, int32 Player)
	{
		struct FFortPiece
		{
			FPieceAt Piece;
			FVector Outward;
			FVector Aim;
			ETavrinShape Shape;
			float Size;
		};
		TArray<FFortPiece> Pieces;
		const FVector Centre = FortCentre(Server);
		const FFortPiece* Doorway = nullptr;
		const FFortPiece* Door = nullptr;
		TArray<FFortPiece> Foundations;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Server)->GetAllBuildings())
		{
			if (Building->GetOwnerId() != TavrinDemoMap::FortOwnerId())
			{
				continue;
			}
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				if (!Piece.Piece)
				{
					continue;
				}
				const FTransform At = Building->GetPieceWorldTransform(Piece);
				if (Piece.Piece->bIsFoundation)
				{
					Foundations.Add(FFortPiece{ FPieceAt{ Building->GetOwnerId(), At.GetLocation(), Piece.Piece->PieceId }, FVector::ZeroVector, At.GetLocation(), Piece.Piece->Shape, Piece.Piece->Size });
					continue;
				}
				FVector Outward = At.GetUnitAxis(EAxis::X).GetSafeNormal2D();
				if (FVector::DotProduct(Outward, At.GetLocation() - Centre) < 0.0f)
				{
					Outward = -Outward;
				}
				float AimHeight = 0.5f * Piece.Piece->Height;
				if (Piece.Piece->Shape == ETavrinShape::Doorway)
				{
					AimHeight = 0.87f * Piece.Piece->Height;
				}
				else if (Piece.Piece->Shape == ETavrinShape::Door)
				{
					AimHeight = 0.37f * Piece.Piece->Height;
				}
				Pieces.Add(FFortPiece{ FPieceAt{ Building->GetOwnerId(), At.GetLocation(), Piece.Piece->PieceId }, Outward, At.GetLocation() + FVector(0.0f, 0.0f, AimHeight), Piece.Piece->Shape, Piece.Piece->Size });
			}
		}
		for (const FFortPiece& Piece : Pieces)
		{
			Doorway = Piece.Shape == ETavrinShape::Doorway ? &Piece : Doorway;
			Door = Piece.Shape == ETavrinShape::Door ? &Piece : Door;
		}
		FTarget Target;
		int32 Slot = Player;
		for (const FFortPiece& Piece : Pieces)
		{
			if (Piece.Shape != ETavrinShape::Wall && Piece.Shape != ETavrinShape::Doorway)
			{
				continue;
			}
			if (Slot < 2)
			{
				const FVector Along(-Piece.Outward.Y, Piece.Outward.X, 0.0f);
				Target.Piece = Piece.Piece;
				Target.Aim = Piece.Aim;
				Target.Stand = FVector(Piece.Aim.X, Piece.Aim.Y, 0.0f) + Piece.Outward * FortStand + Along * (Slot == 0 ? -55.0f : 55.0f);
				return Target;
			}
			Slot -= 2;
		}
		if (!Doorway || !Door || Foundations.Num() == 0)
		{
			return Target;
		}
		// The door's hitter on the doorway's side, west of the doorway's two; the rest at the
		// foundations' faces under the long walls, from further out, between those walls' hitters.
		const FVector Along(-Doorway->Outward.Y, Doorway->Outward.X, 0.0f);
		if (Slot == 0)
		{
			Target.Piece = Door->Piece;
			Target.Aim = Door->Aim;
			Target.Stand = FVector(Doorway->Aim.X, Doorway->Aim.Y, 0.0f) + Doorway->Outward * FortStand + Along * DoorPlace;
			return Target;
		}
		const int32 Face = (Slot - 1) % (2 * Foundations.Num());
		const FFortPiece& Foundation = Foundations[Face / 2];
		const FVector Side = Face % 2 == 0 ? -Along : Along;
		const float Half = Foundation.Size / 2.0f;
		Target.Piece = Foundation.Piece;
		// The middle of the face where it stands out of the ground, a little inside it.
		Target.Aim = Foundation.Piece.Location + Side * (Half - 5.0f) - FVector(0.0f, 0.0f, Foundation.Piece.Location.Z / 2.0f);
		Target.Stand = FVector(Foundation.Piece.Location.X, Foundation.Piece.Location.Y, 0.0f) + Side * (Half + FoundationStand);
		return Target;
	}

	TMap<FName, int32> HoldingsOf(const ATavrinExampleCharacter* Character)
	{
		TMap<FName, int32> Held;
		for (const FTavrinItemCost& Line : Character->Resources->GetResources())
		{
			Held.Add(Line.ItemId, Line.Count);
		}
		return Held;
	}

	FString Describe(const TMap<FName, int32>& Held)
	{
		TArray<FName> Items;
		Held.GetKeys(Items);
		Items.Sort([](const FName& A, const FName& B) { return A.LexicalLess(B); });
		FString Text;
		for (const FName& Item : Items)
		{
			Text += FString::Printf(TEXT("%s%s %d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Item.ToString(), Held.FindRef(Item));
		}
		return Text.IsEmpty() ? FString(TEXT("nothing")) : Text;
	}

	class FScaleRun
	{
	public:
		FScaleRun(FTavrinDemoSession& InSession, const FTavrinDemoScaleOptions& InOptions, FTavrinDemoScaleResult& InResult)
			: Session(InSession)
			, Options(InOptions)
			, Result(InResult)
		{
		}

		bool Play()
		{
			Result = FTavrinDemoScaleResult();
			if (Session.GetNumPlayers() > TavrinDemoScale::MaxPlots())
			{
				Session.Fail(FString::Printf(TEXT("the crowded session has plots for %d players, not %d"), TavrinDemoScale::MaxPlots(), Session.GetNumPlayers()));
				return false;
			}
			if (!TavrinDemoStages::Arrive(Session))
			{
				return false;
			}
			Result.Players.SetNum(Session.GetNumPlayers());
			for (int32 Player = 0; Player < Session.GetNumPlayers(); ++Player)
			{
				Result.Players[Player].Start = HoldingsOf(Session.GetCharacter(Player));
				Scripts.Add(MakeUnique<FPlayerScript>(Session, Player, Result.Players[Player], Damage));
			}
			for (int32 Round = 0; Round < Options.Rounds; ++Round)
			{
				const int32 RoundEnd = (Round + 1) * Options.RoundSteps;
				const int32 Half = RoundEnd - Options.RoundSteps / 2;
				BuildFirstHalf(Round);
				if (!RunScripts(TEXT("gathering and building"), Half) || !Checkpoint(TEXT("before the save"))
					|| !SaveClearLoad() || !CheckResources())
				{
					return Finish(false);
				}
				BuildSecondHalf(Round);
				if (!RunScripts(TEXT("hitting"), RoundEnd) || !Checkpoint(*FString::Printf(TEXT("after round %d"), Round + 1)) || !CheckResources() || !CheckDamage())
				{
					return Finish(false);
				}
			}
			return Finish(true);
		}

	private:
		void BuildFirstHalf(int32 Round)
		{
			const float Size = FoundationSize();
			for (int32 Player = 0; Player < Scripts.Num(); ++Player)
			{
				FPlayerScript& Script = *Scripts[Player];
				const FVector Site = TavrinDemoScale::PlotSite(Player);
				if (Round == 0)
				{
					Script.TakeMouse();
					Script.Idle(1 + StaggerFrames * Player);
				}
				Script.Walk(TEXT("the walk to the pile"), GatherPlace(Player, Round, Scripts.Num()), 40.0f);
				Script.Gather(PileOf(Player, Round), Options.Gathers);
				Script.Walk(TEXT("the walk to the plot"), Site - FVector(BuilderStand, 0.0f, 0.0f), 40.0f);
				Script.BuildMode(true);
				if (Round == 0)
				{
					Script.PickFoundation();
				}
				// The plot's first round lays its row, tears the last one down for what is left of its
				// cost and lays it again; later rounds do the same with the one that was hit.
				const int32 Row = FMath::Min(Options.PiecesPerRound, FMath::Min(PlotRow, TavrinDemoScale::MaxPlotPieces));
				const auto Lay = [&Script, Site, Size](int32 Slot)
				{
					// The first on the ground where aimed; each next snapped to the east edge of the one before.
					Script.Place(Slot, [&Script, Site, Size, Slot]()
					{
						const FPieceAt* Before = Script.GetPlot().Find(Slot - 1);
						return Before ? Before->Location + FVector(Size, 0.0f, 0.0f) : Site + FVector(Size * Slot, 0.0f, 0.0f);
					});
				};
				if (Round == 0)
				{
					for (int32 Slot = 0; Slot < Row; ++Slot)
					{
						Lay(Slot);
					}
				}
				const int32 Again = Round == 0 ? Row - 1 : 0;
				Script.Tool(static_cast<uint8>(ETavrinToolMode::Demolish));
				Script.Demolish(Again);
				Script.Tool(static_cast<uint8>(ETavrinToolMode::Place));
				Lay(Again);
				Script.BuildMode(false);
			}
		}

		void BuildSecondHalf(int32 Round)
		{
			const int32 Players = Scripts.Num();
			for (int32 Player = 0; Player < Players; ++Player)
			{
				FPlayerScript& Script = *Scripts[Player];
				UWorld* Server = Session.GetWorld(0);
				if (Round == 0)
				{
					Script.Hit(TEXT("the fort"), [this, Player, Server]()
					{
						FTarget Target = FortTarget(Server, Player);
						AddRingWaypoints(Target.Waypoints, FortCentre(Server), Session.GetCharacter(Player)->GetActorLocation(), Target.Stand);
						return Target;
					}, Options.HitsOnFort, true);
				}
				// The neighbour's first foundation, from where its builder stood, at the middle of its west edge's top.
				const int32 Neighbour = (Player + 1) % Players;
				Script.Hit(TEXT("the neighbour's plot"), [this, Player, Neighbour, Server]()
				{
					FTarget Target;
					const FPieceAt* First = Scripts[Neighbour]->GetPlot().Find(0);
					if (!First)
					{
						return Target;
					}
					const float Size = FoundationSize();
					Target.Piece = *First;
					Target.Aim = First->Location + FVector(40.0f - Size / 2.0f, 0.0f, -2.0f);
					Target.Stand = TavrinDemoScale::PlotSite(Neighbour) - FVector(BuilderStand, 0.0f, 0.0f);
					// Round the fort when it stands between.
					const FVector Centre = FortCentre(Server);
					const FVector From = Session.GetCharacter(Player)->GetActorLocation();
					if (FVector::Dist2D(From, Centre) < FortRing + 100.0f)
					{
						AddRingWaypoints(Target.Waypoints, Centre, From, Target.Stand);
					}
					return Target;
				}, Options.HitsOnNeighbour, false);
			}
		}

		float FoundationSize() const
		{
			const UTavrinPieceDefinition* Foundation = nullptr;
			const ATavrinExampleCharacter* Any = Session.GetNumPlayers() > 0 ? Session.GetCharacter(0) : nullptr;
			if (Any && Any->Builder->GetPieceSet())
			{
				Foundation = Any->Builder->GetPieceSet()->FindPiece(FName(TEXT("Foundation")));
			}
			return Foundation ? Foundation->Size : 300.0f;
		}

		// Every script to its end, by host step Deadline; then the session waits out the rest of the time.
		bool RunScripts(const TCHAR* What, int32 Deadline)
		{
			for (;;)
			{
				bool bAllDone = true;
				for (const TUniquePtr<FPlayerScript>& Script : Scripts)
				{
					if (!Script->Advance())
					{
						return false;
					}
					bAllDone = bAllDone && Script->IsFinished();
				}
				if (bAllDone)
				{
					break;
				}
				if (Session.GetHostSteps() >= Deadline)
				{
					Session.Fail(FString::Printf(TEXT("%s: not over by host step %d"), What, Deadline));
					return false;
				}
				Session.Frames(1);
			}
			Session.Log(FString::Printf(TEXT("%s over by host step %d"), What, Session.GetHostSteps()));
			if (Session.GetHostSteps() < Deadline)
			{
				Session.Frames(Deadline - Session.GetHostSteps());
			}
			return true;
		}

		bool Checkpoint(const TCHAR* When)
		{
			FString Line;
			const bool bAgree = Session.CompareChecksums(Line);
			Result.Checkpoints.Add(FString::Printf(TEXT("%s: %s"), When, *Line));
			Session.Log(Result.Checkpoints.Last());
			return bAgree;
		}

		// The server's operator: a save to a slot of this process's own, a clear, and a load of it.
		bool SaveClearLoad()
		{
			UWorld* Server = Session.GetWorld(0);
			const FString Before = UTavrinBuildingLibrary::GetWorldChecksum(Server);
			const FString Slot = TavrinDemoSaves::GetSlotName() + TEXT("-scale");
			if (!UTavrinBuildingLibrary::SaveTavrinBuildings(Server, Slot, 0))
			{
				Session.Fail(FString::Printf(TEXT("the server's save to \"%s\" failed"), *Slot));
				return false;
			}
			UTavrinBuildingSubsystem::Get(Server)->ClearAllBuildings();
			if (!Checkpoint(TEXT("after clearing")))
			{
				UTavrinBuildingLibrary::DeleteTavrinSave(Slot, 0);
				return false;
			}
			const int32 Loaded = UTavrinBuildingLibrary::LoadTavrinBuildings(Server, Slot, 0, false);
			UTavrinBuildingLibrary::DeleteTavrinSave(Slot, 0);
			Session.Log(FString::Printf(TEXT("the server saved, cleared and loaded %d pieces"), Loaded));
			if (!Checkpoint(TEXT("after the load")))
			{
				return false;
			}
			const FString After = UTavrinBuildingLibrary::GetWorldChecksum(Server);
			if (After != Before)
			{
				Session.Fail(FString::Printf(TEXT("the load gave %s, the save was made of %s"), *After, *Before));
				return false;
			}
			return true;
		}

		// What the server holds for every player against what its script did.
		bool CheckResources()
		{
			for (int32 Player = 0; Player < Result.Players.Num(); ++Player)
			{
				const FTavrinDemoScalePlayer& Tally = Result.Players[Player];
				TMap<FName, int32> Expected = Tally.Start;
				for (const TPair<FName, int32>& Line : Tally.Gathered) { Expected.FindOrAdd(Line.Key) += Line.Value; }
				for (const TPair<FName, int32>& Line : Tally.Paid) { Expected.FindOrAdd(Line.Key) -= Line.Value; }
				for (const TPair<FName, int32>& Line : Tally.Refunded) { Expected.FindOrAdd(Line.Key) += Line.Value; }
				const TMap<FName, int32> Held = HoldingsOf(Session.GetCharacter(Player));
				TMap<FName, int32> Compared = Held;
				for (const TPair<FName, int32>& Line : Expected) { Compared.FindOrAdd(Line.Key); }
				for (const TPair<FName, int32>& Line : Compared)
				{
					if (Held.FindRef(Line.Key) != Expected.FindRef(Line.Key))
					{
						Session.Fail(FString::Printf(TEXT("%s: the server holds %s; start, gathers, costs and refunds make %s"), *Session.PlayerName(Player), *Describe(Held), *Describe(Expected)));
						return false;
					}
				}
			}
			return true;
		}

		// Every piece hit holds what it had less the damage its hitters were told of.
		bool CheckDamage()
		{
			UWorld* Server = Session.GetWorld(0);
			for (const TPair<FString, float>& Hit : Damage)
			{
				bool bFound = false;
				for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Server)->GetAllBuildings())
				{
					for (const FTavrinPiece& Piece : Building->Pieces.Items)
					{
						if (!Piece.Piece || KeyOf(FPieceAt{ Building->GetOwnerId(), Building->GetPieceWorldTransform(Piece).GetLocation(), Piece.Piece->PieceId }) != Hit.Key)
						{
							continue;
						}
						bFound = true;
						const float Max = Piece.Piece->GetTier(Piece.Tier).MaxHealth;
						if (!FMath::IsNearlyEqual(Piece.Health, Max - Hit.Value, 0.05f))
						{
							Session.Fail(FString::Printf(TEXT("the piece at %s has %.1f health; %.1f less the %.1f damage reported is %.1f"), *Hit.Key, Piece.Health, Max, Hit.Value, Max - Hit.Value));
							return false;
						}
					}
				}
				if (!bFound)
				{
					Session.Fail(FString::Printf(TEXT("the piece hit at %s is gone"), *Hit.Key));
					return false;
				}
			}
			return true;
		}

		bool Finish(bool bPassed)
		{
			UWorld* Server = Session.GetWorld(0);
			for (int32 Player = 0; Player < Result.Players.Num(); ++Player)
			{
				if (const ATavrinExampleCharacter* Character = Session.GetCharacter(Player))
				{
					Result.MovementCorrections += FMovementTestAccess::GetNumCorrectionsSent(*Character->GetCharacterMovement());
					Result.RefusedMoves += FMovementTestAccess::GetNumRefusedMoves(*Character->GetCharacterMovement());
					Result.RejectedHits += Character->Melee->GetRejectedHits();
				}
			}
			for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
			{
				if (const UNetDriver* Driver = Session.GetWorld(Machine)->GetNetDriver())
				{
					Result.RejectedCalls += FNetTestAccess::GetRejectedCallCount(Driver);
				}
			}
			for (int32 Client = 0; Client < Session.GetHost().GetNumClients(); ++Client)
			{
				const UNetConnection* Ends[] = {
					Session.GetHost().GetServerControllerOf(Client)->GetNetConnection(),
					Session.GetWorld(Client + 1)->GetNetDriver()->GetServerConnection(),
				};
				for (const UNetConnection* End : Ends)
				{
					Result.LostUnreliableCalls += End ? FNetTestAccess::GetDroppedUnreliableCount(End) : 0;
				}
			}
			for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Server)->GetAllBuildings())
			{
				Result.Pieces += Building->GetPieceCount();
			}
			Result.bPassed = bPassed && !Session.HasFailed();
			if (!Result.bPassed)
			{
				// Where everyone was when it failed, for whoever reads why.
				for (int32 Player = 0; Player < Scripts.Num(); ++Player)
				{
					const FVector At = Session.GetCharacter(Player)->GetActorLocation();
					const FVector Own = Session.GetOwnCharacter(Player) ? Session.GetOwnCharacter(Player)->GetActorLocation() : At;
					Session.Log(FString::Printf(TEXT("%s: at (%.0f, %.0f) on the server, (%.0f, %.0f) on its own machine: %s"), *Session.PlayerName(Player), At.X, At.Y, Own.X, Own.Y, *Scripts[Player]->GetCurrentStep()));
				}
			}
			Session.Log(FString::Printf(TEXT("%d players over %d host steps: %d movement corrections, %d refused moves, %d rejected hits, %d rejected calls, %d unreliable calls lost"),
				Result.Players.Num(), Session.GetHostSteps(), Result.MovementCorrections, Result.RefusedMoves, Result.RejectedHits, Result.RejectedCalls, Result.LostUnreliableCalls));
			return Result.bPassed;
		}

		FTavrinDemoSession& Session;
		const FTavrinDemoScaleOptions& Options;
		FTavrinDemoScaleResult& Result;
		TArray<TUniquePtr<FPlayerScript>> Scripts;
		FDamageTally Damage;
	};
}

FVector TavrinDemoScale::PlotSite(int32 Index)
{
	return Sites[FMath::Clamp(Index, 0, MaxPlots() - 1)];
}

int32 TavrinDemoScale::MaxPlots()
{
	return UE_ARRAY_COUNT(Sites);
}

FBox TavrinDemoScale::PlotArea(int32 Index)
{
	// The row of foundations, its builder's place west of it, and room for a pawn round both.
	const FVector Site = PlotSite(Index);
	const float Half = PlotFoundationSize / 2.0f;
	return FBox(Site - FVector(BuilderStand + 100.0f, Half + 50.0f, 0.0f), Site + FVector(PlotFoundationSize * (PlotRow - 1) + Half, Half + 50.0f, 0.0f));
}

bool TavrinDemoScale::Play(FTavrinDemoSession& Session, const FTavrinDemoScaleOptions& Options, FTavrinDemoScaleResult& OutResult)
{
	FScaleRun Run(Session, Options, OutResult);
	return Run.Play();
}
