// Every sound a world asked to play, in order; nothing is played aloud.
#pragma once

#include "CoreMinimal.h"

class USoundBase;
class UWorld;

struct ENGINE_API FWorldSoundLogEntry
{
	const USoundBase* Sound = nullptr;
	FVector Location = FVector::ZeroVector;
	bool bIs2D = false;
	float Volume = 1.f;
	float Pitch = 1.f;
	/** The world's game time when the sound started. */
	float Time = 0.f;
	const UWorld* World = nullptr;
};

class ENGINE_API FWorldSoundLog
{
public:
	void Add(const FWorldSoundLogEntry& Entry) { Entries.Add(Entry); }
	const TArray<FWorldSoundLogEntry>& GetEntries() const { return Entries; }
	int32 Num() const { return Entries.Num(); }
	void Reset() { Entries.Reset(); }

private:
	TArray<FWorldSoundLogEntry> Entries;
};
