// Script classes made at run time for tests: they derive from a reflected class, their bodies are
// what the reflected calls run (event wrappers, interface dispatchers, ProcessEvent by name), while a
// direct _Implementation call still runs the native body; an interface may be theirs in script only.
#include "ReflectionTestTypes.h"
#include "TestScriptClass.h"

#include "UObject/Package.h"
#include "UObject/StructOnScope.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	// Class is known only at run time, while T is the native type through which the test uses the
	// object. Class must therefore be T or derive from it.
	template <class T>
	T* MakeInstance(UClass* Class)
	{
		T* Object = NewObject<T>(GetTransientPackage(), Class);
		EXPECT_NE(Object, nullptr);
		return Object;
	}
}

// The run-time class adds no native code: its instances are built by the parent's constructor and
// use the parent's properties, but it has its own name, flags and default object.
TEST(ScriptClass, DerivesFromItsParentAsAScriptClass)
{
	UClass* Class = FTestScriptClass(UTestObject::StaticClass(), TEXT("ScriptedObject")).Create();
	ASSERT_NE(Class, nullptr);
	EXPECT_STREQ(*Class->GetName(), TEXT("ScriptedObject_C"));
	EXPECT_EQ(Class->GetSuperClass(), UTestObject::StaticClass());
	EXPECT_TRUE(Class->IsChildOf(UTestObject::StaticClass()));
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Native));
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_CompiledFromBlueprint));
	// The very same property object is found through both classes, so offsets taken from the
	// parent also hold for the child.
	EXPECT_EQ(FindFProperty<FIntProperty>(Class, TEXT("Count")), FindFProperty<FIntProperty>(UTestObject::StaticClass(), TEXT("Count")))
		<< "the parent's properties are the class's";

	UTestObject* Object = MakeInstance<UTestObject>(Class);
	EXPECT_EQ(Object->GetClass(), Class);
	EXPECT_EQ(Cast<UTestObject>(Object), Object);
	EXPECT_EQ(Object->Mood, ETestMood::Calm) << "built by the native constructor";
	ASSERT_NE(Class->GetDefaultObject(), nullptr);
	EXPECT_EQ(Class->GetDefaultObject()->GetClass(), Class);

	// Create is called without a name here and must still give a new class, so tests cannot
	// disturb each other's functions.
	UClass* Other = FTestScriptClass(UTestObject::StaticClass()).Create();
	EXPECT_NE(Other, Class) << "every Create makes a class of its own";
	Object->MarkPendingKill();
}

// Replaces one event that has a native body and one that has none, then calls them through the
// wrapper, by name and directly. Calls records which body ran.
TEST(ScriptClass, AnEventsScriptBodyIsWhatItsReflectedCallsRun)
{
	// Captured by reference in the lambda below, so it has to outlive every call on the class.
	int32 ScriptCalls = 0;
	UClass* Class = FTestScriptClass(UTestObject::StaticClass())
		.Function(TEXT("Describe"), [&ScriptCalls](const FTestScriptCall& Call)
		{
			++ScriptCalls;
			Call.SelfAs<UTestObject>()->Calls.Add(TEXT("Script"));
			Call.Return<int32>(Call.Param<int32>(TEXT("Level")) + 1000);
		})
		.Function(TEXT("ScriptOnly"), [](const FTestScriptCall& Call) { Call.Return<int32>(Call.Param<int32>(TEXT("Level")) * 2); })
		.Create();
	UTestObject* Object = MakeInstance<UTestObject>(Class);

	EXPECT_EQ(Object->Describe(3), 1003) << "the event wrapper";
	EXPECT_EQ(Object->ScriptOnly(4), 8) << "an event without a native body";
	// A plain C++ call that skips reflection, so the native body answers 3 * 10 = 30 and
	// ScriptCalls does not change.
	EXPECT_EQ(Object->Describe_Implementation(3), 30) << "the native body itself";

	UFunction* Found = Object->FindFunction(TEXT("Describe"));
	ASSERT_NE(Found, nullptr);
	// The lookup starts at the object's own class, so the script function hides the parent's one
	// of the same name.
	EXPECT_EQ(Found->GetOuter(), Class) << "found before the parent's";
	EXPECT_EQ(Found->GetSuperStruct(), UTestObject::StaticClass()->FindFunctionByName(TEXT("Describe")));
	// Allocates a parameter block with the layout of this function and releases it at the end of
	// the scope. Level goes in before ProcessEvent, and ReturnValue is read from the same block
	// afterwards.
	FStructOnScope Parms(Found);
	FindFProperty<FIntProperty>(Found, TEXT("Level"))->SetPropertyValue_InContainer(Parms.GetStructMemory(), 5);
	Object->ProcessEvent(Found, Parms.GetStructMemory());
	EXPECT_EQ(FindFProperty<FIntProperty>(Found, TEXT("ReturnValue"))->GetPropertyValue_InContainer(Parms.GetStructMemory()), 1005) << "by name";
	// One call came through the wrapper and one through ProcessEvent. ScriptOnly has its own body,
	// which does not count.
	EXPECT_EQ(ScriptCalls, 2);
	EXPECT_EQ(FString::Join(Object->Calls, TEXT("|")), FString(TEXT("Script|Describe(3)|Script")));

	// The parent's flags stay: the call still asks where it may run.
	EXPECT_EQ(Found->FunctionFlags, (EFunctionFlags)(UTestObject::StaticClass()->FindFunctionByName(TEXT("Describe"))->FunctionFlags & ~FUNC_Native));
	// GetFunctionCallspace now answers Absorbed, so the call is dropped before any body runs. The
	// caller gets 0, and the count stays at 2.
	Object->ForcedCallspace = FunctionCallspace::Absorbed;
	EXPECT_EQ(Object->Describe(3), 0);
	EXPECT_EQ(ScriptCalls, 2);

	UTestObject* Plain = NewObject<UTestObject>();
	EXPECT_EQ(Plain->Describe(3), 30) << "the parent class itself is unchanged";
	Object->MarkPendingKill();
	Plain->MarkPendingKill();
}

