// Objects: creation, names and paths, default objects, type tests, weak pointers and destruction.
#include "ReflectionTestTypes.h"

#include "UObject/Package.h"
#include "UObject/UObjectArray.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"
#include "UObject/UnrealType.h"
#include "UObject/WeakObjectPtrTemplates.h"

#include <gtest/gtest.h>

TEST(ObjectLifetime, NamesPathsAndOuters)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Maps/Map"));
	EXPECT_EQ(CreatePackage(TEXT("/Game/Maps/Map")), Package) << "a package is made once per name";
	// The object has the same short name as its package, so the cases below must tell
	// "/Game/Maps/Map" from "/Game/Maps/Map.Map".
	UTestObject* Map = NewObject<UTestObject>(Package, TEXT("Map"));
	UTestObject* Level = NewObject<UTestObject>(Map, TEXT("PersistentLevel"));
	UTestObject* Actor = NewObject<UTestObject>(Level, TEXT("Actor"));

	struct FCase
	{
		UObject* Object;
		const TCHAR* Path;
	};
	// The separator depends on depth: a dot between the package and its top object, a colon before
	// the first object inside that one, and dots again below. Actor therefore reads package, .Map,
	// :PersistentLevel, .Actor.
	const FCase Cases[] = {
		{ Package, TEXT("/Game/Maps/Map") },
		{ Map, TEXT("/Game/Maps/Map.Map") },
		{ Level, TEXT("/Game/Maps/Map.Map:PersistentLevel") },
		{ Actor, TEXT("/Game/Maps/Map.Map:PersistentLevel.Actor") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*Case.Object->GetPathName(), Case.Path);
		// The round trip: the path an object reports must lead back to that very object.
		EXPECT_EQ(StaticFindObject(nullptr, nullptr, Case.Path), Case.Object) << Case.Path;
	}
	// A path may come quoted, with its class, or with white space around it; none names nothing.
	const FCase Decorated[] = {
		{ Map, TEXT("  /Game/Maps/Map.Map\t") },
		{ Map, TEXT("\"/Game/Maps/Map.Map\"") },
		{ Map, TEXT("TestObject'/Game/Maps/Map.Map'") },
		{ Level, TEXT(" TestObject'/Game/Maps/Map.Map:PersistentLevel' ") },
		{ nullptr, TEXT("None") },
		{ nullptr, TEXT("none") },
		{ nullptr, TEXT("/Game/Maps/Map.Map:Missing") },
		{ nullptr, TEXT("/Game/Maps/Map.") },
	};
	for (const FCase& Case : Decorated)
	{
		// The last row ends in a separator with no name after it. It must give null and not fall
		// back to the package, although the part before the dot names one.
		EXPECT_EQ(StaticFindObject(nullptr, nullptr, Case.Path), Case.Object) << Case.Path;
	}
	EXPECT_STREQ(*Actor->GetFullName(), TEXT("TestObject /Game/Maps/Map.Map:PersistentLevel.Actor"));
	EXPECT_EQ(Actor->GetOutermost(), Package);
	EXPECT_EQ(Actor->GetTypedOuter<UPackage>(), Package);
	// IsIn follows the whole chain of outers: Actor lies in Level, which lies in Map.
	EXPECT_TRUE(Actor->IsIn(Map));
	EXPECT_FALSE(Map->IsIn(Actor));
	EXPECT_EQ(FindObject<UTestObject>(Level, TEXT("Actor")), Actor);
	EXPECT_EQ(FindObject<UTestObjectChild>(Level, TEXT("Actor")), nullptr) << "the class filters";
	EXPECT_EQ(LoadObject<UTestObject>(nullptr, TEXT("TestObject'/Game/Maps/Map.Map'")), Map);
	// A path that leads nowhere gives null, so a caller of LoadObject has to check the result.
	EXPECT_EQ(LoadObject<UTestObject>(nullptr, TEXT("/Game/Maps/Missing.Missing")), nullptr);

	UTestObject* Unnamed = NewObject<UTestObject>(Package);
	UTestObject* Unnamed2 = NewObject<UTestObject>(Package);
	// Without a name the object gets one made from its class name and an underscore. The number is
	// left out of the check, since it depends on what was created before.
	EXPECT_TRUE(Unnamed->GetName().StartsWith(TEXT("TestObject_")));
	EXPECT_NE(Unnamed->GetFName(), Unnamed2->GetFName());
	// Clears away the package with everything in it, so the pointers above must not be used after
	// this.
	DestroyObjectsWithOuter(Package);
}

