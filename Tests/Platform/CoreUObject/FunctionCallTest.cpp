// Reflected functions: calls by name with parameter blocks, native events, remote-call and
// authority rules, and dynamic multicast delegates.
#include "ReflectionTestTypes.h"

#include "UObject/GeneratedCppIncludes.h"
#include "UObject/StructOnScope.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	/** A parameter block built from a function's reflected parameters, as reflection callers make one. */
	class FParmsBlock
	{
	public:
		// Allocates and initialises the block from the function's own reflected layout, so the
		// size and member offsets come from the UFunction and not from a C++ struct. The memory
		// belongs to Scope and ends with this object, so a pointer taken from Get must not outlive
		// it.
		explicit FParmsBlock(UFunction* InFunction)
			: Function(InFunction)
			, Scope(InFunction)
		{
		}

		// PropertyType has to be named by the caller, because it decides both which property class
		// is searched for and how Value is stored. A fatal assertion here leaves only Set, not the
		// test that called it, so the caller runs on with that parameter at its initial value.
		template <typename PropertyType, typename ValueType>
		void Set(const TCHAR* Name, const ValueType& Value)
		{
			// The lookup matches name and property class together, so a parameter that exists
			// under another type gives null just as a misspelled name does.
			PropertyType* Property = FindFProperty<PropertyType>(Function, Name);
			ASSERT_NE(Property, nullptr) << Name;
			Property->SetPropertyValue_InContainer(Scope.GetStructMemory(), Value);
		}

		void* Get() const { return Scope.GetStructMemory(); }

	private:
		UFunction* Function;
		FStructOnScope Scope;
	};

	// A function registered by hand, the way generated code registers one, read with P_GET_*.
	struct FHandParms
	{
		// The member order is a contract: the thunk reads the parameters in this order, and the
		// reflected offsets and block size are taken from this struct. A changed or moved member
		// needs the same change in HandThunk and in the tables of HandFunction.
		int32 Amount;
		FString Label;
		int32 ReturnValue;
	};

	// The macro supplies Context, Stack and the result pointer Z_Param__Result. Each
	// P_GET_PROPERTY takes the next parameter from the stack frame, so the reads must follow the
	// declared order, with property classes that match the tables in HandFunction. The result is
	// written through the pointer: 40 with "ab" gives 40 + 2 = 42.
	DEFINE_FUNCTION(HandThunk)
	{
		P_GET_PROPERTY(FIntProperty, Amount);
		P_GET_PROPERTY(FStrProperty, Label);
		// Closes the parameter list, so it has to stand after the last read and before the body.
		P_FINISH;
		// The cast is unchecked. It holds because the function is registered on and owned by
		// UTestObject, so Context has to be an object of that class.
		static_cast<UTestObject*>(Context)->Calls.Add(Label);
		*(int32*)Z_Param__Result = Amount + Label.Len();
	}

	// The owner is handed over as a function and not as a pointer, so the class is asked for when
	// the table is used and not when it is filled in.
	UObject* HandOuter()
	{
		return UTestObject::StaticClass();
	}

	// Builds the function on the first call and returns the same one afterwards. The tables are
	// static constants, which keeps the addresses they pass to each other valid beyond the call.
	UFunction* HandFunction()
	{
		using namespace UECodeGen_Private;
		// The offset is measured on FHandParms, so a value written through the reflected property
		// lands where the struct has its member.
		static const FPropertyParams Amount = { "Amount", CPF_Parm, (int32)STRUCT_OFFSET(FHandParms, Amount), 1, nullptr, &TPropertyFactory<int32>::Construct, nullptr, 0 };
		static const FPropertyParams Label = { "Label", CPF_Parm, (int32)STRUCT_OFFSET(FHandParms, Label), 1, nullptr, &TPropertyFactory<FString>::Construct, nullptr, 0 };
		// The return value is described as one more parameter in the block. CPF_ReturnParm sets it
		// apart as the result, and the function's ReturnValueOffset is expected to equal the
		// offset given here.
		static const FPropertyParams Return = { "ReturnValue", (EPropertyFlags)(CPF_Parm | CPF_OutParm | CPF_ReturnParm), (int32)STRUCT_OFFSET(FHandParms, ReturnValue), 1, nullptr, &TPropertyFactory<int32>::Construct, nullptr, 0 };
		static const FPropertyParams* const Properties[] = { &Amount, &Label, &Return };
		static const FMetaDataPairParam Meta[] = { { "Category", "Hand" } };
		// FUNC_Native is not among these flags, yet the test below expects it on the finished
		// function, so it has to come from construction. The count 3 must agree with Properties
		// and includes the return value.
		static const FFunctionParams Params = { &HandOuter, nullptr, "HandMade", nullptr, nullptr, sizeof(FHandParms), Properties, 3,
			(EObjectFlags)(RF_Public | RF_Transient | RF_MarkAsNative), (EFunctionFlags)(FUNC_Public | FUNC_BlueprintCallable), 0, 0, Meta, 1 };
		static UFunction* Function = nullptr;
		if (!Function)
		{
			// The thunk must be registered before the function is constructed, since construction
			// looks it up by name. The text here and the name in Params have to be the same, or
			// the function ends up without HandThunk.
			FNativeFunctionRegistrar::RegisterFunction(UTestObject::StaticClass(), TEXT("HandMade"), &HandThunk);
			ConstructUFunction(Function, Params);
		}
		return Function;
	}
}

