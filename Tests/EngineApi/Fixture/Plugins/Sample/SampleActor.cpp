// A plug-in source that reaches past the engine's API in every way the check knows.
#include "SampleActor.h"
#include "Engine/TimerHandle.h"
#include "Net/NetworkHost.h"
#include "UObject/PropertyFactory.h"

ASampleActor::ASampleActor()
{
	bReplicateMovement = false;
}