TEST(ObjectLifetime, ClassesDescribeThemselves)
{
	UClass* Class = UTestObject::StaticClass();
	EXPECT_STREQ(*Class->GetName(), TEXT("TestObject"));
	EXPECT_STREQ(Class->GetPrefixCPP(), TEXT("U"));
	// A native class lives in a package named after its module under /Script, and the class name
	// carries no U prefix.
	EXPECT_STREQ(*Class->GetPathName(), TEXT("/Script/TavrinReflectionTestTypes.TestObject"));
	EXPECT_EQ(FindObject<UClass>(nullptr, TEXT("/Script/TavrinReflectionTestTypes.TestObject")), Class);
	EXPECT_EQ(Class->GetSuperClass(), UObject::StaticClass());
	EXPECT_EQ(Class->GetClass(), UClass::StaticClass());
	// UClass is its own class, so following GetClass stops changing here.
	EXPECT_EQ(UClass::StaticClass()->GetClass(), UClass::StaticClass());
	EXPECT_TRUE(UTestObjectChild::StaticClass()->IsChildOf(Class));
	EXPECT_FALSE(Class->IsChildOf(UTestObjectChild::StaticClass()));
	EXPECT_TRUE(UInterface::StaticClass()->HasAnyClassFlags(CLASS_Interface));
	EXPECT_TRUE(UTestGreeter::StaticClass()->HasAllClassFlags((EClassFlags)(CLASS_Interface | CLASS_Native)));

	UClass* Config = UTestConfigObject::StaticClass();
	EXPECT_TRUE(Config->HasAnyClassFlags(CLASS_Config));
	EXPECT_STREQ(*Config->GetConfigName(), TEXT("Game"));
	EXPECT_STREQ(*Config->GetMetaData(TEXT("DisplayName")), TEXT("Test Settings"));
	EXPECT_TRUE(Config->HasMetaData(TEXT("DisplayName")));
	EXPECT_FALSE(Config->HasMetaData(TEXT("Tooltip")));
}

TEST(ObjectLifetime, DefaultObjectIsMadeOnceWithItsName)
{
	const int32 Before = UTestConfigObject::ConstructionCount;
	UTestConfigObject* Default = GetMutableDefault<UTestConfigObject>();
	ASSERT_NE(Default, nullptr);
	EXPECT_EQ(GetDefault<UTestConfigObject>(), Default);
	EXPECT_EQ(UTestConfigObject::StaticClass()->GetDefaultObject(), Default);
	// Not tested for exactly 1, because another test may already have caused the default object to
	// be made. The difference is then 0.
	EXPECT_LE(UTestConfigObject::ConstructionCount - Before, 1) << "at most the first call constructs";
	EXPECT_STREQ(*Default->GetName(), TEXT("Default__TestConfigObject"));
	// The default object sits beside its class in the script package, not inside the class.
	EXPECT_STREQ(*Default->GetPathName(), TEXT("/Script/TavrinReflectionTestTypes.Default__TestConfigObject"));
	EXPECT_TRUE(Default->HasAllFlags((EObjectFlags)(RF_ClassDefaultObject | RF_Public)));
	EXPECT_TRUE(Default->IsTemplate());
	// Passing false asks for an existing default object without creating one, so a non-null answer
	// means it had been made before this line.
	EXPECT_NE(UObject::StaticClass()->GetDefaultObject(false), nullptr) << "the super class's default object comes first";

	// New instances run the constructor only.
	const int32 BeforeInstance = UTestConfigObject::ConstructionCount;
	UTestConfigObject* Instance = NewObject<UTestConfigObject>();
	// The default object exists by now, so exactly one construction may be counted, unlike in the
	// check above.
	EXPECT_EQ(UTestConfigObject::ConstructionCount, BeforeInstance + 1);
	EXPECT_FALSE(Instance->IsTemplate());
	EXPECT_EQ(Instance->GetArchetype(), Default);
	Instance->MarkPendingKill();
}

