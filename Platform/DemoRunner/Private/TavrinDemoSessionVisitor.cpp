#include "TavrinDemoSessionVisitor.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoRequestLog.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionParts.h"

#include "Components/StaticMeshComponent.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "InputCoreTypes.h"
#include "Input/ScriptedInputSource.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinResourceComponent.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"

using TavrinDemoSessionParts::Flat;
using TavrinDemoSessionParts::FindWheelPick;
using TavrinDemoSessionParts::FTavrinDemoWheelPick;
using TavrinDemoSessionParts::Holdings;

namespace
{
	// The visitor is client 1: player 1, on machine 1.
	const int32 VisitorIndex = 1;

	// Host steps each wait may take before the stage has failed: far more than an honest run needs.
	const int32 WalkSteps = 1200;
	const int32 PickSteps = 90;
	const int32 AimSteps = 30;
	const int32 AnswerSteps = 60;
	const int32 SettleSteps = 60;
	const int32 KeypadSteps = 30;

	// The walk to the hut keeps west of the Wood pile and of whoever gathers there; each leg gives
	// up after WalkFrames, and a walker within StandRadius of its point has arrived.
	const FVector PastThePiles(-600.0f, -1200.0f, 0.0f);
	const FVector HutStandOffset(-400.0f, 0.0f, 0.0f);
	const float StandRadius = 40.0f;
	const float ArrivedRadius = 60.0f;
	const int32 WalkFrames = 450;
	// Frames of look movement toward a point: the view settles within them.
	const int32 TurnFrames = 3;

	// Where on the foundation's top the visitor aims for a wall: this far inside the edge it stands on.
	const float WallAimInset = 30.0f;
	const int32 HutWalls = 4;
	// The most test-resource presses the hut may need.
	const int32 MaxResourcePresses = 3;

	// Where the visitor stands in front of the host's door, and the point of its leaf it faces:
	// beside the lock, so that the aim is the door's.
	const float DoorStandDistance = 220.0f;
	const FVector LeafAimOffset(0.0f, 40.0f, 111.0f);
	// The code the visitor tries: a guess, never the host's; only its length is ever logged.
	const TCHAR* const GuessedDigits = TEXT("90518627");

	// Where a click lands: the middle of the player's window (in game input only its button counts).
	const FVector2D WindowMiddle(960.0f, 540.0f);

	FString ResultName(ETavrinResult Result)
	{
		return StaticEnum<ETavrinResult>()->GetNameStringByValue((int64)Result);
	}

	FString LockResultName(ETavrinLockResult Result)
	{
		return StaticEnum<ETavrinLockResult>()->GetNameStringByValue((int64)Result);
	}

	// A text a widget keeps in its reflected member Name, as a designer's script reads it.
	FString MemberText(const UObject* Widget, const TCHAR* Name)
	{
		const FObjectPropertyBase* Property = Widget ? FindFProperty<FObjectPropertyBase>(Widget->GetClass(), Name) : nullptr;
		const UTextBlock* Text = Property ? Cast<UTextBlock>(Property->GetObjectPropertyValue_InContainer(Widget)) : nullptr;
		return Text ? Text->GetText().ToString() : FString(TEXT("?"));
	}

	// The tutorial's heading as the player's HUD shows it: "BUILD A BASE  3 / 14".
	FString TutorialHeading(const ATavrinExampleCharacter* Own)
	{
		FString Heading = MemberText(Own ? Own->GetHUDWidget() : nullptr, TEXT("TutorialText"));
		Heading.Split(TEXT("\n"), &Heading, nullptr);
		return Heading.TrimEnd();
	}

	// The previews of a builder's own placements that no replicated piece has replaced yet, as the
	// builder keeps them referenced.
	const TArray<UStaticMeshComponent*>* Predictions(const UTavrinBuilderComponent* Builder)
	{
		static const FArrayProperty* const Property = FindFProperty<FArrayProperty>(UTavrinBuilderComponent::StaticClass(), TEXT("PredictedComponents"));
		return Builder && Property ? Property->ContainerPtrToValuePtr<TArray<UStaticMeshComponent*>>(const_cast<UTavrinBuilderComponent*>(Builder)) : nullptr;
	}

