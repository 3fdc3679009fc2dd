/*
 * Plays a scripted session with a tool cupboard and a code lock on a network host, and reports it
 * as text. Run lists the worlds, gathers the players, builds and stocks the cupboard, then spawns
 * the lock and sends it right and wrong codes. Most player actions go through the builder on that
 * player's own machine, and the session steps the host until the answer comes back. Server
 * pointers are kept once and turned into each client's copy by CopyIn. The steps build on one
 * another, so their order in Run matters.
 */
#include "TavrinDemoGuard.h"
#include "TavrinDemoLockLog.h"
#include "TavrinDemoRequestLog.h"
#include "TavrinDemoResources.h"

#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetworkHost.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinLockable.h"
#include "World/TavrinUsableComponent.h"
#include "World/TavrinWard.h"

namespace
{
	// Where the new foundation stands, clear of the base that came down and of the crate.
	const FVector GuardOrigin(-700.0f, 900.0f, 0.0f);
	const int32 StepsAfterChange = 2;
	// Bounds the guessing, so that the loop ends even if no lock-out comes.
	const int32 MaxWrongCodes = 10;
	// How many steps a request may wait for its answer before it counts as unanswered.
	const int32 MaxAnswerSteps = 10;
	// Where the players stand to work the cupboard and the lock, within their reach of them.
	const FVector Beside(-200.0f, 0.0f, 0.0f);

	const FName Wood(TEXT("Wood"));
	const FName Stone(TEXT("Stone"));
	const int32 DepositWood = 100;
	const int32 DepositStone = 50;

	// The rates the server hands the cupboard, in items per day.
	const float WoodPerDay = 37.5f;
	// These rates decide how long a stock lasts: 363 Wood at 37.5 a day is 9.68 days, about 9 d 16
	// h, while 138 Stone at 12.5 a day is 11.04 days, so the wood runs out first.
	const float StonePerDay = 12.5f;

	// What the players type. A code lives only here and in the call that carries it: the lock keeps
	// salted hashes of it on the server, and nothing prints it.
	const TCHAR* const OwnerCode = TEXT("4711");
	const TCHAR* const GuestCode = TEXT("2580");
	// None of these may equal OwnerCode or GuestCode, or the guesser would be let in instead of
	// shut out.
	const TCHAR* const WrongCodes[] = { TEXT("1234"), TEXT("0000"), TEXT("9999") };

	// Who, Pawn and Resources belong to the server's side of the player; Answers listens on the
	// player's own machine.
	struct FPlayer
	{
		FTavrinBuilderId Who;
		APawn* Pawn = nullptr;
		UTavrinResourceComponent* Resources = nullptr;
		// The machine the player plays on: INDEX_NONE for the host, else the client's index.
		int32 ClientIndex = INDEX_NONE;
		// The lock answers the player's own builder handled.
		UTavrinDemoRequestLog* Answers = nullptr;
	};

	// One world that has a copy of the cupboard and the lock: the server's own, or a client's.
	struct FWatchedWorld
	{
		// Worlds holds the server at 0 and client N at N + 1, an order that the request methods
		// index by.
		UWorld* World = nullptr;
		int32 ClientIndex = INDEX_NONE;
		UTavrinDemoLockLog* LockLog = nullptr;
	};

	FString ListText(const TArray<FString>& Ids)
	{
		return Ids.Num() > 0 ? FString::Join(Ids, TEXT(",")) : FString(TEXT("none"));
	}

	// "363 Wood, 138 Stone"
	FString ItemsText(const TArray<FTavrinItemCost>& Items)
	{
		FString Text;
		for (const FTavrinItemCost& Item : Items)
		{
			Text += FString::Printf(TEXT("%s%d %s"), Text.IsEmpty() ? TEXT("") : TEXT(", "), Item.Count, *Item.ItemId.ToString());
		}
		return Text.IsEmpty() ? FString(TEXT("none")) : Text;
	}

	template <typename TEnum>
	FString EnumText(TEnum Value)
	{
		// Gives the bare value name, such as "Ok", from the reflection data, so TEnum has to be a
		// reflected enum.
		return StaticEnum<TEnum>()->GetNameStringByValue(int64(Value));
	}

