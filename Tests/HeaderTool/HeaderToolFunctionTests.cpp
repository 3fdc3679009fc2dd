// Functions the header tool reflects: their parameter tables and flags, the thunks that call native
// code from a parameter block, the bodies it writes for events and remote calls, and Execute_ wrappers.
#include "HtTestInterface.h"
#include "HtTestObject.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
	class FHeaderToolFunctions : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// Compiled-in types only queue themselves during static initialisation. This call
			// finishes their registration, so a test can look up functions and create objects.
			ProcessNewlyLoadedUObjects();
		}
	};

	// Looks a function up by its reflected name. A miss is recorded as a non-fatal failure and
	// null is returned, because gtest's ASSERT macros cannot be used in a function that returns a
	// value; a caller that needs the pointer has to assert it itself.
	UFunction* FunctionOf(UClass* Class, const TCHAR* Name)
	{
		UFunction* Function = Class->FindFunctionByName(FName(Name));
		EXPECT_NE(Function, nullptr) << Name;
		return Function;
	}
}

TEST_F(FHeaderToolFunctions, FunctionFlagsFollowSpecifiersAndDeclaration)
{
	struct FCase
	{
		const TCHAR* Name;
		// Each bit here must be set. A bit named in neither mask goes unchecked, so a row states
		// only what matters for its function.
		EFunctionFlags Wanted;
		EFunctionFlags Unwanted;
	};
	// Bonus and Greeting are a pair: both are blueprint events, but only Bonus has native code, so
	// FUNC_Native is wanted for one and unwanted for the other. The server and multicast rows also
	// rule out the other two directions.
	const FCase Cases[] = {
		{ TEXT("Add"), FUNC_Native | FUNC_BlueprintCallable | FUNC_Public | FUNC_HasDefaults, FUNC_BlueprintPure | FUNC_Const | FUNC_Event },
		{ TEXT("GetScore"), FUNC_Native | FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, FUNC_Static },
		{ TEXT("Join"), FUNC_Native | FUNC_Static | FUNC_BlueprintPure | FUNC_HasOutParms, FUNC_Const },
		{ TEXT("Split"), FUNC_Native | FUNC_HasOutParms, FUNC_BlueprintPure },
		{ TEXT("Bonus"), FUNC_Native | FUNC_Event | FUNC_BlueprintEvent | FUNC_BlueprintCallable, FUNC_Net },
		{ TEXT("Greeting"), FUNC_Event | FUNC_BlueprintEvent, FUNC_Native },
		{ TEXT("ServerSetScore"), FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_NetValidate | FUNC_Native | FUNC_Event, FUNC_NetClient | FUNC_NetMulticast },
		{ TEXT("ClientShow"), FUNC_Net | FUNC_NetClient | FUNC_Native | FUNC_Event, FUNC_NetReliable | FUNC_NetValidate | FUNC_NetServer },
		{ TEXT("MulticastBoom"), FUNC_Net | FUNC_NetMulticast | FUNC_NetReliable, FUNC_NetServer | FUNC_NetClient },
		{ TEXT("Cheat"), FUNC_BlueprintAuthorityOnly | FUNC_BlueprintCosmetic | FUNC_Exec, FUNC_Net },
		{ TEXT("Guarded"), FUNC_Native | FUNC_Protected, FUNC_Public | FUNC_Private },
		{ TEXT("Secret"), FUNC_Native | FUNC_Private, FUNC_Public | FUNC_Protected },
	};
	for (const FCase& Case : Cases)
	{
		UFunction* Function = FunctionOf(UHtTestObject::StaticClass(), Case.Name);
		ASSERT_NE(Function, nullptr);
		EXPECT_TRUE(Function->HasAllFunctionFlags(Case.Wanted)) << Case.Name;
		EXPECT_FALSE(Function->HasAnyFunctionFlags(Case.Unwanted)) << Case.Name;
	}
	EXPECT_EQ(FunctionOf(UHtTestObject::StaticClass(), TEXT("Cheat"))->GetMetaData(TEXT("CallInEditor")), FString(TEXT("true")));
	EXPECT_EQ(FunctionOf(UHtTestObject::StaticClass(), TEXT("Add"))->GetMetaData(TEXT("CPP_Default_B")), FString(TEXT("2")));
	EXPECT_EQ(FunctionOf(UHtTestObject::StaticClass(), TEXT("Add"))->GetMetaData(TEXT("Category")), FString(TEXT("Math")));
}

