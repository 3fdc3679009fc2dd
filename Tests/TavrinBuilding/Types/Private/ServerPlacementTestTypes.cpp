/*
 * Gathers what a piece's actor is told on placement and what the subsystem announces in one
 * journal shared by the whole process. Order gets a word from both handlers, so it shows which ran
 * first. The journal outlives any world, so entries pile up until Reset is called.
 */
#include "ServerPlacementTestTypes.h"

FServerPlacementJournal& FServerPlacementJournal::Get()
{
	static FServerPlacementJournal Journal;
	return Journal;
}

void FServerPlacementJournal::Reset()
{
	Notifications.Reset();
	Placed.Reset();
	Order.Reset();
}

void ARecordingPieceActor::NotifyPlacedBy(const FTavrinPlacementContext& Context)
{
	Super::NotifyPlacedBy(Context);
	FServerPlacementJournal& Journal = FServerPlacementJournal::Get();
	FServerPlacementJournal::FNotification& Entry = Journal.Notifications.AddDefaulted_GetRef();
	Entry.Builder = Context.Builder;
	Entry.BuilderActor = Context.BuilderActor;
	Entry.CostAdapter = Context.CostAdapter;
	Entry.bCheckCost = Context.bCheckCost;
	Entry.MaxDistance = Context.MaxDistance;
	Entry.PieceId = GetPieceId();
	// Read during the notification itself; -1 marks an actor without a building, as distinct from
	// 0 events pending.
	Entry.PendingEvents = GetBuilding() ? GetBuilding()->GetPendingEventCount() : -1;
	Journal.Order.Add(TEXT("notify"));
}

void UPiecePlacedRecorder::Listen(UTavrinBuildingSubsystem* Subsystem)
{
	Subsystem->OnPiecePlaced.AddDynamic(this, &UPiecePlacedRecorder::HandlePlaced);
}

void UPiecePlacedRecorder::HandlePlaced(ATavrinBuilding* Building, int32 PieceId, AController* Instigator)
{
	FServerPlacementJournal& Journal = FServerPlacementJournal::Get();
	Journal.Placed.Add({ Building, PieceId, Instigator });
	Journal.Order.Add(TEXT("placed"));
}