TEST(FunctionCall, HandWrittenRegistrationFollowsTheContract)
{
	UFunction* Function = HandFunction();
	ASSERT_NE(Function, nullptr);
	EXPECT_EQ(Function->GetNativeFunc(), &HandThunk) << "the thunk registered under the function's name is found";
	EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_Native));
	// The size is that of the whole struct with any padding at its end, not the end of the last
	// property.
	EXPECT_EQ(Function->ParmsSize, (uint16)sizeof(FHandParms));
	EXPECT_EQ(Function->ReturnValueOffset, (uint16)STRUCT_OFFSET(FHandParms, ReturnValue));
	EXPECT_STREQ(*Function->GetMetaData(TEXT("Category")), TEXT("Hand"));

	UTestObject* Object = NewObject<UTestObject>();
	FParmsBlock Parms(Function);
	Parms.Set<FIntProperty>(TEXT("Amount"), 40);
	Parms.Set<FStrProperty>(TEXT("Label"), FString(TEXT("ab")));
	Object->ProcessEvent(Function, Parms.Get());
	// ProcessEvent returns nothing itself. The result is read from the block at the return
	// property's offset: 40 plus the two characters of "ab".
	EXPECT_EQ(FindFProperty<FIntProperty>(Function, TEXT("ReturnValue"))->GetPropertyValue_InContainer(Parms.Get()), 42);
	ASSERT_EQ(Object->Calls.Num(), 1);
	EXPECT_STREQ(*Object->Calls[0], TEXT("ab"));
	Object->MarkPendingKill();
}

TEST(FunctionCall, ParametersAreListedInOrderWithTheirLayout)
{
	UFunction* Function = UTestObject::StaticClass()->FindFunctionByName(TEXT("AddCount"));
	ASSERT_NE(Function, nullptr);
	TArray<FString> Names;
	// Iterating a function visits its parameters, and the return value comes as the last of them.
	for (TFieldIterator<FProperty> It(Function); It; ++It)
	{
		Names.Add(It->GetName());
		EXPECT_TRUE(It->HasAnyPropertyFlags(CPF_Parm)) << *It->GetName();
	}
	ASSERT_EQ(Names.Num(), 3);
	EXPECT_STREQ(*Names[0], TEXT("Amount"));
	EXPECT_STREQ(*Names[1], TEXT("Reason"));
	EXPECT_STREQ(*Names[2], TEXT("ReturnValue"));
	EXPECT_EQ(Function->NumParms, 3);
	FProperty* Return = Function->GetReturnProperty();
	ASSERT_NE(Return, nullptr);
	EXPECT_NE(CastField<FIntProperty>(Return), nullptr);
	EXPECT_EQ(Function->ReturnValueOffset, Return->GetOffset_ForUFunction());
	// The block must reach at least past the four bytes of the int32 result. More is allowed,
	// since padding may follow.
	EXPECT_GE(Function->ParmsSize, Return->GetOffset_ForUFunction() + 4);
	EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_Native));
	EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable));
	EXPECT_EQ(Function->GetOuterUClass(), UTestObject::StaticClass());
}