TEST(ObjectLifetime, CastsAndInterfaces)
{
	UTestObjectChild* Child = NewObject<UTestObjectChild>();
	UTestGreeterImpl* Greeter = NewObject<UTestGreeterImpl>();
	// Held as a plain UObject so that the casts below have to decide by the object's runtime
	// class, not by the static type.
	UObject* AsObject = Child;

	EXPECT_EQ(Cast<UTestObject>(AsObject), Child);
	EXPECT_EQ(Cast<UTestObjectChild>(AsObject), Child);
	EXPECT_EQ(Cast<UTestGreeterImpl>(AsObject), nullptr);
	EXPECT_EQ(Cast<UTestObject>((UObject*)nullptr), nullptr);
	// ExactCast accepts the very class only: the object is a UTestObjectChild, so asking for its
	// parent gives null where Cast succeeds.
	EXPECT_EQ(ExactCast<UTestObject>(AsObject), nullptr);
	EXPECT_EQ(ExactCast<UTestObjectChild>(AsObject), Child);
	EXPECT_EQ(CastChecked<UTestObject>(AsObject), Child);
	EXPECT_TRUE(AsObject->IsA<UTestObject>());
	EXPECT_TRUE(AsObject->IsA(UObject::StaticClass()));
	EXPECT_FALSE(AsObject->IsA<UTestGreeterImpl>());

	EXPECT_TRUE(Greeter->Implements<UTestGreeter>());
	EXPECT_FALSE(Child->Implements<UTestGreeter>());
	EXPECT_TRUE(Greeter->GetClass()->ImplementsInterface(UTestGreeter::StaticClass()));

	ITestGreeter* Native = Cast<ITestGreeter>(Greeter);
	ASSERT_NE(Native, nullptr);
	// An interface base may lie at another address than the object itself, so the result is
	// compared with what the compiler's own conversion gives.
	EXPECT_EQ(Native, static_cast<ITestGreeter*>(Greeter)) << "the interface pointer comes from the offset the class lists";
	EXPECT_EQ(Native->NativeOnlyValue(), 11);
	EXPECT_EQ(Cast<ITestGreeter>(Child), nullptr);
	// The way back: from the interface pointer to the object that implements it.
	EXPECT_EQ(Cast<UTestGreeterImpl>(Native), Greeter);

	// The wrapper keeps two pointers, one to the object and one to its interface part, and both
	// are checked.
	TScriptInterface<ITestGreeter> Script(Greeter);
	EXPECT_EQ(Script.GetObject(), Greeter);
	EXPECT_EQ(Script.GetInterface(), Native);
	EXPECT_STREQ(*ITestGreeter::Execute_Greet(Greeter, TEXT("Ada")), TEXT("Hello, Ada"));
	EXPECT_STREQ(*Native->Greet(TEXT("Bo")), TEXT("Hello, Bo")) << "calling through the native interface runs the event";
	Child->MarkPendingKill();
	Greeter->MarkPendingKill();
}

// Killing an object ends its validity, its weak pointers and its name at once, while its memory
// stays. Reading the dead object further down relies on that second half.
TEST(ObjectLifetime, PendingKillIsImmediateAndMemoryStays)
{
	UTestObject* Object = NewObject<UTestObject>(GetTransientPackage(), TEXT("Doomed"));
	TWeakObjectPtr<UTestObject> Weak(Object);
	FWeakObjectPtr Untyped(Object);
	EXPECT_TRUE(Weak.IsValid());
	EXPECT_EQ(Weak.Get(), Object);
	EXPECT_TRUE(IsValid(Object));
	EXPECT_FALSE(IsValid(nullptr));

	Object->MarkPendingKill();
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_EQ(Weak.Get(), nullptr);
	// Stale means that the pointer once had an object and lost it, which sets it apart from a weak
	// pointer that was never assigned.
	EXPECT_TRUE(Weak.IsStale());
	EXPECT_EQ(Untyped.Get(), nullptr);
	EXPECT_FALSE(IsValid(Object));
	EXPECT_EQ(FindObject<UTestObject>(GetTransientPackage(), TEXT("Doomed")), nullptr);
	EXPECT_STREQ(*Object->GetName(), TEXT("Doomed")) << "the memory of a dead object stays readable";

	UTestObject* Reborn = NewObject<UTestObject>(GetTransientPackage(), TEXT("Doomed"));
	// The first object still occupies its memory, so the second cannot have the same address.
	EXPECT_NE(Reborn, Object) << "the name is free again";
	// A weak pointer remembers the object's slot and a serial number, not its name, so reusing the
	// name does not revive it.
	EXPECT_EQ(Weak.Get(), nullptr) << "a weak pointer does not pick up a new object of the same name";
	Reborn->MarkPendingKill();
}

