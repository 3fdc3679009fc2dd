// The driver's set-up, connections, net ids, object references and the routing of remote calls.
#include "Engine/NetDriver.h"
#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "Components/ActorComponent.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "RepLayout.h"

#include "NetDefaultComponents.h"
#include "NetRemoteFunctions.h"
#include "NetWireFormat.h"

using namespace TavrinNetWire;


// Restarts the drop sequence as well as setting the rate, so the same seed and rate give the same
// pattern of drops.
void UNetConnection::SetUnreliableDropRate(float Rate, uint32 Seed)
{
	DropRate = FMath::Clamp(Rate, 0.f, 1.f);
	// A zero state would stay zero under xorshift.
	DropState = Seed ? Seed : 0x9e3779b9u;
}

// Advances a 32-bit xorshift state and compares it, scaled to the range from 0 up to but not
// including 1, with the rate. At a rate of 0.25 a state below 1073741824 means a drop, and at 1
// everything is dropped. A zero rate returns early and leaves the state untouched.
bool UNetConnection::ShouldDropUnreliable()
{
	if (DropRate <= 0.f)
	{
		return false;
	}
	DropState ^= DropState << 13;
	DropState ^= DropState >> 17;
	DropState ^= DropState << 5;
	const bool bDrop = (double)DropState / 4294967296.0 < (double)DropRate;
	DroppedUnreliable += bDrop ? 1 : 0;
	return bDrop;
}

// Must come before AddConnection, which reads the server flag to decide where a connection
// belongs. InWorld must not be null.
void UNetDriver::InitForWorld(UWorld* InWorld, bool bInIsServer)
{
	World = InWorld;
	bIsServer = bInIsServer;
	World->NetDriver = this;
}

// A server collects its connections in a list, while a client has a single one to its server,
// which a second call would replace.
UNetConnection* UNetDriver::AddConnection()
{
	UNetConnection* Connection = NewObject<UNetConnection>(this);
	Connection->Driver = this;
	if (bIsServer)
	{
		ClientConnections.Add(Connection);
	}
	else
	{
		ServerConnection = Connection;
	}
	return Connection;
}

UNetConnection* UNetDriver::FindConnectionForController(const APlayerController* Controller) const
{
	if (!Controller)
	{
		return nullptr;
	}
	// A client knows only the link to its server, so only the controller tied to that link has a
	// connection here.
	if (ServerConnection)
	{
		return ServerConnection->PlayerController.Get() == Controller ? ServerConnection : nullptr;
	}
	for (UNetConnection* Connection : ClientConnections)
	{
		if (Connection->PlayerController.Get() == Controller)
		{
			return Connection;
		}
	}
	return nullptr;
}

// Climbs the owner chain, starting with the actor itself, and stops at the first player
// controller. A weapon owned by a pawn that is owned by a controller thus gives that controller's
// connection. A chain without a controller gives null.
UNetConnection* UNetDriver::GetOwningConnection(const AActor* Actor) const
{
	for (const AActor* Link = Actor; Link; Link = Link->GetOwner())
	{
		if (const APlayerController* Controller = Cast<APlayerController>(Link))
		{
			return FindConnectionForController(Controller);
		}
	}
	return nullptr;
}

// Zero stands for no id, which is why callers test the result against it.
uint32 UNetDriver::GetNetIdForActor(const AActor* Actor) const
{
	const uint32* Found = NetIdsByActor.Find(Actor);
	return Found ? *Found : 0;
}

AActor* UNetDriver::FindActorByNetId(uint32 NetId) const
{
	const TWeakObjectPtr<AActor>* Found = ActorsByNetId.Find(NetId);
	// The map holds weak pointers, so the id of a destroyed actor gives null and not a dangling
	// pointer.
	return Found ? Found->Get() : nullptr;
}