TEST_F(FHeaderToolFunctions, ParameterTablesListParametersThenTheReturnValue)
{
	UFunction* Split = FunctionOf(UHtTestObject::StaticClass(), TEXT("Split"));
	ASSERT_NE(Split, nullptr);
	struct FCase
	{
		const TCHAR* Name;
		EPropertyFlags Wanted;
		EPropertyFlags Unwanted;
	};
	// Text shows that a const reference carries the out flag as well; CPF_ConstParm tells it from
	// a real output. OutLeft and Count are both outputs, but only Count has CPF_ReferenceParm, so
	// its incoming value counts.
	const FCase Cases[] = {
		{ TEXT("Text"), CPF_Parm | CPF_ConstParm | CPF_ReferenceParm | CPF_OutParm, CPF_ReturnParm },
		{ TEXT("OutLeft"), CPF_Parm | CPF_OutParm, CPF_ConstParm | CPF_ReferenceParm },
		{ TEXT("Count"), CPF_Parm | CPF_OutParm | CPF_ReferenceParm, CPF_ConstParm },
	};
	int32 Index = 0;
	for (TFieldIterator<FProperty> It(Split); It; ++It, ++Index)
	{
		// Must come before Cases is indexed: a fourth property would read past the table. The
		// opposite, a missing one, shows in the check of Index after the loop.
		ASSERT_LT(Index, int32(UE_ARRAY_COUNT(Cases)));
		EXPECT_EQ(It->GetName(), FString(Cases[Index].Name));
		EXPECT_TRUE(It->HasAllPropertyFlags(Cases[Index].Wanted)) << Cases[Index].Name;
		EXPECT_FALSE(It->HasAnyPropertyFlags(Cases[Index].Unwanted)) << Cases[Index].Name;
	}
	EXPECT_EQ(Index, 3);
	EXPECT_EQ(Split->NumParms, 3);
	EXPECT_EQ(Split->GetReturnProperty(), nullptr);

	UFunction* Add = FunctionOf(UHtTestObject::StaticClass(), TEXT("Add"));
	FProperty* Return = Add->GetReturnProperty();
	ASSERT_NE(Return, nullptr);
	EXPECT_EQ(Return->GetName(), FString(TEXT("ReturnValue")));
	EXPECT_TRUE(Return->HasAllPropertyFlags(CPF_Parm | CPF_OutParm | CPF_ReturnParm));
	// NumParms counts the return value too: A, B and ReturnValue make 3. With three int32 fields
	// and no padding the block is 12 bytes, and B starts at byte 4.
	EXPECT_EQ(Add->NumParms, 3);
	EXPECT_EQ(Add->ParmsSize, 3 * int32(sizeof(int32)));
	EXPECT_EQ(FindFProperty<FIntProperty>(Add, TEXT("B"))->GetOffset_ForUFunction(), int32(sizeof(int32)));
}

TEST_F(FHeaderToolFunctions, ThunksRunNativeCodeFromAParameterBlock)
{
	UHtTestObject* Object = NewObject<UHtTestObject>();
	UFunction* Add = FunctionOf(UHtTestObject::StaticClass(), TEXT("Add"));
	TArray<uint8> Block;
	// Zeroed bytes are enough for Add, whose fields are plain integers. The block has room for the
	// return value, where 40 + 2 leaves 42.
	Block.SetNumZeroed(Add->ParmsSize);
	FindFProperty<FIntProperty>(Add, TEXT("A"))->SetPropertyValue_InContainer(Block.GetData(), 40);
	FindFProperty<FIntProperty>(Add, TEXT("B"))->SetPropertyValue_InContainer(Block.GetData(), 2);
	Object->ProcessEvent(Add, Block.GetData());
	EXPECT_EQ(CastField<FIntProperty>(Add->GetReturnProperty())->GetPropertyValue_InContainer(Block.GetData()), 42);

	// Out parameters are written back into the block, reference parameters read from it.
	UFunction* Split = FunctionOf(UHtTestObject::StaticClass(), TEXT("Split"));
	alignas(16) uint8 SplitStorage[256] = {};
	ASSERT_LE(Split->ParmsSize, int32(sizeof(SplitStorage)));
	void* SplitBlock = SplitStorage;
	// The block holds FString values, which must be constructed before anything is assigned to
	// them. The size check comes first because this call writes the whole block into the 256-byte
	// buffer.
	Split->InitializeStruct(SplitBlock);
	FindFProperty<FStrProperty>(Split, TEXT("Text"))->SetPropertyValue_InContainer(SplitBlock, TEXT("xyz"));
	FindFProperty<FIntProperty>(Split, TEXT("Count"))->SetPropertyValue_InContainer(SplitBlock, 4);
	Object->ProcessEvent(Split, SplitBlock);
	// From "xyz" and 4 the native code gives "x" and raises Count to 5, so Count proves both
	// directions of a reference parameter.
	EXPECT_EQ(FindFProperty<FStrProperty>(Split, TEXT("OutLeft"))->GetPropertyValue_InContainer(SplitBlock), FString(TEXT("x")));
	EXPECT_EQ(FindFProperty<FIntProperty>(Split, TEXT("Count"))->GetPropertyValue_InContainer(SplitBlock), 5);
	// Frees the strings in the block, as the byte array has no destructor for them. The checks in
	// between are EXPECTs, which do not return early, so this line is reached after a mismatch
	// too.
	Split->DestroyStruct(SplitBlock);
}

