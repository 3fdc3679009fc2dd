// The frame a native thunk reads its parameters from: the parameter block of the call.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Script.h"

class FProperty;

/** One out parameter of a call, as the engine chains them; remote calls receive the chain. */
struct FOutParmRec
{
	FProperty* Property = nullptr;
	uint8* PropAddr = nullptr;
	FOutParmRec* NextOutParm = nullptr;
};

struct COREUOBJECT_API FFrame
{
	FFrame(UObject* InObject, UFunction* InNode, void* InLocals, FFrame* InPreviousFrame = nullptr)
		: Node(InNode)
		, Object(InObject)
		, Locals(static_cast<uint8*>(InLocals))
		, PreviousFrame(InPreviousFrame)
	{
	}

	UFunction* Node;
	UObject* Object;
	/** The parameter block, laid out as the function's reflected parameters. */
	uint8* Locals;
	FFrame* PreviousFrame;
	FOutParmRec* OutParms = nullptr;

	/**
	 * Copies the next parameter of the call into Result and moves on; what P_GET_* read with.
	 * Parameters come in declaration order, as the block lays them out.
	 */
	void StepCompiledIn(void* Result);

private:
	int32 NextParameter = 0;
};