	const TCHAR* YesNo(bool bValue)
	{
		return bValue ? TEXT("yes") : TEXT("no");
	}

	// Holds the state of one run. Building, Ward and Lock are the server's actors and stay null
	// until BuildCupboard and SpawnLock set them, so the methods that use them have to come later.
	// Out collects the report as the steps happen.
	class FGuardSession
	{
	public:
		explicit FGuardSession(FNetworkHost& InHost)
			: Host(InHost)
		{
		}

		FString Run();

	private:
		// Held by reference, so the host has to outlive the session.
		FNetworkHost& Host;
		TArray<FWatchedWorld> Worlds;
		// The host's player first, then each client's.
		TArray<FPlayer> Players;
		ATavrinBuilding* Building = nullptr;
		ATavrinWard* Ward = nullptr;
		ATavrinCodeLock* Lock = nullptr;
		FString Out;

		template <class T>
		T* CopyIn(const FWatchedWorld& Watched, T* ServerActor) const
		{
			// For a client this can be null, as when the actor has not reached it yet, so callers
			// check the result before using it.
			return Watched.ClientIndex == INDEX_NONE ? ServerActor : Host.FindReplica(Watched.ClientIndex, ServerActor);
		}

		void Step(int32 Count);
		bool GatherPlayers();
		bool BuildCupboard();
		void AuthorizePlayers();
		void StockCupboard();
		void AppendCupboards();
		void SpawnLock();
		void EnterWrongCodes(const FPlayer& Guesser);
		void AppendLocks();
		FString ResourcesText(const FPlayer& Player) const;
		FString ProtectedText() const;
		FString LockResultText(const FPlayer& Player, ETavrinLockAction Action, const FString& Code);
		ETavrinLockResult RequestLock(const FPlayer& Player, ETavrinLockAction Action, const FString& Code, float& OutLockoutSeconds);
		ETavrinResult RequestWard(const FPlayer& Player, ETavrinWardAction Action, FName ItemId, int32 Count);
		void StandPlayersBeside(const AActor* Target) const;
		UTavrinBuilderComponent* OwnBuilder(const FPlayer& Player) const;
		FString ServerAdapterName(const FPlayer& Player) const;
	};

	// A client's copy of the lock arrives with a step; it is watched from then on.
	void FGuardSession::Step(int32 Count)
	{
		for (int32 Frame = 0; Frame < Count; ++Frame)
		{
			// Steps one at a time, so that a lock copy is found right after the step that brought
			// it and not after the whole count.
			Host.Step();
			for (FWatchedWorld& Watched : Worlds)
			{
				const ATavrinCodeLock* Copy = Lock ? CopyIn(Watched, Lock) : nullptr;
				// The missing log is the sign that this world is not watched yet, so each world
				// gets one log however many steps follow.
				if (Copy && !Watched.LockLog)
				{
					Watched.LockLog = NewObject<UTavrinDemoLockLog>();
					Watched.LockLog->Watch(Copy->Lock);
				}
			}
		}
	}

