// Iterating a world's actors in spawn order, skipping those being destroyed.
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"

// Walks the actors of one level, filtered by class, with a cursor that is its own end test: it
// turns false once there is no current actor. The typed templates add only casts over the shared
// base, and the range wrapper adapts the same cursor to range-based loops.
enum class EActorIteratorFlags
{
	AllActors = 0,
	OnlyActiveLevels = 1,
	SkipPendingKill = 2,
};

class ENGINE_API FActorIteratorBase
{
public:
	explicit operator bool() const { return Current != nullptr; }
	bool operator!() const { return Current == nullptr; }
	// Null past the end, so test the iterator before using the result.
	AActor* operator*() const { return Current; }
	AActor* operator->() const { return Current; }
	void operator++() { Advance(); }

protected:
	FActorIteratorBase(const UWorld* InWorld, UClass* InClass);
	void Advance();

private:
	const ULevel* Level = nullptr;
	UClass* Class = nullptr;
	int32 Index = -1;
	AActor* Current = nullptr;
};

template <class T>
class TActorIterator : public FActorIteratorBase
{
public:
	explicit TActorIterator(const UWorld* InWorld, TSubclassOf<T> InClass = T::StaticClass(), EActorIteratorFlags /*InFlags*/ = EActorIteratorFlags::OnlyActiveLevels)
		: FActorIteratorBase(InWorld, InClass.Get())
	{
	}
	// The cast is unchecked: it relies on the base stopping only at actors of the requested class,
	// which TSubclassOf keeps to T or its subclasses.
	T* operator*() const { return static_cast<T*>(FActorIteratorBase::operator*()); }
	T* operator->() const { return static_cast<T*>(FActorIteratorBase::operator*()); }
};

class FActorIterator : public TActorIterator<AActor>
{
public:
	explicit FActorIterator(const UWorld* InWorld) : TActorIterator<AActor>(InWorld) {}
};

/** For range-based loops: for (AActor* Actor : TActorRange<AActor>(World)). */
template <class T>
class TActorRange
{
public:
	explicit TActorRange(const UWorld* InWorld, TSubclassOf<T> InClass = T::StaticClass())
		: World(InWorld), Class(InClass)
	{
	}

	struct FIterator
	{
		TActorIterator<T> It;
		bool bEnd;
		T* operator*() const { return *It; }
		void operator++() { ++It; }
		// Ignores its argument: the loop ends when the left-hand cursor runs out, so this can't
		// compare two positions.
		bool operator!=(const FIterator&) const { return (bool)It; }
	};
	FIterator begin() const { return FIterator{TActorIterator<T>(World, Class), false}; }
	FIterator end() const { return FIterator{TActorIterator<T>(World, Class), true}; }

private:
	const UWorld* World;
	TSubclassOf<T> Class;
};
