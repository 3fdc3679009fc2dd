// A subsystem made for each world of the types it supports.
#pragma once

#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"
#include "Engine/World.h"
#include "WorldSubsystem.generated.h"

UCLASS(Abstract)
class ENGINE_API UWorldSubsystem : public USubsystem
{
	GENERATED_BODY()

public:
	virtual UWorld* GetWorld() const override;
	UWorld& GetWorldRef() const { return *GetWorld(); }

	virtual bool ShouldCreateSubsystem(UObject* Outer) const override;
	/** Runs when the world begins play, after every subsystem is initialised. */
	virtual void OnWorldBeginPlay(UWorld& /*InWorld*/) {}

protected:
	/** Game, editor and play-in-editor worlds by default. */
	virtual bool DoesSupportWorldType(EWorldType::Type WorldType) const;
};
