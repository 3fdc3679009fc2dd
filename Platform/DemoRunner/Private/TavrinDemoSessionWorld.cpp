/*
 * Runs two stages of a demonstration session against machine 0's world: one skips six hours of
 * upkeep with a key press and logs what cupboards paid and buildings lost, the other saves, clears
 * and reloads the buildings and checks that the machines hold the same world again. Both record
 * the state first, act, then compare with the record. Players' input and replication advance only
 * while the session runs frames, so results are read after a wait or a checksum comparison. A
 * stage returns false when the session has failed, with the reason given to the session.
 */
#include "TavrinDemoSessionWorld.h"
#include "TavrinDemoSaves.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionParts.h"

#include "Engine/World.h"
#include "EngineUtils.h"
#include "InputCoreTypes.h"
#include "Input/ScriptedInputSource.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceActor.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"

using TavrinDemoSessionParts::Flat;

namespace
{
	// What F5 skips on the upkeep clock, and how many host steps the skip may take to reach the server.
	const double SkippedSeconds = 6.0 * 3600.0;
	// At the host's fixed step of 1/30 s, 30 steps allow one second of session time.
	const int32 SkipSteps = 30;

	// The checksum of a world without pieces.
	const TCHAR* const EmptyWorld = TEXT("pieces=0 crc=00000000");

	/** "the host's", "client 1's", "Rival's", "nobody's": an owner as the log names it. */
	FString OwnerName(const FTavrinDemoSession& Session, const FString& OwnerId)
	{
		// Answered before the search, because an empty id would otherwise equal that of a builder
		// whose own id is still empty.
		if (OwnerId.IsEmpty())
		{
			return TEXT("nobody's");
		}
		for (int32 Player = 0; Player < Session.GetNumPlayers(); ++Player)
		{
			const ATavrinExampleCharacter* Character = Session.GetCharacter(Player);
			// A player may not have a character yet, so both pointers are tested. Ids are compared
			// without regard to case.
			if (Character && Character->Builder && Character->Builder->GetBuilderId().PlayerId.Equals(OwnerId, ESearchCase::IgnoreCase))
			{
				// Machine 0 has a player only on a listen host; on a dedicated server player 0
				// maps to machine 1 and is named as a client.
				return Session.MachineOf(Player) == 0 ? FString(TEXT("the host's")) : Session.PlayerName(Player) + TEXT("'s");
			}
		}
		// An id that belongs to no player in the session is shown as it stands, which is how the
		// owner of a prefab building gets its name.
		return OwnerId + TEXT("'s");
	}

