/*
 * Provides the actors, components and fast array that the replication tests send around, and the
 * journal that records what happened to them. Notifications, remote calls and play events add a
 * line under the name of the world they ran in, and tests read back one world's lines in order.
 * Since the journal outlives a single host, a test that counts entries has to reset it or allow
 * for earlier ones.
 */
#include "NetTestTypes.h"
#include "Net/UnrealNetwork.h"
#include "Engine/World.h"
#include "Components/SceneComponent.h"

TArray<FString>& FNetTestJournal::Get()
{
	// One list for the whole process, created on first use and shared by server and clients. It is
	// not locked, so entries have to be added from one thread at a time.
	static TArray<FString> Entries;
	return Entries;
}

void FNetTestJournal::Add(const UObject* Context, const FString& Event)
{
	// A null context or one without a world is filed under "NoWorld" instead of being dropped.
	const UWorld* World = Context ? Context->GetWorld() : nullptr;
	Get().Add((World ? World->GetName() : FString(TEXT("NoWorld"))) + TEXT(" ") + Event);
}

TArray<FString> FNetTestJournal::Of(const FString& WorldName)
{
	TArray<FString> Result;
	// The space belongs to the prefix: without it, a world named A1 would also collect the entries
	// of A10. Cutting off the same length leaves the bare event text.
	const FString Prefix = WorldName + TEXT(" ");
	for (const FString& Entry : Get())
	{
		if (Entry.StartsWith(*Prefix, ESearchCase::CaseSensitive))
		{
			Result.Add(Entry.RightChop(Prefix.Len()));
		}
	}
	return Result;
}

UNetTestGauge::UNetTestGauge()
{
	SetIsReplicatedByDefault(true);
}

void UNetTestGauge::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UNetTestGauge, Charge);
}

void UNetTestGauge::OnRep_Charge()
{
	// Uses the owning actor as context, so the entry is filed under that actor's world.
	FNetTestJournal::Add(GetOwner(), FString::Printf(TEXT("OnRep_Charge %d"), Charge));
}

ANetTestActor::ANetTestActor()
{
	SetReplicates(true);
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Gauge = CreateDefaultSubobject<UNetTestGauge>(TEXT("Gauge"));
}

void ANetTestActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ANetTestActor, Health);
	DOREPLIFETIME(ANetTestActor, Label);
	// The three conditions split the connections: the owner's alone, all but the owner's, and each
	// one once with the opening state.
	DOREPLIFETIME_CONDITION(ANetTestActor, OwnerSecret, COND_OwnerOnly);
	DOREPLIFETIME_CONDITION(ANetTestActor, OthersValue, COND_SkipOwner);
	DOREPLIFETIME_CONDITION(ANetTestActor, InitialValue, COND_InitialOnly);
	// Notifies on each receipt, even when the client already holds the value; Health, listed
	// without this, stays silent then.
	DOREPLIFETIME_CONDITION_NOTIFY(ANetTestActor, Pulse, COND_None, REPNOTIFY_Always);
	DOREPLIFETIME(ANetTestActor, Payload);
	DOREPLIFETIME(ANetTestActor, Target);
	DOREPLIFETIME(ANetTestActor, Watched);
	DOREPLIFETIME(ANetTestActor, Definition);
}

void ANetTestActor::BeginPlay()
{
	Super::BeginPlay();
	// Keeps the value seen at this moment, so a test can tell state that arrived before BeginPlay
	// from a later update.
	HealthAtBeginPlay = Health;
	FNetTestJournal::Add(this, FString::Printf(TEXT("BeginPlay Health=%d"), Health));
}

void ANetTestActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// Ending play for other reasons, such as the world being torn down, leaves no entry, so
	// "EndPlay" in the journal means destruction.
	if (EndPlayReason == EEndPlayReason::Destroyed)
	{
		FNetTestJournal::Add(this, TEXT("EndPlay"));
	}
	Super::EndPlay(EndPlayReason);
}

void ANetTestActor::OnRep_Health(int32 OldHealth)
{
	// Health already holds the received value here; the previous one is available through the
	// parameter alone.
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_Health %d->%d"), OldHealth, Health));
}

void ANetTestActor::OnRep_OwnerSecret()
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_OwnerSecret %d"), OwnerSecret));
}

void ANetTestActor::OnRep_Watched(ANetTestActor* OldWatched)
{
	// Logs whether there is a reference, not which one, so the entry does not depend on generated
	// actor names.
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_Watched %s->%s"), OldWatched ? TEXT("set") : TEXT("none"), Watched ? TEXT("set") : TEXT("none")));
}

void ANetTestActor::OnRep_Definition()
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_Definition %s"), Definition ? *Definition->GetName() : TEXT("none")));
}

void ANetTestActor::OnRep_Pulse()
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_Pulse %d"), Pulse));
}

// The new Health then replicates to the clients like any other change. From 100, calls with 3 and
// 4 give 107; adding 1 to 2147483647 gives -2147483648.
void ANetTestActor::ServerAdd_Implementation(int32 Amount)
{
	// A request's amount is whatever a client sent; it wraps rather than overflows.
	Health = (int32)((uint32)Health + (uint32)Amount);
	FNetTestJournal::Add(this, FString::Printf(TEXT("ServerAdd %d"), Amount));
}