	int32 CountPredictions(const UTavrinBuilderComponent* Builder)
	{
		const TArray<UStaticMeshComponent*>* Previews = Predictions(Builder);
		return Previews ? Previews->Num() : 0;
	}

	UTavrinPieceDefinition* FindPiece(const UTavrinPieceSet* Set, const TCHAR* PieceId)
	{
		for (UTavrinPieceDefinition* Piece : Set ? Set->GetAllPieces() : TArray<UTavrinPieceDefinition*>())
		{
			if (Piece && Piece->PieceId == FName(PieceId))
			{
				return Piece;
			}
		}
		return nullptr;
	}

	// How many pieces of Piece the buildings of OwnerId hold on a machine; every one when Piece is none.
	int32 CountPiecesOf(UWorld* World, const FString& OwnerId, const UTavrinPieceDefinition* Piece, int32* OutBuildings = nullptr)
	{
		int32 Count = 0;
		int32 Buildings = 0;
		const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(World);
		for (const ATavrinBuilding* Building : Subsystem ? Subsystem->GetAllBuildings() : TArray<ATavrinBuilding*>())
		{
			if (!Building || !Building->GetOwnerId().Equals(OwnerId, ESearchCase::IgnoreCase))
			{
				continue;
			}
			++Buildings;
			for (const FTavrinPiece& Each : Building->Pieces.Items)
			{
				Count += !Piece || Each.Piece == Piece ? 1 : 0;
			}
		}
		if (OutBuildings)
		{
			*OutBuildings = Buildings;
		}
		return Count;
	}

	struct FItemCount
	{
		FName ItemId;
		int32 Count = 0;
	};

	void AddCost(TArray<FItemCount>& Total, const UTavrinPieceDefinition* Piece, int32 Tier, int32 Times)
	{
		for (const FTavrinItemCost& Line : Piece->GetTier(Tier).Cost)
		{
			FItemCount* Found = Total.FindByPredicate([&Line](const FItemCount& Each) { return Each.ItemId == Line.ItemId; });
			if (!Found)
			{
				Found = &Total.AddDefaulted_GetRef();
				Found->ItemId = Line.ItemId;
			}
			Found->Count += Line.Count * Times;
		}
	}

