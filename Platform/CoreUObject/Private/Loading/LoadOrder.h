// The order in which a load's assets are filled and post-loaded.
#pragma once

#include "CoreMinimal.h"

namespace UE::CoreUObject::Loading
{
	/**
	 * Every node once, after the nodes it depends on (Dependencies[N] lists those of N). Nodes in a
	 * cycle depend on each other: they come together, in the order of their indices.
	 */
	TArray<int32> DependencyOrder(const TArray<TArray<int32>>& Dependencies);
}
