#include "TavrinDemoSessionScaleScript.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionParts.h"

#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "InputCoreTypes.h"
#include "Input/ScriptedInputSource.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinMeleeComponent.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinBuildingSubsystem.h"

namespace
{
	// Host steps a step may take before it has failed: far more than an honest run needs.
	const int32 WalkSteps = 900;
	const int32 ActSteps = 150;
	// A walk's helper gives up after this many frames; the server is then asked where the pawn is.
	const int32 WalkFrames = 840;
	// How close a walk comes to where it goes, and how much further the server may still have it.
	const float StandRadius = 40.0f;
	const float ServerLag = 20.0f;
	// Walks round an obstacle on the way to a target, at most.
	const int32 MaxWaypoints = 6;
	// A piece is the one remembered when it stands this close to where it was (stored to 0.1 unit).
	const float SamePiece = 1.0f;
	// Frames of turning before a click: the look converges on a point over a few frames.
	const int32 TurnFrames = 4;
	// A swing waits out the melee component's interval (0.8 s) with a margin.
	const int32 SwingGapSteps = 27;
	// Where a click lands: the middle of the viewport, under the crosshair.
	const FVector2D Middle(960.0f, 540.0f);
	// The point of a pile a gatherer looks at: its middle, above its foot.
	const FVector PileAim(0.0f, 0.0f, 80.0f);

	TMap<FName, int32> HoldingsOf(const ATavrinExampleCharacter* Character)
	{
		TMap<FName, int32> Held;
		for (const FTavrinItemCost& Line : Character->Resources->GetResources())
		{
			Held.Add(Line.ItemId, Line.Count);
		}
		return Held;
	}
}

FString TavrinDemoScaleScript::KeyOf(const FPieceAt& Piece)
{
	return FString::Printf(TEXT("%s's %s at (%.0f, %.0f, %.0f)"), *Piece.OwnerId, *Piece.Kind.ToString(), Piece.Location.X, Piece.Location.Y, Piece.Location.Z);
}

bool TavrinDemoScaleScript::FindPiece(UWorld* World, const FPieceAt& Where, ATavrinBuilding*& OutBuilding, int32& OutPieceId)
{
	const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(World);
	if (!Subsystem)
	{
		return false;
	}
	for (ATavrinBuilding* Building : Subsystem->GetAllBuildings())
	{
		if (!Building->GetOwnerId().Equals(Where.OwnerId, ESearchCase::IgnoreCase))
		{
			continue;
		}
		for (const FTavrinPiece& Piece : Building->Pieces.Items)
		{
			if (Piece.Piece && Piece.Piece->PieceId == Where.Kind && FVector::Dist(Building->GetPieceWorldTransform(Piece).GetLocation(), Where.Location) <= SamePiece)
			{
				OutBuilding = Building;
				OutPieceId = Piece.Id;
				return true;
			}
		}
	}
	return false;
}

using namespace TavrinDemoScaleScript;

FPlayerScript::FPlayerScript(FTavrinDemoSession& InSession, int32 InPlayer, FTavrinDemoScalePlayer& InTally, FDamageTally& InDamage)
	: Session(InSession)
	, Player(InPlayer)
	, Tally(InTally)
	, Damage(InDamage)
{
}

FScriptedInputSource& FPlayerScript::Device() const
{
	return Session.GetDevice(Player);
}

ATavrinExampleCharacter* FPlayerScript::OnServer() const
{
	return Session.GetCharacter(Player);
}

ATavrinExampleCharacter* FPlayerScript::Own() const
{
	return Session.GetOwnCharacter(Player);
}

FString FPlayerScript::Name() const
{
	return Session.PlayerName(Player);
}

UTavrinPieceDefinition* FPlayerScript::Foundation() const
{
	const UTavrinPieceSet* Set = Own() ? Own()->Builder->GetPieceSet() : nullptr;
	return Set ? Set->FindPiece(FName(TEXT("Foundation"))) : nullptr;
}

void FPlayerScript::Then(const FString& StepName, int32 MaxSteps, TFunction<void()> Begin, TFunction<bool()> IsDone)
{
	Steps.Add(FStep{ StepName, MaxSteps, MoveTemp(Begin), MoveTemp(IsDone) });
}