	// "Wood 1100 -> 900": each item of Items as the server held it before and holds it now.
	FString Change(const ATavrinExampleCharacter* Server, const TArray<FItemCount>& Before)
	{
		FString Text;
		for (const FItemCount& Item : Before)
		{
			Text += FString::Printf(TEXT("%s%s %d -> %d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Item.ItemId.ToString(), Item.Count, Server->Resources->GetResource(Item.ItemId));
		}
		return Text;
	}

	TArray<FItemCount> Snapshot(const ATavrinExampleCharacter* Character, const TArray<FItemCount>& Items)
	{
		TArray<FItemCount> Now = Items;
		for (FItemCount& Item : Now)
		{
			Item.Count = Character->Resources->GetResource(Item.ItemId);
		}
		return Now;
	}

	// The server holds Before less Cost, and the player's own machine shows the same.
	bool IsPaid(const ATavrinExampleCharacter* Server, const ATavrinExampleCharacter* Own, const TArray<FItemCount>& Before, const TArray<FItemCount>& Cost)
	{
		for (const FItemCount& Item : Before)
		{
			const FItemCount* Line = Cost.FindByPredicate([&Item](const FItemCount& Each) { return Each.ItemId == Item.ItemId; });
			const int32 Expected = Item.Count - (Line ? Line->Count : 0);
			if (Server->Resources->GetResource(Item.ItemId) != Expected || Own->Resources->GetResource(Item.ItemId) != Expected)
			{
				return false;
			}
		}
		return true;
	}

	// The visitor as the stages drive and watch it.
	struct FVisitor
	{
		FTavrinDemoSession& Session;
		ATavrinExampleCharacter* Server = nullptr;
		ATavrinExampleCharacter* Own = nullptr;
		FString PlayerId;
		FString Name;

		explicit FVisitor(FTavrinDemoSession& InSession)
			: Session(InSession)
			, Name(FTavrinDemoSession::NameOf(VisitorIndex))
		{
			if (Session.GetNumPlayers() > VisitorIndex)
			{
				Server = Session.GetCharacter(VisitorIndex);
				Own = Session.GetOwnCharacter(VisitorIndex);
			}
			if (Server && Server->Builder)
			{
				PlayerId = Server->Builder->GetBuilderId().PlayerId;
			}
		}

		bool IsReady() const { return Server && Own && Own->Builder && Own->Resources && Server->Resources && Own->GetHUDWidget(); }
		UTavrinBuilderComponent* Builder() const { return Own->Builder; }
		FScriptedInputSource& Device() const { return Session.GetDevice(VisitorIndex); }

		// Walks to Point through the device and waits until the server has the visitor there.
		bool WalkTo(const FVector& Point, const FString& Step)
		{
			Device().WalkTo(Point, StandRadius, WalkFrames);
			return Session.WaitFor(Step, WalkSteps, [this, &Point]()
			{
				return Device().IsIdle() && FVector::Dist2D(Server->GetActorLocation(), Point) < ArrivedRadius;
			});
		}

		void TurnToward(const FVector& Point)
		{
			for (int32 Frame = 0; Frame < TurnFrames; ++Frame)
			{
				Device().Then().TurnToward(Point);
			}
		}
	};

	bool Refuse(FTavrinDemoSession& Session, const FString& Why)
	{
		Session.Fail(Why);
		return false;
	}

	// One piece of the hut: picked on the wheel when bPick or another piece is selected, the ghost aimed at AimPoint
	// until placeable, one click; then the prediction on the visitor's machine, the server's answer,
	// the piece on every machine and the payment are waited for, and one line tells them.
	bool PlaceHutPiece(FVisitor& Visitor, UTavrinDemoRequestLog& Answers, UTavrinPieceDefinition* Piece, const FVector& AimPoint, bool bPick)
	{
		FTavrinDemoSession& Session = Visitor.Session;
		UTavrinBuilderComponent* Builder = Visitor.Builder();
		const FString What = Piece->DisplayName.ToString();
		FString Picked = TEXT("still selected");
		if (bPick || Builder->GetSelectedPiece() != Piece)
		{
			FTavrinDemoWheelPick OnWheel;
			if (!FindWheelPick(Builder, Piece, OnWheel))
			{
				return Refuse(Session, FString::Printf(TEXT("%s picks the %s on the wheel: not on its wheel"), *Visitor.Name, *What));
			}
			Visitor.Device().PickOnWheel(OnWheel.CategorySlot, OnWheel.CategoryCount, OnWheel.PieceSlot, OnWheel.PieceCount);
			if (!Session.WaitFor(FString::Printf(TEXT("%s picks the %s on the wheel"), *Visitor.Name, *What), PickSteps, [&Visitor, Builder, Piece]()
				{
					return Visitor.Device().IsIdle() && !Builder->IsWheelOpen() && Builder->GetSelectedPiece() == Piece;
				}))
			{
				return false;
			}
			Picked = FString::Printf(TEXT("picked on the wheel (%s > %s)"), *Piece->Category.ToString(), *What);
		}

		Visitor.TurnToward(AimPoint);
		if (!Session.WaitFor(FString::Printf(TEXT("%s's ghost of the %s is placeable"), *Visitor.Name, *What), AimSteps, [&Visitor, Builder, Piece]()
			{
				return Visitor.Device().IsIdle() && Builder->GetPlacement().Piece == Piece && Builder->GetCurrentResult() == ETavrinResult::Ok;
			}))
		{
			Session.Log(FString::Printf(TEXT("%s: the ghost of the %s shows %s (\"%s\")"), *Visitor.Name, *What, *ResultName(Builder->GetCurrentResult()),
				*UTavrinBuildingLibrary::GetResultText(Builder->GetCurrentResult()).ToString()));
			return false;
		}
		const FVector Ghost = Builder->GetPlacement().Transform.GetLocation();

		TArray<FItemCount> Cost;
		AddCost(Cost, Piece, Builder->GetSelectedTier(), 1);
		const TArray<FItemCount> Before = Snapshot(Visitor.Server, Cost);
		TArray<int32> Held;
		for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
		{
			Held.Add(CountPiecesOf(Session.GetWorld(Machine), Visitor.PlayerId, Piece));
		}
		const int32 AnswersBefore = Answers.Answers.Num();
		const int32 PredictedBefore = CountPredictions(Builder);

		// The click's frame: the visitor's machine predicts the piece and sends the request, which
		// the server reads only in the next step; so right after it the preview stands alone.
		Visitor.Device().Then().Click(WindowMiddle);
		if (!Session.WaitFor(FString::Printf(TEXT("%s clicks to place the %s"), *Visitor.Name, *What), AimSteps, [&Visitor]() { return Visitor.Device().IsIdle(); }))
		{
			return false;
		}
		const bool bShownAtOnce = CountPredictions(Builder) == PredictedBefore + 1 && CountPiecesOf(Session.GetWorld(0), Visitor.PlayerId, Piece) == Held[0];
		if (!bShownAtOnce)
		{
			return Refuse(Session, FString::Printf(TEXT("%s's %s is shown at once as its prediction: %d preview(s), the server holding %d"), *Visitor.Name, *What,
				CountPredictions(Builder), CountPiecesOf(Session.GetWorld(0), Visitor.PlayerId, Piece)));
		}
		const int32 PredictedAt = Session.GetHostSteps();

		if (!Session.WaitFor(FString::Printf(TEXT("%s's %s is answered"), *Visitor.Name, *What), AnswerSteps, [&Answers, AnswersBefore]() { return Answers.Answers.Num() > AnswersBefore; }))
		{
			return false;
		}
		const UTavrinDemoRequestLog::FAnswer Answer = Answers.Answers[AnswersBefore];
		if (Answer.Action != ETavrinAction::Place || Answer.Result != ETavrinResult::Ok || Answers.Answers.Num() != AnswersBefore + 1)
		{
			return Refuse(Session, FString::Printf(TEXT("%s's %s is answered Ok: answered %s (\"%s\")"), *Visitor.Name, *What, *ResultName(Answer.Result),
				*UTavrinBuildingLibrary::GetResultText(Answer.Result).ToString()));
		}
		const int32 AnsweredAt = Session.GetHostSteps();

		// Confirmed: the piece on every machine, the preview replaced by it, paid on the server and
		// as the visitor's machine shows it.
		const bool bSettled = Session.WaitFor(FString::Printf(TEXT("%s's %s on every machine, its prediction replaced and paid once"), *Visitor.Name, *What), SettleSteps, [&]()
		{
			for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
			{
				if (CountPiecesOf(Session.GetWorld(Machine), Visitor.PlayerId, Piece) != Held[Machine] + 1)
				{
					return false;
				}
			}
			return CountPredictions(Builder) == PredictedBefore && IsPaid(Visitor.Server, Visitor.Own, Before, Cost);
		});
		Session.Log(FString::Printf(TEXT("%s: %s %s, its ghost %s at %s, clicked: shown at once as its prediction (host step %d), answered %s (host step %d), %s by host step %d; %s"),
			*Visitor.Name, *What, *Picked, *ResultName(ETavrinResult::Ok), *Flat(Ghost), PredictedAt, *ResultName(Answer.Result), AnsweredAt,
			bSettled ? TEXT("on every machine") : TEXT("not on every machine"), Session.GetHostSteps(), *Change(Visitor.Server, Before)));
		return bSettled;
	}

	// The visitor's foundation nearest Site, and its building, as the server has them.
	const FTavrinPiece* FindFoundation(const FVisitor& Visitor, const UTavrinPieceDefinition* Foundation, const FVector& Site, ATavrinBuilding*& OutBuilding)
	{
		const FTavrinPiece* Best = nullptr;
		float BestDistance = MAX_flt;
		OutBuilding = nullptr;
		for (ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Visitor.Session.GetWorld(0))->GetAllBuildings())
		{
			if (!Building || !Building->GetOwnerId().Equals(Visitor.PlayerId, ESearchCase::IgnoreCase))
			{
				continue;
			}
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				const float Distance = FVector::Dist2D(Building->GetPieceWorldTransform(Piece).GetLocation(), Site);
				if (Piece.Piece == Foundation && Distance < BestDistance)
				{
					Best = &Piece;
					BestDistance = Distance;
					OutBuilding = Building;
				}
			}
		}
		return Best;
	}

