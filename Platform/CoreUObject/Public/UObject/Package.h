// UPackage: the outermost object of a module's types ("/Script/M") or of an asset ("/Game/A").
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

class COREUOBJECT_API UPackage : public UObject
{
	DECLARE_INTRINSIC_CLASS_BODY(UPackage, UObject, CLASS_Native)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UPackage)

public:
	UPackage() {}
	explicit UPackage(const FObjectInitializer& ObjectInitializer)
		: UObject(ObjectInitializer)
	{
	}

	void SetDirtyFlag(bool bIsDirty) { bDirty = bIsDirty; }
	bool IsDirty() const { return bDirty; }

private:
	bool bDirty = false;
};

COREUOBJECT_API UClass* Z_Construct_UClass_UPackage();