// Only the server hands out new ids, and only to replicated actors that are not gone. On a client
// this returns the id already registered, or 0.
uint32 UNetDriver::GetOrAssignNetId(AActor* Actor)
{
	uint32 NetId = GetNetIdForActor(Actor);
	if (NetId == 0 && bIsServer && Actor && Actor->GetIsReplicated() && !IsGone(Actor))
	{
		NetId = NextNetId++;
		RegisterNetId(Actor, NetId);
	}
	return NetId;
}

// Fills both directions together; the lookups by actor and by id rely on the two maps agreeing.
void UNetDriver::RegisterNetId(AActor* Actor, uint32 NetId)
{
	ActorsByNetId.Add(NetId, Actor);
	NetIdsByActor.Add(Actor, NetId);
}

// Writes or reads one reference: a kind byte, then an id for actors, subobjects and asset ids,
// then text for subobjects and assets sent by path. Both halves must keep that order. An object
// that cannot be named to the other end is written as none, so the reader gets null.
void UNetDriver::SerializeObjectReference(FArchive& Ar, UObject*& Object, const UClass* RequiredClass)
{
	if (Ar.IsSaving())
	{
		EObjectRef Kind = EObjectRef::None;
		uint32 NetId = 0;
		FString Text;
		if (AActor* Actor = Cast<AActor>(Object))
		{
			NetId = GetOrAssignNetId(Actor);
			Kind = NetId ? EObjectRef::Actor : EObjectRef::None;
		}
		else if (AActor* OuterActor = Object ? Cast<AActor>(Object->GetOuter()) : nullptr)
		{
			// Only a name every machine gives the same object can find it there; any other goes as none.
			NetId = IsNetAddressable(Object) ? GetOrAssignNetId(OuterActor) : 0;
			Text = Object->GetName();
			Kind = NetId ? EObjectRef::Subobject : EObjectRef::None;
		}
		else if (Object && !Object->GetWorld())
		{
			Text = Object->GetPathName();
			Kind = EObjectRef::Asset;
			// With a sink set, the asset goes as a short number and the number is noted, so that
			// whoever set the sink can tell the other end its path through WriteExports. Without
			// one the full path is written each time.
			if (AssetIdSink)
			{
				NetId = GetOrAssignAssetId(Text);
				AssetIdSink->Add(NetId);
				Kind = EObjectRef::AssetId;
			}
		}
		uint8 KindByte = (uint8)Kind;
		Ar << KindByte;
		if (Kind == EObjectRef::Actor || Kind == EObjectRef::Subobject || Kind == EObjectRef::AssetId)
		{
			TavrinNet::WriteVarUInt(Ar, NetId);
		}
		if (Kind == EObjectRef::Subobject || Kind == EObjectRef::Asset)
		{
			Ar << Text;
		}
		return;
	}

	uint8 KindByte = 0;
	Ar << KindByte;
	// Cleared before anything is resolved, so every failing path below leaves null and not the
	// caller's old pointer.
	Object = nullptr;
	LastUnresolved = FUnresolvedReference();
	const EObjectRef Kind = (EObjectRef)KindByte;
	if (Kind == EObjectRef::Actor || Kind == EObjectRef::Subobject)
	{
		const uint32 NetId = TavrinNet::ReadVarUInt(Ar);
		AActor* Actor = FindActorByNetId(NetId);
		FString Name;
		if (Kind == EObjectRef::Subobject)
		{
			// The name is read even when the actor is unknown, because skipping it would leave the
			// archive in the middle of this reference.
			Ar << Name;
			Object = FindAddressableSubobject(Actor, Name);
		}
		else
		{
			Object = Actor;
		}
		if (!Actor && NetId != 0 && !bIsServer && !Ar.IsError())
		{
			// The actor has not opened here yet: the caller may keep the reference and try it again later.
			LastUnresolved.NetId = NetId;
			LastUnresolved.SubobjectName = Name;
		}
	}
	else if (Kind == EObjectRef::Asset || Kind == EObjectRef::AssetId)
	{
		FString Sent;
		const FString* Path = &Sent;
		const UE::CoreUObject::Private::FParsedObjectPath* Parsed = nullptr;
		if (Kind == EObjectRef::Asset)
		{
			Ar << Sent;
		}
		else if (const FString* Known = FindReceivedAssetPath(TavrinNet::ReadVarUInt(Ar), &Parsed))
		{
			Path = Known;
		}
		else
		{
			// An id nobody told this end about can only come from damaged data.
			Ar.SetError();
		}
		// An unavailable path is remembered as unresolved and neither looked up nor loaded now.
		if (!Ar.IsError() && IsAssetPathUnavailable(*Path))
		{
			LastUnresolved.AssetPath = *Path;
		}
		else if (!Ar.IsError())
		{
			// A path received earlier under an id was already parsed when it arrived, which saves
			// parsing it again for each reference.
			Object = Parsed ? UE::CoreUObject::Private::FindObjectByParsedPath(UObject::StaticClass(), nullptr, *Parsed) : StaticFindObject(UObject::StaticClass(), nullptr, **Path);
			// The server never loads an asset because a client named it.
			if (!Object && !bIsServer)
			{
				Object = StaticLoadObject(UObject::StaticClass(), nullptr, **Path);
			}
		}
	}
	else if (Kind != EObjectRef::None)
	{
		Ar.SetError();
	}
	// An object of the wrong class becomes null without an archive error, so the values after it
	// can still be read.
	if (Object && RequiredClass && !Object->IsA(RequiredClass))
	{
		Object = nullptr;
	}
	if (LastUnresolved.IsSet() && !Ar.IsError())
	{
		UnresolvedReads.Add(LastUnresolved);
	}
}