	// Where the visitor aims for each wall: just inside each edge of the foundation's top, the
	// farthest edge first, so that no wall stands between the visitor and the next one's edge.
	TArray<FVector> WallAimPoints(const ATavrinBuilding* Building, const FTavrinPiece& Foundation, const FVector& From)
	{
		const FTransform World = Building->GetPieceWorldTransform(Foundation);
		TArray<FVector> Points;
		for (const FTavrinSocket& Socket : Foundation.Piece->Sockets)
		{
			if (Socket.Type != FName(TEXT("FoundationEdge")))
			{
				continue;
			}
			const FVector Edge = (Socket.Transform * World).GetLocation();
			Points.Add(Edge + (World.GetLocation() - Edge).GetSafeNormal2D() * WallAimInset);
		}
		Points.Sort([&From](const FVector& A, const FVector& B) { return FVector::DistSquared2D(A, From) > FVector::DistSquared2D(B, From); });
		Points.SetNum(FMath::Min(Points.Num(), HutWalls));
		return Points;
	}

	// Presses F3 until what the visitor's machine shows covers Cost, at most a few times.
	bool AffordWithTestResources(FVisitor& Visitor, const TArray<FItemCount>& Cost)
	{
		FTavrinDemoSession& Session = Visitor.Session;
		const auto Covered = [&Visitor, &Cost]()
		{
			for (const FItemCount& Item : Cost)
			{
				if (Visitor.Own->Resources->GetResource(Item.ItemId) < Item.Count)
				{
					return false;
				}
			}
			return true;
		};
		for (int32 Press = 0; Press < MaxResourcePresses && !Covered(); ++Press)
		{
			const TArray<FItemCount> Before = Snapshot(Visitor.Server, Cost);
			Visitor.Device().Then().Tap(EKeys::F3);
			const bool bGiven = Session.WaitFor(FString::Printf(TEXT("%s's F3 gives it test resources"), *Visitor.Name), AnswerSteps, [&Visitor, &Before]()
			{
				bool bMore = false;
				for (const FItemCount& Item : Before)
				{
					const int32 Now = Visitor.Server->Resources->GetResource(Item.ItemId);
					bMore = bMore || Now > Item.Count;
					if (Visitor.Own->Resources->GetResource(Item.ItemId) != Now)
					{
						return false;
					}
				}
				return Visitor.Device().IsIdle() && bMore;
			});
			Session.Log(FString::Printf(TEXT("%s: pressed F3 for test resources: %s"), *Visitor.Name, *Change(Visitor.Server, Before)));
			if (!bGiven)
			{
				return false;
			}
		}
		return Covered() || Refuse(Session, FString::Printf(TEXT("%s affords its hut: %s after %d presses of F3"), *Visitor.Name, *Holdings(Visitor.Own), MaxResourcePresses));
	}
}