bool FPlayerScript::Advance()
{
	while (Current < Steps.Num())
	{
		FStep& Step = Steps[Current];
		if (!bBegun)
		{
			bBegun = true;
			BegunAt = Session.GetHostSteps();
			Step.Begin();
		}
		if (Step.IsDone())
		{
			++Current;
			bBegun = false;
			continue;
		}
		if (Session.HasFailed())
		{
			return false;
		}
		if (Session.GetHostSteps() - BegunAt >= Step.MaxSteps)
		{
			const FVector At = OnServer() ? OnServer()->GetActorLocation() : FVector::ZeroVector;
			// What the player's builder shows, when it is in build mode: the answer its aim gets.
			const UTavrinBuilderComponent* Builder = Own() ? Own()->Builder : nullptr;
			const FString Shows = Builder && Builder->IsInBuildMode() ? FString::Printf(TEXT(", the builder showing %s"), *StaticEnum<ETavrinResult>()->GetNameStringByValue(static_cast<int64>(Builder->GetCurrentResult()))) : FString();
			Session.Fail(FString::Printf(TEXT("%s: %s: not reached within %d steps (host step %d, standing at (%.0f, %.0f)%s)"), *Name(), *Step.Name, Step.MaxSteps, Session.GetHostSteps(), At.X, At.Y, *Shows));
			return false;
		}
		return true;
	}
	return true;
}

void FPlayerScript::Click()
{
	// The click comes in the first frame after what is queued.
	LastClickStep = Session.GetHostSteps() + Device().GetQueuedFrames();
	Device().Then().Run([](FScriptedInputSource& Source)
	{
		Source.MouseButtonDown(EKeys::LeftMouseButton, Middle);
		Source.MouseButtonUp(EKeys::LeftMouseButton, Middle);
	});
}

void FPlayerScript::Idle(int32 Frames)
{
	Then(TEXT("wait"), Frames + ActSteps, [this, Frames]() { Device().Frame(FMath::Max(Frames - 1, 0)); }, [this]() { return Device().IsIdle(); });
}

void FPlayerScript::TakeMouse()
{
	// The first click into a game window only gives the game the mouse.
	Then(TEXT("the first click"), ActSteps, [this]() { Click(); }, [this]() { return Device().IsIdle(); });
}

void FPlayerScript::Walk(const FString& StepName, const FVector& Point, float Radius)
{
	WalkTo(StepName, [Point]() { return Point; }, Radius);
}

void FPlayerScript::WalkTo(const FString& StepName, TFunction<TOptional<FVector>()> Point, float Radius)
{
	// Done once the server has the player there. A correction may take the player back from where
	// its own machine had it (moves lost on the way): the player then walks on, as anyone would.
	Then(StepName, WalkSteps,
		[this, Point, Radius]()
		{
			if (const TOptional<FVector> Where = Point())
			{
				Device().WalkTo(*Where, Radius, WalkFrames);
			}
		},
		[this, Point, Radius]()
		{
			const TOptional<FVector> Where = Point();
			if (!Where)
			{
				return true;
			}
			if (!Device().IsIdle())
			{
				return false;
			}
			if (FVector::Dist2D(OnServer()->GetActorLocation(), *Where) <= Radius + ServerLag)
			{
				return true;
			}
			Device().WalkTo(*Where, Radius, WalkFrames);
			return false;
		});
}

void FPlayerScript::Gather(int32 PileIndex, int32 Count)
{
	const FTavrinDemoPileSpot Spot = TavrinDemoMap::PileSpots()[PileIndex];
	const FName Item(Spot.ItemId);
	Then(FString::Printf(TEXT("%d gathers at the %s pile"), Count, Spot.ItemId), ActSteps + 3 * Count,
		[this, Spot, Count]()
		{
			HeldBefore = HoldingsOf(OnServer());
			for (int32 Frame = 0; Frame < TurnFrames; ++Frame)
			{
				Device().Then().TurnToward(Spot.Location + PileAim);
			}
			for (int32 Press = 0; Press < Count; ++Press)
			{
				Device().Then().Tap(EKeys::E);
				Device().Then();
			}
		},
		[this, Spot, Count, Item]()
		{
			const int32 Expected = HeldBefore.FindRef(Item) + Count * Spot.Amount;
			if (!Device().IsIdle() || OnServer()->Resources->GetResource(Item) != Expected || Own()->Resources->GetResource(Item) != Expected)
			{
				return false;
			}
			Tally.Gathered.FindOrAdd(Item) += Count * Spot.Amount;
			Tally.GathersPaid += Count;
			return true;
		});
}