// Tells a connection the paths of those ids it has not been told yet, and writes nothing when
// there are none. An id is marked as told here, so the bytes written must go to this same
// connection. ValidateExports and ReceiveExports read the same layout after the type byte: a
// count, then pairs of id and path.
void UNetDriver::WriteExports(FArchive& Ar, UNetConnection* Connection, const TArray<uint32>& Ids)
{
	TArray<uint32> New;
	for (uint32 Id : Ids)
	{
		if (!Connection->ExportedAssetIds.Contains(Id))
		{
			// Marking at once also removes repeats within one call: ids 3, 5, 3 with 5 already
			// told leave only 3.
			Connection->ExportedAssetIds.Add(Id);
			New.Add(Id);
		}
	}
	if (New.Num() == 0)
	{
		return;
	}
	uint8 Type = (uint8)ENetMessage::Exports;
	Ar << Type;
	TavrinNet::WriteVarUInt(Ar, (uint32)New.Num());
	for (uint32 Id : New)
	{
		TavrinNet::WriteVarUInt(Ar, Id);
		FString Path = GetAssetPathForId(Id);
		Ar << Path;
	}
}

// ---- remote calls

int32 UNetDriver::GetActorFunctionCallspace(AActor* Actor, UFunction* Function) const
{
	// A function without the net flag is never routed here; the role-based rule of UObject
	// decides, using the actor's authority.
	if (!Function || !Function->HasAnyFunctionFlags(FUNC_Net))
	{
		return UObject::GetFunctionCallspaceForRole(Function, Actor->HasAuthority());
	}
	const bool bServerCall = Function->HasAnyFunctionFlags(FUNC_NetServer);
	const bool bClientCall = Function->HasAnyFunctionFlags(FUNC_NetClient);
	if (!bIsServer)
	{
		// A client asks the server only about what it owns; everything else a client runs itself.
		if (bServerCall && !Actor->HasAuthority())
		{
			// Without an owning connection the server call is absorbed: it neither runs on the
			// client nor is sent.
			return GetOwningConnection(Actor) ? FunctionCallspace::Remote : FunctionCallspace::Absorbed;
		}
		return FunctionCallspace::Local;
	}
	if (bServerCall)
	{
		return FunctionCallspace::Local;
	}
	if (bClientCall)
	{
		// A client call on an actor that no connection owns runs on the server itself.
		return GetOwningConnection(Actor) ? FunctionCallspace::Remote : FunctionCallspace::Local;
	}
	// What remains is a multicast, which runs on the server and is also sent out.
	return FunctionCallspace::Local | FunctionCallspace::Remote;
}

