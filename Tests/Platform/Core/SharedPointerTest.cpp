/*
 * Exercises shared, weak and unique ownership by counting destructor runs. Tests create FBase or
 * FDerived objects, pass them between pointer types, and compare FBase::NumDestroyed with the
 * value it had at the start, because that counter is static and never reset. Inner scopes end the
 * owners at a chosen moment so the count can be checked right after. FNode covers objects that
 * hand out a pointer to themselves.
 */
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"
#include "Containers/Array.h"

#include <gtest/gtest.h>

namespace
{
	struct FBase
	{
		static inline int32 NumDestroyed = 0;
		int32 Value = 0;
		explicit FBase(int32 InValue = 0) : Value(InValue) {}
		// Virtual because FDerived objects are deleted through FBase pointers here. A derived
		// object runs this once, so it counts as one.
		virtual ~FBase() { ++NumDestroyed; }
	};

	struct FDerived : FBase
	{
		int32 Extra = 5;
		explicit FDerived(int32 InValue) : FBase(InValue) {}
	};

	struct FNode : TSharedFromThis<FNode>
	{
		int32 Id = 0;
		explicit FNode(int32 InId) : Id(InId) {}
		// Adds an owner that shares the existing count, so it needs an object that a shared
		// pointer already owns.
		TSharedRef<FNode> Self() { return SharedThis(this); }
	};
}

TEST(SharedPointer, CountsOwnersAndDestroysWithTheLast)
{
	const int32 DestroyedBefore = FBase::NumDestroyed;
	TWeakPtr<FBase> Weak;
	{
		TSharedPtr<FBase> First = MakeShared<FBase>(3);
		// A weak pointer is not an owner, so the count stays at 1.
		Weak = First;
		EXPECT_EQ(First.GetSharedReferenceCount(), 1);
		EXPECT_TRUE(First.IsUnique());
		{
			TSharedPtr<FBase> Second = First;
			TSharedRef<FBase> Third = First.ToSharedRef();
			EXPECT_EQ(First.GetSharedReferenceCount(), 3);
			EXPECT_TRUE(Second == Third);
		}
		EXPECT_EQ(First.GetSharedReferenceCount(), 1);
		// Pinning a live object yields a temporary further owner, which ends with this scope
		// before Weak is tested again.
		TSharedPtr<FBase> Pinned = Weak.Pin();
		ASSERT_TRUE(Pinned.IsValid());
		EXPECT_EQ(Pinned->Value, 3);
		EXPECT_EQ(FBase::NumDestroyed, DestroyedBefore);
	}
	EXPECT_EQ(FBase::NumDestroyed, DestroyedBefore + 1);
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(Weak.Pin().IsValid());
	Weak.Reset();
}

TEST(SharedPointer, ConversionsCastsAndAliasing)
{
	const int32 DestroyedBefore = FBase::NumDestroyed;
	{
		TSharedRef<FDerived> Derived = MakeShared<FDerived>(8);
		TSharedPtr<FBase> Base = Derived;
		EXPECT_EQ(Base.Get(), &Derived.Get());
		TSharedPtr<FDerived> Back = StaticCastSharedPtr<FDerived>(Base);
		EXPECT_EQ(Back->Extra, 5);
		// Points at the Extra field but shares ownership of the whole FDerived, so the field stays
		// valid after Back and Base let go. The count of 2 is then Derived and Member.
		TSharedPtr<int32> Member(Back, &Back->Extra);
		Back.Reset();
		Base.Reset();
		EXPECT_EQ(*Member, 5);
		EXPECT_EQ(Member.GetSharedReferenceCount(), 2);
		TSharedRef<const FDerived> Const = Derived;
		TSharedRef<FDerived> Mutable = ConstCastSharedRef<FDerived>(Const);
		// The cast leads to the same object, so the write shows through Derived.
		Mutable->Value = 9;
		EXPECT_EQ(Derived->Value, 9);
	}
	EXPECT_EQ(FBase::NumDestroyed, DestroyedBefore + 1);

	TSharedPtr<FBase> Null;
	EXPECT_FALSE(Null.IsValid());
	EXPECT_TRUE(Null == nullptr);
	EXPECT_DEATH(Null.ToSharedRef(), "null");
}

