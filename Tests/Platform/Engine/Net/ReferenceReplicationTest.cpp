// Object references wherever replicated state or remote calls carry them: inside structs, fixed and
// dynamic arrays and fast-array items; references that resolve late; run-time components.
#include "NetTestHost.h"
#include "NetReferenceTestTypes.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/UObjectGlobals.h"
#include <gtest/gtest.h>

namespace
{
	/** The client world's journal entries that start with Prefix. */
	TArray<FString> EntriesOf(int32 ClientIndex, const TCHAR* Prefix)
	{
		// Journal order is kept, so callers can compare whole lists. A short prefix gathers
		// several kinds of entry: "PostReplicated" matches both the Add and the Change entries.
		TArray<FString> Result;
		for (const FString& Entry : FNetTestJournal::Of(FNetTestHost::ClientName(ClientIndex)))
		{
			if (Entry.StartsWith(Prefix))
			{
				Result.Add(Entry);
			}
		}
		return Result;
	}

	// An owner is needed only where the client calls a Server function on the linker; the other
	// tests leave it out.
	ANetTestLinker* SpawnLinker(FNetTestHost& Host, AActor* Owner = nullptr)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		return Host.GetServerWorld()->SpawnActor<ANetTestLinker>(FVector::ZeroVector, FRotator::ZeroRotator, Params);
	}

	// Actors are held back here, on the sending side.
	UNetConnection* ServerSideOf(FNetTestHost& Host, int32 ClientIndex)
	{
		return Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[ClientIndex];
	}

	// Unavailable assets and the count of pending references belong to the receiving side, so they
	// are reached through the client's driver.
	UNetDriver* ClientDriverOf(FNetTestHost& Host, int32 ClientIndex)
	{
		return Host.GetClientWorld(ClientIndex)->GetNetDriver();
	}

	/** What keeps a reference from resolving on client 0 until it is released. */
	enum class EWait
	{
		// The server does not open the actor on client 0, so the reference arrives before its
		// target.
		HeldActor,
		// The client's driver treats the asset's path as not loaded, though the object exists in
		// the process.
		UnavailableAsset,
	};

	/** A referenced object client 0 does not have until Release: an actor held back, or an asset it has not loaded. */
	struct FLateObject
	{
		// Held by reference, so the host must outlive this object; the tests declare the host
		// first.
		FNetTestHost& Host;
		EWait Wait;
		// Stays null when the wait is for an asset.
		AActor* Actor = nullptr;
		// A class object stands for the asset. Both worlds live in one process and share it, so
		// the same pointer is what is sent and what is expected. It is set for both waits but used
		// only for UnavailableAsset.
		UObject* Asset = UNetTestGauge::StaticClass();

		// Must run before the step that sends the reference, or the client could resolve it at
		// once and nothing would be late.
		FLateObject(FNetTestHost& InHost, EWait InWait)
			: Host(InHost)
			, Wait(InWait)
		{
			if (Wait == EWait::HeldActor)
			{
				Actor = Host.SpawnOnServer();
				// Held straight after the spawn, with no step between, so the opening never leaves
				// early.
				FNetTestAccess::HoldActor(ServerSideOf(Host, 0), Actor);
			}
			else
			{
				FNetTestAccess::MakeAssetPathUnavailable(ClientDriverOf(Host, 0), Asset->GetPathName());
			}
		}

		/** What the server's state names. */
		UObject* Sent() const { return Wait == EWait::HeldActor ? (UObject*)Actor : Asset; }

		// Lifts the obstacle only. The tests step the host once afterwards before they expect the
		// reference to resolve.
		void Release()
		{
			if (Wait == EWait::HeldActor)
			{
				FNetTestAccess::ReleaseActor(ServerSideOf(Host, 0), Actor);
			}
			else
			{
				FNetTestAccess::ReleaseAssetPath(ClientDriverOf(Host, 0), Asset->GetPathName());
			}
		}

		/** What client 0 should hold once it is released. */
		UObject* Expected() const { return Wait == EWait::HeldActor ? (UObject*)Host.FindReplica(0, Actor) : Asset; }
	};
}