bool TavrinDemoStages::VisitorHut(FTavrinDemoSession& Session)
{
	FVisitor Visitor(Session);
	if (!Visitor.IsReady())
	{
		return Refuse(Session, TEXT("client 1 builds its hut: client 1 and its HUD are not in the session"));
	}
	UTavrinBuilderComponent* Builder = Visitor.Builder();
	UTavrinPieceDefinition* Foundation = FindPiece(Builder->GetPieceSet(), TEXT("Foundation"));
	UTavrinPieceDefinition* Wall = FindPiece(Builder->GetPieceSet(), TEXT("Wall"));
	if (!Foundation || !Wall)
	{
		return Refuse(Session, TEXT("client 1 builds its hut: its piece set has no Foundation or no Wall"));
	}

	const FVector Site = TavrinDemoMap::HutSite();
	const FVector Stand = Site + HutStandOffset;
	if (!Visitor.WalkTo(PastThePiles, FString::Printf(TEXT("%s walks past the piles"), *Visitor.Name))
		|| !Visitor.WalkTo(Stand, FString::Printf(TEXT("%s walks to its hut site"), *Visitor.Name)))
	{
		return false;
	}
	Session.Log(FString::Printf(TEXT("%s: walked to its hut site at %s, standing at %s with %s"), *Visitor.Name, *Flat(Site), *Flat(Visitor.Server->GetActorLocation()), *Holdings(Visitor.Server)));

	TArray<FItemCount> HutCost;
	AddCost(HutCost, Foundation, Builder->GetSelectedTier(), 1);
	AddCost(HutCost, Wall, Builder->GetSelectedTier(), HutWalls);
	if (!AffordWithTestResources(Visitor, HutCost))
	{
		return false;
	}
	const TArray<FItemCount> BeforeHut = Snapshot(Visitor.Server, HutCost);

	UTavrinDemoRequestLog* Answers = NewObject<UTavrinDemoRequestLog>();
	Answers->ListenToBuilder(Builder);
	// The window's first click only takes the mouse; the view is on open ground, so a click that
	// reaches the game swings the axe at nothing. Then build mode.
	Visitor.Device().Then().Click(WindowMiddle);
	Visitor.Device().Then().Tap(EKeys::B);
	bool bBuilt = Session.WaitFor(FString::Printf(TEXT("%s enters build mode"), *Visitor.Name), AimSteps, [&Visitor, Builder]() { return Visitor.Device().IsIdle() && Builder->IsInBuildMode(); })
		&& PlaceHutPiece(Visitor, *Answers, Foundation, Site, true);

	ATavrinBuilding* Hut = nullptr;
	const FTavrinPiece* Base = bBuilt ? FindFoundation(Visitor, Foundation, Site, Hut) : nullptr;
	bBuilt = bBuilt && (Base || Refuse(Session, FString::Printf(TEXT("%s's foundation stands at its hut site on the server"), *Visitor.Name)));
	// The record moves as walls join the building; its location stays.
	const FVector HutAt = Base ? Hut->GetPieceWorldTransform(*Base).GetLocation() : Site;
	if (bBuilt)
	{
		const TArray<FVector> AimPoints = WallAimPoints(Hut, *Base, Visitor.Server->GetActorLocation());
		for (int32 Index = 0; Index < AimPoints.Num(); ++Index)
		{
			bBuilt = bBuilt && PlaceHutPiece(Visitor, *Answers, Wall, AimPoints[Index], Index == 0);
		}
	}
	Builder->OnActionResult.RemoveAll(Answers);
	if (!bBuilt)
	{
		return false;
	}

	// Out of build mode again, the hut whole on every machine, and everything paid exactly once.
	Visitor.Device().Then().Tap(EKeys::B);
	const int32 Pieces = 1 + HutWalls;
	const bool bWhole = Session.WaitFor(FString::Printf(TEXT("%s's hut whole on every machine"), *Visitor.Name), SettleSteps, [&]()
	{
		for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
		{
			int32 Buildings = 0;
			if (CountPiecesOf(Session.GetWorld(Machine), Visitor.PlayerId, nullptr, &Buildings) != Pieces || Buildings != 1)
			{
				return false;
			}
		}
		return Visitor.Device().IsIdle() && !Builder->IsInBuildMode() && CountPredictions(Builder) == 0 && IsPaid(Visitor.Server, Visitor.Own, BeforeHut, HutCost);
	});
	Session.Log(FString::Printf(TEXT("%s: its hut at %s, %d pieces in one building (%s and %d %ss), the same on %d machines; paid %s, each piece once; %d answers, all Ok; tutorial \"%s\""),
		*Visitor.Name, *Flat(HutAt), CountPiecesOf(Session.GetWorld(0), Visitor.PlayerId, nullptr), *Foundation->DisplayName.ToString(),
		CountPiecesOf(Session.GetWorld(0), Visitor.PlayerId, Wall), *Wall->DisplayName.ToString(), Session.GetNumMachines(), *Change(Visitor.Server, BeforeHut),
		Answers->Answers.Num(), *TutorialHeading(Visitor.Own)));
	return bWhole;
}