	FString StockText(const ATavrinWard* Ward)
	{
		// Builds "id count" pairs; the separator is left out while the text is empty, so counts of
		// 500 and 20 read "A 500, B 20".
		FString Text;
		for (const FTavrinItemCost& Item : Ward->GetStored())
		{
			Text += FString::Printf(TEXT("%s%s %d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Item.ItemId.ToString(), Item.Count);
		}
		return Text.IsEmpty() ? FString(TEXT("nothing")) : Text;
	}

	FString RatesText(const ATavrinWard* Ward)
	{
		FString Text;
		for (const FTavrinItemCost& Item : Ward->GetUpkeepPerDay())
		{
			Text += FString::Printf(TEXT("%s%s %d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Item.ItemId.ToString(), Item.Count);
		}
		return Text.IsEmpty() ? FString(TEXT("nothing")) : Text;
	}

	FString ProtectedText(float Seconds)
	{
		// A negative time marks a ward without upkeep; zero is still formatted as a duration.
		return Seconds < 0.0f ? FString(TEXT("no upkeep due")) : ATavrinWard::FormatDuration(Seconds).ToString();
	}

	/** The server's buildings and cupboards as they stand, to tell what one upkeep pass did. */
	struct FUpkeepSnapshot
	{
		struct FBuilding
		{
			// Weak, since the upkeep pass may destroy the building. Owner and location are copied
			// so that the log line can still be written afterwards.
			TWeakObjectPtr<ATavrinBuilding> Building;
			FString Owner;
			FVector Location;
			bool bExempt = false;
			// Keyed by piece id rather than array position, so that a removed piece does not shift
			// the comparison of the others.
			TMap<int32, float> Health;
		};
		struct FCupboard
		{
			TWeakObjectPtr<ATavrinWard> Ward;
			FString Owner;
			FVector Location;
			// Kept as text because the stock is only printed, and the ward's own list changes when
			// it pays.
			FString Stock;
			float ProtectedSeconds = -1.0f;
		};
		TArray<FBuilding> Buildings;
		TArray<FCupboard> Cupboards;

		static FUpkeepSnapshot Take(const FTavrinDemoSession& Session, const UTavrinBuildingSubsystem& Subsystem)
		{
			FUpkeepSnapshot Snapshot;
			for (ATavrinBuilding* Building : Subsystem.GetAllBuildings())
			{
				FBuilding& Entry = Snapshot.Buildings.AddDefaulted_GetRef();
				Entry.Building = Building;
				Entry.Owner = OwnerName(Session, Building->OwnerId);
				Entry.Location = Building->GetActorLocation();
				Entry.bExempt = Building->bExemptFromUpkeep;
				for (const FTavrinPiece& Piece : Building->Pieces.Items)
				{
					Entry.Health.Add(Piece.Id, Piece.Health);
				}
			}
			for (const TWeakObjectPtr<ATavrinWard>& Weak : Subsystem.Wards)
			{
				// The subsystem's list holds weak pointers, so entries whose ward is gone are
				// passed over.
				if (ATavrinWard* Ward = Weak.Get())
				{
					FCupboard& Entry = Snapshot.Cupboards.AddDefaulted_GetRef();
					Entry.Ward = Ward;
					const ATavrinBuilding* Building = Ward->GetBuilding();
					// A ward without a building gets an empty id and so reads "nobody's".
					Entry.Owner = OwnerName(Session, Building ? Building->OwnerId : FString());
					Entry.Location = Ward->GetActorLocation();
					Entry.Stock = StockText(Ward);
					Entry.ProtectedSeconds = Ward->GetProtectedSeconds();
				}
			}
			return Snapshot;
		}
	};

	/** "decay: the Rival's building at (x, y): 9 of 10 pieces lost 187.5 hp in all, 0 decayed away". */
	FString DecayLine(const FUpkeepSnapshot::FBuilding& Before)
	{
		// Null once the building is destroyed; each piece of the snapshot then counts as removed
		// with all the health it had.
		const ATavrinBuilding* Building = Before.Building.Get();
		int32 Lost = 0;
		int32 Removed = 0;
		float Health = 0.0f;
		for (const TPair<int32, float>& Piece : Before.Health)
		{
			const FTavrinPiece* Now = Building ? Building->Pieces.Items.FindByPredicate([&Piece](const FTavrinPiece& Each) { return Each.Id == Piece.Key; }) : nullptr;
			if (!Now)
			{
				// Removed pieces are not counted in Lost, but their remaining health joins the
				// total. Pieces at 100, 100 and 50 that are now 75, 100 and gone give 1 lost, 1
				// removed and 25 + 50 = 75 hp.
				++Removed;
				Health += Piece.Value;
			}
			else if (Now->Health < Piece.Value)
			{
				// A piece whose health rose or stayed equal adds nothing, so repairs do not offset
				// the loss.
				++Lost;
				Health += Piece.Value - Now->Health;
			}
		}
		return FString::Printf(TEXT("decay: %s building at %s%s: %d of %d pieces lost %.1f hp in all, %d decayed away"), *Before.Owner, *Flat(Before.Location),
			Before.bExempt ? TEXT(" (exempt from upkeep)") : TEXT(""), Lost, Before.Health.Num(), Health, Removed);
	}

	int32 CountPieces(const UTavrinBuildingSubsystem& Subsystem, int32& OutBuildings)
	{
		int32 Pieces = 0;
		OutBuildings = 0;
		for (const ATavrinBuilding* Building : Subsystem.GetAllBuildings())
		{
			// Buildings without pieces are not counted, so an emptied actor still in the list does
			// not upset the comparison after a load.
			OutBuildings += Building->GetPieceCount() > 0 ? 1 : 0;
			Pieces += Building->GetPieceCount();
		}
		return Pieces;
	}

	/** The piece actors (doors, locks, cupboards) a world holds that are not on their way out. */
	int32 CountPieceActors(UWorld* World)
	{
		int32 Count = 0;
		for (TActorIterator<ATavrinPieceActor> It(World); It; ++It)
		{
			Count += It->IsActorBeingDestroyed() ? 0 : 1;
		}
		return Count;
	}

	/** Compares checksums, logs "<When>: <line>"; with Expected set, the agreed checksum must also be that one. */
	bool Checkpoint(FTavrinDemoSession& Session, const TCHAR* When, const FString& Expected, FString& OutChecksum)
	{
		FString Line;
		// This waits for the network to settle, running frames, and fails the session itself on a
		// mismatch, so nothing more is reported here.
		const bool bAgree = Session.CompareChecksums(Line);
		Session.Log(FString::Printf(TEXT("%s: %s"), When, *Line));
		if (!bAgree)
		{
			return false;
		}
		// The machines agree at this point, so the server's checksum stands for all of them. It is
		// left unset when they differ.
		OutChecksum = UTavrinBuildingLibrary::GetWorldChecksum(Session.GetWorld(0));
		if (!Expected.IsEmpty() && OutChecksum != Expected)
		{
			Session.Fail(FString::Printf(TEXT("%s: the world is %s, not %s"), When, *OutChecksum, *Expected));
			return false;
		}
		return true;
	}

	/** Every machine holds as many piece actors as the server; false (failed, naming the machine) otherwise. */
	bool PieceActorsAgree(FTavrinDemoSession& Session, const TCHAR* When, int32& OutCount)
	{
		// Counts the worlds as they stand without waiting, so call it after a Checkpoint has let
		// the network settle.
		OutCount = CountPieceActors(Session.GetWorld(0));
		for (int32 Machine = 1; Machine < Session.GetNumMachines(); ++Machine)
		{
			const int32 Count = CountPieceActors(Session.GetWorld(Machine));
			if (Count != OutCount)
			{
				Session.Fail(FString::Printf(TEXT("%s: %s holds %d piece actors, the host %d"), When, *FTavrinDemoSession::NameOf(Machine), Count, OutCount));
				return false;
			}
		}
		return true;
	}
}

bool TavrinDemoStages::SkipHours(FTavrinDemoSession& Session)
{
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(Session.GetWorld(0));
	if (!Subsystem)
	{
		Session.Fail(TEXT("skipping 6 hours: the server has no building subsystem"));
		return false;
	}
	// Must be taken before any frame runs with the key queued, or the pass could already have
	// changed stock and health.
	const FUpkeepSnapshot Before = FUpkeepSnapshot::Take(Session, *Subsystem);
	const double ClockBefore = Subsystem->GetUpkeepClock();

	// The first player presses: the host, or on a dedicated server the first client, whose request goes to the server.
	const FString Presser = Session.PlayerName(0);
	// Only queues the key; it is played by the frames that WaitFor runs.
	Session.GetDevice(0).Then().Tap(EKeys::F5);
	// The pass has run once the last upkeep time stands at the skipped clock.
	const bool bSkipped = Session.WaitFor(FString::Printf(TEXT("the %s skips 6 hours with F5"), *Presser), SkipSteps, [&]()
	{
		// With the clock at 1000 s before, the last upkeep must stand at 22600 s or later. Waiting
		// for idle devices as well keeps leftover input out of the next stage.
		return Session.AreDevicesIdle() && Subsystem->GetLastUpkeepTime() >= ClockBefore + SkippedSeconds;
	});
	// Logged before the failure return, so that a failed skip still shows how far the clock moved.
	Session.Log(FString::Printf(TEXT("%s: pressed F5: the upkeep clock %s (%+.0f s), the upkeep pass %s"), *Presser, bSkipped ? TEXT("skipped 6 h") : TEXT("did not skip"),
		Subsystem->GetUpkeepClock() - ClockBefore, bSkipped ? *FString::Printf(TEXT("ran by host step %d"), Session.GetHostSteps()) : TEXT("did not run")));
	if (!bSkipped)
	{
		return false;
	}

	for (const FUpkeepSnapshot::FCupboard& Cupboard : Before.Cupboards)
	{
		const ATavrinWard* Ward = Cupboard.Ward.Get();
		if (!Ward)
		{
			Session.Log(FString::Printf(TEXT("upkeep: %s cupboard at %s is gone"), *Cupboard.Owner, *Flat(Cupboard.Location)));
			continue;
		}
		// Stock and protected time are shown before and after; the covered pieces and daily rates
		// are those after the pass.
		Session.Log(FString::Printf(TEXT("upkeep: %s cupboard at %s pays for %d pieces (a day: %s): %s -> %s, protected %s -> %s"), *Cupboard.Owner, *Flat(Cupboard.Location),
			Ward->GetCoveredPieces(), *RatesText(Ward), *Cupboard.Stock, *StockText(Ward), *ProtectedText(Cupboard.ProtectedSeconds), *ProtectedText(Ward->GetProtectedSeconds())));
	}
	if (Before.Cupboards.Num() == 0)
	{
		Session.Log(TEXT("upkeep: no cupboard stands"));
	}
	for (const FUpkeepSnapshot::FBuilding& Building : Before.Buildings)
	{
		Session.Log(DecayLine(Building));
	}
	return true;
}

bool TavrinDemoStages::SaveClearLoad(FTavrinDemoSession& Session)
{
	UWorld* Server = Session.GetWorld(0);
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingLibrary::GetTavrinSubsystem(Server);
	if (!Subsystem)
	{
		Session.Fail(TEXT("the server saves the world: it has no building subsystem"));
		return false;
	}
	FString Saved;
	FString Ignored;
	int32 ActorsBefore = 0;
	// Saved becomes the checksum the reloaded world has to match.
	if (!Checkpoint(Session, TEXT("before the save"), FString(), Saved) || !PieceActorsAgree(Session, TEXT("before the save"), ActorsBefore))
	{
		return false;
	}
	int32 Buildings = 0;
	const int32 Pieces = CountPieces(*Subsystem, Buildings);

	// The slot is the process's own (its name is not logged: it differs from run to run).
	const FString Slot = TavrinDemoSaves::GetSlotName();
	if (!UTavrinBuildingLibrary::SaveTavrinBuildings(Server, Slot, 0))
	{
		Session.Fail(TEXT("the server saves the world to a slot: SaveTavrinBuildings failed"));
		return false;
	}
	Session.Log(FString::Printf(TEXT("server: saved %d buildings of %d pieces, with %d piece actors, to a slot"), Buildings, Pieces, ActorsBefore));

	Subsystem->ClearAllBuildings();
	int32 ActorsCleared = 0;
	// The counts already agree between machines here, so one number tests them all. A failure does
	// not return, because the load below must still run.
	if (Checkpoint(Session, TEXT("after clearing"), EmptyWorld, Ignored) && PieceActorsAgree(Session, TEXT("after clearing"), ActorsCleared) && ActorsCleared != 0)
	{
		Session.Fail(FString::Printf(TEXT("after clearing: %d piece actors are left on every machine"), ActorsCleared));
	}

	// Loaded back even when the clear went wrong, so that the world is the saved one whatever happens.
	const int32 Loaded = UTavrinBuildingLibrary::LoadTavrinBuildings(Server, Slot, 0, false);
	// Deleted before the failure check, so that a failed clear does not leave the slot behind.
	UTavrinBuildingLibrary::DeleteTavrinSave(Slot, 0);
	// Catches the failures of the clearing step, which were let through above.
	if (Session.HasFailed())
	{
		return false;
	}
	int32 ActorsAfter = 0;
	FString Restored;
	// Checkpoint comes first because it waits until the loaded buildings have reached the clients;
	// only then can their piece actors be counted.
	const bool bRestored = Checkpoint(Session, TEXT("after the load"), Saved, Restored) && PieceActorsAgree(Session, TEXT("after the load"), ActorsAfter);
	int32 BuildingsAfter = 0;
	const int32 PiecesAfter = CountPieces(*Subsystem, BuildingsAfter);
	Session.Log(FString::Printf(TEXT("server: loaded %d pieces into %d buildings, with %d piece actors, on every machine"), Loaded, BuildingsAfter, ActorsAfter));
	if (!bRestored)
	{
		return false;
	}
	// Checks the load's own return value and the counts of pieces, buildings and piece actors
	// against those taken before the save, in addition to the checksum.
	if (Loaded != Pieces || PiecesAfter != Pieces || BuildingsAfter != Buildings || ActorsAfter != ActorsBefore)
	{
		Session.Fail(FString::Printf(TEXT("after the load: %d pieces (%d loaded) in %d buildings with %d piece actors, not the %d pieces in %d buildings with %d piece actors saved"),
			PiecesAfter, Loaded, BuildingsAfter, ActorsAfter, Pieces, Buildings, ActorsBefore));
		return false;
	}
	return true;
}
