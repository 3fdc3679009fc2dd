/*
 * Provides an actor that holds and passes object references in the shapes replication has to
 * handle: single, in a struct, in fixed and dynamic arrays, and in fast array items. Each
 * notification or call writes the names of the objects it sees to the shared journal, with "none"
 * for null, so tests can tell from the text whether a reference was resolved at that moment.
 * Pieces are added through AddPiece, which also marks them for sending.
 */
#include "NetReferenceTestTypes.h"
#include "NetTestTypes.h"
#include "Net/UnrealNetwork.h"
#include "Components/SceneComponent.h"

FString NetTestNameOf(const UObject* Object)
{
	return Object ? Object->GetName() : FString(TEXT("none"));
}

namespace
{
	// Joins names with commas and keeps null entries visible: an actor A followed by null gives
	// "A,none". An empty array gives an empty string.
	FString NamesOf(const TArray<AActor*>& Actors)
	{
		FString Result;
		for (const AActor* Actor : Actors)
		{
			Result += (Result.IsEmpty() ? TEXT("") : TEXT(",")) + NetTestNameOf(Actor);
		}
		return Result;
	}

	void JournalPiece(const FNetTestPiece& Piece, const FNetTestPieceArray& Array, const TCHAR* Event)
	{
		// Array.Owner supplies the world the entry is filed under; without it the entry would land
		// under "NoWorld" and no client's list would show it.
		FNetTestJournal::Add(Array.Owner, FString::Printf(TEXT("%s %d %s %s"), Event, Piece.Slot, *NetTestNameOf(Piece.Definition), *NetTestNameOf(Piece.Anchor)));
	}
}

void FNetTestPiece::PreReplicatedRemove(const FNetTestPieceArray& InArraySerializer)
{
	JournalPiece(*this, InArraySerializer, TEXT("PreReplicatedRemove"));
}

void FNetTestPiece::PostReplicatedAdd(const FNetTestPieceArray& InArraySerializer)
{
	JournalPiece(*this, InArraySerializer, TEXT("PostReplicatedAdd"));
}

void FNetTestPiece::PostReplicatedChange(const FNetTestPieceArray& InArraySerializer)
{
	JournalPiece(*this, InArraySerializer, TEXT("PostReplicatedChange"));
}

ANetTestLinker::ANetTestLinker()
{
	SetReplicates(true);
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	// Made by the constructor, so it exists wherever the actor does, unlike the parts from
	// AddRuntimePart.
	Fixed = CreateDefaultSubobject<UNetTestPart>(TEXT("Fixed"));
}

void ANetTestLinker::PostInitProperties()
{
	Super::PostInitProperties();
	// Each instance's array has to point at that instance, since the item callbacks reach the
	// journal through Owner.
	Pieces.Owner = this;
}

void ANetTestLinker::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ANetTestLinker, Link);
	DOREPLIFETIME(ANetTestLinker, Slots);
	DOREPLIFETIME(ANetTestLinker, Actors);
	DOREPLIFETIME(ANetTestLinker, Links);
	DOREPLIFETIME(ANetTestLinker, Pieces);
	DOREPLIFETIME(ANetTestLinker, Part);
}

void ANetTestLinker::OnRep_Link()
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_Link %s %s %d"), *NetTestNameOf(Link.Actor), *NetTestNameOf(Link.Asset), Link.Tag));
}

void ANetTestLinker::OnRep_Slots()
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_Slots %s,%s"), *NetTestNameOf(Slots[0]), *NetTestNameOf(Slots[1])));
}

void ANetTestLinker::OnRep_Actors()
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_Actors %s"), *NamesOf(Actors)));
}

void ANetTestLinker::OnRep_Links()
{
	// Each link adds " actor/asset/tag", for example " none/none/0" for one without references. An
	// empty array leaves the bare name.
	FString Entry = TEXT("OnRep_Links");
	for (const FNetTestLink& Each : Links)
	{
		Entry += FString::Printf(TEXT(" %s/%s/%d"), *NetTestNameOf(Each.Actor), *NetTestNameOf(Each.Asset), Each.Tag);
	}
	FNetTestJournal::Add(this, Entry);
}

void ANetTestLinker::OnRep_Part()
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("OnRep_Part %s"), *NetTestNameOf(Part)));
}

void ANetTestLinker::MulticastRefer_Implementation(UObject* Object, AActor* Actor)
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("MulticastRefer %s %s"), *NetTestNameOf(Object), *NetTestNameOf(Actor)));
}

void ANetTestLinker::ServerRefer_Implementation(UObject* Object)
{
	FNetTestJournal::Add(this, FString::Printf(TEXT("ServerRefer %s"), *NetTestNameOf(Object)));
}

FNetTestPiece& ANetTestLinker::AddPiece(UObject* Definition, int32 Slot, AActor* Anchor)
{
	FNetTestPiece& Piece = Pieces.Items.AddDefaulted_GetRef();
	Piece.Definition = Definition;
	Piece.Slot = Slot;
	Piece.Anchor = Anchor;
	// Marked after the fields are filled in. A caller that edits the piece later has to mark it
	// again, and the returned reference may dangle once another piece is added.
	Pieces.MarkItemDirty(Piece);
	return Piece;
}

UNetTestPart* ANetTestLinker::AddRuntimePart(FName Name, bool bNetAddressable)
{
	UNetTestPart* NewPart = NewObject<UNetTestPart>(this, Name);
	if (bNetAddressable)
	{
		// Done before registering, so the component is already addressable by name when it is
		// registered. Both sides have to use the same Name for a reference to find its
		// counterpart.
		NewPart->SetNetAddressable();
	}
	NewPart->RegisterComponent();
	return NewPart;
}