TEST(NetReferenceReplication, AFastArrayItemNamingAnObjectNotThereYetIsDeliveredAgainAsAChange)
{
	for (const EWait Wait : {EWait::UnavailableAsset, EWait::HeldActor})
	{
		SCOPED_TRACE(Wait == EWait::HeldActor ? "actor not open yet" : "asset not loaded yet");
		FNetTestHost Host(NM_DedicatedServer, 1);
		Host.Step();
		UNetDriver* Client = ClientDriverOf(Host, 0);
		// References pending for other reasons are counted too, so the tests compare with this
		// start value and not with zero.
		const int32 Baseline = FNetTestAccess::GetPendingReferenceCount(Client);
		FLateObject Late(Host, Wait);
		ANetTestLinker* Linker = SpawnLinker(Host);
		// The returned reference is filled in before the second AddPiece, because growing the
		// array may move its items and leave the reference dangling.
		FNetTestPiece& Piece = Linker->AddPiece(nullptr, 1);
		if (Wait == EWait::HeldActor)
		{
			// No dirty mark is needed here: no exchange has happened since the item was added, so
			// its first delivery carries the anchor.
			Piece.Anchor = Late.Actor;
		}
		else
		{
			Piece.Definition = Late.Asset;
		}
		// This item's reference resolves at once. It shows that a waiting neighbour neither holds
		// it back nor has it notified twice.
		Linker->AddPiece(UNetTestPart::StaticClass(), 2);
		Host.Step();

		ANetTestLinker* Replica = Host.FindReplica(0, Linker);
		ASSERT_NE(Replica, nullptr);
		// An unresolved reference does not keep its item, or the array, from arriving.
		ASSERT_EQ(Replica->Pieces.Items.Num(), 2);
		EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(Client), Baseline + 1);
		Host.Step(2);
		// The prefix also matches change entries, so this list proves that two more steps of
		// waiting notified nothing.
		EXPECT_EQ(EntriesOf(0, TEXT("PostReplicated")), (TArray<FString>{TEXT("PostReplicatedAdd 1 none none"), TEXT("PostReplicatedAdd 2 NetTestPart none")}));

		Late.Release();
		Host.Step();
		// Found by its slot, so the check does not depend on the order of the replica's items.
		const FNetTestPiece* Delivered = Replica->Pieces.Items.FindByPredicate([](const FNetTestPiece& Each) { return Each.Slot == 1; });
		ASSERT_NE(Delivered, nullptr);
		EXPECT_EQ(Wait == EWait::HeldActor ? (UObject*)Delivered->Anchor : Delivered->Definition, Late.Expected());
		// An entry gives the slot, then the definition, then the anchor. The late actor's name
		// therefore stands last and the late asset's name stands before "none".
		const FString Change = Wait == EWait::HeldActor
			? TEXT("PostReplicatedChange 1 none ") + NetTestNameOf(Late.Expected())
			: TEXT("PostReplicatedChange 1 ") + NetTestNameOf(Late.Expected()) + TEXT(" none");
		// One change entry in all: the item in slot 2 is not delivered again along with the late
		// one.
		EXPECT_EQ(EntriesOf(0, TEXT("PostReplicatedChange")), TArray<FString>{Change});
		EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(Client), Baseline);
		// The delivery again changes nothing of the item's identity.
		EXPECT_EQ(Delivered->ReplicationID, Linker->Pieces.Items[0].ReplicationID);
	}
}