TEST_F(FHeaderToolFunctions, NativeEventsCallTheMostDerivedImplementation)
{
	UHtTestObject* Base = NewObject<UHtTestObject>();
	UHtTestGrandChild* Derived = NewObject<UHtTestGrandChild>();
	EXPECT_EQ(Base->Bonus(4), 5);
	EXPECT_EQ(Derived->Bonus(4), 40);
	// An implementable event without a script body does nothing and returns an empty result.
	EXPECT_EQ(Base->Greeting(TEXT("Ann")), FString());
}

// The test object is a plain UObject without a connection, so each remote call runs here and at
// once, and its effect can be read on the next line.
TEST_F(FHeaderToolFunctions, RemoteCallsRunTheirImplementationThroughProcessEvent)
{
	UHtTestObject* Object = NewObject<UHtTestObject>();
	Object->ServerSetScore(12);
	EXPECT_EQ(Object->Score, 12);
	EXPECT_EQ(Object->ServerCalls, 1);
	// The validation refuses negative scores, so the call is dropped.
	Object->ServerSetScore(-3);
	EXPECT_EQ(Object->Score, 12);
	EXPECT_EQ(Object->ServerCalls, 1);
	Object->ClientShow(TEXT("hello"));
	EXPECT_EQ(Object->LastShown, FString(TEXT("hello")));
	Object->MulticastBoom(FVector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(Object->LastBoom, FVector(1.0f, 2.0f, 3.0f));
}

TEST_F(FHeaderToolFunctions, InterfaceEventsRunThroughExecuteAndTheNativeInterface)
{
	UHtDescribed* Object = NewObject<UHtDescribed>();
	EXPECT_EQ(IHtDescribable::Execute_Describe(Object, TEXT("A ")), FString(TEXT("A Described")));
	const UObject* ConstObject = Object;
	EXPECT_EQ(IHtDescribable::Execute_Describe(ConstObject, TEXT("B ")), FString(TEXT("B Described")));
	EXPECT_EQ(Cast<IHtDescribable>(Object)->Describe(TEXT("C ")), FString(TEXT("C Described")));
	EXPECT_EQ(IHtDescribable::Execute_Rank(Object, 3), 0);

	UFunction* Describe = UHtDescribable::StaticClass()->FindFunctionByName(TEXT("Describe"));
	ASSERT_NE(Describe, nullptr);
	EXPECT_TRUE(Describe->HasAllFunctionFlags(FUNC_Native | FUNC_Event | FUNC_BlueprintEvent | FUNC_Const));
	// The lookup goes on through the interfaces of the object's class, so it must return the
	// interface's own UFunction, not a second one made for the class.
	EXPECT_EQ(Object->FindFunction(TEXT("Describe")), Describe);
}

TEST_F(FHeaderToolFunctions, DelegateSignaturesDescribeTheirParameters)
{
	UFunction* Changed = FHtOnChanged::StaticSignature();
	ASSERT_NE(Changed, nullptr);
	EXPECT_EQ(Changed->GetName(), FString(TEXT("HtOnChanged__DelegateSignature")));
	EXPECT_TRUE(Changed->HasAllFunctionFlags(FUNC_Delegate | FUNC_MulticastDelegate));
	// CastField passes null through, so one check covers both a missing parameter and one of the
	// wrong property class.
	EXPECT_NE(CastField<FObjectProperty>(FindFProperty<FProperty>(Changed, TEXT("Source"))), nullptr);
	EXPECT_NE(CastField<FIntProperty>(FindFProperty<FProperty>(Changed, TEXT("Value"))), nullptr);
	UFunction* Done = FHtOnDone::StaticSignature();
	EXPECT_TRUE(Done->HasAllFunctionFlags(FUNC_Delegate));
	// A single-cast signature has FUNC_Delegate alone; the multicast bit is what tells the two
	// kinds apart.
	EXPECT_FALSE(Done->HasAnyFunctionFlags(FUNC_MulticastDelegate));
	EXPECT_EQ(Done->NumParms, 1);
}