// Count starts at 5 and the block carries 7, so 12 has to show up twice: in the object's state and
// in the block's return slot. The log entry shows that both arguments arrived.
TEST(FunctionCall, ProcessEventByNameReadsAndWritesTheBlock)
{
	UTestObject* Object = NewObject<UTestObject>();
	Object->Count = 5;
	UFunction* Function = Object->FindFunctionChecked(TEXT("AddCount"));
	FParmsBlock Parms(Function);
	Parms.Set<FIntProperty>(TEXT("Amount"), 7);
	Parms.Set<FStrProperty>(TEXT("Reason"), FString(TEXT("bonus")));

	Object->ProcessEvent(Function, Parms.Get());

	EXPECT_EQ(FindFProperty<FIntProperty>(Function, TEXT("ReturnValue"))->GetPropertyValue_InContainer(Parms.Get()), 12);
	EXPECT_EQ(Object->Count, 12);
	ASSERT_EQ(Object->Calls.Num(), 1);
	EXPECT_STREQ(*Object->Calls[0], TEXT("AddCount(7,bonus)"));
	// FindFunction answers an unknown name with null, so it suits a name that may be missing,
	// while FindFunctionChecked is for one that must exist.
	EXPECT_EQ(Object->FindFunction(TEXT("NoSuchFunction")), nullptr);
	Object->MarkPendingKill();
}

TEST(FunctionCall, NativeAndImplementableEvents)
{
	UTestObject* Base = NewObject<UTestObject>();
	UTestObjectChild* Child = NewObject<UTestObjectChild>();
	// The caller uses the plain event name on both objects, and the class of the object decides
	// which body runs: 3 becomes 30 in the base and 300 in the child.
	EXPECT_EQ(Base->Describe(3), 30);
	EXPECT_EQ(Child->Describe(3), 300) << "a subclass's _Implementation override runs";
	EXPECT_STREQ(*Child->Calls[0], TEXT("ChildDescribe(3)"));
	EXPECT_EQ(Base->ScriptOnly(9), 0) << "no script body: nothing runs and the result is zero";
	// The single entry is from Describe, which shows that ScriptOnly left no trace.
	EXPECT_EQ(Base->Calls.Num(), 1);
	Base->MarkPendingKill();
	Child->MarkPendingKill();
}

TEST(FunctionCall, RemoteCallsFollowTheRoleRule)
{
	struct FCase
	{
		bool bHasAuthority;
		// This text has two uses: its beginning selects the call to make, and the whole of it is
		// the log entry expected afterwards. It must therefore match what the handler writes, down
		// to the argument.
		const TCHAR* Call;
		bool bRunsLocally;
	};
	const FCase Cases[] = {
		{ true, TEXT("ServerPlace(1)"), true },
		{ true, TEXT("ClientConfirm(1)"), true },
		{ true, TEXT("MulticastFlash(1)"), true },
		{ false, TEXT("ServerPlace(1)"), false },
		{ false, TEXT("ClientConfirm(1)"), true },
		{ false, TEXT("MulticastFlash(1)"), true },
		{ true, TEXT("GrantReward(1)"), true },
		{ false, TEXT("GrantReward(1)"), false },
	};
	for (const FCase& Case : Cases)
	{
		// A new object for each row starts with an empty log, so the count below belongs to this
		// call alone.
		UTestObject* Object = NewObject<UTestObject>();
		Object->bHasAuthority = Case.bHasAuthority;
		const FString Call(Case.Call);
		if (Call.StartsWith(TEXT("ServerPlace")))
		{
			Object->ServerPlace(1);
		}
		else if (Call.StartsWith(TEXT("ClientConfirm")))
		{
			Object->ClientConfirm(1);
		}
		else if (Call.StartsWith(TEXT("MulticastFlash")))
		{
			Object->MulticastFlash(1);
		}
		else
		{
			// A plain native function: only a call through reflection meets the callspace.
			UFunction* Function = Object->FindFunctionChecked(TEXT("GrantReward"));
			FParmsBlock Parms(Function);
			Parms.Set<FIntProperty>(TEXT("Amount"), 1);
			Object->ProcessEvent(Function, Parms.Get());
		}
		EXPECT_EQ(Object->Calls.Num(), Case.bRunsLocally ? 1 : 0) << Case.Call << (Case.bHasAuthority ? " with authority" : " without authority");
		// The count is tested again because a failed EXPECT does not stop the loop, and indexing
		// an empty log would.
		if (Case.bRunsLocally && Object->Calls.Num() == 1)
		{
			EXPECT_STREQ(*Object->Calls[0], Case.Call);
		}
		Object->MarkPendingKill();
	}
}

