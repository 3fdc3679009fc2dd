/*
 * Journals every node's PostLoad in one static array, so tests can check the order assets load in.
 */
#include "AssetTestTypes.h"

TArray<FString>& FAssetTestJournal::Get()
{
	static TArray<FString> Entries;
	return Entries;
}

TArray<FString> FAssetTestJournal::Filter(const FString& Prefix)
{
	TArray<FString> Result;
	for (const FString& Entry : Get())
	{
		if (Entry.StartsWith(Prefix, ESearchCase::CaseSensitive))
		{
			Result.Add(Entry);
		}
	}
	return Result;
}

void UAssetTestNode::PostLoad()
{
	Super::PostLoad();
	++PostLoadCount;
	FString Entry = GetName();
	if (Next)
	{
		// An unfilled Next would print its default 7, so only another Value proves the order.
		Entry += FString::Printf(TEXT(":Next=%d"), Next->Value);
	}
	FAssetTestJournal::Get().Add(Entry);
}

void UAssetTestEager::PostLoad()
{
	Loaded = Later.LoadSynchronous();
	Super::PostLoad();
}
