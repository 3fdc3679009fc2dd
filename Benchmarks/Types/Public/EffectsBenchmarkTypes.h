// A building that times its own playback of each batch of piece events it receives, apart from
// the network work around it, and whose hit playback a benchmark may run as a received hit runs.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/NetSerialization.h"
#include "Data/TavrinBuilding.h"
#include "EffectsBenchmarkTypes.generated.h"

UCLASS()
class ABenchPlaybackBuilding : public ATavrinBuilding
{
	GENERATED_BODY()

public:
	struct FBatchTime
	{
		int32 Events = 0;
		double Seconds = 0.0;
		// This thread's processor time, which a busy machine does not inflate.
		double CpuSeconds = 0.0;
	};

	// Every batch played on this machine, in arrival order.
	TArray<FBatchTime> Batches;

	void PlayHit(UTavrinPieceDefinition* Piece, uint8 Tier, const FVector& Impact, const FVector& Normal)
	{
		MulticastHit_Implementation(Piece, Tier, FVector_NetQuantize10(Impact), FVector_NetQuantizeNormal(Normal));
	}

protected:
	virtual void MulticastEvents_Implementation(const TArray<FTavrinPieceEvent>& Events) override;
};
