// Every sound a world asked to play, in order; nothing is played aloud. Each world keeps one, which
// only code that links the headless platform reaches (FWorldSoundLog::Get).
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"

class USoundBase;

struct HEADLESS_API FWorldSoundLogEntry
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

class HEADLESS_API FWorldSoundLog
{
public:
	/** The log of World, which the world owns. */
	static FWorldSoundLog& Get(const UWorld* World)
	{
		check(World);
		return *World->SoundLog;
	}

	void Add(const FWorldSoundLogEntry& Entry) { Entries.Add(Entry); }
	const TArray<FWorldSoundLogEntry>& GetEntries() const { return Entries; }
	int32 Num() const { return Entries.Num(); }
	void Reset() { Entries.Reset(); }

private:
	TArray<FWorldSoundLogEntry> Entries;
};