// The same call is made in each row and only the forced callspace differs, so the outcome depends
// on its bits alone. Calls records the local body and RemoteCalls the hand-over; with both bits
// set each gets one entry, and with Absorbed neither does.
TEST(FunctionCall, ProcessEventHandsRemoteCallsOver)
{
	struct FCase
	{
		// Kept as an integer because a row may combine two enum values. The casts further down
		// serve only to print it.
		int32 Callspace;
		bool bRemote;
		bool bLocal;
	};
	const FCase Cases[] = {
		{ FunctionCallspace::Remote, true, false },
		{ FunctionCallspace::Local, false, true },
		{ FunctionCallspace::Remote | FunctionCallspace::Local, true, true },
		{ FunctionCallspace::Absorbed, false, false },
	};
	for (const FCase& Case : Cases)
	{
		UTestObject* Object = NewObject<UTestObject>();
		Object->ForcedCallspace = Case.Callspace;
		Object->ServerPlace(6);
		EXPECT_EQ(Object->RemoteCalls.Num(), Case.bRemote ? 1 : 0) << FunctionCallspace::ToString((FunctionCallspace::Type)Case.Callspace);
		EXPECT_EQ(Object->Calls.Num(), Case.bLocal ? 1 : 0) << FunctionCallspace::ToString((FunctionCallspace::Type)Case.Callspace);
		if (Case.bRemote && Object->RemoteCalls.Num() == 1)
		{
			EXPECT_STREQ(*Object->RemoteCalls[0], TEXT("ServerPlace(6)"));
		}
		Object->MarkPendingKill();
	}
}

// Asks for the rule directly, with a function and a role but no object. A server function without
// authority is Absorbed here and not Remote, which agrees with the role test, where the same call
// does not run locally.
TEST(FunctionCall, CallspaceForRoleTable)
{
	struct FCase
	{
		const TCHAR* Function;
		bool bHasAuthority;
		FunctionCallspace::Type Expected;
	};
	const FCase Cases[] = {
		{ TEXT("AddCount"), false, FunctionCallspace::Local },
		{ TEXT("GrantReward"), true, FunctionCallspace::Local },
		{ TEXT("GrantReward"), false, FunctionCallspace::Absorbed },
		{ TEXT("ServerPlace"), true, FunctionCallspace::Local },
		{ TEXT("ServerPlace"), false, FunctionCallspace::Absorbed },
		{ TEXT("ClientConfirm"), false, FunctionCallspace::Local },
		{ TEXT("MulticastFlash"), false, FunctionCallspace::Local },
	};
	for (const FCase& Case : Cases)
	{
		UFunction* Function = UTestObject::StaticClass()->FindFunctionByName(Case.Function);
		ASSERT_NE(Function, nullptr) << Case.Function;
		EXPECT_EQ(UObject::GetFunctionCallspaceForRole(Function, Case.bHasAuthority), Case.Expected) << Case.Function;
	}
	EXPECT_TRUE(UTestObject::StaticClass()->FindFunctionByName(TEXT("ServerPlace"))->HasAllFunctionFlags((EFunctionFlags)(FUNC_Net | FUNC_NetServer | FUNC_NetReliable)));
	// Without a function the answer is Absorbed even with authority, so nothing would be run.
	EXPECT_EQ(UObject::GetFunctionCallspaceForRole(nullptr, true), FunctionCallspace::Absorbed);
}