TEST(NetReferenceReplication, APendingFastArrayItemIsSupersededByItsNewerValueOrItsRemoval)
{
	struct FCase
	{
		const char* Name;
		bool bRemove;
		const char* ExpectedChanges;
	};
	const FCase Cases[] = {
		{"changed to an asset that is there", false, "PostReplicatedChange 1 NetTestPart none"},
		{"removed", true, ""},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FNetTestHost Host(NM_DedicatedServer, 1);
		Host.Step();
		UNetDriver* Client = ClientDriverOf(Host, 0);
		const int32 Baseline = FNetTestAccess::GetPendingReferenceCount(Client);
		FLateObject Late(Host, EWait::UnavailableAsset);
		ANetTestLinker* Linker = SpawnLinker(Host);
		Linker->AddPiece(Late.Sent(), 1);
		Host.Step();
		// Shows that the first value really waits; otherwise there would be nothing to supersede.
		EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(Client), Baseline + 1);

		if (Case.bRemove)
		{
			// A removed item is no longer there to be marked, so the removal is announced by
			// marking the array itself.
			Linker->Pieces.Items.Reset();
			Linker->Pieces.MarkArrayDirty();
		}
		else
		{
			Linker->Pieces.Items[0].Definition = UNetTestPart::StaticClass();
			// The item is edited in place, so it must be marked dirty for the new value to be
			// sent.
			Linker->Pieces.MarkItemDirty(Linker->Pieces.Items[0]);
		}
		Host.Step();
		// Checked before the release, so it is the newer state that ended the wait and not the
		// asset becoming available.
		EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(Client), Baseline);
		Late.Release();
		// Gives a wait that was wrongly kept the chance to resolve and show itself in the checks
		// below.
		Host.Step();

		// The release brings back nothing the newer state replaced.
		const TArray<FString> Changes = EntriesOf(0, TEXT("PostReplicatedChange"));
		EXPECT_EQ(Joined(Changes), std::string(Case.ExpectedChanges));
		const ANetTestLinker* Replica = Host.FindReplica(0, Linker);
		ASSERT_NE(Replica, nullptr);
		// Stops the test before the index below if the item is missing.
		ASSERT_EQ(Replica->Pieces.Items.Num(), Case.bRemove ? 0 : 1);
		if (!Case.bRemove)
		{
			EXPECT_EQ(Replica->Pieces.Items[0].Definition, UNetTestPart::StaticClass());
		}
	}
}

namespace
{
	/** One place inside a replicated property that a reference can sit in, and how it reads on client 0. */
	struct FNestedCase
	{
		const char* Name;
		const TCHAR* NotifyPrefix;
		/** Whether the place can hold an asset as well as an actor. */
		bool bHoldsAssets;
		// Runs on the server's linker and fills in the reference and the plain values together, so
		// both go out in one exchange.
		void (*Set)(ANetTestLinker& Linker, UObject* Object);
		// Runs on the replica. Null means an unresolved reference, but also an array of the wrong
		// length, so a lost element cannot pass as resolved.
		UObject* (*Get)(const ANetTestLinker& Linker);
		/** The plain values beside the reference, which must arrive at once and survive the late resolve. */
		FString (*Beside)(const ANetTestLinker& Linker);
	};

	// Gives null for a class object, just as Cast<UClass> gives null for an actor. A setter can
	// thus offer the same object to both members of a link, and only the fitting one keeps it.
	AActor* AsActor(UObject* Object) { return Cast<AActor>(Object); }