// Packs a call once and queues it on each connection that should get it: the server link on a
// client, the owner's link for a client call, or every relevant client for a multicast. Nothing is
// sent here; the message waits in PendingCalls. A call that cannot be named to the other end by
// actor id, component and function index is dropped silently.
void UNetDriver::ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parms, FOutParmRec* /*OutParms*/, FFrame* /*Stack*/, UObject* SubObject)
{
	// A component's call names the component under its actor; only a replicated one has a
	// counterpart that every machine agrees to receive calls for.
	const UActorComponent* Component = nullptr;
	if (SubObject)
	{
		Component = Cast<UActorComponent>(SubObject);
		if (!Component || Component->GetOwner() != Actor || !Component->GetIsReplicated() || !IsNetAddressable(Component))
		{
			return;
		}
	}
	// A server may number the actor now, but a client can only use an id it already has
	// registered.
	const uint32 NetId = bIsServer ? GetOrAssignNetId(Actor) : GetNetIdForActor(Actor);
	if (NetId == 0 || !Function)
	{
		return;
	}
	// The index comes from the component's class when the call is on a component, so the receiver
	// has to resolve the target before it can look the function up.
	const int32 FunctionIndex = FNetRemoteFunctions::Get(SubObject ? SubObject->GetClass() : Actor->GetClass()).IndexOf(Function->GetFName());
	if (FunctionIndex == INDEX_NONE)
	{
		return;
	}
	TArray<uint8> Parameters;
	TArray<uint32> AssetIds;
	if (Parms)
	{
		FMemoryWriter ParmsWriter(Parameters);
		// The sink gathers the asset ids met in the parameters. The previous sink is put back
		// afterwards, so a collection already under way is not lost.
		TArray<uint32>* OuterSink = SetAssetIdSink(&AssetIds);
		TavrinNet::SerializeParms(ParmsWriter, Function, Parms, *this);
		SetAssetIdSink(OuterSink);
	}
	const bool bReliable = Function->HasAnyFunctionFlags(FUNC_NetReliable);
	auto Queue = [&](UNetConnection* Connection)
	{
		// Decided before the target is made. Otherwise a dropped call could use up the one message
		// that tells the connection a component's name, and later calls would send an id it never
		// learned.
		if (!bReliable && Connection->ShouldDropUnreliable())
		{
			return;
		}
		// The target is written per connection: a component's name is told to each one once.
		FPendingRemoteCall& Pending = Connection->PendingCalls.AddDefaulted_GetRef();
		FMemoryWriter Writer(Pending.Message);
		TavrinNet::WriteVarUInt(Writer, NetId);
		TavrinNet::WriteVarUInt(Writer, (uint32)FunctionIndex);
		FCallTargetRef Target;
		MakeCallTarget(Connection, Actor, Component, Target);
		WriteCallTarget(Writer, Target);
		WriteBytes(Writer, Parameters);
		// Kept with the message, since the connection has to be told any new asset paths before
		// the call that uses them.
		Pending.AssetIds = AssetIds;
		Pending.ParameterBytes = Parameters.Num();
		Pending.Function = Function->GetFName();
		// A call is counted for its class once per connection it goes to, when it is made, as the
		// connection counts it when sent: its kind byte included, the asset paths told ahead of it not.
		FNetTrafficStats CallStats;
		CallStats.Bytes = 1 + Pending.Message.Num();
		CallStats.ParameterBytes = Parameters.Num();
		CountMessage(nullptr, Actor, CallStats);
	};

	if (!bIsServer)
	{
		if (ServerConnection)
		{
			Queue(ServerConnection);
		}
		return;
	}
	if (Function->HasAnyFunctionFlags(FUNC_NetClient))
	{
		if (UNetConnection* Owner = GetOwningConnection(Actor))
		{
			// While the connection holds this actor, the call is not queued for it at all, not
			// even for later.
			if (!Owner->IsActorHeld(Actor))
			{
				Queue(Owner);
			}
		}
		return;
	}
	for (UNetConnection* Connection : ClientConnections)
	{
		if (IsRelevantFor(Actor, Connection) && !Connection->IsActorHeld(Actor))
		{
			Queue(Connection);
		}
	}
}

