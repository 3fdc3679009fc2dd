// Queries over the object system: renames, class and object iteration, native delegates bound to
// objects, and the umbrella header.
#include "CoreUObject.h"
#include "ReflectionTestTypes.h"

#include "Delegates/Delegate.h"

#include <gtest/gtest.h>

// Both signatures take one int32, matching UTestObject::GrantReward, which the delegate test binds
// to them.
DECLARE_DELEGATE_OneParam(FTestNativeSignal, int32);
DECLARE_MULTICAST_DELEGATE_OneParam(FTestNativeMulticast, int32);

TEST(ObjectQueries, RenameMovesTheNameAndRefusesATakenOne)
{
	UPackage* Package = CreatePackage(TEXT("/Temp/RenameTest"));
	UTestObject* First = NewObject<UTestObject>(Package, TEXT("First"));
	UTestObject* Second = NewObject<UTestObject>(Package, TEXT("Second"));
	UTestObject* Holder = NewObject<UTestObject>(Package, TEXT("Holder"));

	// A refused rename must change nothing, so the old name is checked right after it.
	EXPECT_FALSE(First->Rename(TEXT("Second"))) << "the name is taken";
	EXPECT_STREQ(*First->GetName(), TEXT("First"));

	EXPECT_TRUE(First->Rename(TEXT("Renamed")));
	EXPECT_EQ(FindObject<UTestObject>(Package, TEXT("First")), nullptr);
	EXPECT_EQ(FindObject<UTestObject>(Package, TEXT("Renamed")), First);

	// A null name with a new outer moves the object and gives it a fresh name made from its class,
	// so "Second" does not survive the move.
	EXPECT_TRUE(Second->Rename(nullptr, Holder));
	EXPECT_EQ(Second->GetOuter(), Holder);
	EXPECT_TRUE(Second->GetPathName().StartsWith(TEXT("/Temp/RenameTest.Holder:TestObject_")));
	DestroyObjectsWithOuter(Package);
}

TEST(ObjectQueries, ClassAndObjectIteration)
{
	TArray<UClass*> Derived;
	GetDerivedClasses(UTestObject::StaticClass(), Derived);
	// Exactly one class derives from UTestObject. Adding another subclass to the test types
	// changes this number.
	ASSERT_EQ(Derived.Num(), 1);
	EXPECT_EQ(Derived[0], UTestObjectChild::StaticClass());

	bool bFoundGreeterClass = false;
	for (TObjectIterator<UClass> It; It; ++It)
	{
		bFoundGreeterClass |= *It == UTestGreeterImpl::StaticClass();
	}
	EXPECT_TRUE(bFoundGreeterClass);

	UPackage* Package = CreatePackage(TEXT("/Temp/IterationTest"));
	UTestObjectChild* Child = NewObject<UTestObjectChild>(Package);
	UTestObject* Parent = NewObject<UTestObject>(Package);
	UTestObject* Dead = NewObject<UTestObject>(Package);
	Dead->MarkPendingKill();
	int32 Seen = 0;
	for (TObjectIterator<UTestObject> It; It; ++It)
	{
		// The iterator covers the whole process, including objects of other tests, so only those
		// in this package are counted.
		if (It->GetOuter() == Package)
		{
			++Seen;
			EXPECT_NE(*It, Dead) << "dead objects are not iterated";
		}
	}
	// Child and Parent: the iterator for UTestObject also yields objects of its subclass.
	EXPECT_EQ(Seen, 2);
	TArray<UObject*> Direct;
	// With false only the objects directly in the package are listed. The dead one is left out
	// here too.
	GetObjectsWithOuter(Package, Direct, false);
	EXPECT_EQ(Direct.Num(), 2);
	(void)Child;
	(void)Parent;
	DestroyObjectsWithOuter(Package);
}

TEST(ObjectQueries, NativeDelegatesSkipDeadObjects)
{
	UTestObject* Listener = NewObject<UTestObject>();
	FTestNativeSignal Signal;
	Signal.BindUObject(Listener, &UTestObject::GrantReward);
	FTestNativeMulticast Multicast;
	Multicast.AddUObject(Listener, &UTestObject::GrantReward);

	EXPECT_TRUE(Signal.ExecuteIfBound(1));
	Multicast.Broadcast(2);
	// One entry from each delegate. The method is called directly, not through reflection, so no
	// callspace check stands between.
	EXPECT_EQ(Listener->Calls.Num(), 2);

	Listener->MarkPendingKill();
	EXPECT_FALSE(Signal.ExecuteIfBound(3)) << "the object system says the object is dead";
	Multicast.Broadcast(4);
	// The count has not moved, so the multicast skipped the dead listener as well, though it
	// returns nothing to show it.
	EXPECT_EQ(Listener->Calls.Num(), 2);
}