	// The entries are plain function pointers, so the lambdas must not capture. Beside for the
	// struct in a dynamic array gives "2 3": two elements, and tags 1 and 2 added up, so losing
	// either element changes the text.
	const FNestedCase NestedCases[] = {
		{"struct member", TEXT("OnRep_Link"), true,
			[](ANetTestLinker& Linker, UObject* Object) { Linker.Link.Actor = AsActor(Object); Linker.Link.Asset = Cast<UClass>(Object); Linker.Link.Tag = 7; },
			[](const ANetTestLinker& Linker) -> UObject* { return Linker.Link.Actor ? (UObject*)Linker.Link.Actor : Linker.Link.Asset; },
			[](const ANetTestLinker& Linker) { return FString::FromInt(Linker.Link.Tag); }},
		{"fixed array element", TEXT("OnRep_Slots"), false,
			[](ANetTestLinker& Linker, UObject* Object) { Linker.Slots[0] = &Linker; Linker.Slots[1] = AsActor(Object); },
			[](const ANetTestLinker& Linker) -> UObject* { return Linker.Slots[1]; },
			[](const ANetTestLinker& Linker) { return NetTestNameOf(Linker.Slots[0]); }},
		{"dynamic array element", TEXT("OnRep_Actors"), false,
			[](ANetTestLinker& Linker, UObject* Object) { Linker.Actors = {&Linker, AsActor(Object)}; },
			[](const ANetTestLinker& Linker) -> UObject* { return Linker.Actors.Num() == 2 ? Linker.Actors[1] : nullptr; },
			[](const ANetTestLinker& Linker) { return FString::FromInt(Linker.Actors.Num()) + TEXT(" ") + NetTestNameOf(Linker.Actors.Num() ? Linker.Actors[0] : nullptr); }},
		{"struct in a dynamic array", TEXT("OnRep_Links"), true,
			[](ANetTestLinker& Linker, UObject* Object) { Linker.Links = {FNetTestLink{nullptr, nullptr, 1}, FNetTestLink{AsActor(Object), Cast<UClass>(Object), 2}}; },
			[](const ANetTestLinker& Linker) -> UObject* { return Linker.Links.Num() == 2 ? (Linker.Links[1].Actor ? (UObject*)Linker.Links[1].Actor : Linker.Links[1].Asset) : nullptr; },
			[](const ANetTestLinker& Linker) { return FString::FromInt(Linker.Links.Num()) + TEXT(" ") + FString::FromInt(Linker.Links.Num() == 2 ? Linker.Links[0].Tag + Linker.Links[1].Tag : 0); }},
	};
}

TEST(NetReferenceReplication, ReferencesInsideStructsAndArraysTravelAndResolveOnTheClient)
{
	for (const FNestedCase& Case : NestedCases)
	{
		SCOPED_TRACE(Case.Name);
		FNetTestHost Host(NM_DedicatedServer, 1);
		// Spawned and stepped before the linker, so the target is open on the client when the
		// reference arrives.
		ANetTestActor* Target = Host.SpawnOnServer();
		Host.Step();
		ANetTestLinker* Linker = SpawnLinker(Host);
		// Set before the linker's first exchange, so the reference travels with the linker's
		// opening.
		Case.Set(*Linker, Target);
		Host.Step();

		const ANetTestLinker* Replica = Host.FindReplica(0, Linker);
		ASSERT_NE(Replica, nullptr);
		ASSERT_NE(Host.FindReplica(0, Target), nullptr);
		EXPECT_EQ(Case.Get(*Replica), Host.FindReplica(0, Target));
		// The linker's own reference resolves to its replica too: a pointer never crosses worlds as it is.
		EXPECT_EQ(Case.Beside(*Replica), Case.Beside(*Linker).Replace(*Linker->GetName(), *Replica->GetName()));
	}
}