namespace
{
	// The host's door that its own lock keeps locked, as the server has it; none before there is one.
	ATavrinDoor* FindHostsLockedDoor(FTavrinDemoSession& Session)
	{
		const ATavrinExampleCharacter* Host = Session.GetCharacter(0);
		if (!Host || !Host->Builder)
		{
			return nullptr;
		}
		const FString HostId = Host->Builder->GetBuilderId().PlayerId;
		for (TActorIterator<ATavrinDoor> It(Session.GetWorld(0)); It; ++It)
		{
			const ATavrinBuilding* Building = It->GetBuilding();
			const ATavrinCodeLock* Lock = It->GetFittedLock();
			if (Building && Building->GetOwnerId().Equals(HostId, ESearchCase::IgnoreCase) && Lock && Lock->Lock && Lock->Lock->HasCode() && Lock->Lock->IsLocked())
			{
				return *It;
			}
		}
		return nullptr;
	}

	// In front of the door on the side away from the rest of its building: outside.
	FVector OutsideOf(const ATavrinDoor* Door)
	{
		const ATavrinBuilding* Building = Door->GetBuilding();
		const FTavrinPiece* Piece = Building->FindPiece(Door->GetPieceId());
		const FTransform At = Piece ? Building->GetPieceWorldTransform(*Piece) : Door->GetActorTransform();
		FVector Centre = FVector::ZeroVector;
		for (const FTavrinPiece& Each : Building->Pieces.Items)
		{
			Centre += Building->GetPieceWorldTransform(Each).GetLocation() / FMath::Max(Building->Pieces.Items.Num(), 1);
		}
		FVector Normal = At.GetUnitAxis(EAxis::X).GetSafeNormal2D();
		if (FVector::DotProduct(Normal, At.GetLocation() - Centre) < 0.0f)
		{
			Normal = -Normal;
		}
		const FVector Stand = At.GetLocation() + Normal * DoorStandDistance;
		return FVector(Stand.X, Stand.Y, TavrinDemoMap::GroundHeightAt(Stand.X, Stand.Y));
	}