// The interface is added to the class description only, so the object has no ITestGreeter part.
// Implements answers true while Cast gives null, and callers must go through Execute_Greet.
TEST(ScriptClass, AScriptOnlyInterfaceIsReachedThroughItsDispatcher)
{
	UClass* Named = FTestScriptClass(UTestObject::StaticClass())
		.Implement(UTestGreeter::StaticClass())
		.Function(TEXT("Greet"), [](const FTestScriptCall& Call)
		{
			Call.Return<FString>(TEXT("Script, ") + Call.Param<FString>(TEXT("Who")));
		})
		.Create();
	// Implements the interface without giving a body for Greet, which must still be callable.
	UClass* Unnamed = FTestScriptClass(UTestObject::StaticClass()).Implement(UTestGreeter::StaticClass()).Create();

	struct FCase
	{
		const char* Name;
		UClass* Class;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
		{ "named", Named, TEXT("Script, Ada") },
		{ "left out: an empty body answers the zeroed result", Unnamed, TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		UTestObject* Object = MakeInstance<UTestObject>(Case.Class);
		EXPECT_TRUE(Object->GetClass()->ImplementsInterface(UTestGreeter::StaticClass())) << Case.Name;
		EXPECT_TRUE(Object->Implements<UTestGreeter>()) << Case.Name;
		EXPECT_EQ(Cast<ITestGreeter>(Object), nullptr) << Case.Name << ": no native part to cast to";
		EXPECT_STREQ(*ITestGreeter::Execute_Greet(Object, TEXT("Ada")), Case.Expected) << Case.Name;
		Object->MarkPendingKill();
	}
	EXPECT_FALSE(UTestObject::StaticClass()->ImplementsInterface(UTestGreeter::StaticClass()));
}

// Here the parent has a native ITestGreeter part, so the cast works, and the script body still
// wins for calls that go through the event.
TEST(ScriptClass, AScriptBodyOverridesANativeInterfaceImplementation)
{
	UClass* Class = FTestScriptClass(UTestGreeterImpl::StaticClass())
		.Function(TEXT("Greet"), [](const FTestScriptCall& Call)
		{
			Call.Return<FString>(Call.SelfAs<UTestGreeterImpl>()->Prefix + TEXT(" from script, ") + Call.Param<FString>(TEXT("Who")));
		})
		.Create();
	UTestGreeterImpl* Object = MakeInstance<UTestGreeterImpl>(Class);
	ITestGreeter* Native = Cast<ITestGreeter>(Object);
	ASSERT_NE(Native, nullptr) << "the native part is still there";
	EXPECT_STREQ(*ITestGreeter::Execute_Greet(Object, TEXT("Bo")), TEXT("Hello from script, Bo"));
	EXPECT_STREQ(*Native->Greet(TEXT("Bo")), TEXT("Hello from script, Bo")) << "the native interface's event goes through the dispatcher";
	// Naming the _Implementation function skips the dispatcher, so the native text without "from
	// script" comes back.
	EXPECT_STREQ(*Native->Greet_Implementation(TEXT("Bo")), TEXT("Hello, Bo"));
	Object->MarkPendingKill();
}