TEST(FunctionCall, InterfaceEventsFindTheImplementation)
{
	UTestGreeterImpl* Greeter = NewObject<UTestGreeterImpl>();
	Greeter->Prefix = TEXT("Hi");
	UFunction* Function = Greeter->FindFunction(TEXT("Greet"));
	ASSERT_NE(Function, nullptr) << "interface functions are found through the class";
	// The function found belongs to the interface's class and not to the implementing one, so the
	// lookup has to go on into the interfaces the class lists.
	EXPECT_EQ(Function->GetOuter(), UTestGreeter::StaticClass());
	EXPECT_STREQ(*ITestGreeter::Execute_Greet(Greeter, TEXT("Cy")), TEXT("Hi, Cy"));
	Greeter->MarkPendingKill();
}

TEST(DynamicDelegate, BroadcastCallsEveryListenerByName)
{
	UTestObject* Source = NewObject<UTestObject>();
	UTestObject* First = NewObject<UTestObject>();
	UTestObject* Second = NewObject<UTestObject>();
	// The macro derives the function name from the text of its second argument, so the method has
	// to be written out as &Class::Method, and it must be a reflected function that can be found
	// by that name.
	Source->OnHit.AddDynamic(First, &UTestObject::HandleHit);
	Source->OnHit.AddDynamic(Second, &UTestObject::HandleHit);
	Source->OnHit.AddUniqueDynamic(First, &UTestObject::HandleHit);
	EXPECT_EQ(Source->OnHit.Num(), 2) << "AddUnique does not bind twice";
	EXPECT_TRUE(Source->OnHit.IsAlreadyBound(First, &UTestObject::HandleHit));
	// A binding is the pair of object and function: First is bound, but not with this method.
	EXPECT_FALSE(Source->OnHit.IsAlreadyBound(First, &UTestObject::HandleHitAndLeave));

	Source->OnHit.Broadcast(25, TEXT("spike"));
	EXPECT_EQ(First->LastDamage, 25);
	EXPECT_STREQ(*First->LastSource, TEXT("spike"));
	EXPECT_EQ(Second->LastDamage, 25);

	Source->OnHit.RemoveDynamic(First, &UTestObject::HandleHit);
	Source->OnHit.Broadcast(3, TEXT("pebble"));
	// Still the value of the first broadcast: removing First took away its binding and left the
	// one of Second.
	EXPECT_EQ(First->LastDamage, 25);
	EXPECT_EQ(Second->LastDamage, 3);

	Second->MarkPendingKill();
	Source->OnHit.Broadcast(4, TEXT("after"));
	EXPECT_EQ(Second->LastDamage, 3) << "a dead listener is skipped";
	// First was removed by hand earlier and Second went during the last broadcast, which leaves an
	// empty list.
	EXPECT_EQ(Source->OnHit.Num(), 0) << "and dropped";
	Source->MarkPendingKill();
	First->MarkPendingKill();
}

TEST(DynamicDelegate, ASignatureWithoutParametersCallsItsListeners)
{
	UTestPinger* Source = NewObject<UTestPinger>();
	UTestPinger* Listener = NewObject<UTestPinger>();
	// Nobody is bound yet, so this broadcast must do nothing. It is also why Pings ends at 2 after
	// three broadcasts.
	Source->OnPing.Broadcast();
	Source->OnPing.AddDynamic(Listener, &UTestPinger::HandlePing);
	Source->OnPing.Broadcast();
	Source->OnPing.Broadcast();
	EXPECT_EQ(Listener->Pings, 2);
	const UFunction* Signature = FTestOnPing::StaticSignature();
	ASSERT_NE(Signature, nullptr);
	EXPECT_EQ(Signature->NumParms, 0);
	Source->MarkPendingKill();
	Listener->MarkPendingKill();
}

