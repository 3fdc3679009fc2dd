// The asset ids of the network layer: each driver numbers the assets it sends, and each connection
// keeps what the other end's numbers stand for, as it was told them.
#include "Engine/NetDriver.h"
#include "Engine/NetConnection.h"
#include "Serialization/Archive.h"
#include "RepLayout.h"

uint32 UNetDriver::GetOrAssignAssetId(const FString& Path)
{
	// The items of an array name a few assets over and over: the same text is the same key.
	for (const FRecentAssetId& Recent : RecentAssetIds)
	{
		if (Recent.Id != 0 && Recent.Path.Equals(Path, ESearchCase::CaseSensitive))
		{
			return Recent.Id;
		}
	}
	uint32 Id = 0;
	if (const uint32* Found = AssetIdsByPath.Find(Path))
	{
		Id = *Found;
	}
	else
	{
		AssetPathsById.Add(Path);
		Id = (uint32)AssetPathsById.Num();
		AssetIdsByPath.Add(Path, Id);
	}
	FRecentAssetId& Slot = RecentAssetIds[NextRecentAssetId];
	NextRecentAssetId = (NextRecentAssetId + 1) % UE_ARRAY_COUNT(RecentAssetIds);
	Slot.Path = Path;
	Slot.Id = Id;
	return Id;
}

FString UNetDriver::GetAssetPathForId(uint32 Id) const
{
	return Id >= 1 && Id <= (uint32)AssetPathsById.Num() ? AssetPathsById[(int32)Id - 1] : FString();
}

TArray<uint32>* UNetDriver::SetAssetIdSink(TArray<uint32>* Sink)
{
	TArray<uint32>* Previous = AssetIdSink;
	AssetIdSink = Sink;
	return Previous;
}

const FString* UNetDriver::FindReceivedAssetPath(uint32 Id, const UE::CoreUObject::Private::FParsedObjectPath** OutParsed) const
{
	if (OutParsed)
	{
		*OutParsed = nullptr;
	}
	if (const FString* Validating = bValidating ? ValidatingAssetPaths.Find(Id) : nullptr)
	{
		if (OutParsed)
		{
			*OutParsed = ValidatingParsedPaths.Find(Id);
		}
		return Validating;
	}
	const FString* Known = ReceivingFrom ? ReceivingFrom->ReceivedAssetPaths.Find(Id) : nullptr;
	if (Known && OutParsed)
	{
		*OutParsed = ReceivingFrom->ParsedAssetPaths.Find(Id);
	}
	return Known;
}

bool UNetDriver::ValidateExports(FArchive& Ar)
{
	const uint32 Count = TavrinNet::ReadVarUInt(Ar);
	if (Ar.IsError() || (int64)Count > Ar.TotalSize() - Ar.Tell())
	{
		return false;
	}
	for (uint32 Index = 0; Index < Count; ++Index)
	{
		const uint32 Id = TavrinNet::ReadVarUInt(Ar);
		FString Path;
		Ar << Path;
		// An id means one path for the whole connection; a second meaning can only be damage.
		const FString* Known = Ar.IsError() ? nullptr : FindReceivedAssetPath(Id);
		if (Ar.IsError() || Id == 0 || Path.IsEmpty() || (Known && *Known != Path))
		{
			return false;
		}
		UE::CoreUObject::Private::ParseObjectPath(*Path, ValidatingParsedPaths.FindOrAdd(Id));
		ValidatingAssetPaths.Add(Id, Path);
	}
	return true;
}

void UNetDriver::ReceiveExports(FArchive& Ar)
{
	const uint32 Count = TavrinNet::ReadVarUInt(Ar);
	for (uint32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
	{
		const uint32 Id = TavrinNet::ReadVarUInt(Ar);
		FString Path;
		Ar << Path;
		if (!Ar.IsError() && ReceivingFrom)
		{
			UE::CoreUObject::Private::ParseObjectPath(*Path, ReceivingFrom->ParsedAssetPaths.FindOrAdd(Id));
			ReceivingFrom->ReceivedAssetPaths.Add(Id, MoveTemp(Path));
		}
	}
}