// Picks the shortest way to name the target for this connection: the actor itself when there is no
// component, an index for a constructor-made component, an id for a name already told, and
// otherwise the name with a new id. The last case changes the connection's table, so call this
// only for a message that will be queued.
void UNetDriver::MakeCallTarget(UNetConnection* Connection, AActor* Actor, const UActorComponent* Component, FCallTargetRef& Out)
{
	Out = FCallTargetRef();
	if (!Component)
	{
		return;
	}
	if (Component->HasAnyFlags(RF_DefaultSubObject))
	{
		const int32 Index = FNetDefaultComponents::Get(Actor->GetClass()).IndexOf(Component->GetFName());
		// A default component missing from the class's list falls through and is sent by name.
		if (Index != INDEX_NONE)
		{
			Out.Kind = ECallTarget::DefaultComponent;
			Out.Id = (uint32)Index;
			return;
		}
	}
	// The id stands for the name alone, so one id serves that name under every actor.
	if (const uint32* Told = Connection->SentComponentNameIds.Find(Component->GetFName()))
	{
		Out.Kind = ECallTarget::NamedComponent;
		Out.Id = *Told;
		return;
	}
	Out.Kind = ECallTarget::NamedComponentFirst;
	// Ids start at 1 and follow the table's size, so with two names already told the next gets 3.
	// Entries must not be removed, or an id could be given out twice.
	Out.Id = (uint32)Connection->SentComponentNameIds.Num() + 1;
	Out.Name = Component->GetName();
	Connection->SentComponentNameIds.Add(Component->GetFName(), Out.Id);
}

// Turns a received target back into an object, the counterpart of MakeCallTarget. Null alone means
// the target is not here, for example because the actor is gone; the flag is set only for an id
// with no known name, which lets the caller tell damaged data from a missing object.
UObject* UNetDriver::ResolveCallTarget(AActor* Actor, const FCallTargetRef& Target, bool& bOutUnknownName) const
{
	bOutUnknownName = false;
	FString DefaultName;
	const FString* Name = nullptr;
	switch (Target.Kind)
	{
	case ECallTarget::Actor:
		return IsGone(Actor) ? nullptr : Actor;
	case ECallTarget::DefaultComponent:
	{
		// An index past the list gives none, so a bad index ends in null and not in an
		// out-of-range read.
		const FName Found = IsGone(Actor) ? NAME_None : FNetDefaultComponents::Get(Actor->GetClass()).Find(Target.Id);
		if (Found.IsNone())
		{
			return nullptr;
		}
		// The text is held in a local outside the switch because Name points to it until the
		// lookup at the end.
		DefaultName = Found.ToString();
		Name = &DefaultName;
		break;
	}
	case ECallTarget::NamedComponentFirst:
		Name = &Target.Name;
		break;
	case ECallTarget::NamedComponent:
		// While validating, names defined earlier in the same data are looked up first, since they
		// may not be in the connection's table yet.
		Name = bValidating ? ValidatingComponentNames.Find(Target.Id) : nullptr;
		if (!Name && ReceivingFrom)
		{
			Name = ReceivingFrom->ReceivedComponentNames.Find(Target.Id);
		}
		if (!Name)
		{
			// Only damaged data names an id it never defined.
			bOutUnknownName = true;
			return nullptr;
		}
		break;
	}
	return (Name && !IsGone(Actor)) ? FindCallTarget(Actor, *Name) : nullptr;
}