TEST(SharedPointer, ShareableAndCustomDeleters)
{
	const int32 DestroyedBefore = FBase::NumDestroyed;
	// Declared outside the scope because the deleter captures it by reference and runs when the
	// scope ends.
	int32 Deletions = 0;
	{
		TSharedPtr<FBase> Adopted = MakeShareable(new FDerived(1));
		TSharedPtr<FBase> WithDeleter(new FBase(2), [&Deletions](FBase* Object) { ++Deletions; delete Object; });
		TSharedRef<FBase> RefAdopted(new FBase(4));
		EXPECT_EQ(Adopted->Value + WithDeleter->Value + RefAdopted->Value, 7);
	}
	EXPECT_EQ(Deletions, 1);
	// The deleter calls delete itself, so its object is counted along with the other two.
	EXPECT_EQ(FBase::NumDestroyed, DestroyedBefore + 3);
}

TEST(SharedPointer, SharedFromThisFindsTheOwner)
{
	TSharedRef<FNode> Made = MakeShared<FNode>(1);
	TSharedRef<FNode> Again = Made->AsShared();
	EXPECT_EQ(&Again.Get(), &Made.Get());
	EXPECT_EQ(Made.GetSharedReferenceCount(), 2);
	EXPECT_EQ(Made->Self()->Id, 1);

	TSharedPtr<FNode> Adopted = MakeShareable(new FNode(2));
	// The two owners are Adopted and the temporary that AsShared returns.
	EXPECT_EQ(Adopted->AsShared().GetSharedReferenceCount(), 2);
	EXPECT_TRUE(Adopted->DoesSharedInstanceExist());

	// Lives on the stack and has no owner, so asking for a shared pointer must abort instead of
	// creating a second owner.
	FNode Unowned(3);
	EXPECT_FALSE(Unowned.DoesSharedInstanceExist());
	EXPECT_DEATH(Unowned.AsShared(), "no shared pointer owns");
}

TEST(SharedPointer, PointersRelocateInArrays)
{
	TArray<TSharedPtr<FBase>> Pointers;
	TArray<TWeakPtr<FBase>> Weak;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Pointers.Add(MakeShared<FBase>(Index));
		Weak.Add(Pointers.Last());
	}
	Pointers.RemoveAt(0, 50);
	for (int32 Index = 0; Index < 100; ++Index)
	{
		EXPECT_EQ(Weak[Index].IsValid(), Index >= 50) << Index;
	}
	// Position 0 now holds the object made for index 50. A count of 1 shows that moving the
	// elements left no extra owner behind.
	EXPECT_EQ(Pointers[0].GetSharedReferenceCount(), 1);
}

TEST(UniquePtr, OwnershipMovesAndResets)
{
	const int32 DestroyedBefore = FBase::NumDestroyed;
	TUniquePtr<FBase> Owner = MakeUnique<FDerived>(4);
	TUniquePtr<FBase> Other = MoveTemp(Owner);
	EXPECT_FALSE(Owner.IsValid());
	EXPECT_EQ(Other->Value, 4);
	// Reset destroys the FDerived it held before keeping the new object, hence one destruction.
	Other.Reset(new FBase(5));
	EXPECT_EQ(FBase::NumDestroyed, DestroyedBefore + 1);
	// Release gives up ownership without destroying, so the raw pointer has to be deleted by hand.
	FBase* Released = Other.Release();
	EXPECT_FALSE(Other);
	delete Released;
	EXPECT_EQ(FBase::NumDestroyed, DestroyedBefore + 2);

	TUniquePtr<int32[]> Many = MakeUnique<int32[]>(4);
	// The array elements start at zero.
	EXPECT_EQ(Many[3], 0);
	Many[2] = 7;
	EXPECT_EQ(Many.Get()[2], 7);

	TArray<TUniquePtr<FBase>> Owners;
	for (int32 Index = 0; Index < 50; ++Index)
	{
		Owners.Add(MakeUnique<FBase>(Index));
	}
	Owners.RemoveAt(10, 10);
	// The removal destroyed values 10 to 19, and 20 moved into their place.
	EXPECT_EQ(Owners[10]->Value, 20);
	Owners.Empty();
	// Two from the first half of the test plus the 50 array elements.
	EXPECT_EQ(FBase::NumDestroyed, DestroyedBefore + 52);
}
