// A storage crate the demonstration places on a listen server to show a replicated property
// reaching every client, with its notification.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "TavrinDemoCrate.generated.h"

UCLASS()
class DEMORUNNER_API ATavrinDemoCrate : public AActor
{
	GENERATED_BODY()

public:
	ATavrinDemoCrate();
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UPROPERTY(ReplicatedUsing=OnRep_Health)
	int32 Health = 100;

	UFUNCTION()
	void OnRep_Health(int32 OldHealth);

	/** This machine's count of Health notifications and the value the last one replaced. */
	int32 HealthNotifications = 0;
	int32 HealthBeforeLastNotification = 0;
};