void FPlayerScript::BuildMode(bool bOn)
{
	Then(bOn ? TEXT("into build mode") : TEXT("out of build mode"), ActSteps, [this]() { Device().Then().Tap(EKeys::B); },
		[this, bOn]() { return Device().IsIdle() && Own()->Builder->IsInBuildMode() == bOn; });
}

void FPlayerScript::PickFoundation()
{
	Then(TEXT("the foundation picked on the wheel"), ActSteps,
		[this]()
		{
			// Where the foundation lies on the wheel the player sees; one the wheel does not show is
			// not picked, and the step runs out.
			TavrinDemoSessionParts::FTavrinDemoWheelPick OnWheel;
			if (TavrinDemoSessionParts::FindWheelPick(Own()->Builder, Foundation(), OnWheel))
			{
				Device().PickOnWheel(OnWheel.CategorySlot, OnWheel.CategoryCount, OnWheel.PieceSlot, OnWheel.PieceCount);
			}
		},
		[this]()
		{
			const UTavrinBuilderComponent* Builder = Own()->Builder;
			return Device().IsIdle() && !Builder->IsWheelOpen() && Builder->GetSelectedPiece() && Builder->GetSelectedPiece() == Foundation() && Builder->GetToolMode() == ETavrinToolMode::Place;
		});
}

void FPlayerScript::Tool(uint8 Mode)
{
	const ETavrinToolMode Wanted = static_cast<ETavrinToolMode>(Mode);
	Then(Wanted == ETavrinToolMode::Demolish ? TEXT("the demolish tool") : TEXT("the place tool"), ActSteps,
		[this, Wanted]()
		{
			// Demolish is one step back from Place, Place one step on from Demolish.
			if (Wanted == ETavrinToolMode::Demolish)
			{
				Device().Then().Press(EKeys::LeftShift);
				Device().Then().Tap(EKeys::H);
				Device().Then().Release(EKeys::LeftShift);
			}
			else
			{
				Device().Then().Tap(EKeys::H);
			}
		},
		[this, Wanted]() { return Device().IsIdle() && Own()->Builder->GetToolMode() == Wanted; });
}

void FPlayerScript::Place(int32 Slot, TFunction<FVector()> Ground)
{
	Then(FString::Printf(TEXT("the ghost of foundation %d placeable"), Slot + 1), ActSteps,
		[this, Ground]()
		{
			const FVector Point = Ground();
			for (int32 Frame = 0; Frame < TurnFrames; ++Frame)
			{
				Device().Then().TurnToward(Point);
			}
			Device().Then();
		},
		[this]() { return Device().IsIdle() && Own()->Builder->GetCurrentResult() == ETavrinResult::Ok && Own()->Builder->GetGhostTransform(Ghost); });
	Then(FString::Printf(TEXT("foundation %d placed"), Slot + 1), ActSteps,
		[this]() { Click(); },
		[this, Slot]()
		{
			FPieceAt At{ OnServer()->Builder->GetBuilderId().PlayerId, FTavrinPiece::QuantizeTransform(Ghost).GetLocation(), Foundation()->PieceId };
			ATavrinBuilding* Building = nullptr;
			int32 PieceId = 0;
			if (!Device().IsIdle() || !FindPiece(Session.GetWorld(0), At, Building, PieceId) || !FindPiece(Session.GetWorld(Session.MachineOf(Player)), At, Building, PieceId))
			{
				return false;
			}
			Plot.Add(Slot, At);
			for (const FTavrinItemCost& Line : Foundation()->GetTier(0).Cost)
			{
				Tally.Paid.FindOrAdd(Line.ItemId) += Line.Count;
			}
			++Tally.PiecesPlaced;
			return true;
		});
}