TEST(NetReferenceReplication, ReferencesInsideStructsAndArraysStayPendingAndNotifyAgainOnResolve)
{
	for (const FNestedCase& Case : NestedCases)
	{
		for (const EWait Wait : {EWait::HeldActor, EWait::UnavailableAsset})
		{
			// A place for actors only would store null for an asset, and nothing would wait. With
			// two places of each sort, six combinations run.
			if (Wait == EWait::UnavailableAsset && !Case.bHoldsAssets)
			{
				continue;
			}
			SCOPED_TRACE(std::string(Case.Name) + (Wait == EWait::HeldActor ? ", actor not open yet" : ", asset not loaded yet"));
			FNetTestHost Host(NM_DedicatedServer, 1);
			Host.Step();
			UNetDriver* Client = ClientDriverOf(Host, 0);
			const int32 Baseline = FNetTestAccess::GetPendingReferenceCount(Client);
			FLateObject Late(Host, Wait);
			ANetTestLinker* Linker = SpawnLinker(Host);
			Case.Set(*Linker, Late.Sent());
			Host.Step();

			ANetTestLinker* Replica = Host.FindReplica(0, Linker);
			ASSERT_NE(Replica, nullptr);
			EXPECT_EQ(Case.Get(*Replica), nullptr);
			// Kept as text, to show after the late resolve that the values beside the reference
			// were not touched.
			const FString BesideAtOnce = Case.Beside(*Replica);
			// The linker may have another name in each world, so the server's name in the text is
			// replaced by the replica's before comparing.
			EXPECT_EQ(BesideAtOnce, Case.Beside(*Linker).Replace(*Linker->GetName(), *Replica->GetName()));
			EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(Client), Baseline + 1);
			// The first notification comes with the arrival, while the reference still reads as
			// null.
			EXPECT_EQ(EntriesOf(0, Case.NotifyPrefix).Num(), 1);
			Host.Step(2);
			// Time alone resolves nothing; it takes the release.
			EXPECT_EQ(Case.Get(*Replica), nullptr);

			Late.Release();
			Host.Step();
			EXPECT_EQ(Case.Get(*Replica), Late.Expected());
			EXPECT_EQ(Case.Beside(*Replica), BesideAtOnce);
			EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(Client), Baseline);
			const TArray<FString> Notified = EntriesOf(0, Case.NotifyPrefix);
			// Must hold before Notified[1] is read.
			ASSERT_EQ(Notified.Num(), 2);
			EXPECT_TRUE(Notified[1].Contains(NetTestNameOf(Late.Expected()))) << *Notified[1];
			Host.Step();
			// The resolve is told once. A wait that was not removed would notify again in this
			// further step.
			EXPECT_EQ(EntriesOf(0, Case.NotifyPrefix).Num(), 2);
		}
	}
}

TEST(NetReferenceReplication, ARemoteCallWhoseReferencesDoNotResolveYetRunsAtOnceWithNone)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	Host.Step();
	FLateObject LateAsset(Host, EWait::UnavailableAsset);
	// Both kinds of late object go into the same call, so neither may delay it.
	FLateObject LateActor(Host, EWait::HeldActor);
	ANetTestLinker* Linker = SpawnLinker(Host);
	Host.Step();
	// The linker itself has to be open on the client, or the call would have no target there.
	ASSERT_NE(Host.FindReplica(0, Linker), nullptr);

	Linker->MulticastRefer(LateAsset.Sent(), LateActor.Actor);
	Host.Step();
	EXPECT_EQ(EntriesOf(0, TEXT("MulticastRefer")), TArray<FString>{TEXT("MulticastRefer none none")});

	// A call is not kept for later: resolving afterwards runs nothing again.
	LateAsset.Release();
	LateActor.Release();
	Host.Step(2);
	EXPECT_EQ(EntriesOf(0, TEXT("MulticastRefer")), TArray<FString>{TEXT("MulticastRefer none none")});
	// The same arguments again, now that both have been released, show that the earlier "none"
	// came from timing and not from the call.
	Linker->MulticastRefer(LateAsset.Sent(), LateActor.Actor);
	Host.Step();
	EXPECT_EQ(EntriesOf(0, TEXT("MulticastRefer")).Last(), TEXT("MulticastRefer ") + NetTestNameOf(LateAsset.Expected()) + TEXT(" ") + NetTestNameOf(LateActor.Expected()));
}