TEST(DynamicDelegate, ListenerRemovingItselfDuringBroadcast)
{
	UTestObject* Source = NewObject<UTestObject>();
	// The listener that leaves is bound ahead of the one that stays. Were the list shortened under
	// the running loop, the second listener could be passed over.
	Source->OnHit.AddDynamic(Source, &UTestObject::HandleHitAndLeave);
	Source->OnHit.AddDynamic(Source, &UTestObject::HandleHit);

	Source->OnHit.Broadcast(1, TEXT("a"));
	Source->OnHit.Broadcast(2, TEXT("b"));

	// The first broadcast logs two entries and the second only one, as the first listener is gone
	// by then. A skipped HandleHit would leave 2.
	ASSERT_EQ(Source->Calls.Num(), 3);
	EXPECT_STREQ(*Source->Calls[0], TEXT("HandleHitAndLeave(1,a)"));
	EXPECT_STREQ(*Source->Calls[1], TEXT("HandleHit(1,a)")) << "the listener after the one that left still runs";
	EXPECT_STREQ(*Source->Calls[2], TEXT("HandleHit(2,b)"));
	Source->MarkPendingKill();
}

TEST(DynamicDelegate, SignatureAndProperty)
{
	UFunction* Signature = FTestOnHit::StaticSignature();
	ASSERT_NE(Signature, nullptr);
	// The reflected name is the delegate type's name without its F, followed by the fixed suffix.
	EXPECT_STREQ(*Signature->GetName(), TEXT("TestOnHit__DelegateSignature"));
	EXPECT_TRUE(Signature->HasAllFunctionFlags((EFunctionFlags)(FUNC_Delegate | FUNC_MulticastDelegate)));
	EXPECT_TRUE(Signature->IsA<UDelegateFunction>());
	FMulticastInlineDelegateProperty* Property = FindFProperty<FMulticastInlineDelegateProperty>(UTestObject::StaticClass(), TEXT("OnHit"));
	ASSERT_NE(Property, nullptr);
	// Compared by address: the property and the delegate type must share one signature object, not
	// two equal ones.
	EXPECT_EQ(Property->SignatureFunction, Signature);
	EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_BlueprintAssignable));
}

TEST(DynamicDelegate, BindingThroughTheEventsPropertyReachesTheListener)
{
	// How a component listens to another module's event it knows only by name: the property is
	// found on the source's class and the binding goes in through it, on the source or at a value.
	const FMulticastDelegateProperty* Property = CastField<FMulticastDelegateProperty>(UTestPinger::StaticClass()->FindPropertyByName(TEXT("OnPing")));
	ASSERT_NE(Property, nullptr);
	UTestPinger* Source = NewObject<UTestPinger>();
	UTestPinger* ByParent = NewObject<UTestPinger>();
	UTestPinger* ByValue = NewObject<UTestPinger>();
	FScriptDelegate Binding;
	Binding.BindUFunction(ByParent, TEXT("HandlePing"));
	// Given the owning object, the property finds the delegate at its own offset inside it.
	Property->AddDelegate(Binding, Source);
	Property->AddDelegate(Binding, Source);
	FScriptDelegate ValueBinding;
	ValueBinding.BindUFunction(ByValue, TEXT("HandlePing"));
	// Here the address of the delegate itself is passed, so no owner is needed.
	Property->AddDelegate(ValueBinding, nullptr, &Source->OnPing);
	// With neither an owner nor an address there is nothing to bind to. The call must be harmless,
	// and the count of 2 below shows that it added nothing.
	Property->AddDelegate(ValueBinding, nullptr, nullptr);

	Source->OnPing.Broadcast();

	EXPECT_EQ(ByParent->Pings, 1) << "the same binding added twice is called once";
	EXPECT_EQ(ByValue->Pings, 1);
	EXPECT_EQ(Source->OnPing.GetAllObjects().Num(), 2);
	Source->MarkPendingKill();
	ByParent->MarkPendingKill();
	ByValue->MarkPendingKill();
}