void FPlayerScript::Demolish(int32 Slot)
{
	Then(FString::Printf(TEXT("foundation %d demolished"), Slot + 1), ActSteps,
		[this, Slot]()
		{
			const FPieceAt& At = Plot.FindChecked(Slot);
			ATavrinBuilding* Building = nullptr;
			int32 PieceId = 0;
			if (!FindPiece(Session.GetWorld(0), At, Building, PieceId))
			{
				return;
			}
			// The refund: the share the settings give back of each cost line, scaled by the health left, rounded down.
			const FTavrinPiece* Piece = Building->FindPiece(PieceId);
			const FTavrinTier& Tier = Piece->Piece->GetTier(Piece->Tier);
			const float Share = UTavrinSettings::Get()->DemolishRefund * Piece->Health / Tier.MaxHealth;
			HeldBefore.Reset();
			for (const FTavrinItemCost& Line : Tier.Cost)
			{
				const int32 Back = FMath::FloorToInt(Line.Count * Share + 0.001f);
				if (Back > 0)
				{
					HeldBefore.FindOrAdd(Line.ItemId) += Back;
				}
			}
			// The middle of its top, a little inside, where the aim finds the piece itself.
			const FVector Top = At.Location - FVector(0.0f, 0.0f, 2.0f);
			for (int32 Frame = 0; Frame < TurnFrames; ++Frame)
			{
				Device().Then().TurnToward(Top);
			}
			Device().Then();
			Click();
		},
		[this, Slot]()
		{
			ATavrinBuilding* Building = nullptr;
			int32 PieceId = 0;
			const FPieceAt& At = Plot.FindChecked(Slot);
			if (!Device().IsIdle() || FindPiece(Session.GetWorld(0), At, Building, PieceId) || FindPiece(Session.GetWorld(Session.MachineOf(Player)), At, Building, PieceId))
			{
				return false;
			}
			for (const TPair<FName, int32>& Back : HeldBefore)
			{
				Tally.Refunded.FindOrAdd(Back.Key) += Back.Value;
			}
			// A piece laid again in its place starts whole.
			Damage.Remove(KeyOf(At));
			Plot.Remove(Slot);
			return true;
		});
}

void FPlayerScript::Hit(const FString& What, TFunction<FTarget()> MakeTarget, int32 Count, bool bFort)
{
	Then(FString::Printf(TEXT("the way to %s"), *What), ActSteps, [this, MakeTarget]() { Target = MakeTarget(); }, []() { return true; });
	// The waypoints are known once the target is; each walk reads them when it begins.
	for (int32 Waypoint = 0; Waypoint < MaxWaypoints; ++Waypoint)
	{
		WalkTo(FString::Printf(TEXT("walk %d toward %s"), Waypoint + 1, *What), [this, Waypoint]()
		{
			return Waypoint < Target.Waypoints.Num() ? TOptional<FVector>(Target.Waypoints[Waypoint]) : TOptional<FVector>();
		}, 2.0f * StandRadius);
	}
	WalkTo(FString::Printf(TEXT("at %s"), *What), [this]() { return TOptional<FVector>(Target.Stand); }, StandRadius);
	Then(FString::Printf(TEXT("facing %s"), *What), ActSteps,
		[this]()
		{
			for (int32 Frame = 0; Frame < TurnFrames; ++Frame)
			{
				Device().Then().TurnToward(Target.Aim);
			}
		},
		[this]() { return Device().IsIdle(); });
	for (int32 Swing = 0; Swing < Count; ++Swing)
	{
		Then(FString::Printf(TEXT("hit %d on %s"), Swing + 1, *What), ActSteps + SwingGapSteps,
			[this]()
			{
				LastAnswerTime = Own()->Melee->GetLastHitTime();
				const int32 Wait = LastClickStep + SwingGapSteps - Session.GetHostSteps();
				if (Wait > 0)
				{
					Device().Frame(Wait - 1);
				}
				Click();
			},
			[this, What, bFort]()
			{
				const UTavrinMeleeComponent* Melee = Own()->Melee;
				if (!Device().IsIdle() || Melee->GetLastHitTime() == LastAnswerTime)
				{
					return false;
				}
				const FTavrinMeleeHit& Answer = Melee->GetLastHit();
				if (Answer.Result != ETavrinResult::Ok || !(Answer.Damage > 0.0f))
				{
					Session.Fail(FString::Printf(TEXT("%s: a hit on %s answered %s with %.1f damage"), *Name(), *What, *StaticEnum<ETavrinResult>()->GetNameStringByValue(static_cast<int64>(Answer.Result)), Answer.Damage));
					return false;
				}
				Damage.FindOrAdd(KeyOf(Target.Piece)) += Answer.Damage;
				Tally.DamageDealt += Answer.Damage;
				++(bFort ? Tally.FortHits : Tally.NeighbourHits);
				return true;
			});
	}
}
