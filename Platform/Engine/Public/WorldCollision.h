// Everything a world query takes and gives: the query parameters and shapes, and what an overlap found.
#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"

class AActor;
class UPrimitiveComponent;

/** What an overlap query found: one entry per component and instance. */
struct ENGINE_API FOverlapResult
{
	AActor* GetActor() const { return Actor.Get(); }
	UPrimitiveComponent* GetComponent() const { return Component.Get(); }

	TWeakObjectPtr<AActor> Actor;
	TWeakObjectPtr<UPrimitiveComponent> Component;
	/** The instance index for instanced meshes, else INDEX_NONE. */
	int32 ItemIndex = INDEX_NONE;
	/** True when the component blocks the query's channel rather than only overlapping it. */
	bool bBlockingHit = false;
};