	// Each player's inventory on the server (TavrinDemoResources), given by the base's tool actions or now.
	bool FGuardSession::GatherPlayers()
	{
		// The host comes first and client N at N + 1, the same order as Worlds.
		TArray<APlayerController*> Controllers = { Host.GetHostController() };
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Controllers.Add(Host.GetServerControllerOf(Client));
		}
		for (int32 Index = 0; Index < Controllers.Num(); ++Index)
		{
			APawn* Pawn = Controllers[Index] ? Controllers[Index]->GetPawn() : nullptr;
			// One missing pawn ends the whole gathering, and Run then gives up, so later steps can
			// rely on a full Players array.
			if (!Pawn)
			{
				return false;
			}
			FPlayer& Player = Players.AddDefaulted_GetRef();
			Player.Pawn = Pawn;
			Player.Who = UTavrinBuilderComponent::GetBuilderIdForActor(Pawn);
			Player.Resources = TavrinDemoResources::Give(Pawn);
			// Turns the place in the list back into a client index: 0 becomes INDEX_NONE, 1
			// becomes client 0, 2 becomes client 1.
			Player.ClientIndex = Index == 0 ? INDEX_NONE : Index - 1;
			// Answers are raised on the player's own builder, so for a client the listener goes on
			// its replica of the pawn and not on the server's pawn.
			const APawn* Own = Index == 0 ? Pawn : Host.FindReplica(Index - 1, Pawn);
			Player.Answers = NewObject<UTavrinDemoRequestLog>();
			Player.Answers->ListenToLockResults(Own ? Own->FindComponentByClass<UTavrinBuilderComponent>() : nullptr);
			Player.Answers->ListenToWardResults(Own ? Own->FindComponentByClass<UTavrinBuilderComponent>() : nullptr);
		}
		TArray<FString> Holdings;
		for (const FPlayer& Player : Players)
		{
			Holdings.Add(ResourcesText(Player));
		}
		Out += FString::Printf(TEXT("  on the server each player's pawn was given a %s: %s\n"), *UTavrinResourceComponent::StaticClass()->GetName(),
			*FString::Join(Holdings, TEXT("; ")));
		return true;
	}

	// Returns false with the reason already written to Out, so Run just returns the text. On
	// success Building and Ward are set for the rest of the session.
	bool FGuardSession::BuildCupboard()
	{
		const UTavrinPieceSet* Set = UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
		UTavrinPieceDefinition* Foundation = Set ? Set->FindPiece(FName(TEXT("Foundation"))) : nullptr;
		UTavrinPieceDefinition* Cupboard = Set ? Set->FindPiece(FName(TEXT("ToolCupboard"))) : nullptr;
		if (!Foundation || !Cupboard)
		{
			Out += TEXT("  (the default piece set lacks the foundation or the tool cupboard)\n");
			return false;
		}
		Building = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(GuardOrigin, FRotator(0.0f, 0.0f, 0.0f));
		Building->SetOwnerInfo(Players[0].Who.PlayerId, -1);
		const FTransform Origin = Building->GetActorTransform();
		const int32 FoundationId = Building->AddPiece(Foundation, 0, Origin, TArray<float>(), true, -1.0f, 0);
		// The left transform applies first, so the offset is local to the building: with no
		// rotation, 60 along x from (-700, 900, 0) gives (-640, 900, 0).
		const int32 CupboardId = Building->AddPiece(Cupboard, 0, FTransform(FVector(60.0f, 0.0f, 0.0f)) * Origin, TArray<float>(), false, -1.0f, 0);
		// The piece's actor is made by the building; the cast leaves Ward null if it is of another
		// class.
		Ward = Cast<ATavrinWard>(Building->GetPieceActor(CupboardId));
		// An id of 0 means that the foundation was not added.
		if (!FoundationId || !Ward)
		{
			Out += TEXT("  (the tool cupboard has no cupboard actor)\n");
			return false;
		}
		Out += FString::Printf(TEXT("  ATavrinBuilding spawned at (%.0f, %.0f, %.0f) for %s; AddPiece gave Foundation %d; ToolCupboard %d, its actor a %s\n"),
			GuardOrigin.X, GuardOrigin.Y, GuardOrigin.Z, *Building->GetOwnerId(), FoundationId, CupboardId, *Ward->GetClass()->GetName());
		return true;
	}

	// The host's player asks with its builder id; the first client's player uses the cupboard, as
	// another product's interaction system would.
	void FGuardSession::AuthorizePlayers()
	{
		const FPlayer& Owner = Players[0];
		const ETavrinResult Result = RequestWard(Owner, ETavrinWardAction::Authorize, NAME_None, 0);
		Out += FString::Printf(TEXT("  %s Authorize (its builder's cupboard request): %s\n"), *Owner.Who.PlayerId, *EnumText(Result));

		// Exists because Run goes no further without at least one client.
		const FPlayer& Friend = Players[1];
		UTavrinUsableComponent* Usable = Ward->FindComponentByClass<UTavrinUsableComponent>();
		FText Prompt;
		// Fills Prompt as well as answering; without a usable component Prompt stays empty and is
		// printed that way.
		const bool bUsable = Usable && Usable->SorvaneGetInteraction(Friend.Pawn, Prompt);
		if (bUsable)
		{
			Usable->SorvaneInteract(Friend.Pawn);
		}
		// The interaction's own outcome is not read, so the cupboard is asked afterwards whether
		// the player is now authorized. This runs directly on the server's actors and needs no
		// wait for an answer.
		Out += FString::Printf(TEXT("  %s uses it through its %s (\"%s\"): %s\n"), *Friend.Who.PlayerId, *UTavrinUsableComponent::StaticClass()->GetName(),
			*Prompt.ToString(), Ward->IsAuthorized(Friend.Who) ? TEXT("authorized") : TEXT("not authorized"));
	}

	void FGuardSession::StockCupboard()
	{
		TMap<FName, float> Rates;
		Rates.Add(Wood, WoodPerDay);
		Rates.Add(Stone, StonePerDay);
		int32 Covered = 0;
		for (const int32 Id : Building->GetPieceIds())
		{
			// Tests the location of each piece, so with the foundation and the cupboard both in
			// range Covered is 2.
			Covered += Ward->CoversLocation(Building->GetPieceTransform(Id).GetLocation()) ? 1 : 0;
		}
		// Comes before the Fill request, which is measured in days of upkeep and so needs the
		// rates.
		Ward->SetUpkeep(Rates, Covered);
		Out += FString::Printf(TEXT("  server SetUpkeep: %.1f Wood and %.1f Stone a day for the %d pieces it covers; protected %s\n"),
			WoodPerDay, StonePerDay, Covered, *ProtectedText());

		const FPlayer& Owner = Players[0];
		const ETavrinResult Filled = RequestWard(Owner, ETavrinWardAction::Fill, NAME_None, 0);
		Out += FString::Printf(TEXT("  %s Fill (%.0f days of upkeep) through %s: %s; %s; protected %s\n"), *Owner.Who.PlayerId, Ward->FillDays,
			*ServerAdapterName(Owner), *EnumText(Filled), *ResourcesText(Owner), *ProtectedText());

		const FPlayer& Friend = Players[1];
		// RequestWard waits for the answer, so the wood is settled before the stone is asked for
		// and each result belongs to its own deposit.
		const ETavrinResult WoodIn = RequestWard(Friend, ETavrinWardAction::Deposit, Wood, DepositWood);
		const ETavrinResult StoneIn = RequestWard(Friend, ETavrinWardAction::Deposit, Stone, DepositStone);
		Out += FString::Printf(TEXT("  %s Deposit %d Wood: %s, Deposit %d Stone: %s; %s; protected %s\n"), *Friend.Who.PlayerId, DepositWood, *EnumText(WoodIn),
			DepositStone, *EnumText(StoneIn), *ResourcesText(Friend), *ProtectedText());
	}

	void FGuardSession::AppendCupboards()
	{
		for (const FWatchedWorld& Watched : Worlds)
		{
			// Reads each world's own copy, so the lines show what replication delivered and not
			// the server's figures repeated.
			const ATavrinWard* Copy = CopyIn(Watched, Ward);
			if (!Copy)
			{
				Out += FString::Printf(TEXT("  %-13s no cupboard\n"), *Watched.World->GetName());
				continue;
			}
			Out += FString::Printf(TEXT("  %-13s cupboard: authorized %s; stored %s; upkeep per day %s; protected %s; covers %d pieces\n"), *Watched.World->GetName(),
				*ListText(Copy->GetAuthorizedIds()), *ItemsText(Copy->GetStored()), *ItemsText(Copy->GetUpkeepPerDay()),
				*ATavrinWard::FormatDuration(Copy->GetProtectedSeconds()).ToString(), Copy->GetCoveredPieces());
		}
	}

	void FGuardSession::SpawnLock()
	{
		// This local is the lock's position and hides the outer Beside, which is the players'
		// offset from what they work on.
		const FVector Beside = Ward->GetActorLocation() + FVector(0.0f, 80.0f, 0.0f);
		Lock = Host.GetServerWorld()->SpawnActor<ATavrinCodeLock>(Beside, FRotator(0.0f, 0.0f, 0.0f));
		// Set before the first step after the spawn and before any code is requested.
		Lock->Lock->InstallerId = Players[0].Who.PlayerId;
		// The server's lock is watched at once, so its log hears changes from the start; the
		// clients' logs are added by Step when their copies arrive.
		Worlds[0].LockLog = NewObject<UTavrinDemoLockLog>();
		Worlds[0].LockLog->Watch(Lock->Lock);
		Out += FString::Printf(TEXT("  ATavrinCodeLock spawned at (%.0f, %.0f, %.0f), installer %s; codes have %d digits\n"), Beside.X, Beside.Y, Beside.Z,
			*Lock->Lock->GetInstallerId(), Lock->Lock->GetCodeLength());
	}

	// Movement does not replicate on this platform: each pawn is stood beside Target on every machine.
	void FGuardSession::StandPlayersBeside(const AActor* Target) const
	{
		// All players are put on the same point, 200 back along x from Target. Run calls this
		// again for the lock, after the step that follows its spawn.
		const FVector Where = Target->GetActorLocation() + Beside;
		for (const FPlayer& Player : Players)
		{
			for (const FWatchedWorld& Watched : Worlds)
			{
				if (APawn* Copy = CopyIn(Watched, Player.Pawn))
				{
					Copy->SetActorLocation(Where);
				}
			}
		}
	}

	// What pays for the player's cupboard requests on the server: its builder's cost adapter.
	FString FGuardSession::ServerAdapterName(const FPlayer& Player) const
	{
		// Looks at the server's pawn, not the player's own copy, because payment happens on the
		// server.
		UTavrinBuilderComponent* Builder = Player.Pawn->FindComponentByClass<UTavrinBuilderComponent>();
		const UTavrinCostAdapter* Paying = Builder ? Builder->GetCostAdapter() : nullptr;
		return Paying ? Paying->GetClass()->GetName() : FString(TEXT("no adapter"));
	}

	UTavrinBuilderComponent* FGuardSession::OwnBuilder(const FPlayer& Player) const
	{
		// INDEX_NONE picks Worlds[0], client 0 picks Worlds[1]. The result is null if the pawn has
		// no copy there or no builder.
		const APawn* Pawn = CopyIn(Worlds[Player.ClientIndex == INDEX_NONE ? 0 : Player.ClientIndex + 1], Player.Pawn);
		return Pawn ? Pawn->FindComponentByClass<UTavrinBuilderComponent>() : nullptr;
	}

	// The player's cupboard request through its own builder, on its own machine's copy of the
	// cupboard, as the cupboard screen sends it; answered as the keypad's requests are.
	ETavrinResult FGuardSession::RequestWard(const FPlayer& Player, ETavrinWardAction Action, FName ItemId, int32 Count)
	{
		UTavrinBuilderComponent* Builder = OwnBuilder(Player);
		ATavrinWard* OwnWard = CopyIn(Worlds[Player.ClientIndex == INDEX_NONE ? 0 : Player.ClientIndex + 1], Ward);
		if (!Builder || !OwnWard)
		{
			return ETavrinResult::NoPiece;
		}
		// Counted before the request is sent, because the host's answer may arrive inside the call
		// itself; the loop then ends without a single step. With 2 answers already held, it waits
		// for the third.
		const int32 Answered = Player.Answers->WardAnswers.Num();
		Builder->RequestWardAction(OwnWard, Action, ItemId, Count);
		for (int32 Frame = 0; Frame < MaxAnswerSteps && Player.Answers->WardAnswers.Num() == Answered; ++Frame)
		{
			Step(1);
		}
		// Pending here means that no answer came within MaxAnswerSteps steps.
		return Player.Answers->WardAnswers.Num() > Answered ? Player.Answers->WardAnswers.Last() : ETavrinResult::Pending;
	}

	// The player's keypad request through its own builder, on its own machine's copy of the lock:
	// the host's runs at once, a client's goes as its builder's server call and is answered to it
	// alone. The code goes into the call and nowhere else.
	ETavrinLockResult FGuardSession::RequestLock(const FPlayer& Player, ETavrinLockAction Action, const FString& Code, float& OutLockoutSeconds)
	{
		UTavrinBuilderComponent* Builder = OwnBuilder(Player);
		ATavrinCodeLock* OwnLock = CopyIn(Worlds[Player.ClientIndex == INDEX_NONE ? 0 : Player.ClientIndex + 1], Lock);
		// Cleared first so that each early return leaves 0, which EnterWrongCodes reads as not
		// locked out.
		OutLockoutSeconds = 0.0f;
		if (!Builder || !OwnLock)
		{
			return ETavrinLockResult::NoLock;
		}
		// Waits in the same way as RequestWard: the count taken before the call tells a new answer
		// from older ones.
		const int32 Answered = Player.Answers->LockAnswers.Num();
		Builder->RequestLockAction(OwnLock->Lock, Action, Code);
		for (int32 Frame = 0; Frame < MaxAnswerSteps && Player.Answers->LockAnswers.Num() == Answered; ++Frame)
		{
			Step(1);
		}
		if (Player.Answers->LockAnswers.Num() == Answered)
		{
			// An unanswered request gives the same result as a missing lock, so NoLock in the
			// report can mean either.
			return ETavrinLockResult::NoLock;
		}
		OutLockoutSeconds = Player.Answers->LockAnswers.Last().LockoutSeconds;
		return Player.Answers->LockAnswers.Last().Result;
	}

	// "Player256 SetCode: Ok".
	FString FGuardSession::LockResultText(const FPlayer& Player, ETavrinLockAction Action, const FString& Code)
	{
		// Returns only the result, such as "Ok", with the seconds left added for a lock-out; the
		// player and the action are put in front by Run.
		float LockoutSeconds = 0.0f;
		const ETavrinLockResult Result = RequestLock(Player, Action, Code, LockoutSeconds);
		FString Text = EnumText(Result);
		if (Result == ETavrinLockResult::LockedOut)
		{
			Text += FString::Printf(TEXT(" (%.0f s left)"), LockoutSeconds);
		}
		return Text;
	}

	// Wrong codes until the lock shuts the guesser out; each lock-out lasts longer than the last.
	void FGuardSession::EnterWrongCodes(const FPlayer& Guesser)
	{
		TArray<FString> Results;
		float LockoutSeconds = 0.0f;
		// Goes on until an answer carries lock-out time. The modulo repeats the list: attempts 0,
		// 1, 2 and 3 enter 1234, 0000, 9999 and 1234 again.
		for (int32 Attempt = 0; Attempt < MaxWrongCodes && LockoutSeconds <= 0.0f; ++Attempt)
		{
			const ETavrinLockResult Result = RequestLock(Guesser, ETavrinLockAction::EnterCode, WrongCodes[Attempt % UE_ARRAY_COUNT(WrongCodes)], LockoutSeconds);
			Results.Add(EnumText(Result));
		}
		Out += FString::Printf(TEXT("  %s EnterCode with wrong codes: %s (locked out for %.0f s)\n"), *Guesser.Who.PlayerId, *FString::Join(Results, TEXT(", ")), LockoutSeconds);
	}

	void FGuardSession::AppendLocks()
	{
		for (const FWatchedWorld& Watched : Worlds)
		{
			ATavrinCodeLock* Copy = CopyIn(Watched, Lock);
			// What guards the lock actor is its own lock component, as its lockable answer says.
			const UTavrinCodeLockComponent* State = Copy ? ITavrinLockable::Execute_TavrinGetLock(Copy) : nullptr;
			if (!State)
			{
				Out += FString::Printf(TEXT("  %-13s no code lock\n"), *Watched.World->GetName());
				continue;
			}
			// A world whose log was never attached counts as having heard 0 changes.
			const int32 Heard = Watched.LockLog ? Watched.LockLog->GetChangesHeard() : 0;
			Out += FString::Printf(TEXT("  %-13s code lock: has code %s, locked %s, guest code %s; installer %s; authorized %s; guests %s; OnLockStateChanged raised %d time%s\n"),
				*Watched.World->GetName(), YesNo(State->HasCode()), YesNo(State->IsLocked()), YesNo(State->HasGuestCode()), *State->GetInstallerId(),
				*ListText(State->AuthorizedIds), *ListText(State->GuestIds), Heard, Heard == 1 ? TEXT("") : TEXT("s"));
		}
	}

	FString FGuardSession::ResourcesText(const FPlayer& Player) const
	{
		return TavrinDemoResources::Text(Player.Pawn, Player.Who.PlayerId);
	}

	FString FGuardSession::ProtectedText() const
	{
		// Read from the server's cupboard, so it is up to date straight after a request without
		// waiting for replication.
		const FString Text = ATavrinWard::FormatDuration(Ward->GetProtectedSeconds()).ToString();
		return Ward->IsOutOfUpkeep() ? Text + TEXT(" (out of upkeep)") : Text;
	}

	FString FGuardSession::Run()
	{
		// Has to be filled before the first Step or request, as both go through Worlds. The server
		// must come first.
		Worlds.Add({ Host.GetServerWorld(), INDEX_NONE, nullptr });
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Worlds.Add({ Host.GetClientWorld(Client), Client, nullptr });
		}

		Out += TEXT("\n== Tool cupboard on a new foundation, stocked for its upkeep ==\n");
		// The client count is tested first, so GatherPlayers does not run without a client and
		// Players[1] exists from here on.
		if (Host.GetNumClients() < 1 || !GatherPlayers())
		{
			return Out + TEXT("  (the session has no client, or a player has no pawn)\n");
		}
		if (!BuildCupboard())
		{
			return Out;
		}
		// The cupboard's actor reaches the clients with a step.
		Step(1);
		StandPlayersBeside(Ward);
		AuthorizePlayers();
		StockCupboard();
		// Gives the stock and the authorizations time to reach the clients before their copies are
		// printed.
		Step(StepsAfterChange);
		AppendCupboards();

		// With one client, its player is both the friend and the one who guesses.
		const FPlayer& Owner = Players[0];
		// These references stay valid because Players does not grow after GatherPlayers.
		const FPlayer& Friend = Players[1];
		const FPlayer& Guesser = Players.Last();
		Out += TEXT("\n== Code lock beside the cupboard: codes set, a guest let in, a guesser locked out ==\n");
		SpawnLock();
		// The lock has to reach the clients first; without a copy of it their requests would
		// return NoLock unsent.
		Step(1);
		StandPlayersBeside(Lock);
		Out += FString::Printf(TEXT("  %s SetCode: %s\n"), *Owner.Who.PlayerId, *LockResultText(Owner, ETavrinLockAction::SetCode, OwnerCode));
		Out += FString::Printf(TEXT("  %s SetGuestCode: %s\n"), *Owner.Who.PlayerId, *LockResultText(Owner, ETavrinLockAction::SetGuestCode, GuestCode));
		Out += FString::Printf(TEXT("  %s EnterCode with the guest code: %s\n"), *Friend.Who.PlayerId, *LockResultText(Friend, ETavrinLockAction::EnterCode, GuestCode));
		Step(1);
		EnterWrongCodes(Guesser);
		// Sent straight after the guessing, to show the answer given while a lock-out still runs.
		Out += FString::Printf(TEXT("  %s EnterCode once more: %s\n"), *Guesser.Who.PlayerId, *LockResultText(Guesser, ETavrinLockAction::EnterCode, WrongCodes[0]));
		// One second past the end of the lock-out: with 60 s left, the host moves on 61 s.
		const float Wait = Lock->Lock->GetLockoutRemaining(Guesser.Who.PlayerId) + 1.0f;
		Host.StepWithDelta(Wait);
		Out += FString::Printf(TEXT("  the server's clock moves on %.0f s in one step\n"), Wait);
		// The second round comes after the first lock-out has run out, so its time can be compared
		// with the first.
		EnterWrongCodes(Guesser);
		// Locking needs no code, so an empty one is sent.
		Out += FString::Printf(TEXT("  %s Lock: %s\n"), *Owner.Who.PlayerId, *LockResultText(Owner, ETavrinLockAction::Lock, FString()));
		Step(StepsAfterChange);
		AppendLocks();
		return Out;
	}
}

FString TavrinDemoGuard::Describe(FNetworkHost& Host)
{
	// The session ends with this call, but the building, the cupboard and the lock are not
	// destroyed: they stay in the host's worlds for whatever runs on it next.
	FGuardSession Session(Host);
	return Session.Run();
}
