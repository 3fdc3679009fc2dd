// The macros of native thunks: a thunk reads its arguments from the call's parameter block.
#pragma once

#include "UObject/Script.h"
#include "UObject/Stack.h"

#define RESULT_PARAM Z_Param__Result
#define RESULT_DECL void* const RESULT_PARAM

#define DECLARE_FUNCTION(func) static void func(UObject* Context, FFrame& Stack, RESULT_DECL)
#define DEFINE_FUNCTION(func) void func(UObject* Context, FFrame& Stack, RESULT_DECL)

#define P_THIS_OBJECT (Context)
#define P_THIS_CAST(ClassType) ((ClassType*)P_THIS_OBJECT)
#define P_THIS P_THIS_CAST(ThisClass)

// Arguments are members of the parameter block; these read them by the block's layout.
#define P_GET_LOCALS(ParmsType) ParmsType& Parms = *reinterpret_cast<ParmsType*>(Stack.Locals)

// Or one by one, in declaration order, as hand-written thunks do.
#define P_GET_PROPERTY(PropertyType, ParamName) \
	typename PropertyType::TCppType ParamName{}; \
	Stack.StepCompiledIn(&ParamName);
#define P_GET_PROPERTY_REF(PropertyType, ParamName) \
	typename PropertyType::TCppType ParamName##Temp{}; \
	Stack.StepCompiledIn(&ParamName##Temp); \
	typename PropertyType::TCppType& ParamName = ParamName##Temp;
#define P_GET_UBOOL(ParamName) \
	bool ParamName = false; \
	Stack.StepCompiledIn(&ParamName);
#define P_GET_STRUCT(StructType, ParamName) \
	StructType ParamName{}; \
	Stack.StepCompiledIn(&ParamName);
#define P_GET_STRUCT_REF(StructType, ParamName) P_GET_STRUCT(StructType, ParamName)
#define P_GET_OBJECT(ObjectType, ParamName) \
	ObjectType* ParamName = nullptr; \
	Stack.StepCompiledIn(&ParamName);
#define P_GET_ENUM(EnumType, ParamName) \
	EnumType ParamName{}; \
	Stack.StepCompiledIn(&ParamName);
#define P_GET_TARRAY(ElementType, ParamName) \
	TArray<ElementType> ParamName; \
	Stack.StepCompiledIn(&ParamName);
#define P_GET_TARRAY_REF(ElementType, ParamName) P_GET_TARRAY(ElementType, ParamName)
#define P_FINISH
#define P_NATIVE_BEGIN
#define P_NATIVE_END