	FKey DigitKey(TCHAR Digit)
	{
		const FKey Keys[] = { EKeys::Zero, EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Five, EKeys::Six, EKeys::Seven, EKeys::Eight, EKeys::Nine };
		return Keys[FMath::Clamp(Digit - TEXT('0'), 0, 9)];
	}

	template <class T>
	T* CopyOn(FTavrinDemoSession& Session, int32 Machine, const T* ServerActor)
	{
		return Cast<T>(Session.FindCopy(Machine, ServerActor));
	}
}

bool TavrinDemoStages::VisitorWrongCode(FTavrinDemoSession& Session)
{
	FVisitor Visitor(Session);
	if (!Visitor.IsReady())
	{
		return Refuse(Session, TEXT("client 1 tries the host's door: client 1 and its HUD are not in the session"));
	}
	ATavrinDoor* Door = FindHostsLockedDoor(Session);
	if (!Door)
	{
		return Refuse(Session, FString::Printf(TEXT("%s finds the host's locked door: the server has none"), *Visitor.Name));
	}
	ATavrinCodeLock* Lock = Door->GetFittedLock();
	const FVector Stand = OutsideOf(Door);
	if (!Visitor.WalkTo(Stand, FString::Printf(TEXT("%s walks to the host's door"), *Visitor.Name)))
	{
		return false;
	}

	// What every other player's HUD shows before the visitor presses E, to see that none changes.
	TArray<const UTavrinKeypadWidget*> OthersKeypads;
	TArray<UTavrinDemoRequestLog*> OthersAnswers;
	for (int32 Player = 0; Player < Session.GetNumPlayers(); ++Player)
	{
		const ATavrinExampleCharacter* Own = Session.GetOwnCharacter(Player);
		OthersKeypads.Add(Player != VisitorIndex && Own && Own->GetHUDWidget() ? Own->GetHUDWidget()->GetKeypad() : nullptr);
		UTavrinDemoRequestLog* Heard = NewObject<UTavrinDemoRequestLog>();
		Heard->ListenToLockResults(Own ? Own->Builder : nullptr);
		OthersAnswers.Add(Heard);
	}
	UTavrinDemoRequestLog* Answers = OthersAnswers[VisitorIndex];
	const FTavrinBuilderId Who = Visitor.Server->Builder->GetBuilderId();
	const auto StopListening = [&Session, &OthersAnswers]()
	{
		for (int32 Player = 0; Player < OthersAnswers.Num(); ++Player)
		{
			if (const ATavrinExampleCharacter* Own = Session.GetOwnCharacter(Player))
			{
				Own->Builder->OnLockResult.RemoveAll(OthersAnswers[Player]);
			}
		}
	};

	Visitor.TurnToward(Door->Mesh->GetComponentTransform().TransformPosition(LeafAimOffset));
	Visitor.Device().Then().Tap(EKeys::E);
	UTavrinBuildHUDWidget* HUD = Visitor.Own->GetHUDWidget();
	if (!Session.WaitFor(FString::Printf(TEXT("%s's E at the host's door opens the keypad"), *Visitor.Name), KeypadSteps, [&Visitor, HUD]() { return Visitor.Device().IsIdle() && HUD->GetKeypad(); }))
	{
		StopListening();
		return false;
	}
	UTavrinKeypadWidget* Keypad = HUD->GetKeypad();
	const FString Title = MemberText(Keypad, TEXT("Title"));
	bool bAlone = true;
	for (int32 Player = 0; Player < Session.GetNumPlayers(); ++Player)
	{
		const ATavrinExampleCharacter* Own = Session.GetOwnCharacter(Player);
		bAlone = bAlone && (Player == VisitorIndex || !Own || !Own->GetHUDWidget() || Own->GetHUDWidget()->GetKeypad() == OthersKeypads[Player]);
	}

	// The guess, typed on the keyboard's number keys while the keypad holds the focus, then Enter.
	const ATavrinCodeLock* OwnLock = CopyOn(Session, VisitorIndex, Lock);
	const int32 Digits = OwnLock ? OwnLock->Lock->GetCodeLength() : Lock->Lock->GetCodeLength();
	for (int32 Index = 0; Index < Digits; ++Index)
	{
		Visitor.Device().Then().Tap(DigitKey(GuessedDigits[Index % FCString::Strlen(GuessedDigits)]));
	}
	Visitor.Device().Then().Tap(EKeys::Enter);
	const int32 Heard = Answers->LockAnswers.Num();
	const bool bAnswered = Session.WaitFor(FString::Printf(TEXT("%s's code at the host's door is answered"), *Visitor.Name), AnswerSteps, [&Visitor, Answers, Heard]()
	{
		return Visitor.Device().IsIdle() && Answers->LockAnswers.Num() > Heard;
	});
	const ETavrinLockResult Result = bAnswered ? Answers->LockAnswers[Heard].Result : ETavrinLockResult::NoLock;
	const FString Message = HUD->GetKeypad() ? MemberText(HUD->GetKeypad(), TEXT("MessageText")) : FString(TEXT("(no keypad)"));

	// Refused everywhere: still locked against the visitor and shut on every machine; no one else
	// was answered or shown anything.
	bool bHeld = true;
	for (int32 Machine = 0; Machine < Session.GetNumMachines(); ++Machine)
	{
		const ATavrinCodeLock* Copy = CopyOn(Session, Machine, Lock);
		const ATavrinDoor* DoorCopy = CopyOn(Session, Machine, Door);
		bHeld = bHeld && Copy && DoorCopy && Copy->Lock->IsLocked() && Copy->Lock->BlocksPlayer(Who) && !DoorCopy->IsOpen();
		bAlone = bAlone && (Machine == VisitorIndex || OthersAnswers[Machine]->LockAnswers.Num() == 0);
	}
	Session.Log(FString::Printf(TEXT("%s: walked to the host's door at %s, faced it and pressed E: the keypad \"%s\" opened on %s; typed a %d-digit code and Enter: answered %s, the keypad shows \"%s\"; the door %s; tutorial \"%s\""),
		*Visitor.Name, *Flat(Door->GetActorLocation()), *Title, bAlone ? TEXT("its HUD alone") : TEXT("more than its HUD"), Digits, *LockResultName(Result), *Message,
		bHeld ? TEXT("stays locked and shut on every machine") : TEXT("does not stay locked and shut everywhere"), *TutorialHeading(Visitor.Own)));
	StopListening();
	if (!bAnswered)
	{
		return false;
	}
	if (Result != ETavrinLockResult::WrongCode || Message != TEXT("Wrong code") || !bHeld || !bAlone)
	{
		return Refuse(Session, FString::Printf(TEXT("%s's wrong code at the host's door is refused to it alone, the door kept locked"), *Visitor.Name));
	}

	// Escape closes the keypad and hands the game its input back.
	Visitor.Device().Then().Tap(EKeys::Escape);
	return Session.WaitFor(FString::Printf(TEXT("%s's Escape closes the keypad"), *Visitor.Name), KeypadSteps, [&Visitor, HUD]()
	{
		return Visitor.Device().IsIdle() && !HUD->GetKeypad() && !Visitor.Builder()->IsUIOpen();
	});
}
