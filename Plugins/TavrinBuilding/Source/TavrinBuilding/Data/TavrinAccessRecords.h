// Who acts and who may act: the permission set of a building and the identity of a builder.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Data/TavrinTypes.h"
#include "TavrinAccessRecords.generated.h"

// The access level of each of the five actions; Repair is open to everyone so that neighbours
// can help keep a base standing.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPermissions
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Permissions")
	ETavrinAccess Build = ETavrinAccess::OwnerAndTeam;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Permissions")
	ETavrinAccess Upgrade = ETavrinAccess::OwnerAndTeam;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Permissions")
	ETavrinAccess Repair = ETavrinAccess::Everyone;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Permissions")
	ETavrinAccess Demolish = ETavrinAccess::OwnerAndTeam;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Permissions")
	ETavrinAccess Use = ETavrinAccess::OwnerAndTeam;
};

// The identity every access test is made for. The defaults (no id, no team) match no owner and no
// team, so an anonymous builder passes only what is open to everyone.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinBuilderId
{
	GENERATED_BODY()

	// Owner ids and cupboard and lock lists hold these strings; they compare ignoring case.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Builder")
	FString PlayerId;

	// Negative means no team.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Builder")
	int32 TeamId = -1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Builder")
	bool bAdmin = false;
};
