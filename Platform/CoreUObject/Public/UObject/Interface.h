// UInterface: the class object side of a native interface pair UFoo / IFoo.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Class.h"

class COREUOBJECT_API UInterface : public UObject
{
	DECLARE_INTRINSIC_CLASS_BODY(UInterface, UObject, CLASS_Native | CLASS_Interface | CLASS_Abstract)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UInterface)

public:
	UInterface() {}
	explicit UInterface(const FObjectInitializer& ObjectInitializer)
		: UObject(ObjectInitializer)
	{
	}
};

class COREUOBJECT_API IInterface
{
protected:
	// Protected, so code that holds an IInterface* cannot delete the object through it; virtual,
	// so the type is polymorphic and dynamic_cast works from it.
	virtual ~IInterface() = default;

public:
	// Lets template code get from the C++ interface type to its class side.
	typedef UInterface UClassType;
};

COREUOBJECT_API UClass* Z_Construct_UClass_UInterface();
