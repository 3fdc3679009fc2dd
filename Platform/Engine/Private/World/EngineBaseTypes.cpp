/*
 * Provides the preset attachment and detachment rules, splits a map string into a map and its
 * options, keeps the engine's list of world contexts and steps through a level's actors. UEngine
 * creates, finds and deletes the contexts, and its list owns them. The actor iterator moves to its
 * first match on construction and goes on through Advance.
 */
#include "Engine/EngineBaseTypes.h"
#include "Engine/Engine.h"
#include "EngineUtils.h"

FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform(EAttachmentRule::KeepRelative, false);
FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform(EAttachmentRule::KeepWorld, false);
// The rules stand for location, rotation and scale in that order, so scale alone keeps its world
// value.
FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, false);
FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale(EAttachmentRule::SnapToTarget, false);
FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform(EDetachmentRule::KeepRelative, true);
FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform(EDetachmentRule::KeepWorld, true);

FURL::FURL(const TCHAR* InMapAndOptions)
{
	TArray<FString> Parts;
	// Empty pieces are kept so that the first one is the map even when it is blank: "?listen"
	// gives an empty map and the option "listen", not a map of that name. Blank options are
	// dropped in the loop.
	FString(InMapAndOptions).ParseIntoArray(Parts, TEXT("?"), false);
	if (Parts.Num() > 0)
	{
		Map = Parts[0];
		for (int32 Index = 1; Index < Parts.Num(); ++Index)
		{
			if (!Parts[Index].IsEmpty())
			{
				Op.Add(Parts[Index]);
			}
		}
	}
}

bool FURL::HasOption(const TCHAR* Test) const
{
	// A null default tells an absent option from one without a value, which returns an empty
	// string.
	return GetOption(Test, nullptr) != nullptr;
}

// Ignores case and takes the first match. For the option "Name=Bob" both "Name" and "Name=" return
// "Bob", while "Names=x" does not match "Name" because an "s" follows it. The result points into
// Op's own string, so it lasts only as long as that entry stays unchanged.
const TCHAR* FURL::GetOption(const TCHAR* Match, const TCHAR* Default) const
{
	const int32 Length = Match ? FCString::Strlen(Match) : 0;
	if (Length == 0)
	{
		return Default;
	}
	for (const FString& Option : Op)
	{
		if (FCString::Strnicmp(*Option, Match, Length) == 0)
		{
			const TCHAR* Rest = *Option + Length;
			if (Match[Length - 1] == '=' || *Rest == '=' || *Rest == 0)
			{
				return *Rest == '=' ? Rest + 1 : Rest;
			}
		}
	}
	return Default;
}

UEngine* GEngine = nullptr;

UWorld* UEngine::GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const
{
	UWorld* World = Object ? Object->GetWorld() : nullptr;
	if (!World && ErrorMode == EGetWorldErrorMode::Assert)
	{
		checkf(false, TEXT("No world for the context object"));
	}
	return World;
}

FWorldContext& UEngine::CreateNewWorldContext(EWorldType::Type WorldType)
{
	// Allocated on its own, so the returned reference stays good while WorldList grows; it ends
	// with DestroyWorldContext or the engine.
	FWorldContext* Context = new FWorldContext();
	Context->WorldType = WorldType;
	Context->ContextHandle = FName(*FString::Printf(TEXT("Context_%d"), NextWorldContextHandle++));
	WorldList.Add(Context);
	return *Context;
}

void UEngine::DestroyWorldContext(UWorld* InWorld)
{
	// Runs backwards so that RemoveAt does not shift an unvisited context past the index.
	for (int32 Index = WorldList.Num() - 1; Index >= 0; --Index)
	{
		if (WorldList[Index]->World() == InWorld)
		{
			delete WorldList[Index];
			WorldList.RemoveAt(Index);
		}
	}
}

FWorldContext* UEngine::GetWorldContextFromWorld(const UWorld* InWorld)
{
	for (FWorldContext* Context : WorldList)
	{
		if (Context->World() == InWorld)
		{
			return Context;
		}
	}
	return nullptr;
}

UEngine::~UEngine()
{
	for (FWorldContext* Context : WorldList)
	{
		delete Context;
	}
	WorldList.Reset();
	if (GEngine == this)
	{
		GEngine = nullptr;
	}
}

FActorIteratorBase::FActorIteratorBase(const UWorld* InWorld, UClass* InClass)
	: Level(InWorld ? InWorld->PersistentLevel : nullptr)
	, Class(InClass ? InClass : AActor::StaticClass())
{
	Advance();
}

void FActorIteratorBase::Advance()
{
	Current = nullptr;
	if (!Level)
	{
		return;
	}
	// The count is read again at each step, so actors appended during the iteration are visited
	// too.
	while (++Index < Level->Actors.Num())
	{
		AActor* Actor = Level->Actors[Index];
		if (IsValid(Actor) && !Actor->IsActorBeingDestroyed() && Actor->IsA(Class))
		{
			Current = Actor;
			return;
		}
	}
}