void ANetTestActor::ServerPing_Implementation(int32 Value)
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("ServerPing %d"), Value));
}

void ANetTestActor::ClientShow_Implementation(int32 Value)
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("ClientShow %d"), Value));
}

void ANetTestActor::MulticastShow_Implementation(int32 Value)
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("MulticastShow %d"), Value));
}

void ANetTestHeir::ServerMark_Implementation(int32 Value)
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("ServerMark %d"), Value));
}

void ANetTestHeir::ClientAck_Implementation(int32 Value)
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("ClientAck %d"), Value));
}

UNetTestDial::UNetTestDial()
{
	SetIsReplicatedByDefault(true);
}

void UNetTestDial::ServerTurn_Implementation(int32 Value)
{
	// Kept on the dial itself besides the journal, so a test can check which dial received a call.
	Turns.Add(Value);
	// The dial's name is part of the entry because a console carries two dials with the same
	// owner, and the world name can't tell them apart.
	FNetTestJournal::Add(GetOwner(), FString::Printf(TEXT("%s ServerTurn %d"), *GetName(), Value));
}

void UNetTestDial::ClientReading_Implementation(int32 Value)
{
	FNetTestJournal::Add(GetOwner(), FString::Printf(TEXT("%s ClientReading %d"), *GetName(), Value));
}

void UNetTestDial::MulticastReading_Implementation(int32 Value)
{
	FNetTestJournal::Add(GetOwner(), FString::Printf(TEXT("%s MulticastReading %d"), *GetName(), Value));
}

ANetTestConsole::ANetTestConsole()
{
	SetReplicates(true);
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Dial = CreateDefaultSubobject<UNetTestDial>(TEXT("Dial"));
	Spare = CreateDefaultSubobject<UNetTestDial>(TEXT("Spare"));
	// The dial's constructor turns replication on, so it has to be turned off here. The console
	// thus has one replicated and one unreplicated component of the same class.
	Spare->SetIsReplicated(false);
}

ANetTestGameMode::ANetTestGameMode()
{
	DefaultPawnClass = ANetTestPawn::StaticClass();
}

namespace
{
	/** "<event> <label>=<amount> of <count>", and whether the item is inside the array it was given. */
	void JournalStack(const FNetTestStack& Stack, const FNetTestStackArray& Array, const TCHAR* Event)
	{
		// Compares addresses, not contents: with two items, the elements at GetData() and
		// GetData() + 1 pass, while an equal copy elsewhere is marked as outside. The test for an
		// empty array comes first, so no range is formed without items.
		const bool bInArray = Array.Items.Num() > 0 && &Stack >= Array.Items.GetData() && &Stack < Array.Items.GetData() + Array.Items.Num();
		FNetTestJournal::Add(Array.Owner, FString::Printf(TEXT("%s %s=%d of %d%s"), Event, *Stack.Label, Stack.Amount, Array.Items.Num(), bInArray ? TEXT("") : TEXT(" (outside the array)")));
	}
}

void FNetTestStack::PreReplicatedRemove(const FNetTestStackArray& InArraySerializer)
{
	JournalStack(*this, InArraySerializer, TEXT("PreReplicatedRemove"));
}

void FNetTestStack::PostReplicatedAdd(const FNetTestStackArray& InArraySerializer)
{
	JournalStack(*this, InArraySerializer, TEXT("PostReplicatedAdd"));
}

void FNetTestStack::PostReplicatedChange(const FNetTestStackArray& InArraySerializer)
{
	JournalStack(*this, InArraySerializer, TEXT("PostReplicatedChange"));
}

ANetTestInventory::ANetTestInventory()
{
	SetReplicates(true);
}

void ANetTestInventory::PostInitProperties()
{
	Super::PostInitProperties();
	// The item callbacks and JournalStack log through Owner, so it has to be this instance before
	// any item arrives.
	Stacks.Owner = this;
}

void ANetTestInventory::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ANetTestInventory, Stacks);
}

FNetTestStack& ANetTestInventory::AddStack(const FString& Label, int32 Amount)
{
	FNetTestStack& Stack = Stacks.Items.AddDefaulted_GetRef();
	Stack.Label = Label;
	Stack.Amount = Amount;
	// Marks the item for the next exchange, after its fields are set. Later edits through the
	// returned reference need another MarkItemDirty, and adding a further stack may move the array
	// and leave the reference dangling.
	Stacks.MarkItemDirty(Stack);
	return Stack;
}

// Returns the first match if labels repeat, or null if there is none. The pointer leads into the
// array, so it must not be kept across adding or removing stacks.
FNetTestStack* ANetTestInventory::FindStack(const FString& Label)
{
	return Stacks.Items.FindByPredicate([&Label](const FNetTestStack& Stack) { return Stack.Label == Label; });
}

void ANetTestInventory::OnRep_Stacks()
{
	// Logs the resulting count alone; which items came, changed or went is told by the item
	// callbacks.
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_Stacks %d"), Stacks.Items.Num()));
}
