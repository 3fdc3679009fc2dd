// Object references read by the receiving world: what the receiving property may hold decides what arrives.
#include "NetTestHost.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Net/NetTestAccess.h"
#include "Components/SceneComponent.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include <gtest/gtest.h>

namespace
{
	// Writes Sent as the server does and reads it back in client 0's world as a reference of class Required.
	UObject* SendToClient(FNetTestHost& Host, UObject* Sent, const UClass* Required)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		// The call takes the pointer by reference because the same function both writes and reads,
		// so a copy is passed and Sent stays untouched.
		UObject* Outgoing = Sent;
		Host.GetServerWorld()->GetNetDriver()->SerializeObjectReference(Writer, Outgoing, Required);
		FMemoryReader Reader(Bytes);
		UObject* Received = nullptr;
		Host.GetClientWorld(0)->GetNetDriver()->SerializeObjectReference(Reader, Received, Required);
		// An ill-fitting class is not a stream error: the reference is still read without one and
		// comes out as null.
		EXPECT_FALSE(Reader.IsError());
		return Received;
	}
}

TEST(NetObjectReference, AReferenceOfTheWrongClassArrivesAsNone)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer();
	// Actor must be open on the client before the cases run, or the reference would have no
	// replica to resolve to.
	Host.Step();
	ANetTestActor* Replica = Host.FindReplica(0, Actor);
	ASSERT_NE(Replica, nullptr);

	struct FCase
	{
		const char* Name;
		UObject* Sent;
		const UClass* Required;
		UObject* Expected;
	};
	// An actor or component arrives as the client's own counterpart, so Replica is expected and
	// not Actor. A class object is shared by the worlds of this process and arrives as the same
	// pointer. Required decides the rest: a base class accepts the object, an unrelated one turns
	// it into null.
	const FCase Cases[] = {
		{"actor as its own class", Actor, ANetTestActor::StaticClass(), Replica},
		{"actor as a base class", Actor, AActor::StaticClass(), Replica},
		{"actor as an unrelated actor class", Actor, ANetTestInventory::StaticClass(), nullptr},
		{"actor as a component class", Actor, UActorComponent::StaticClass(), nullptr},
		{"component as its own class", Actor->Gauge, UNetTestGauge::StaticClass(), Replica->Gauge},
		{"component as another component class", Actor->Gauge, USceneComponent::StaticClass(), nullptr},
		{"asset as its own class", ANetTestActor::StaticClass(), UClass::StaticClass(), ANetTestActor::StaticClass()},
		{"asset as an actor class", ANetTestActor::StaticClass(), AActor::StaticClass(), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(SendToClient(Host, Case.Sent, Case.Required), Case.Expected) << Case.Name;
	}
}

namespace
{
	// Filters the journal of client 0. The host's constructor resets the journal, so a new host
	// per case starts from an empty list.
	TArray<FString> WatchedNotifications()
	{
		TArray<FString> Result;
		for (const FString& Entry : FNetTestJournal::Of(FNetTestHost::ClientName(0)))
		{
			if (Entry.Contains(TEXT("OnRep_Watched")))
			{
				Result.Add(Entry);
			}
		}
		return Result;
	}
}