TEST(NetReferenceReplication, ARunTimeComponentIsReferencedByNameOnlyWhenNetAddressable)
{
	struct FCase
	{
		const char* Name;
		bool bRunTime;
		bool bNetAddressable;
		bool bExpectResolved;
	};
	const FCase Cases[] = {
		{"run-time, net-addressable", true, true, true},
		{"run-time, not marked", true, false, false},
		{"default subobject", false, false, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FNetTestHost Host(NM_DedicatedServer, 1);
		Host.Step();
		// Client 0's controller owns the linker, so that client may call ServerRefer on it later
		// in the test.
		ANetTestLinker* Linker = SpawnLinker(Host, Host.GetServerControllerOf(0));
		// The replica has to exist before both sides can add a part of the same name.
		Host.Step();
		ANetTestLinker* Replica = Host.FindReplica(0, Linker);
		ASSERT_NE(Replica, nullptr);

		// Both machines make the part with the same name, as an actor making its own render parts does.
		UActorComponent* ServerPart = Linker->Fixed;
		UActorComponent* ClientPart = Replica->Fixed;
		if (Case.bRunTime)
		{
			// The part is made separately in each world. The shared name is the only link between
			// the two objects, and the mark is set alike on both sides.
			ServerPart = Linker->AddRuntimePart(TEXT("Part0"), Case.bNetAddressable);
			ClientPart = Replica->AddRuntimePart(TEXT("Part0"), Case.bNetAddressable);
		}
		// The client's own object and not the server's; a part that cannot be addressed must read
		// as null.
		UActorComponent* Expected = Case.bExpectResolved ? ClientPart : nullptr;

		// The same part goes out by property and by call in one step, so both ways must follow the
		// same rule.
		Linker->Part = ServerPart;
		Linker->MulticastRefer(ServerPart, nullptr);
		Host.Step();
		EXPECT_EQ(Replica->Part, Expected);
		EXPECT_EQ(EntriesOf(0, TEXT("MulticastRefer")), TArray<FString>{TEXT("MulticastRefer ") + NetTestNameOf(Expected) + TEXT(" none")});
		// None is a value, not a wait.
		EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(ClientDriverOf(Host, 0)), 0);

		// And back: the owning client's request names its own part, the server finds its own.
		Replica->ServerRefer(ClientPart);
		// The request leaves in one step and runs on the server in the next.
		Host.Step(2);
		// EntriesOf reads client worlds only, so the server's journal is filtered here.
		TArray<FString> ServerRefers;
		for (const FString& Entry : FNetTestJournal::Of(Host.GetServerWorld()->GetName()))
		{
			if (Entry.StartsWith(TEXT("ServerRefer")))
			{
				ServerRefers.Add(Entry);
			}
		}
		// Exactly one entry even for the part that is not addressable: the call still runs, with
		// none as its argument.
		EXPECT_EQ(ServerRefers, TArray<FString>{TEXT("ServerRefer ") + NetTestNameOf(Case.bExpectResolved ? ServerPart : nullptr)});
	}
}

TEST(NetReferenceReplication, ANameArrivingForAComponentThatIsNotNetAddressableReadsAsNone)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestLinker* Linker = SpawnLinker(Host);
	Host.Step();
	// The parts are added on the server only, because the bytes below go straight to its driver
	// and no client takes part.
	Linker->AddRuntimePart(TEXT("Marked"), true);
	Linker->AddRuntimePart(TEXT("Unmarked"), false);
	UNetDriver* Server = Host.GetServerWorld()->GetNetDriver();
	// The id is written below as a single byte, which fits the wire form only for ids under 128.
	ASSERT_LT(Server->GetNetIdForActor(Linker), 128u);

	struct FCase
	{
		const char* Name;
		const TCHAR* Subobject;
		UObject* Expected;
	};
	const FCase Cases[] = {
		{"default subobject", TEXT("Fixed"), Linker->Fixed},
		{"run-time, net-addressable", TEXT("Marked"), StaticFindObjectFast(nullptr, Linker, FName(TEXT("Marked")))},
		{"run-time, not marked", TEXT("Unmarked"), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A subobject reference as a peer would write it by hand: its kind, the actor's net id, the name.
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		uint8 Kind = 2;
		uint8 NetId = (uint8)Server->GetNetIdForActor(Linker);
		FString Name = Case.Subobject;
		// The order must be the one in which SerializeObjectReference reads. The values are named
		// variables because an archive's operator takes a reference it could also write to.
		Writer << Kind << NetId << Name;
		FMemoryReader Reader(Bytes);
		// Starts as null, so the two resolving cases can pass only if the read sets it.
		UObject* Received = nullptr;
		Server->SerializeObjectReference(Reader, Received, UActorComponent::StaticClass());
		// The name of an unmarked part is well-formed input. It reads as none without failing the
		// archive, so what follows it in a packet could still be read.
		EXPECT_FALSE(Reader.IsError());
		EXPECT_EQ(Received, Case.Expected);
	}
}
