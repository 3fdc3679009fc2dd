// The engine object: its worlds and the look-up of a world from any object inside one.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/World.h"
#include "Engine.generated.h"

enum class EGetWorldErrorMode
{
	ReturnNull,
	LogAndReturnNull,
	Assert,
};

struct ENGINE_API FWorldContext
{
	TEnumAsByte<EWorldType::Type> WorldType = EWorldType::None;
	FName ContextHandle;
	UWorld* World() const { return ThisCurrentWorld; }
	void SetCurrentWorld(UWorld* World) { ThisCurrentWorld = World; }

private:
	UWorld* ThisCurrentWorld = nullptr;
};

UCLASS()
class ENGINE_API UEngine : public UObject
{
	GENERATED_BODY()

public:
	UWorld* GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const;
	UWorld* GetWorldFromContextObjectChecked(const UObject* Object) const { return GetWorldFromContextObject(Object, EGetWorldErrorMode::Assert); }

	FWorldContext& CreateNewWorldContext(EWorldType::Type WorldType);
	void DestroyWorldContext(UWorld* InWorld);
	FWorldContext* GetWorldContextFromWorld(const UWorld* InWorld);
	const TArray<FWorldContext*>& GetWorldContexts() const { return WorldList; }

	virtual ~UEngine();

private:
	TArray<FWorldContext*> WorldList;
	int32 NextWorldContextHandle = 0;
};

/** Made by the first world that informs the engine; lives until the object system shuts down. */
extern ENGINE_API UEngine* GEngine;