TEST(NetObjectReference, AReferenceToAnActorNotOpenYetIsPendingUntilItOpens)
{
	struct FCase
	{
		const char* Name;
		bool bReplaceBeforeRelease;
		bool bExpectResolved;
	};
	const FCase Cases[] = {
		{"resolves on release and notifies again", false, true},
		{"a newer value supersedes the pending one", true, false},
	};
	for (const FCase& Case : Cases)
	{
		FNetTestHost Host(NM_DedicatedServer, 1);
		UNetConnection* Connection = Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0];
		UNetDriver* ClientDriver = Host.GetClientWorld(0)->GetNetDriver();
		ANetTestActor* Pointer = Host.SpawnOnServer();
		ANetTestActor* Pointee = Host.SpawnOnServer();
		// The hold comes before the first step; otherwise both actors could open together and
		// nothing would be left pending.
		FNetTestAccess::HoldActor(Connection, Pointee);
		Pointer->Watched = Pointee;
		Host.Step();

		ANetTestActor* Replica = Host.FindReplica(0, Pointer);
		ASSERT_NE(Replica, nullptr) << Case.Name;
		EXPECT_EQ(Host.FindReplica(0, Pointee), nullptr) << Case.Name;
		EXPECT_EQ(Replica->Watched, nullptr) << Case.Name;
		EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(ClientDriver), 1) << Case.Name;

		if (Case.bReplaceBeforeRelease)
		{
			// Null must remove the pending entry as well as set the value, or the release below
			// would write the old pointee over the newer null.
			Pointer->Watched = nullptr;
			Host.Step();
			EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(ClientDriver), 0) << Case.Name;
		}
		FNetTestAccess::ReleaseActor(Connection, Pointee);
		Host.Step();

		ASSERT_NE(Host.FindReplica(0, Pointee), nullptr) << Case.Name;
		EXPECT_EQ(Replica->Watched, Case.bExpectResolved ? Host.FindReplica(0, Pointee) : nullptr) << Case.Name;
		EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(ClientDriver), 0) << Case.Name;
		// When it resolves, the one entry comes from the release: the unresolved arrival adds
		// none. When superseded, the replica goes from null to null, so the list is empty.
		const TArray<FString> Expected = Case.bExpectResolved ? TArray<FString>{TEXT("OnRep_Watched none->set")} : TArray<FString>{};
		EXPECT_EQ(WatchedNotifications(), Expected) << Case.Name;
	}
}

TEST(NetObjectReference, AnAssetUnavailableInAClientWorldArrivesAsNoneAndResolvesOnRelease)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	UObject* Asset = UNetTestGauge::StaticClass();
	const FString Path = Asset->GetPathName();
	UNetDriver* Lagging = Host.GetClientWorld(0)->GetNetDriver();
	// The other client's pawn names a controller this world never gets: that reference stays pending for good.
	Host.Step();
	// Taken after a step and before the asset is made unavailable, so the checks below measure the
	// change caused by the asset alone.
	const int32 Baseline = FNetTestAccess::GetPendingReferenceCount(Lagging);
	FNetTestAccess::MakeAssetPathUnavailable(Lagging, Path);
	ANetTestActor* Actor = Host.SpawnOnServer();
	Actor->Definition = Asset;
	Host.Step();

	// Only the world that has not loaded it waits; the other gets it at once.
	ASSERT_NE(Host.FindReplica(0, Actor), nullptr);
	ASSERT_NE(Host.FindReplica(1, Actor), nullptr);
	EXPECT_EQ(Host.FindReplica(0, Actor)->Definition, nullptr);
	EXPECT_EQ(Host.FindReplica(1, Actor)->Definition, Asset);
	EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(Lagging), Baseline + 1);
	// Further steps alone must not resolve the reference; it waits for the release.
	Host.Step(3);
	EXPECT_EQ(Host.FindReplica(0, Actor)->Definition, nullptr);

	FNetTestAccess::ReleaseAssetPath(Lagging, Path);
	Host.Step();
	EXPECT_EQ(Host.FindReplica(0, Actor)->Definition, Asset);
	EXPECT_EQ(FNetTestAccess::GetPendingReferenceCount(Lagging), Baseline);
	TArray<FString> Notified;
	for (const FString& Entry : FNetTestJournal::Of(FNetTestHost::ClientName(0)))
	{
		if (Entry.StartsWith(TEXT("OnRep_Definition")))
		{
			Notified.Add(Entry);
		}
	}
	// One entry for the whole sequence: the arrival as null is not announced, and the release is.
	EXPECT_EQ(Notified, TArray<FString>{FString(TEXT("OnRep_Definition ")) + Asset->GetName()});
}