TEST(ObjectQueries, DefaultSubobjectsBelongToTheirOwner)
{
	UPackage* Package = CreatePackage(TEXT("/Temp/AssemblyTest"));
	UTestAssembly* Assembly = NewObject<UTestAssembly>(Package, TEXT("Assembly"));
	ASSERT_NE(Assembly->Part, nullptr);
	ASSERT_NE(Assembly->OtherPart, nullptr);
	EXPECT_EQ(Assembly->Part->GetOuter(), Assembly);
	EXPECT_STREQ(*Assembly->Part->GetPathName(), TEXT("/Temp/AssemblyTest.Assembly:Part"));
	EXPECT_TRUE(Assembly->Part->HasAnyFlags(RF_DefaultSubObject));
	EXPECT_FALSE(Assembly->Part->IsTemplate());

	const UTestAssembly* Default = GetDefault<UTestAssembly>();
	ASSERT_NE(Default->Part, nullptr);
	// The default object and the instance each have a part of their own, so changing one does not
	// reach the other.
	EXPECT_NE(Default->Part, Assembly->Part);
	EXPECT_TRUE(Default->Part->IsTemplate()) << "a part of the default object is a template too";
	DestroyObjectsWithOuter(Package);
	// Destroying the package reaches the parts as well, two levels down.
	EXPECT_EQ(FindObject<UTestObject>(nullptr, TEXT("/Temp/AssemblyTest.Assembly:Part")), nullptr);
}

// Each property goes through the same steps: different at first, equal after the copy, different
// again after the clear. Source therefore needs a value in each that is neither Dest's initial
// value nor the cleared one.
TEST(ObjectQueries, ValueOperationsThroughProperties)
{
	UTestObject* Source = NewObject<UTestObject>();
	UTestObject* Dest = NewObject<UTestObject>();
	Source->Count = 3;
	Source->Text = TEXT("copied");
	Source->Inner.Count = 8;
	Source->Numbers = { 1, 2 };
	Source->Scores.Add(TEXT("k"), 1);
	Source->Mood = ETestMood::Angry;
	Source->Fixed[1] = 5;
	Source->Fixed[2] = 6;
	const TCHAR* const Names[] = { TEXT("Count"), TEXT("Text"), TEXT("Inner"), TEXT("Numbers"), TEXT("Scores"), TEXT("Mood"), TEXT("Fixed") };
	for (const TCHAR* Name : Names)
	{
		FProperty* Property = FindFProperty<FProperty>(UTestObject::StaticClass(), Name);
		ASSERT_NE(Property, nullptr) << Name;
		// The last element is compared: index 0 for a single value and 2 for Fixed, which is why
		// Fixed[2] has to be set above.
		EXPECT_FALSE(Property->Identical_InContainer(Source, Dest, Property->ArrayDim - 1)) << Name;
		// Copies all elements of a fixed array, whereas the clear below touches only one. So
		// Fixed[1] arrives as 5 and stays, while Fixed[2] goes from 6 to 0.
		Property->CopyCompleteValue_InContainer(Dest, Source);
		EXPECT_TRUE(Property->Identical_InContainer(Source, Dest, Property->ArrayDim - 1)) << Name;
		Property->ClearValue_InContainer(Dest, Property->ArrayDim - 1);
		EXPECT_FALSE(Property->Identical_InContainer(Source, Dest, Property->ArrayDim - 1)) << Name;
	}
	EXPECT_EQ(Dest->Count, 0);
	EXPECT_TRUE(Dest->Text.IsEmpty());
	// The value 1 is what the struct's constructor sets. Zeroed memory would give 0, and the
	// copied value was 8.
	EXPECT_EQ(Dest->Inner.Count, 1) << "a cleared struct is constructed again";
	EXPECT_EQ(Dest->Numbers.Num(), 0);
	EXPECT_EQ(Dest->Fixed[1], 5) << "only the cleared element changes";
	EXPECT_EQ(Dest->Fixed[2], 0);

	FProperty* Numbers = FindFProperty<FProperty>(UTestObject::StaticClass(), TEXT("Numbers"));
	FProperty* Inners = FindFProperty<FProperty>(UTestObject::StaticClass(), TEXT("Inners"));
	EXPECT_TRUE(Numbers->SameType(Numbers));
	EXPECT_FALSE(Numbers->SameType(Inners)) << "arrays of different elements differ";
	Source->MarkPendingKill();
	Dest->MarkPendingKill();
}