TEST(ObjectLifetime, DestroyingAGroupFreesEverythingInside)
{
	UPackage* World = CreatePackage(TEXT("/Temp/GroupWorld"));
	UTestCounted* Direct = NewObject<UTestCounted>(World, TEXT("Direct"));
	UTestCounted* Nested = NewObject<UTestCounted>(Direct, TEXT("Nested"));
	UTestCounted* Outside = NewObject<UTestCounted>(GetTransientPackage(), TEXT("Outside"));
	TWeakObjectPtr<UTestCounted> WeakNested(Nested);
	TArray<UObject*> Inside;
	GetObjectsWithOuter(World, Inside);
	// Direct and Nested: the search goes down through all levels by default and does not list the
	// package itself.
	EXPECT_EQ(Inside.Num(), 2);
	// Both counts are taken after the last object is made, so the differences below come from the
	// destruction alone.
	const int32 LiveBefore = GUObjectArray.GetObjectArrayNumLive();
	const int32 DestroyedBefore = UTestCounted::Destroyed;

	DestroyObjectsWithOuter(World);

	EXPECT_EQ(UTestCounted::Destroyed - DestroyedBefore, 2) << "destructors of the group ran, not of others";
	// Three and not two, because the package goes along with its contents. UTestCounted::Destroyed
	// rises only by 2, as the package is not of that class.
	EXPECT_EQ(GUObjectArray.GetObjectArrayNumLive(), LiveBefore - 3) << "the two objects and the package are freed";
	EXPECT_EQ(WeakNested.Get(), nullptr);
	// Nested dangles by now. It may be passed on as an address to look up but must not be
	// dereferenced, which is also why the checks above use counters and a weak pointer.
	EXPECT_FALSE(IsValidDelegateObject(Nested)) << "a freed address is answered without reading it";
	EXPECT_EQ(StaticFindObject(nullptr, nullptr, TEXT("/Temp/GroupWorld")), nullptr);
	EXPECT_TRUE(IsValid(Outside));
	EXPECT_TRUE(IsValidDelegateObject(Outside));
	Outside->MarkPendingKill();
	// Outside has not been freed, only marked, and that is already enough for the answer to
	// change.
	EXPECT_FALSE(IsValidDelegateObject(Outside));
}

// The child reports only through its exit code. It is 0 when at least the two new objects were
// counted, as many destructors ran as objects were counted, and no live object is left.
TEST(ObjectLifetime, TeardownDestroysEveryObject)
{
	// In a child process, so that the rest of the suite keeps its objects.
	EXPECT_EXIT(
		{
			NewObject<UTestCounted>();
			NewObject<UTestCounted>(NewObject<UTestObject>());
			// Dead objects left by earlier tests are still in memory and are destroyed too.
			int32 Counted = 0;
			for (int32 Index = 0; Index < GUObjectArray.GetObjectArrayNum(); ++Index)
			{
				// A slot may have no item or an item without an object, so both are tested before
				// IsA. The loop runs over all slots and not over the live count, which would leave
				// out dead objects.
				const FUObjectItem* Item = GUObjectArray.IndexToObject(Index);
				Counted += (Item && Item->Object && Item->Object->IsA<UTestCounted>()) ? 1 : 0;
			}
			const int32 Before = UTestCounted::Destroyed;
			UObjectSystemShutdown();
			const bool bAllDestroyed = Counted >= 2 && UTestCounted::Destroyed - Before == Counted && GUObjectArray.GetObjectArrayNumLive() == 0;
			std::exit(bAllDestroyed ? 0 : 1);
		},
		testing::ExitedWithCode(0), "");
}
